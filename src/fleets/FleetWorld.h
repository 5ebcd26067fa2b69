#pragma once
#include <string>
#include <vector>

#include "core/XML.h"

class Mobile;
class Scene;
class Ship;
class Stellar;

// The tutorial's hints that follow the lead pilot's words.
enum FleetHint
{
    FleetHint_EngageJump,
    FleetHint_Dock
};

// What the fleets ask of the rest of the game that sits above them: making
// fleet ships and their pilots, the pilots' activities, the player's rank and
// missions, the factions' naming and upgrades, the tutorial's instructor and
// the lead pilot's words. The game implements it (app/GameFleetWorld.h); Get()
// is that implementation while it exists, null before and after.
class FleetWorld
{
public:
    static FleetWorld* Get() { return s_current; }

    FleetWorld(const FleetWorld&) = delete;
    FleetWorld& operator=(const FleetWorld&) = delete;

    // --- Ships and pilots ----------------------------------------------------------------------
    // A copy of the ship template under the name; null when the template is
    // unknown.
    virtual Ship* MakeShip(const std::string& templateName, const std::string& name) const = 0;
    // A copy of the person template under the name, no variant chosen; null
    // when the template is unknown.
    virtual Mobile* MakePerson(const std::string& templateName, const std::string& name) const = 0;
    // A faction's "new_ship_name" for a ship of the planet at the upgrade
    // level, and its "new_pilot_name" for the pilot of a ship.
    virtual std::string FormatShipName(int faction, const std::string& planet, int level) const = 0;
    virtual std::string FormatPilotName(int faction, const std::string& shipName) const = 0;
    // The upgrade of a new fleet ship, drawn on its fleet's counter from the
    // player's rank; and installing an upgrade level on a ship.
    virtual int DrawFleetShipRank(int& counter) const = 0;
    virtual void ApplyShipUpgrade(Ship* ship, int level) const = 0;
    // The ship the tutorial's flight instructor flies.
    virtual bool IsFlightInstructorShip(const Ship* ship) const = 0;

    // --- Pilots --------------------------------------------------------------------------------
    // The person flying the ship (only one aboard, when asked); null when none.
    virtual Mobile* GetPilot(const Ship* ship, bool aboardOnly) const = 0;
    // The person becomes the ship's pilot and takes its flying manners.
    virtual void BindPilot(Ship* ship, Mobile* pilot) const = 0;
    // The person's activity (0 None for a mobile that is not a person), and
    // starting one, with its target when not 0 and its wormhole route when
    // one is given.
    virtual int GetActivity(const Mobile* person) const = 0;
    virtual void StartActivity(Mobile* person, int activity) const = 0;
    virtual void SetActivityTarget(Mobile* person, MID target) const = 0;
    virtual void SetFlightRoute(Mobile* person, const std::vector<MID>& route) const = 0;
    // The pilot is fighting, and the ship he flies at (0: none).
    virtual bool IsInCombat(const Mobile* person) const = 0;
    virtual MID GetFlightTarget(const Mobile* person) const = 0;

    // --- The player ----------------------------------------------------------------------------
    virtual int GetPlayerRank() const = 0;
    // The player has an assigned space battle mission.
    virtual bool HasPlayerSpaceBattleMission() const = 0;
    // The player's space battle mission against the target, tied to a
    // fleet that gives up its attack: one solved is rewarded, then it goes.
    // A mission of another station stays and is reported in the log.
    // Returns the id of the mission removed, or -1 when none was.
    virtual int EndSpaceBattleMission(MID target, MID homeBase, const std::string& fleetData) const = 0;
    // The player sits idle in his ship in space; the object the camera
    // watches.
    virtual bool IsPlayerIdleInSpace() const = 0;
    virtual MID GetWatchedMID() const = 0;
    // The name the player reads for an object, a place and a wormhole.
    virtual std::string GetDisplayName(const Mobile* mobile) const = 0;
    virtual std::string GetSceneName(Scene* scene) const = 0;
    // The name of the wormhole that joins the two star systems; empty when
    // none does.
    virtual std::string GetWormholeNameBetween(const Stellar* from, const Stellar* to) const = 0;
    // The player's reward for defending the station ship's station.
    virtual void RewardStationDefense(MID stationShip) const = 0;

    // --- Battles -------------------------------------------------------------------------------
    // The ships of the star system in its object order, from a list the
    // scene keeps between its changes (the combat step reads it every frame
    // for every star system away from the player).
    virtual const std::vector<Ship*>& GetShipsInOrder(const Stellar* stellar) const = 0;
    // What the destroyed object counts as among the losses of a battle
    // (UnitKind).
    virtual int GetUnitKind(const Mobile* mobile) const = 0;

    // --- The lead pilot's words ----------------------------------------------------------------
    // New speaker messages wait that many seconds before they show.
    virtual void HoldMessages(float seconds) const = 0;
    // The tutorial's hint, due at that game time.
    virtual void QueueHint(FleetHint hint, float gameTime) const = 0;
    // The object becomes the player's target on the HUD.
    virtual void SelectTarget(Mobile* target) const = 0;

protected:
    FleetWorld() { s_current = this; }
    virtual ~FleetWorld() { s_current = nullptr; }

private:
    static inline FleetWorld* s_current = nullptr;
};
