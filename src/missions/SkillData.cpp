#include "missions/SkillData.h"

#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "missions/Skill.h"

float SkillData::GetSkillUsageTime(const Skill* skill) const
{
    if (!skill)
    {
        GAME_ASSERT_FAIL();
        return -1.0f;
    }
    auto it = m_usageTimes.find(skill->GetName());
    return it == m_usageTimes.end() ? -1.0f : it->second;
}

void SkillData::SetSkillUsageTime(const Skill* skill)
{
    if (!skill)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_usageTimes[skill->GetName()] = TimeSystem::Get()->GetGameTime();
}

bool SkillData::IsSkillReady(const Skill* skill) const
{
    if (!skill)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const float used = GetSkillUsageTime(skill);
    if (used < 0.0f)
        return true;
    const float elapsed = TimeSystem::Get()->GetGameTime() - used;
    GAME_ASSERT(elapsed >= 0.0f);
    return elapsed > skill->GetUsageResetPeriod();
}
