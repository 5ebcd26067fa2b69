#pragma once
#include <map>
#include <memory>
#include <string>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "ai/DropShipSteps.h"
#include "core/IdAllocator.h"
#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"

class Flier;
class Landscape;
class Mobile;
class Scene;
class TroopInvasionForce;

// Every station's troop invasion force, and the drop ships that carry its
// troops to a planet and back: the registry of forces and their members (each
// unit also names its force), the tallies of the ground battles, the reserves
// that become troops and drop ships while the station is visited, launching,
// watching and recalling invasions, the drop ships' landing and departure
// steps that their pilots' tasks ask for, and the player's retreat from a
// planet.
class DropShipSystem : public XML, public SavedSystem, public DropShipSteps, public Singleton<DropShipSystem>
{
public:
    static constexpr int kTroopsPerDropShip = 6;
    // The drop spot kept for the player's drop ship.
    static constexpr int kPlayerDropSpot = 3;

    using Singleton<DropShipSystem>::Get;

    DropShipSystem();
    ~DropShipSystem() override;

    void Init();
    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    // Before a load: no forces, no retreat, no timers; the id allocator
    // keeps counting until the load sets it.
    void ResetState() override;

    // --- The registry --------------------------------------------------------------------
    // A new force of the station with the next id; returns the id, or
    // IdAllocator::kNoId (and makes none) once every id is spent.
    int CreateTroopInvasionForce(MID homeBase, int faction);
    bool DeleteTroopInvasionForce(int id);
    // The force of that id; null with an assertion when there is none.
    TroopInvasionForce* GetTroopInvasionForce(int id) const;
    // The first force (in id order) of that station ship; null, with an
    // assertion unless quiet, when there is none.
    TroopInvasionForce* FindTroopInvasionForceByHomeBase(MID homeBase, bool quiet) const;
    // The first landed force (in id order) whose target planet is the
    // landscape's planet; null when none (with an assertion for a
    // landscape without a planet).
    TroopInvasionForce* FindTroopInvasionForceOnPlanet(const Landscape* landscape) const;
    // Whether a landed force targets the planet (any planet for 0).
    bool IsAnyForceLanded(MID planet) const;
    // A force has landed on the planet, or the game is on its surface.
    bool IsPlanetInvasionUnderWay(MID planet) const;
    // More than 15 troops stand about in the station.
    bool IsStationCrowded(const Scene* station) const;
    // The first drop ship of the scene with room for another troop.
    Mobile* FindDropShipWithRoom(const Scene* scene) const;
    const std::map<int, std::unique_ptr<TroopInvasionForce>>& GetForces() const { return m_forces; }

    // --- Membership, held on both sides --------------------------------------------------
    void AddTroopToForce(Mobile* person, TroopInvasionForce* force);
    void RemoveTroopFromForce(TroopInvasionForce* force, Mobile* person);
    void AddDropShipToForce(Mobile* dropShip, TroopInvasionForce* force);
    void RemoveDropShipFromForce(TroopInvasionForce* force, Mobile* dropShip);
    // A person leaving the world leaves its force.
    void RemoveFromTroopInvasionForce(Mobile* person);
    void RemoveDropShipFromItsForce(Mobile* dropShip);
    // A station ship was killed (or left the game): the troop invasion
    // force based at it goes with it.
    void OnStationDestroyed(Mobile* ship);
    void OnStationRemoved(Mobile* ship);

    // --- Tallies -----------------------------------------------------------------------------
    // A building, turret or flier of the target faction of the force landed
    // where it stood was destroyed.
    void OnBuildingKilled(const Mobile* building);
    void CountEnemyTurretDestroyed(const Mobile* turret);
    void CountEnemyFlierDestroyed(Flier* flier);
    // A troop or mech died: the force fighting where it fell counts it.
    void CountInvasionCasualty(Mobile* person);

    // --- Reserves and units ------------------------------------------------------------------
    // While the station is visited its force's reserves stand in it as
    // troops and drop ships; when the visit ends they are counts again.
    void InstantiateEntireTroopInvasionForce(Scene* station);
    void ReturnUnitsToReserves(Scene* station);
    // The station builds one troop: at once while it is visited, else into
    // the reserves.
    void StationBuildTroop(int forceId);
    Mobile* CreateTroop(int faction, Scene* station, TroopInvasionForce* force, const std::string& templateName,
                        const Ogre::Vector3& position);
    Mobile* CreateDropShipAtStation(int faction, TroopInvasionForce* force, Scene* station,
                                    const std::string& templateName);

