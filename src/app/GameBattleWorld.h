/*
 * Lets the battle rules, written against the BattleWorld interface, ask the running game about
 * ships, stellars, troops and the player, and report combat, losses and fallen colonies back to
 * it. The class adds no fields and its overrides are const, so any lasting effect of a call lands
 * in other game objects or in arguments passed by reference, not in this object.
 */
#pragma once
#include "fleets/BattleWorld.h"

// The game as the battles fought away from the player see it.
class GameBattleWorld : public BattleWorld
{
public:
    // Makes the game's battle world the current one, once.
    static void Install();

    int GetShipStrength(const Ship* ship) const override;
    bool IsStation(const Ship* ship) const override;
    bool IsBattleship(const Ship* ship) const override;
    MID GetShipMID(const Ship* ship) const override;
    std::string GetStellarName(const Stellar* stellar) const override;

    bool HoldsPlayerStation(const StellarCombatBounds::ShipList& ships) const override;
    bool HoldsStartStation(const StellarCombatBounds::ShipList& ships) const override;
    bool IsPlayerShipDocked() const override;
    bool IsBattleHeldUp() const override;
    // The side is taken by non-const reference, so the gathered ships go into the caller's own
    // object.
    void GatherBattleShips(StellarCombatBounds& side) const override;
    bool HasLandedInvasion(const StellarCombatBounds& side) const override;
    void BeginCombat(Stellar* stellar, int factionA, int factionB) const override;
    float GetUnderdogBonus(int faction, bool space) const override;

    void LoseShip(Ship* victim, MID killer, int killerFaction) const override;
    void FlushLosses() const override;

    bool FindDefendingColony(TroopInvasionForce& force, DefendingColony& colony) const override;
    int GetForceTroopsStrength(const TroopInvasionForce& force) const override;
    int GetPersonTemplateKind(const std::string& templateName) const override;
    // The counter belongs to the caller and can carry a value from one call to the next.
    int GetReserveUnitStrength(int type, const std::string& templateName, int faction, int& counter) const override;
    int GetPlayerRank() const override;
    bool LoseForceTroop(MID troop, int& strength, int& faction) const override;
    void LoseColony(const DefendingColony& colony, int attacker) const override;

    bool IsSceneSwitchPending() const override;
    bool IsInStation() const override;
};
