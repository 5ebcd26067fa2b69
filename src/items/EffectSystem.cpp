#include "items/EffectSystem.h"

#include "core/LogSystem.h"

EffectSystem::EffectSystem() = default;

EffectSystem::~EffectSystem() = default;

void EffectSystem::Init()
{
    LogMsg("EffectSystem::Init", 3);
}
