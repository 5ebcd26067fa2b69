#pragma once
#include <array>
#include <map>
#include <set>
#include <string>

#include "objects/BoardingMarker.h"
#include "objects/Mobile.h"
#include "objects/ParkedHull.h"

namespace Ogre
{
class Entity;
class SceneNode;
}
namespace particles
{
class ParticleEffect;
}
class Beam;
class Dock;
class EMP;
class EnergyBank;
class Engine;
class Hull;
class MissileBay;
class MountedGunArray;
class Reactor;
class Shield;
class ShieldGen;
class ShipComponent;
class ShipConfig;
class TeleportationDrive;
class Transceiver;
class Trigger;

// Experimental technologies a ship can carry; the value is the index in
// EnumMap::ExperimentalShipTech.
enum ExperimentalShipTechType
{
    ShipTech_None = 0,
    ShipTech_AdvMissileCharge = 1,
    ShipTech_AdvMissileGuidance = 2,
    ShipTech_BeamAccelerator = 3,
    ShipTech_LongRangeEMP = 4,
    ShipTech_ShieldGenDisruptor = 5,
};

// A ship: player ships, fighters, freighters, battleships, orbital stations.
// What a ship can do beyond moving comes from its components, one per kind,
// which it owns. A ship is copied from a template of ship.xml and saved as
// its differences from that template ("ship_instance" names it).
class Ship : public Mobile
{
public:
    Ship() : Mobile(MobileType_Ship, true) {}
    // A new ship from a template: the fields of its field lists and fresh
    // copies of the component templates the template names.
    Ship(const Ship& tmpl);
    // Turns this ship into a copy of a template (used when an instance is
    // read); assigning a ship to itself asserts.
    Ship& operator=(const Ship& tmpl);
    ~Ship() override;

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    // The ship's own fields, read and written after the Mobile ones.
    template <class Io>
    void Fields(Io& io);
    void Reset(int value) override;
    void Update(float dt) override;
    void UpdateInactive(float dt) override;
    float TakeDamage(float amount, int sourceA, MID damagerMID, int sourceB) override;
    void OnKilled(int sourceA, MID killerMID, int sourceB) override;
    bool AddToScene(Scene* scene) override;
    void RemoveFromScene() override;
    void OnSceneCleared() override;
    // The template of this ship's template name (FindTemplate asserts when
    // there is none); null while no templates are loaded.
    Mobile* GetDescriptor() const override;
    const Ship* GetTemplate() const;
    // The hull's mesh; without a hull the ship's own mesh key, else "unknown"
    // with an assertion.
    std::string GetMeshName() const override;
    void Explode() override;
    // The engine drifts about the pose, with a fresh drift; a ship without an
    // engine (a station ship placed by a scene file) stays put.
    void Park(const Ogre::Vector3& position, const Ogre::Quaternion& orientation) override;
    // A launch moves the parked pose without a fresh drift; while the ship
    // slides off its berth the drift runs twice as fast and its engine is
    // heard.
    void HoldLaunchPose(const Ogre::Vector3& position, const Ogre::Quaternion& orientation, bool sliding);
    // The engines warm up for a launch: the exhaust, made when missing, burns
    // at that intensity (0 to 1).
    void WarmUpEngines(float intensity);
    // Stops the roar of a launch (nothing without an engine).
    void StopEngineLaunchSound();

    // --- Components ---------------------------------------------------------
    bool HasComponent(int kind) const { return GetComponent(kind) != nullptr; }
    // Null without assertion when the ship has no component of that kind.
    ShipComponent* GetComponent(int kind) const
    {
        return kind >= 0 && kind < kComponentKinds ? m_componentOfKind[size_t(kind)] : GetComponentOfOtherKind(kind);
    }
    const std::map<int, ShipComponent*>& GetComponents() const { return m_components; }
    // The component of one kind; null with an assertion when missing.
    Hull* GetHull() const;
    Engine* GetEngine() const;
    Beam* GetBeam() const;
    MissileBay* GetMissileBay() const;
    EMP* GetEMP() const;
    Shield* GetShield() const;
    ShieldGen* GetShieldGen() const;
    EnergyBank* GetEnergyBank() const;
    // Full shield generator, missile bay and EMP charges, and full health.
    void RestoreChargesAndHealth();
    Reactor* GetReactor() const;
    MountedGunArray* GetMountedGunArray() const;
    TeleportationDrive* GetTeleportationDrive() const;
    Dock* GetDock() const;
    // A station ship's dock lets go of the ship it is pulling in, when it is
    // that one: neither names the other any more.
    void StopPullingIn(Ship* ship);
    // Fits a component (replacing and deleting one of the same kind); a null
    // component or one fitted to a ship already asserts and answers false.
    bool AddComponent(ShipComponent* component);
    // Takes a component out without deleting it.
    bool RemoveComponent(ShipComponent* component);
    // Fits the components of an upgrade level: beam, engine, energy bank,
    // reactor and shield always, EMP, missile bay and shield generator when
    // the level names them (never the teleportation drive); the level
    // becomes the ship's upgrade level.
    void InstallUpgrade(const ShipConfig& config, int level);

