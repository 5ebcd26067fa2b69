/*
 * Completes on the first tick without touching pilot or ship.
 */
#include "ai/TaskExitShip.h"

int TaskExitShip::Run(Mobile*, float)
{
    return TaskResult_Complete;
}
