#include "ai/TaskSupport.h"

#include "ai/ActivityWorld.h"
#include "ai/PathSystem.h"
#include "core/LogSystem.h"

bool StopMovingForTask(Mobile* person)
{
    const bool wasMoving = PathSystem::Get()->IsMoving(false, person);
    ActivityWorld::Get()->CancelActionRequests(person);
    return wasMoving;
}

bool IsTaskPerson(const Mobile* mobile)
{
    if (mobile && ActivityWorld::Get()->GetActivityData(mobile))
        return true;
    GAME_ASSERT_FAIL();
    return false;
}
