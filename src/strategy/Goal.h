#pragma once
#include <string>

#include "core/XML.h"

// What a computer-run faction wants to achieve; the names are GoalTypeNames.
// The building goals run in an order of their own, neither the building
// commands' nor the building kinds'.
enum GoalType
{
    Goal_None = 0,
    Goal_FactionColonizePlanet = 1,
    Goal_FactionBuildStation = 2,
    Goal_FactionInvadePlanet = 3,
    Goal_FactionAttackShip = 4,
    Goal_StationBuildFleet = 5,
    Goal_StationBuildTroop = 6,
    Goal_StationBuildDropShip = 7,
    Goal_StationBuildBattleShip = 8,
    Goal_ColonyBuildTroop = 9,
    Goal_ColonyBuildTurret = 10,
    Goal_ColonyBuildFlier = 11,
    Goal_ColonyBuildMech = 12,
    Goal_ColonyBuildExtractor = 13,
    Goal_ColonyBuildRefinery = 14,
    Goal_ColonyBuildObservatory = 15,
    Goal_ColonyBuildBarracks = 16,
    Goal_ColonyBuildTurretFactory = 17,
    Goal_ColonyBuildAirSupport = 18,
    Goal_ColonyBuildMechFactory = 19,
};
extern const char* const GoalTypeNames[];

// Who carries goals of a kind: every station, every colony, or the faction
// as a whole. The names are GoalScopeNames.
enum GoalScope
{
    GoalScope_None = 0,
    GoalScope_PerStation = 1,
    GoalScope_PerColony = 2,
    GoalScope_PerFaction = 3,
};
extern const char* const GoalScopeNames[];

// One goal of a faction: its kind, the command unit (a colony's planet or a
// station's ship, 0 for the faction as a whole) that carries it, what it is
// aimed at (0: nothing) and how urgent it is.
class Goal : public XML
{
public:
    Goal() = default;
    Goal(int goalType, MID assignedTo) : m_goalType(goalType), m_assignedToMID(assignedTo) {}

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);

    int GetGoalType() const { return m_goalType; }
    MID GetAssignedToMID() const { return m_assignedToMID; }
    void SetAssignedToMID(MID mid) { m_assignedToMID = mid; }
    MID GetTargetMID() const { return m_targetMID; }
    void SetTargetMID(MID mid) { m_targetMID = mid; }
    int GetPriority() const { return m_priority; }
    void SetPriority(int priority) { m_priority = priority; }

    // One line: "[priority] Type: unit => target (FC)", a unit or target
    // that is gone shown as "-destroyed- (MID:n)".
    std::string GetDebugText() const;

    // Orders for sorting by priority.
    static bool HigherPriority(const Goal& a, const Goal& b) { return a.m_priority > b.m_priority; }
    static bool LowerPriority(const Goal& a, const Goal& b) { return a.m_priority < b.m_priority; }

private:
    int m_goalType = Goal_None;
    MID m_assignedToMID = 0;
    MID m_targetMID = 0;
    int m_priority = 0;
};
