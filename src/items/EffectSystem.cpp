#include "items/EffectSystem.h"

#include "core/LogSystem.h"
#include "core/Mobile.h"

EffectSystem::EffectSystem() = default;

EffectSystem::~EffectSystem() = default;

void EffectSystem::Init()
{
    LogMsg("EffectSystem::Init", 3);
}

bool EffectSystem::ApplyEffect(Mobile* mobile, const std::string& effect, MID source, int faction)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    LogMsg("EffectSystem::ApplyEffect: " + effect + " on " + mobile->GetDebugName() +
               " from MID:" + std::to_string(source),
           2);
    return false;
}
