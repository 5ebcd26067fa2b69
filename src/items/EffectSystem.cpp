#include "items/EffectSystem.h"
#include "objects/UsageSystem.h"
#include "objects/UsageData.h"
#include "objects/Person.h"
#include "items/EffectData.h"
#include "core/Mobile.h"

#include "core/LogSystem.h"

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

bool EffectSystem::ApplyEffect(Mobile* mobile, const std::string& name, MID source, int sourceFaction)
{
    if (!mobile)
        GAME_ASSERT_FAIL();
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
