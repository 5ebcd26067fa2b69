// The effect system makes an effect of a kind here, beside every kind's class,
// so that the system itself needs none of them; the kinds' shared look at their
// target is here too, so that the effect base needs no object classes.
#include "items/EffectKinds.h"

#include <string>

#include "core/Hud.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "items/Effect.h"
#include "items/EffectSystem.h"
#include "missions/SkillSystem.h"
#include "objects/Mobile.h"
#include "render/CameraSystem.h"

Person* Effect::RequirePerson(Mobile* target)
{
    if (!target || !target->IsMobileType(MobileType_Person))
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return target->AsPerson();
}

void Effect::UpdateStimMeter(const Mobile* target) const
{
    if (!target)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!CameraSystem::Get()->IsWatching(target))
        return;
    // A slow injection stretches the stim's time; the meter spans all of it.
    const float span = m_duration * (target->IsMobileType(MobileType_Person)
                                         ? SkillSystem::Get()->GetStimSlowInjectionMultiplier(target->AsPerson())
                                         : 1.0f);
    if (span <= 0.0f)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Hud::Get()->SetInjectorMeter((m_timeExpiry - TimeSystem::Get()->GetGameTime()) / span);
}

Effect* EffectSystem::CreateEffectOfKind(int type)
{
    switch (type)
    {
    case EffectType_Speed:
        return new SpeedEffect;
    case EffectType_Health:
        return new HealthEffect;
    case EffectType_Armor:
        return new ArmorEffect;
    case EffectType_Focus:
        return new FocusEffect;
    case EffectType_Flame:
        return new FlameEffect;
    case EffectType_Ghost:
        return new GhostEffect;
    case EffectType_Berserk:
        return new BerserkEffect;
    case EffectType_LastStand:
        return new LastStandEffect;
    case EffectType_FireRing:
        return new FireRingEffect;
    case EffectType_EnergyDrain:
        return new EnergyDrainEffect;
    case EffectType_RuneOfTheSun:
        return new RuneOfTheSunEffect;
    case EffectType_RuneOfTheVoid:
        return new RuneOfTheVoidEffect;
    case EffectType_Summoning:
        return new SummoningEffect;
    case EffectType_Replicate:
        return new ReplicateEffect;
    case EffectType_Continuum:
        return new ContinuumEffect;
    case EffectType_CelestialOblivion:
        return new CelestialOblivionEffect;
    default:
        LogErr(std::string("No effect of the kind \"") +
                   (type >= 0 && type < EffectType_Count ? EffectTypeName[type] : "?") + "\" can be made",
               2);
        return nullptr;
    }
}