    // --- Ground invasions --------------------------------------------------------------------
    bool LaunchInvasionForce(Mobile* homeBase, MID planet, bool includePlayer);
    bool AssembleInvasionForce(Mobile* homeBase, MID planet, bool includePlayer);
    bool LoadTroopsIntoDropShips(Mobile* homeBase);
    bool SendDropShipsToInvasionPlanet(Mobile* homeBase);
    // Every 2.27 s: help the player's side, simulate unseen battles, end the
    // won and lost ones.
    void UpdateInvasionForces();
    void BalancePlayerInvasion(TroopInvasionForce* force);
    bool IsInvasionWon(const TroopInvasionForce* force) const;
    bool IsForceDefeated(const TroopInvasionForce* force) const;
    void ReportPlanetBattle(TroopInvasionForce* force);
    void RecallInvasion(TroopInvasionForce* force);
    // The player boards a drop ship in his station's hangar to join his
    // invasion mission (after the stim belt's warning when checkStims is set
    // and he carries few stims).
    void PlayerEnterDropShip(Mobile* person, Mobile* dropShip, bool checkStims);

    // --- Landing and departure ---------------------------------------------------------------
    Mobile* GetContainingDropShip(const Mobile* pilot) const override;
    Landscape* GetLandscapeOf(const Mobile* mobile) const override;
    int GetDropSpotIndex(const Mobile* dropShip) const override;
    int GetDisembarkStage(const Mobile* dropShip) const override;
    bool GetDestinationScene(Mobile* pilot, std::string& landscape) const override;
    bool FlyToLandscape(Mobile* dropShip, const std::string& landscape) override;
    bool SelectDropSpot(Landscape* landscape, Mobile* dropShip) override;
    void ReleaseDropSpot(Landscape* landscape, Mobile* dropShip) override;
    Ogre::Vector3 GetDropPosition(const Mobile* dropShip) const override;
    Ogre::Vector3 GetDepartHeading(const Mobile* dropShip) const;
    float GetLandingHeight(const Mobile* dropShip) const;
    bool HasReachedLandingHeight(const Mobile* dropShip) const override;
    bool LandingStep(const Ogre::Vector3& target, Mobile* dropShip, float dt) override;
    bool BeginDisembark(Mobile* dropShip, Mobile* pilot) override;
    bool IsDisembarkFinished(Mobile* dropShip) override;
    bool DepartTurn(Mobile* dropShip, Landscape* landscape, float dt) override;
    void DepartClimb(Mobile* dropShip, Landscape* landscape, float dt) override;
    bool CompleteDeparture(Landscape* landscape, Mobile* dropShip) override;
    bool EnterHomeDock(Mobile* dropShip, Mobile* pilot) override;
    bool HasPassengersBesidesPilot(const Mobile* dropShip) const;
    Mobile* SelectPassengerToDisembark(const Mobile* pilot, const Mobile* dropShip) const;
    void DisembarkPassenger(Mobile* dropShip, Mobile* passenger);
    // The hovering sway of a drop ship about the wanted orientation.
    static Ogre::Quaternion Wobble(const Ogre::Quaternion& orientation, float gameTime);

    // --- Retreat -------------------------------------------------------------------------------
    // Asks for (checkOnly) or orders the player's retreat from the planet;
    // false, with the reason in text, when there is none.
    bool RequestRetreat(bool checkOnly, std::string& text);
    void UpdateRetreatCountdown();
    void ExecuteRetreat();
    float GetRetreatRequestTime() const { return m_tmRetreatRequest; }

    template <class Io>
    void Fields(Io& io);

private:
    // The landed force fighting the object's faction where the object
    // stands; null when none (with an assertion for an object in no scene).
    TroopInvasionForce* FindForceAgainst(const Mobile* mobile) const;
    TroopInvasionForce* ForceOfHomeBase(const Mobile* homeBase) const;
    void SetEngineTilt(Mobile* dropShip, float forward, float vertical, float turn) const;
    void HoldHeading(Mobile* dropShip) const;
    bool IsRefusedRetreat(std::string& text, const char* textId) const;

    std::map<int, std::unique_ptr<TroopInvasionForce>> m_forces;
    IdAllocator m_forceIds{"troop_invasion_force_id_allocator"};
    int m_idMissionRequestRetreat = 0;
    float m_tmRetreatRequest = -1.0f;
    float m_timeLastUpdateInvasionForce = -1.0f;
    float m_tmLastBalanceTweakForPlayerInvasions = -1.0f;
};
