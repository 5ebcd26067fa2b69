#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Faction goals, loaded from goal.xml.
class GoalDirectory : public XML, public Singleton<GoalDirectory>
{
public:
    GoalDirectory();
    ~GoalDirectory() override;

    void LoadGoals();
};