    // --- Ability slots: 0 shield gen, 1 missile bay, 2 EMP, 3 teleportation
    // drive ------------------------------------------------------------------
    int GetSlotComponentKind(int slot) const;
    int GetSelectedSlotComponentKind() const { return GetSlotComponentKind(m_selectedShipSlot); }
    bool HasSlotComponent(int slot) const { return GetSlotComponentKind(slot) != 0; }
    int GetSelectedShipSlot() const { return m_selectedShipSlot; }
    void SetSelectedShipSlot(unsigned slot);

    // --- Fleet and station rules ---------------------------------------------
    bool IsStation() const { return m_isStation; }
    bool IsBattleship() const { return m_isBattleship; }
    void SetStation(bool station) { m_isStation = station; }
    void SetBattleship(bool battleship) { m_isBattleship = battleship; }
    bool UsesGraphicalMeshForPhysics() const { return m_useGraphicalMeshForPhysics; }
    // An ordinary ship, neither a station nor a battleship.
    bool IsFleetShip() const { return !m_isStation && !m_isBattleship; }
    unsigned GetFleetId() const;
    void SetFleetId(unsigned id);
    bool HasFleet() const { return m_fleetId != 0; }
    bool AreHostilesDetected() const;
    MID GetPilotMID() const { return m_pilotMID; }
    void SetPilotMID(MID mid) { m_pilotMID = mid; }
    int GetUpgradeLevel() const { return m_upgradeLevel; }
    void SetUpgradeLevel(int level) { m_upgradeLevel = level; }
    const std::string& GetDockedCameraSequence() const { return m_dockedCameraSequence; }
    void AddExperimentalTech(int tech);
    bool HasExperimentalTech(int tech) const { return m_experimentalShipTech.count(tech) != 0; }
    const std::set<int>& GetExperimentalTechs() const { return m_experimentalShipTech; }

    // --- Jumps and wormholes --------------------------------------------------
    void InitiateJump(MID destinationMID, const Ogre::Vector3& destination);
    bool IsJumpPending() const { return m_timeJumpEngage == -1.0f && m_timeJumpInit != -1.0f; }
    bool IsJumpEngaged() const { return m_timeJumpEngage != -1.0f; }
    void ResetJump();
    const Ogre::Vector3& GetJumpDestination() const { return m_jumpDestination; }
    MID GetJumpDestinationMID() const { return m_jumpDestinationMID; }
    float GetTimeJumpInit() const { return m_timeJumpInit; }
    bool HasJumpBegun() const override { return m_timeJumpInit != -1.0f; }
    void SetTimeJumpInit(float time) { m_timeJumpInit = time; }
    // Game time a jump was engaged; -1 while none is.
    float GetTimeJumpEngage() const { return m_timeJumpEngage; }
    void SetTimeJumpEngage(float time) { m_timeJumpEngage = time; }
    float GetTimeJumpExit() const { return m_timeJumpExit; }
    void SetTimeJumpExit(float time) { m_timeJumpExit = time; }
    float GetJumpSpeed() const { return m_jumpSpeed; }
    void SetJumpSpeed(float speed) { m_jumpSpeed = speed; }
    MID GetEnteredWormholeMID() const { return m_enteredWormholeMID; }
    const std::string& GetWormholeExitScene() const { return m_wormholeExitScene; }
    const Ogre::Vector3& GetWormholeExitPosition() const { return m_wormholeExitPosition; }
    const Ogre::Quaternion& GetWormholeExitOrientation() const { return m_wormholeExitOrientation; }
    void SetWormholeExit(MID wormhole, const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                         const std::string& scene);
    void ClearWormholeExit();
    float GetTimeLastWormholeDamage() const { return m_timeLastWormholeDamage; }
    void SetTimeLastWormholeDamage(float time) { m_timeLastWormholeDamage = time; }

    // --- Collision rebound (decays every frame; not saved) ---------------------
    const Ogre::Vector3& GetReboundVelocity() const { return m_reboundLinear; }
    void SetReboundVelocity(const Ogre::Vector3& velocity) { m_reboundLinear = velocity; }
    const Ogre::Vector3& GetReboundSpin() const { return m_reboundAngular; }
    void SetReboundSpin(const Ogre::Vector3& spin) { m_reboundAngular = spin; }
    void DecayRebound(float dt);

