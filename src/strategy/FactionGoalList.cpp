/*
 * Stores one faction's goals, the units that carry them and its recent battle targets, and turns
 * them into XML and back. The Fields template serves both directions, with the Io type deciding at
 * compile time whether values are read or written. AddGoal and RemoveGoalsForMid change the goals
 * and the unit set together, so a unit that came in with a goal leaves the set when its goals are
 * removed.
 */
#include "strategy/FactionGoalList.h"

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "strategy/GoalDesc.h"
#include "strategy/GoalDirectory.h"

template <class Io>
void FactionGoalList::Fields(Io& io)
{
    io.Enum("faction", m_faction, EnumMap::Faction, kRequired);
    io.Records("goal", m_goals);
    // Each container read keeps its contents when the element has none of
    // its children.
    std::vector<MID> units(m_commandUnits.begin(), m_commandUnits.end());
    std::vector<MID> planets(m_planetBattleTargets.begin(), m_planetBattleTargets.end());
    std::vector<MID> spaces(m_spaceBattleTargets.begin(), m_spaceBattleTargets.end());
    io.MidList("command_unit", units);
    io.MidList("planet_battle_target", planets);
    io.MidList("space_battle_target", spaces);
    if constexpr (Io::kReading)
    {
        // The set sorts and drops duplicates, while the deques keep the saved order, on which the
        // newest-first rule and Recency depend.
        m_commandUnits = std::set<MID>(units.begin(), units.end());
        m_planetBattleTargets = std::deque<MID>(planets.begin(), planets.end());
        m_spaceBattleTargets = std::deque<MID>(spaces.begin(), spaces.end());
    }
}

void FactionGoalList::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}

XmlElement FactionGoalList::SaveXML(const std::string& name)
{
    return FieldWriter<FactionGoalList>::Save(*this, name);
}

Goal& FactionGoalList::AddGoal(int goalType, MID unit)
{
    m_goals.emplace_back(goalType, unit);
    if (unit != 0)
        m_commandUnits.insert(unit);
    // The reference points into the vector, so it holds only until goals are next added or
    // removed.
    return m_goals.back();
}

int FactionGoalList::RemoveGoalsForMid(MID unit)
{
    int removed = 0;
    for (auto goal = m_goals.begin(); goal != m_goals.end();)
    {
        if (goal->GetAssignedToMID() != unit)
        {
            ++goal;
            continue;
        }
        const GoalDesc* desc = GoalDirectory::Get()->GetGoalDesc(goal->GetGoalType());
        if (!desc)
        {
            ++goal;
            continue;
        }
        if (desc->GetScope() == GoalScope_PerFaction)
        {
            goal->SetAssignedToMID(0);
            ++goal;
            continue;
        }
        // erase answers the element after the removed one, so this branch must not step forward
        // itself.
        goal = m_goals.erase(goal);
        ++removed;
    }
    m_commandUnits.erase(unit);
    return removed;
}

int FactionGoalList::Recency(const std::deque<MID>& targets, MID target)
{
    // Keep lets a planet stand in the list twice; searching from the front finds its newest entry.
    // With {7, 4, 7}, 7 gives 1 and 4 gives 2.
    for (size_t i = 0; i < targets.size(); ++i)
        if (targets[i] == target)
            return static_cast<int>(i) + 1;
    return 0;
}

std::string FactionGoalList::GetDebugText(bool withCommandUnits, int maxGoals) const
{
    std::string text;
    if (withCommandUnits)
    {
        text += "Command Unit MIDs: \n";
        for (MID mid : m_commandUnits)
            text += std::to_string(mid) + " ";
        text += "\n";
    }
    int shown = 0;
    for (const Goal& goal : m_goals)
    {
        if (shown++ >= maxGoals)
            break;
        text += " - " + goal.GetDebugText();
    }
    return text;
}
