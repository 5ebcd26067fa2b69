#include "strategy/GoalDirectory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

GoalDirectory::GoalDirectory() = default;

GoalDirectory::~GoalDirectory() = default;

void GoalDirectory::LoadGoals()
{
    LogMsg("GoalDirectory::LoadGoals", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("goal.xml"), "goal_list");
}
