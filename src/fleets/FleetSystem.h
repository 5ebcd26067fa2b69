#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"
#include "fleets/SpaceBattleRecord.h"

class Fleet;
class Mobile;
class Ship;
class Station;
class Stellar;
class StellarCombatBounds;

// Every station's fleet: the registry by id, the ships that belong to each,
// their lead ships, the battleship each station may keep, the battles being
// fought in space, and the frame step that moves fleets along their routes,
// ends their missions, sends their ships home on a recall and ends the
// battles that are over.
class FleetSystem : public XML, public SavedSystem, public Singleton<FleetSystem>
{
public:
    FleetSystem();
    ~FleetSystem() override;

    void Init();
    // Each fleet's travel, mission and recall step, in id order, then the
    // battles' step; nothing while the player flies the path to the final
    // battle.
    void Update();

    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    void ResetState() override;
    // Every fleet goes, the flags are cleared and fleet ids start at 1 again.
    void Reset() { ResetState(); }

    // --- Registry -------------------------------------------------------------------------------
    // A new fleet of the station ship under the next fleet id; returns the id.
    unsigned CreateFleet(MID homeBase);
    // The fleet of a new station ship (a ship that is no station is refused).
    Fleet* CreateStationFleet(Ship* stationShip);
    // The fleet of that id; null, reported, when there is none (quietly for 0).
    Fleet* FindFleet(unsigned id) const;
    // Every fleet, in ascending id order.
    const std::map<unsigned, std::unique_ptr<Fleet>>& GetFleets() const { return m_fleets; }
    // The fleet whose home base is that station ship; null, with an
    // assertion unless quiet, when there is none.
    Fleet* FindFleetByHomeBase(MID homeBase, bool quiet) const;
    // A station ship's fleet, an ordinary ship's fleet by its fleet id;
    // null for a battleship and a ship of no fleet.
    Fleet* GetShipFleet(const Ship* ship) const;
    // The fleet goes; its ships that still exist belong to no fleet.
    bool DeleteFleet(unsigned id);
    // The station ship is gone: its fleet's pilots and its battleship's
    // pilot know their home is destroyed, and the fleet goes.
    void DestroySpaceStationFleet(Ship* stationShip);
    unsigned GetNextFleetId() const { return m_nextFleetId; }

    // --- Membership -----------------------------------------------------------------------------
    // The ship flies with the fleet from now on (leaving any other fleet);
    // the player's ship takes the fleet's home base as its own.
    void BindToFleet(Fleet* fleet, Ship* ship);
    // The ship leaves the fleet; the player's ship loses its home base.
    void RemoveShipFromFleet(Fleet* fleet, Ship* ship);
    bool IsShipInFleet(unsigned fleetId, const Ship* ship) const;
    // The player's ship is a member (and, when asked, has its pilot aboard).
    bool IsPlayerShipInFleet(unsigned fleetId, bool mustBePiloted) const;
    bool IsPlayerShipInAnyFleet() const;

    // --- Lead ship ------------------------------------------------------------------------------
    // The first member that exists as a ship and is not the player's leads.
    void ChooseLeadShip(unsigned fleetId);
    bool IsFleetLeadShip(unsigned fleetId, const Ship* ship) const;
    Ship* GetLeadShip(unsigned fleetId) const;
    Mobile* GetLeadPilot(unsigned fleetId) const;
    void SetLeadShip(Ship* ship, unsigned fleetId);

    // --- Battleships ----------------------------------------------------------------------------
    // The battleship kept for a station ship; 0 when none.
    MID GetHomeBaseBattleship(MID homeBase) const;
    bool HasHomeBaseBattleship(MID homeBase) const { return GetHomeBaseBattleship(homeBase) != 0; }
    void SetHomeBaseBattleship(MID battleship, MID homeBase);
    void RemoveBattleship(MID battleship);

    // --- Queries --------------------------------------------------------------------------------
    Fleet* FindLaunchedFleetOfFaction(int faction) const;
    Fleet* FindLaunchedFleetWithTarget(MID target) const;
    // A launched fleet's lead ship is in its live target's star system (and,
    // when one is given, in that scene).
    bool IsFleetAttackUnderway(const Stellar* stellar) const;
    bool IsFleetAttackInCurrentScene() const;
    float GetTimePlayerLeftFleet() const { return m_tmPlayerLeftFleet; }
    void SetTimePlayerLeftFleet(float t) { m_tmPlayerLeftFleet = t; }

