#pragma once
#include <string>
#include <vector>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "core/XML.h"

class KnowledgeData;
class Landscape;
class Mobile;
class Scene;
class TroopInvasionForce;

// What the troop invasions ask of the rest of the game: the persons and drop
// ships they move, the stations and surfaces they move them between, and the
// factions, missions, ranks, news and battles around them, which all sit
// above travel. The game implements it (app/GameInvasionWorld.h); Get() is
// that implementation while it exists, null before and after.
class InvasionWorld
{
public:
    static InvasionWorld* Get() { return s_current; }

    InvasionWorld(const InvasionWorld&) = delete;
    InvasionWorld& operator=(const InvasionWorld&) = delete;

    // --- Troops and drop ships -----------------------------------------------------
    // The force a person or drop ship belongs to (0: none, or another kind).
    virtual int GetForceId(const Mobile* unit) const = 0;
    virtual void SetForceId(Mobile* unit, int force) const = 0;
    virtual bool IsTroop(const Mobile* person) const = 0;
    virtual bool IsMech(const Mobile* person) const = 0;
    virtual MID GetHomeBase(const Mobile* mobile) const = 0;
    virtual void SetHomeBase(Mobile* mobile, MID homeBase, const std::string& planetName) const = 0;
    // The person flying a drop ship; null when none is aboard.
    virtual Mobile* GetPilot(const Mobile* dropShip) const = 0;
    virtual void BindPilot(Mobile* dropShip, Mobile* pilot) const = 0;
    // Troops aboard a drop ship.
    virtual int CountTroopsAboard(const Mobile* dropShip) const = 0;
    virtual void RestoreHealth(Mobile* mobile) const = 0;
    // Dead, dying or on the way out of the world.
    virtual bool IsDying(const Mobile* person) const = 0;
    virtual void ReplenishTroopSupplies(Mobile* person) const = 0;
    virtual int CountStims(const Mobile* person) const = 0;
    virtual bool HasWeaponInSlots(const Mobile* person) const = 0;
    // One "Stim Capsule: Nano-Surgery" more; false when it cannot be carried.
    virtual bool GiveNanoSurgeryStim(Mobile* person) const = 0;
    virtual int GetPersonRank(const Mobile* person) const = 0;
    virtual KnowledgeData* GetKnowledgeData(Mobile* person) const = 0;

    // --- Drop ship flight ----------------------------------------------------------
    struct DropShipSpecs
    {
        float maxForwardSpeed = 0.0f;
        float maxAscendSpeed = 0.0f;
        float maxDescendSpeed = 0.0f;
        float disembarkDelay = 0.0f;
        std::string disembarkSound;
    };
    virtual DropShipSpecs GetDropShipSpecs(const Mobile* dropShip) const = 0;
    // The drop spot index the drop ship holds; -1 for none.
    virtual int GetDropSpot(const Mobile* dropShip) const = 0;
    virtual void SetDropSpot(Mobile* dropShip, int index) const = 0;
    virtual Ogre::Vector3 GetIntendedDirection(const Mobile* dropShip) const = 0;
    virtual void SetIntendedDirection(Mobile* dropShip, const Ogre::Vector3& direction) const = 0;
    // The landing legs and engines of the drop ship's script; false without
    // one.
    virtual bool HasDropShipScript(const Mobile* dropShip) const = 0;
    virtual float GetLegAngle(const Mobile* dropShip) const = 0;
    virtual bool AreLegsDown(const Mobile* dropShip) const = 0;
    virtual void LowerLegs(Mobile* dropShip) const = 0;
    virtual void RaiseLegs(Mobile* dropShip) const = 0;
    virtual void SetEngineTilt(Mobile* dropShip, float left, float right) const = 0;
    virtual void StartEngineSound(Mobile* dropShip) const = 0;

