/*
 * Reports completion without touching the mobile, after raising an assertion.
 */
#include "ai/TaskInitiateJump.h"

#include "core/LogSystem.h"

int TaskInitiateJump::Run(Mobile*, float)
{
    GAME_ASSERT_FAIL();
    return TaskResult_Complete;
}
