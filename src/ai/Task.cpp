/*
 * Reports an assertion and fails for tasks without their own run.
 */
#include "ai/Task.h"

#include "core/LogSystem.h"

int Task::Run(Mobile*, float)
{
    GAME_ASSERT_FAIL();
    return TaskResult_Failed;
}

int Task::RunOffScene(Mobile*, float)
{
    GAME_ASSERT_FAIL();
    return TaskResult_Failed;
}
