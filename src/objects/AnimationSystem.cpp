#include "objects/AnimationSystem.h"

#include "core/LogSystem.h"

AnimationSystem::AnimationSystem() = default;

AnimationSystem::~AnimationSystem() = default;

void AnimationSystem::Init()
{
    LogMsg("AnimationSystem::Init", 3);
}
