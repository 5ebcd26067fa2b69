#pragma once
#include <string>

#include "core/XML.h"
#include "fleets/StellarCombatBounds.h"

class ReserveData;
class Ship;
class Stellar;
class TroopInvasionForce;

// What the battles fought away from the player ask of the game above the
// fleets: the ships' kinds and strengths, the stations and their fleets,
// the factions' standing, the player's whereabouts and the removal of the
// lost. The game implements it (app/GameBattleWorld.h); Get() is that
// implementation while it exists, null before and after.
class BattleWorld
{
public:
    static BattleWorld* Get() { return s_current; }

    BattleWorld(const BattleWorld&) = delete;
    BattleWorld& operator=(const BattleWorld&) = delete;

    // --- Ships ---------------------------------------------------------------------------------
    // How much the ship counts in a fight: a station 15, a battleship 25,
    // any other ship its upgrade level.
    virtual int GetShipStrength(const Ship* ship) const = 0;
    virtual bool IsStation(const Ship* ship) const = 0;
    virtual bool IsBattleship(const Ship* ship) const = 0;
    virtual MID GetShipMID(const Ship* ship) const = 0;
    virtual std::string GetStellarName(const Stellar* stellar) const = 0;

    // --- The sides -----------------------------------------------------------------------------
    // The ship list holds the associated ship of the station the player is
    // in (no scene switch under way).
    virtual bool HoldsPlayerStation(const StellarCombatBounds::ShipList& ships) const = 0;
    // The ship list holds the player's start station.
    virtual bool HoldsStartStation(const StellarCombatBounds::ShipList& ships) const = 0;
    // The fights the player's station is in wait while the player's ship is
    // docked; every fight waits during a scene switch and while the player
    // talks on the communicator.
    virtual bool IsPlayerShipDocked() const = 0;
    virtual bool IsBattleHeldUp() const = 0;
    // Adds the ships of the side's fleets (a station's whole fleet, made
    // from its reserve) to the side.
    virtual void GatherBattleShips(StellarCombatBounds& side) const = 0;
    // A station of the side has its troops landed on a planet: the fight
    // waits for them.
    virtual bool HasLandedInvasion(const StellarCombatBounds& side) const = 0;
    virtual void BeginCombat(Stellar* stellar, int factionA, int factionB) const = 0;
    // 0.3 for a faction of at most two stations (space) or colonies (not
    // space), else 0; always 0 while the player commands a faction.
    virtual float GetUnderdogBonus(int faction, bool space) const = 0;

    // --- Losses --------------------------------------------------------------------------------
    // The ship is lost to the killer (a station's orbit planet remembers it),
    // booked with the fleets and queued for deletion; FlushLosses deletes
    // what was queued.
    virtual void LoseShip(Ship* victim, MID killer, int killerFaction) const = 0;
    virtual void FlushLosses() const = 0;

    // --- Planet battles ------------------------------------------------------------------------
    // The colony a landed force fights: its reserve (its standing units put
    // into it first), its faction, the counter its new units' ranks are drawn
    // with, its planet and its landscape's name.
    struct DefendingColony
    {
        ReserveData* reserve = nullptr;
        int faction = 0;
        int* counter = nullptr;
        MID planet = 0;
        std::string landscape;
    };
    // False (reported) when there is no colony or landscape, or when the
    // landscape is the current scene. The player's person is taken out of
    // the force first: he never fights in a simulation.
    virtual bool FindDefendingColony(TroopInvasionForce& force, DefendingColony& colony) const = 0;
    // The strength of the force's listed troops.
    virtual int GetForceTroopsStrength(const TroopInvasionForce& force) const = 0;
    // What a person template is: 1 a troop, 2 a mech, 0 anything else.
    virtual int GetPersonTemplateKind(const std::string& templateName) const = 0;
    // The strength of one reserve unit of the kind (MobileType) and
    // template: a troop counts the rank a new unit of the faction gets.
    virtual int GetReserveUnitStrength(int type, const std::string& templateName, int faction, int& counter) const = 0;
    virtual int GetPlayerRank() const = 0;
    // A listed troop of the force is lost: its strength and faction, and it
    // is queued for deletion; false when the id names no person.
    virtual bool LoseForceTroop(MID troop, int& strength, int& faction) const = 0;
    // The colony is wiped out by the attacker: its landscape remembers it and
    // the colony goes.
    virtual void LoseColony(const DefendingColony& colony, int attacker) const = 0;

    // --- The alarm -----------------------------------------------------------------------------
    // A scene switch is under way; the current scene is a station.
    virtual bool IsSceneSwitchPending() const = 0;
    virtual bool IsInStation() const = 0;

protected:
    BattleWorld() { s_current = this; }
    virtual ~BattleWorld() { s_current = nullptr; }

private:
    static inline BattleWorld* s_current = nullptr;
};
