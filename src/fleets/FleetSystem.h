#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/XML.h"

class Fleet;
class Mobile;
class Ship;
class Station;
class Stellar;
class StellarCombatBounds;

// Fleets across the galaxy.
class FleetSystem : public XML, public Singleton<FleetSystem>
{
public:
    FleetSystem();
    ~FleetSystem() override;

    void Init();
    void Update();

    // A new fleet of the station ship with the next fleet id.
    Fleet* CreateStationFleet(MID homeBase);
    // The fleet of that id; null when there is none.
    Fleet* FindFleet(unsigned id) const;
    // Every fleet, in the order they were made.
    const std::vector<std::unique_ptr<Fleet>>& GetFleets() const { return m_fleets; }
    // The fleet whose home base is that station ship; null, with an
    // assertion unless quiet, when there is none.
    Fleet* FindFleetByHomeBase(MID homeBase, bool quiet) const;
    // The battleship kept for a station ship; 0 when none.
    MID GetHomeBaseBattleship(MID homeBase) const;
    void SetHomeBaseBattleship(MID homeBase, MID battleship);
    // The station's fleet comes into the world while its interior is active
    // and goes back into the reserves after; the station ship under attack
    // calls its fleet home and sends it out against the attackers. Fleets
    // are put into the world with the station fleets' own rules: until then
    // they stay in their reserves.
    void InstantiateEntireFleet(Station* station) {}
    void UninstantiateIdleFleetShips(Station* station) {}
    void RecallFleetToDefendStation(Ship* ship) {}
    void LaunchFleetToDefendStation(Ship* ship) {}
    // Adds a new ship of the home base faction's ship template to the
    // fleet's reserve.
    void BuildFleetShip(unsigned fleetId);
    // Takes the fleet's ships, all but the player's, off the docking queues.
    void CancelFleetDocking(Fleet* fleet);
    // The fleet a ship belongs to; null for none.
    Fleet* GetShipFleet(const Ship* ship) const;
    // The ship flies with the fleet from now on.
    void BindToFleet(Fleet* fleet, Ship* ship);
    // The fleet of the station is ordered out against the target; nothing
    // when the station keeps no fleet.
    void LaunchFleetToAttackTarget(Ship* stationShip, MID target);
    // Peace: the fleets of the attacker's stations give up their attacks on
    // the target faction's units.
    void CancelFleetAttacks(int attacker, int target);
    // Moves the ship into a free dock spot of the hangar of the destination
    // ship's station.
    void TeleportShipToHangar(Ship* ship, MID destination);
    // A ship of the computer back home: its energy and health are full
    // again. Never the player's ship.
    void RestoreShip(Ship* ship);
    // Asks (query) for or orders the player's fleet's retreat; false, with
    // the reason in text, when there is none to order. Fleet retreats come
    // with the fleet battles: until then none is possible.
    bool RequestRetreat(bool query, std::string& text) { return false; }
    // A ship of a fleet was destroyed, or left the game.
    void OnShipDestroyed(Ship* ship);
    void OnShipRemoved(Ship* ship);
    // A ship moved from space into its station's interior. The fleet's
    // return home comes with the fleet battles: until then nothing follows.
    void OnPlayerShipEntersStation(Ship* ship, Ship* stationShip) {}
    // Whether the player's ship is in a space fight; fights are judged with
    // the fleets' battles, so never yet.
    bool IsPlayerShipInCombat() const { return false; }
    // Whether a fleet attack is under way in the star system; attacks come
    // with the fleets' battles, so never yet.
    bool IsFleetAttackUnderway(const Stellar* stellar) const { return false; }

    // Keeps the stellar's record of the fights between hostile factions
    // whose ships meet there while the player is elsewhere: a fight seen for
    // the first time begins now, one seen again is detected now, and one no
    // longer seen ends. Wormhole tunnel space has no fights.
    void UpdateSpaceCombat(Stellar* stellar);
    // The ships of the stellar that are not jumping, grouped by faction: each
    // ship joins the first group of its faction that it touches, or starts a
    // new one.
    std::vector<std::unique_ptr<StellarCombatBounds>> BuildCombatGroups(Stellar* stellar) const;

    // Whether the ship leads the fleet: its first member that exists as a
    // ship and is not the player's.
    bool IsFleetLeadShip(unsigned fleetId, const Ship* ship) const;
    // Whether the pilot's ship still waits for the rest of its fleet to
    // launch. Fleets set out together only with their travel orders: until
    // then no ship waits.
    bool IsWaitingForFleetLaunch(Mobile* pilot) const;
    // The lead pilot asks the player to jump after him. The fleet's messages
    // come with its travel orders: until then only the arguments are checked.
    void SendEngageJumpMessage(Mobile* target, Mobile* pilot);
    // The lead pilot tells the player to wait for the fleet's launch, hurries
    // him to launch, reports the target destroyed, and takes the fleet home
    // (by teleport when asked). These too come with the travel orders: until
    // then only the pilot is checked.
    void SendWaitForLaunchMessage(Mobile* pilot);
    void SendHurryToLaunchMessage(Mobile* pilot);
    void SendTargetDestroyedMessage(Mobile* pilot);
    void SendGoingHomeMessage(Mobile* pilot, bool teleport);

private:
    std::vector<std::unique_ptr<Fleet>> m_fleets;
    unsigned m_nextFleetId = 1;
    std::map<MID, MID> m_homeBaseBattleships;
};
