#include "ai/ActivitySystem.h"

#include "ai/FlightWorld.h"
#include "core/LogSystem.h"

ActivitySystem::ActivitySystem() = default;

ActivitySystem::~ActivitySystem() = default;

void ActivitySystem::Init()
{
    LogMsg("ActivitySystem::Init", 3);
}

Mobile* ActivitySystem::GetTarget(Mobile* mobile) const
{
    // The activities read the objects through the pilots' view of them.
    const FlightWorld* world = FlightWorld::Get();
    return world ? world->GetActivityTarget(mobile) : nullptr;
}