    // --- Ships in the hangar --------------------------------------------------------------------
    // The station's fleet reserve becomes piloted ships on its free berths.
    void InstantiateEntireFleet(Station* station);
    // Idle fleet ships of the station go back into its fleet's reserve.
    void UninstantiateIdleFleetShips(Station* station);
    // One more ship of the home base faction's template: at once, with the
    // teleport's flash and sound, while the player is in the station, else
    // in the reserve.
    void BuildFleetShip(unsigned fleetId);
    Ship* InstantiateFleetShip(int faction, Fleet* fleet, Station* station, const std::string& templateName);
    // Puts the ship on a free berth of its home station; true when it is
    // there.
    bool TeleportShipToHangar(Ship* ship, MID homeStationShip);
    bool AreAllFleetShipsInHangar(Ship* homeStationShip) const;
    void GatherFleetInHangar(Ship* homeStationShip);
    // A ship of the computer back home: its energy and health are full
    // again. Never the player's ship.
    void RestoreShip(Ship* ship);
    // Takes the fleet's ships, all but the player's, off the docking queues.
    void CancelFleetDocking(Fleet* fleet);
    // Whether a recall leaves the ship where it is: a ship in a station that
    // is not launching right now never left (it is taken off the launch
    // queue), and the player's and the steered ship stay.
    bool StaysInStationOnRecall(Ship* ship) const;

    // --- Launch and travel ----------------------------------------------------------------------
    // The station's fleet is ordered out against the target.
    bool LaunchFleetToAttackTarget(Ship* homeStationShip, MID target);
    void BeginFleetMission(Fleet* fleet, Mobile* target, const std::vector<MID>* route);
    // The ships in the station go out to defend it.
    bool LaunchFleetToDefendStation(Ship* stationShip);
    void UpdateFleetProgression(Fleet* fleet);
    bool IsWaitingForFleetLaunch(Mobile* pilot) const;
    void ReturnToHomeBase(unsigned fleetId);

    // --- Recall and retreat ---------------------------------------------------------------------
    void RecallFleetToDefendStation(Ship* stationShip);
    // Asks (query) for or orders the player's fleet's retreat; false, with
    // the reason in text, when it cannot be ordered.
    bool RequestRetreat(bool query, std::string& text);
    // Peace: the attacker's fleets give up their attacks on the target
    // faction's units.
    void CancelFleetAttacks(int attacker, int target);
    void RecallFleet(Fleet* fleet);
    void UpdateRecall(Fleet* fleet);
    // The player's ship docked: it leaves its fleet unless a space battle
    // mission keeps it there.
    void OnPlayerShipEntersStation(Ship* ship, Ship* stationShip);

    // --- Mission end ----------------------------------------------------------------------------
    void UpdateFleetActivity(Fleet* fleet);
    // The lead pilot warns the player flying with the fleet, once a launch,
    // of a fight with hostiles that are not of the fleet's target.
    void CheckUnexpectedCombat(Fleet* fleet);
    void ClearFleetMission(Fleet* fleet, bool resetPilots);
    void SetFleetShipsIdle(Fleet* fleet);
    void CancelFleetMission(Fleet* fleet);
    // A ship was destroyed (by the killer of that faction), or left the game.
    void OnShipDestroyed(Ship* ship, MID killer, int killerFaction);
    void OnShipRemoved(Ship* ship);

    // --- Combat ---------------------------------------------------------------------------------
    // Whether a hostile ship is near the player's ship in the star system on
    // screen, looked at again at most every 0.567 s.
    bool IsPlayerShipInCombat();
    void UpdatePlayerShipInCombat();
    // Keeps the stellar's record of the fights between hostile factions
    // whose ships meet there while the player is elsewhere: a fight seen for
    // the first time begins now, one seen again is detected now (and handed
    // to the battle simulation, one battle a call), and one no longer seen
    // ends. Wormhole tunnel space has no fights.
    void UpdateSpaceCombat(Stellar* stellar);
    // The ships of the stellar that are not jumping, grouped by faction: each
    // ship joins the first group of its faction that it touches, or starts a
    // new one.
    std::vector<std::unique_ptr<StellarCombatBounds>> BuildCombatGroups(Stellar* stellar) const;

