/*
 * Keeps a pulsing area attack running around its bearer. The start hangs a light on the bearer's
 * scene node, the updates search the surroundings and hurt enemies, and the end takes the light
 * away by name. The light doubles as the mark that a ring is active in the scene, so a start is
 * refused while it exists.
 */
#include "items/FireRingEffect.h"

#include <OgreColourValue.h>

#include "combat/DamageSystem.h"
#include "combat/DetectSystem.h"
#include "combat/WeaponStats.h"
#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "core/TimeSystem.h"
#include "items/EffectSystem.h"
#include "strategy/FactionSystem.h"
#include "world/Scene.h"

namespace
{
const char* const kLightName = "FireRingLight";
constexpr float kLightRange = 75.0f;
constexpr float kPulseSeconds = 0.5f;
constexpr float kFirstPulseSeconds = 1.5f;
constexpr float kReach = 6.0f;
constexpr float kDamage = 10.0f;
}

bool FireRingEffect::Start(Mobile* target)
{
    // A missing target gives a null scene, so the one test below covers both cases.
    Scene* scene = target ? target->GetScene() : nullptr;
    if (!scene || scene->Graph().HasLight(kLightName))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    scene->Graph().CreatePointLight(target->GetSceneNode(), kLightName, kLightRange, false,
                                    Ogre::ColourValue(0.7f, 0.6f, 0.5f, 1.0f));
    return true;
}

void FireRingEffect::Update(Mobile* target)
{
    if (!target)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const float now = TimeSystem::Get()->GetGameTime();
    if (now - m_timeLastUpdate < kPulseSeconds)
        return;
    // The stamp moves before the warm-up test. A pulse 1.0 s after application therefore counts as
    // done but burns nobody, while one at 1.5 s does.
    m_timeLastUpdate = now;
    if (now - m_timeApplied < kFirstPulseSeconds)
        return;
    for (Mobile* mobile : DetectSystem::Get()->QueryNearbyMobiles(target->GetPosition(), kReach))
    {
        if (mobile == target || !mobile->IsMobileType(MobileType_Person) ||
            !FactionSystem::Get()->AreMobilesHostile(mobile, target))
            continue;
        // Both the flame and the direct hit carry the bearer's id and faction, so the harm is
        // credited to the bearer.
        EffectSystem::Get()->ApplyEffect(mobile, "Flame", target->GetMID(), target->GetFaction());
        DamageSystem::Get()->ApplyDamage(mobile, kDamage, DamageType_Energy, target->GetMID(), target->GetMobileType(),
                                         target->GetFaction(), false, Ogre::Vector3::ZERO, Ogre::ColourValue::Red,
                                         nullptr);
    }
}

void FireRingEffect::End(Mobile* target)
{
    Scene* scene = target ? target->GetScene() : nullptr;
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    scene->Graph().DestroyLightByName(kLightName);
}
