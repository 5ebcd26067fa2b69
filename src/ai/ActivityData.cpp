#include "ai/ActivityData.h"

#include "core/TimeSystem.h"

void ActivityData::StartActivity(int type, MID target)
{
    m_activityType = type;
    m_activityTarget = target;
    m_task = 0;
    m_taskStartTime = TimeSystem::Get()->GetGameTime();
}