    // --- Moving objects --------------------------------------------------------------
    virtual void SetPosition(Mobile* mobile, const Ogre::Vector3& position) const = 0;
    virtual void SetOrientation(Mobile* mobile, const Ogre::Quaternion& orientation) const = 0;
    virtual void EnterScene(Mobile* mobile, Scene* scene, const Ogre::Vector3& position,
                            const Ogre::Quaternion& orientation, const std::string& dockSpot) const = 0;
    virtual void EnterMobile(Mobile* parent, Mobile* child) const = 0;
    virtual void ExitDropShip(Mobile* person) const = 0;
    virtual void EnterShip(Mobile* person, MID ship) const = 0;
    virtual void DropShipEnterStation(Mobile* stationShip, Mobile* dropShip) const = 0;
    // Takes the object out of its scene and the game at the scene's next
    // removals; FlushRemovals carries them out now.
    virtual void RemoveMobile(Mobile* mobile) const = 0;
    virtual void FlushRemovals() const = 0;
    virtual bool IsCurrentScene(const Scene* scene) const = 0;
    virtual bool IsSceneSwitchPending() const = 0;
    virtual bool IsScenePendingDelete(const Scene* scene) const = 0;
    // The planet's surface; null when it has none.
    virtual Landscape* GetPlanetLandscape(const Mobile* planet) const = 0;
    virtual Landscape* GetLandscape(const std::string& name) const = 0;
    // The station named after the station ship; null when none.
    virtual Scene* GetShipStation(MID stationShip) const = 0;
    // Whether the object is a station's ship.
    virtual bool IsStationShip(const Mobile* ship) const = 0;
    virtual Mobile* GetStationShip(const Scene* station) const = 0;
    virtual MID GetOrbitPlanet(const Scene* station) const = 0;
    virtual std::vector<Ogre::Vector3> GetPathDestinations(const Scene* station) const = 0;
    virtual Ogre::Vector3 GetTroopSpawnLocation(const Scene* station) const = 0;
    virtual float GetTroopSpawnRadius(const Scene* station) const = 0;
    // A free drop ship spot of the station not kept for the player, taken
    // by the drop ship; false without one.
    virtual bool AssignDropShipSpot(Scene* station, Mobile* dropShip, std::string& spot) const = 0;
    // The scene particles for a while at a place of the current scene.
    virtual void PlayParticlesAt(Scene* scene, const std::string& name, const std::string& particles,
                                 const Ogre::Vector3& position, float seconds) const = 0;
    // Whether a rune lies in the scene, waiting to be picked up.
    virtual bool IsRuneWaiting(const Scene* scene) const = 0;

    // --- Units made and named -----------------------------------------------------
    virtual Mobile* CreatePerson(const std::string& templateName) const = 0;
    virtual Mobile* CreateDropShip(const std::string& templateName) const = 0;
    virtual bool HasFaction(int faction) const = 0;
    virtual std::string GetNewTroopTemplate(int faction) const = 0;
    virtual std::string GetNewPilotTemplate(int faction) const = 0;
    virtual std::string FormatRankTitle(int faction, int rank) const = 0;
    virtual std::string FormatBaseName(int faction, const std::string& name) const = 0;
    virtual std::string FormatShipName(int faction, const std::string& name) const = 0;
    // The rank of a new unit, picked with the force's counter.
    virtual int GetUnitRank(int& counter, int faction) const = 0;
    virtual void ApplyTroopUpgrade(Mobile* troop, int rank) const = 0;

    // --- The player ---------------------------------------------------------------------
    virtual Mobile* GetPlayerPerson() const = 0;
    virtual MID GetPlayerShipMID() const = 0;
    virtual bool IsPlayerControlled(const Mobile* mobile) const = 0;
    // The player steers the object and the camera watches it.
    virtual void ControlAndWatch(Mobile* mobile) const = 0;
    virtual void Watch(Mobile* mobile) const = 0;
    virtual int GetPlayerRank() const = 0;
    virtual int GetPlayerFaction() const = 0;
    // The story's own camera keeps the HUD away.
    virtual bool IsStoryCameraOn() const = 0;
    // The HUD of a person on foot: radar, selection, weapon and name tags.
    virtual void ShowPersonHud() const = 0;
    // The stim belt asks whether to board with so few stims.
    virtual void AskToBoardWithFewStims(const std::string& text, Mobile* dropShip) const = 0;
    virtual void OnPlanetDescent(const Mobile* planet) const = 0;

    // --- Factions, missions, battles and news -------------------------------------
    virtual bool AreHostile(const Mobile* a, const Mobile* b) const = 0;
    virtual bool HasColony(const Mobile* planet) const = 0;
    virtual void RecordPlanetInvasion(int faction) const = 0;
    // The faction's story time line is queued when it has entries not yet
    // shown.
    virtual void QueueUnshownTimeLine(int faction) const = 0;
    virtual void SimulatePlanetBattle(TroopInvasionForce* force) const = 0;
    virtual void CountPlanetBattleFought() const = 0;
    virtual void AddPlanetBattleNews(const Mobile* planet, int defender, int attacker, int winner,
                                     const std::string& baseName, const std::vector<int>& losses) const = 0;
    // The object's name as the player reads it.
    virtual std::string GetDisplayName(const Mobile* mobile) const = 0;
    // The player's invasion mission: the current one, or the one against the
    // planet.
    struct InvasionMission
    {
        int id = 0;
        std::string title;
        MID targetPlanet = 0;
        bool underway = false;
    };
    virtual InvasionMission FindPlayerInvasionMission() const = 0;
    virtual InvasionMission FindInvasionMissionAgainst(MID planet) const = 0;
    virtual void RemoveMission(int id) const = 0;
    virtual void SetMissionFriendlyUnits(int id, int units) const = 0;

protected:
    InvasionWorld() { s_current = this; }
    virtual ~InvasionWorld() { s_current = nullptr; }

private:
    static inline InvasionWorld* s_current = nullptr;
};
