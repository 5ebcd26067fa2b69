/*
 * Names the goal kinds and scopes, moves one goal to and from XML, and prints it for debugging.
 * Loading and saving both run through the one Fields template, so an element has the same field
 * names in both directions. The debug line looks its units up in CommandWorld at the time of the
 * call, so its text can change while the goal does not.
 */
#include "strategy/Goal.h"

#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "strategy/CommandWorld.h"
#include "strategy/FactionSystem.h"

// The place of a name is the GoalType value it stands for, since GetDebugText indexes this table
// with the goal type: GoalTypeNames[5] is StationBuildFleet. A new kind goes in at the same place
// here and in the enum, before the closing empty string.
const char* const GoalTypeNames[] = {"none",
                                     "FactionColonizePlanet",
                                     "FactionBuildStation",
                                     "FactionInvadePlanet",
                                     "FactionAttackShip",
                                     "StationBuildFleet",
                                     "StationBuildTroop",
                                     "StationBuildDropShip",
                                     "StationBuildBattleShip",
                                     "ColonyBuildTroop",
                                     "ColonyBuildTurret",
                                     "ColonyBuildFlier",
                                     "ColonyBuildMech",
                                     "ColonyBuildExtractor",
                                     "ColonyBuildRefinery",
                                     "ColonyBuildObservatory",
                                     "ColonyBuildBarracks",
                                     "ColonyBuildTurretFactory",
                                     "ColonyBuildAirSupport",
                                     "ColonyBuildMechFactory",
                                     ""};

const char* const GoalScopeNames[] = {"none", "PerStation", "PerColony", "PerFaction", ""};

template <class Io>
void Goal::Fields(Io& io)
{
    io.Enum("goal_type", m_goalType, GoalTypeNames, kRequired);
    io.Mid("assigned_to_mid", m_assignedToMID, kRequired);
    io.Mid("target_mid", m_targetMID, kRequired);
    io.Field("priority", m_priority, kRequired);
}

void Goal::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}

XmlElement Goal::SaveXML(const std::string& name)
{
    return FieldWriter<Goal>::Save(*this, name);
}

std::string Goal::GetDebugText() const
{
    std::string text = "[" + std::to_string(m_priority) + "] " + GoalTypeNames[m_goalType];
    const CommandWorld* world = CommandWorld::Get();
    std::string name;
    int faction = 0;
    if (m_assignedToMID != 0)
    {
        if (world->FindObject(m_assignedToMID, name, faction))
            text += ": " + name;
        else
        {
            // A goal is expected to go together with the unit that carries it, so a missing unit
            // asserts. A target may be lost at any time, so below it is shown as destroyed without
            // an assertion.
            GAME_ASSERT_FAIL();
            text += ": -destroyed- (MID:" + std::to_string(m_assignedToMID) + ")";
        }
    }
    if (m_targetMID != 0)
    {
        if (world->FindObject(m_targetMID, name, faction))
        {
            text += " => " + name;
            if (faction != 0)
                text += " (" + FactionSystem::GetFactionCode(faction) + ")";
        }
        else
            text += " => -destroyed- (MID:" + std::to_string(m_targetMID) + ")";
    }
    return text + "\n";
}
