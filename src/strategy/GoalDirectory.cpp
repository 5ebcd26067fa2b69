/*
 * Fills a map of goal descriptions from goal.xml, keyed by goal type, and answers look-ups by type
 * or scope. LoadGoals has to run first, as the look-ups find nothing in an empty map.
 */
#include "strategy/GoalDirectory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "strategy/Goal.h"

GoalDirectory::GoalDirectory() = default;

GoalDirectory::~GoalDirectory() = default;

void GoalDirectory::LoadGoals()
{
    LogMsg("GoalDirectory::LoadGoals", 3);
    LoadXML(XML::OpenDocument(kSpreadsheetFolder + std::string("goal.xml"), "goal_list"));
}

void GoalDirectory::LoadXML(const XmlElement& element)
{
    std::vector<GoalDesc> descs;
    for (const XmlElement& node : element.Children("goal_desc"))
    {
        descs.emplace_back();
        descs.back().LoadXML(node);
    }
    for (const GoalDesc& desc : descs)
    {
        if (m_goals.count(desc.GetType()))
        {
            GAME_ASSERT_FAIL();
            LogErr(std::string("GoalDirectory: the goal ") + GoalTypeNames[desc.GetType()] +
                       " is described twice; the later one is kept",
                   2);
        }
        m_goals[desc.GetType()] = desc;
    }
}

const GoalDesc* GoalDirectory::GetGoalDesc(int goalType) const
{
    const auto found = m_goals.find(goalType);
    if (found == m_goals.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // The pointer leads into the map, whose entries do not move when others are added.
    return &found->second;
}

std::vector<int> GoalDirectory::GetGoalTypesOfScope(int scope) const
{
    std::vector<int> types;
    // The map runs in key order, which gives the ascending order callers receive and add their
    // goals in.
    for (const auto& [type, desc] : m_goals)
        if (desc.GetScope() == scope)
            types.push_back(type);
    return types;
}