    // --- Landing on a planet surface ------------------------------------------
    bool IsLanding();
    void SetLanding(bool landing);
    void UpdateLanding(float dt);
    void PlaceLandingCamera();

    // --- Launch point of ships released by a station ship ----------------------
    // Turns -Z toward the mean of the hostile ships within 50,000 units, or
    // toward the world origin when there are none.
    Ogre::Quaternion GetLaunchOrientation() const;
    Ogre::Vector3 GetLaunchPosition() const;

    // --- The boarding marker of the player's ship on the ground ----------------
    void UpdateEnterShipMarker();
    void CreateEnterShipMarker();
    void RemoveEnterShipMarker();
    bool HasEnterShipMarker() const { return m_boardingMarker.GetTrigger() != nullptr; }
    particles::ParticleEffect* GetEnterShipMarker() const { return m_boardingMarker.GetEffect(); }
    Ogre::Entity* GetEnterShipBeam() const { return m_boardingMarker.GetBeam(); }

    // --- The hull those on foot meet while the ship stands in a station --------
    const ParkedHull& GetParkedHull() const { return m_parkedHull; }

    // --- The docking beam of a station pulling the ship in ---------------------
    MID GetDockingStation() const { return m_dockingStation; }
    void SetDockingStation(MID station) { m_dockingStation = station; }
    bool IsDocking() const { return m_dockingStation != 0; }
    void UpdateDockBeam();
    void CreateDockSphere();
    void CreateDockBeam();
    void DestroyDockSphere();
    void DestroyDockBeam();
    Ogre::Entity* GetDockSphere() const { return m_dockSphere; }
    particles::ParticleEffect* GetDockBeam() const { return m_dockBeam; }
    int GetDockBeamSound() const { return m_dockBeamSound; }

    // Hostile objects are looked for around a station this often.
    static constexpr float kHostileCheckSeconds = 3.0f;
    static constexpr float kHostileCheckRadius = 40000.0f;

private:
    // The component of a kind as its class; null with an assertion.
    template <class T>
    T* GetTyped(int kind) const;
    // The ship's part of a copy of a template: its field list, then its
    // components.
    void CopyTemplate(const Ship& tmpl);
    // Fresh factory copies of the template's components, in kind order.
    void CopyComponentsFrom(const Ship& tmpl);
    void DeleteComponents();
    void CheckHostiles();
    void UpdateComponents(float dt);
    void ClearScenePresence();
    bool InCurrentScene() const;

    // What the combat grouping of star systems away from the player and the
    // AI pilots' tick read of every ship each frame besides its position and
    // faction (its jump, pilot, fleet and the first components by kind, the
    // engine among them): on a cache line of its own, the first after the
    // object's fields (Mobile).
    alignas(64) bool m_isStation = false;
    bool m_isBattleship = false;
    bool m_useGraphicalMeshForPhysics = false;
    bool m_hostilesDetected = false;
    float m_timeJumpEngage = -1.0f;
    float m_timeJumpInit = -1.0f;
    float m_timeLastHostileDetect = -1.0f;
    MID m_pilotMID = 0;
    unsigned m_fleetId = 0;
    MID m_dockingStation = 0;
    bool m_landing = false;
    // The components by kind, for the look-ups the pilots make hundreds of
    // times a frame; kept with m_components. (Kinds beyond the array are
    // looked up in the map.)
    static constexpr int kComponentKinds = 16;
    std::array<ShipComponent*, kComponentKinds> m_componentOfKind{};
    ShipComponent* GetComponentOfOtherKind(int kind) const;

    BoardingMarker m_boardingMarker;
    ParkedHull m_parkedHull;
    Ogre::Entity* m_dockSphere = nullptr;
    particles::ParticleEffect* m_dockBeam = nullptr;
    int m_dockBeamSound = 0;
    std::string m_dockedCameraSequence;
    std::map<int, ShipComponent*> m_components;
    std::set<int> m_experimentalShipTech;
    int m_upgradeLevel = 1;
    int m_selectedShipSlot = 0;
    Ogre::Vector3 m_jumpDestination = Ogre::Vector3::ZERO;
    MID m_jumpDestinationMID = 0;
    float m_timeJumpExit = -1.0f;
    float m_jumpSpeed = 0.0f;
    MID m_enteredWormholeMID = 0;
    std::string m_wormholeExitScene;
    Ogre::Vector3 m_wormholeExitPosition = Ogre::Vector3::ZERO;
    Ogre::Quaternion m_wormholeExitOrientation = Ogre::Quaternion::IDENTITY;
    float m_timeLastWormholeDamage = -1.0f;
    Ogre::Vector3 m_reboundLinear = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_reboundAngular = Ogre::Vector3::ZERO;
};
