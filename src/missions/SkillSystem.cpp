#include "missions/SkillSystem.h"

#include "core/LogSystem.h"

SkillSystem::SkillSystem() = default;

SkillSystem::~SkillSystem() = default;

void SkillSystem::Init()
{
    LogMsg("SkillSystem::Init", 3);
}
