#include "missions/SkillData.h"

#include "core/TimeSystem.h"
#include "missions/Skill.h"

float SkillData::GetSkillUsageTime(const Skill& skill) const
{
    const auto found = m_usageTimes.find(skill.GetName());
    return found == m_usageTimes.end() ? -1.0f : found->second;
}

void SkillData::SetSkillUsageTime(const Skill& skill)
{
    m_usageTimes[skill.GetName()] = TimeSystem::Get()->GetGameTime();
}

bool SkillData::IsSkillReady(const Skill& skill) const
{
    const float used = GetSkillUsageTime(skill);
    return used == -1.0f || TimeSystem::Get()->GetGameTime() - used >= skill.GetUsageResetPeriod();
}
