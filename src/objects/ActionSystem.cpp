#include "objects/ActionSystem.h"

#include "core/LogSystem.h"
#include "objects/Person.h"

ActionSystem::ActionSystem() = default;

ActionSystem::~ActionSystem() = default;

void ActionSystem::Init()
{
    LogMsg("ActionSystem::Init", 3);
}

void ActionSystem::CancelActionRequests(Person* person)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    ActionData& actions = person->GetActionData();
    const std::set<int> requested = actions.GetRequestedActions();
    for (int type : requested)
        actions.CancelRequest(type);
}
