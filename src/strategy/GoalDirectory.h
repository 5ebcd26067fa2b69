#pragma once
#include <map>
#include <vector>

#include "core/Singleton.h"
#include "core/XML.h"
#include "strategy/GoalDesc.h"

// The kinds of faction goal, loaded from goal.xml. Made once by
// GoalDirectory::Create (the singleton's) at start-up.
class GoalDirectory : public XML, public Singleton<GoalDirectory>
{
public:
    GoalDirectory();
    ~GoalDirectory() override;

    void LoadGoals();
    // Reads every "goal_desc" of the list; a kind described twice keeps the
    // later description.
    void LoadXML(const XmlElement& element) override;
    // The description of a GoalType; null, with an assertion, when the file
    // has none.
    const GoalDesc* GetGoalDesc(int goalType) const;
    // The goal types carried by that GoalScope, in ascending order.
    std::vector<int> GetGoalTypesOfScope(int scope) const;

private:
    std::map<int, GoalDesc> m_goals;
};