    // --- Battles in space -----------------------------------------------------------------------
    // A ship destroyed in space (or inside a station) counts for the battle
    // going on around it between its faction and its killer's, or opens one.
    void RecordSpaceBattleKill(Ship* ship, MID killer, int killerFaction);
    // At most every 1.134 s: the battles with one side gone from their box
    // end; they make the news (not a pirates' battle, nor a small one that
    // was fought over no station) and reward the player who defended his
    // faction's station in it.
    void UpdateSpaceBattleRecords();
    const std::vector<SpaceBattleRecord>& GetSpaceBattleRecords() const { return m_records; }
    // Where a battle around the object is fought: its own place in a star
    // system, its station ship's for an object inside a station.
    bool GetBattleLocation(Mobile* mobile, Ogre::Vector3& position, std::string& stellar) const;
    // The first station ship of the star system whose hull meets the box.
    Ship* FindStationShipInBox(const std::string& stellar, const Ogre::AxisAlignedBox& box) const;
    // The fleet of the first fleet ship of the object's faction that flies
    // within the radius of it.
    Fleet* FindFleetNear(Mobile* mobile, float radius) const;
    // The news of a battle that is over, for the winner.
    void ReportSpaceBattle(int winner, const SpaceBattleRecord& record);
    // The player who killed in the battle, or was there in its box, and
    // belongs to the faction of the station fought over, is rewarded for
    // its defence while the station stands.
    void CheckPlayerStationDefense(const SpaceBattleRecord& record);

    // --- The lead pilot's words -----------------------------------------------------------------
    // The lead pilot of a fleet (only he speaks) tells the player flying
    // with it, once a launch each: to jump after him (again for a new
    // target), to wait for the launch (not an officer of rank 4 or more, and
    // not before the watched object is 4 s in its star system), to hurry out
    // while he idles in space, that the target is destroyed, and that the
    // fleet goes home (by teleport when asked). A message the player is not
    // there to hear is not kept for later.
    void SendEngageJumpMessage(Mobile* target, Mobile* pilot);
    void SendWaitForLaunchMessage(Mobile* pilot);
    void SendHurryToLaunchMessage(Mobile* pilot);
    void SendTargetDestroyedMessage(Mobile* pilot);
    void SendGoingHomeMessage(Mobile* pilot, bool teleport);
    // Waiting at a wormhole exit, the lead tells the player aboard his
    // fleet ship that the fleet waits there, once he is 5 s out of the
    // wormhole; and tells a player still a star system behind (60 s after
    // the lead arrived) to hurry on, through the wormhole that joins them
    // when there is one. Leaving tunnel space makes both sayable again.
    void SendWaitingForWormholeExitMessage(Mobile* pilot);
    void ResetWaitingForWormholeExitMessage(Mobile* pilot);
    void SendHurryPlayerMessage(Mobile* pilot);
    void ResetHurryPlayerMessage(Mobile* pilot);
    // Once a game, after a pause of the messages: how to follow the fleet
    // through a wormhole, and how to dock at home (with the docking hint
    // 12 s later).
    void SendWormholeInstructions(Mobile* pilot);
    void SendDockingInstructions(Mobile* pilot);

    template <class Io>
    void Fields(Io& io);

private:
    // The route of wormholes from one object's star system to another's.
    bool FindRoute(Mobile* from, Mobile* to, std::vector<MID>& route) const;
    // Cancels the mission, clears it with the pilots, idles them and lists
    // the ships to send home; the player's ship leaves the fleet.
    void StartRecall(Fleet* fleet, bool retreat);
    // The fleet whose lead ship the pilot flies; null for another pilot.
    Fleet* SpeakingFleet(Mobile* pilot) const;
    // The lead's words about the scene he is in, gone when the player
    // leaves it (unless not scene bound).
    void Say(Mobile* pilot, const std::string& text, int priority, bool sceneBound = true) const;
    // The teleport's flash on the ship and its sound at the ship.
    void ShowTeleport(Ship* ship, float minDistance) const;

    std::map<unsigned, std::unique_ptr<Fleet>> m_fleets;
    float m_tmPlayerLeftFleet = -1.0f;
    float m_tmLastPlayerShipInCombatCheck = -1.0f;
    bool m_playerShipInCombat = false;
    bool m_sentWormholeInstructions = false;
    bool m_sentDockingInstructions = false;
    unsigned m_nextFleetId = 1;
    std::map<MID, MID> m_homeBaseBattleships;
    std::vector<SpaceBattleRecord> m_records;
    float m_tmLastUpdateSpaceRecords = -1.0f;
};
