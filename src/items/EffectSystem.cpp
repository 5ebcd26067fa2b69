#include "items/EffectSystem.h"
#include "objects/UsageSystem.h"
#include "objects/UsageData.h"
#include "objects/Person.h"
#include "items/EffectData.h"
#include "core/Mobile.h"

#include "core/LogSystem.h"
#include "core/Mobile.h"

EffectSystem::EffectSystem() = default;

EffectSystem::~EffectSystem() = default;

void EffectSystem::Init()
{
    LogMsg("EffectSystem::Init", 3);
}

namespace
{
EffectData* EffectsOf(const Mobile* mobile)
{
    return mobile && mobile->IsMobileType(MobileType_Person) ? static_cast<const Person*>(mobile)->GetEffectData()
                                                             : nullptr;
}
}

bool EffectSystem::HasEffect(const Mobile* mobile, int type) const
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const EffectData* effects = EffectsOf(mobile);
    return effects && effects->HasEffect(type);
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

void EffectSystem::ClearStoredEffect(Mobile* mobile)
{
    EffectData* effects = EffectsOf(mobile);
    if (!effects)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    effects->ClearStoredEffect();
    UsageSystem::Get()->RemoveUsage(mobile, UsageType_StoredEffect, 0);
}
