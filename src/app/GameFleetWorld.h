/*
 * Implements the FleetWorld interface on top of the running game, so that fleet code can work
 * without including the game's systems. Install sets up the single instance, and from then on
 * calls arrive through the base class. Every override is const because the class has no fields:
 * what the orders change lies in the ships, pilots, missions and screens.
 */
#pragma once
#include "fleets/FleetWorld.h"

// The game as the station fleets see it.
class GameFleetWorld : public FleetWorld
{
public:
    // Makes the game's fleet world the current one, once.
    static void Install();

    // Null when the template name is empty; MakePerson keeps the same rule.
    Ship* MakeShip(const std::string& templateName, const std::string& name) const override;
    Mobile* MakePerson(const std::string& templateName, const std::string& name) const override;
    std::string FormatShipName(int faction, const std::string& planet, int level) const override;
    std::string FormatPilotName(int faction, const std::string& shipName) const override;
    int DrawFleetShipRank(int& counter) const override;
    void ApplyShipUpgrade(Ship* ship, int level) const override;
    bool IsFlightInstructorShip(const Ship* ship) const override;

    Mobile* GetPilot(const Ship* ship, bool aboardOnly) const override;
    // Writes both sides of the link between ship and pilot; the pilot must be a person with
    // possession data.
    void BindPilot(Ship* ship, Mobile* pilot) const override;
    int GetActivity(const Mobile* person) const override;
    // This and the next two orders need a person with the matching data and assert otherwise.
    void StartActivity(Mobile* person, int activity) const override;
    void SetActivityTarget(Mobile* person, MID target) const override;
    void SetFlightRoute(Mobile* person, const std::vector<MID>& route) const override;
    bool IsInCombat(const Mobile* person) const override;
    MID GetFlightTarget(const Mobile* person) const override;

    int GetPlayerRank() const override;
    bool HasPlayerSpaceBattleMission() const override;
    // Returns the id of the mission it removed, or -1. fleetData is only text for the error log.
    int EndSpaceBattleMission(MID target, MID homeBase, const std::string& fleetData) const override;
    bool IsPlayerIdleInSpace() const override;
    MID GetWatchedMID() const override;
    // Hands out a reference, not a copy, so the list stays the index's own and should not be held
    // on to.
    const std::vector<Ship*>& GetShipsInOrder(const Stellar* stellar) const override;
    std::string GetDisplayName(const Mobile* mobile) const override;
    std::string GetSceneName(Scene* scene) const override;
    std::string GetWormholeNameBetween(const Stellar* from, const Stellar* to) const override;
    void RewardStationDefense(MID stationShip) const override;

    int GetUnitKind(const Mobile* mobile) const override;

    void HoldMessages(float seconds) const override;
    void QueueHint(FleetHint hint, float gameTime) const override;
    void SelectTarget(Mobile* target) const override;
};
