/*
 * Carries out an unleashed energy drain within one call to Start, which heals the originator first
 * and then damages the target if it qualifies. Each half checks its own body for a scene and node,
 * so one can be skipped while the other goes ahead. Both hang a uniquely named child node on the
 * body, create a particle system on it and play a sound there. The originator is held as an ID and
 * looked up when needed, so the code allows for its being gone.
 */
#include "items/EnergyDrainEffect.h"

#include <OgreSceneNode.h>

#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "combat/WeaponStats.h"
#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "world/UniverseSystem.h"
#include "items/EquipmentSystem.h"
#include "items/Gun.h"
#include "objects/Person.h"
#include "platform/particles/ParticleEffect.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "world/Scene.h"

namespace
{
const char* const kHealParticles = "pu_UnleashEnergyDrainHeal";
const char* const kDrainParticles = "pu_UnleashEnergyDrainDamage";
const char* const kHealSound = "weapon/tendril/EnergyField MET01_99.ogg";
const char* const kDrainSound = "weapon/tendril/WeatherLightnin SFSE02_02_2.ogg";
constexpr float kDrainParticleSeconds = 5.0f;
constexpr float kDrainSoundPriority = 0.9f;

// Every particle system of a drain gets a name of its own.
std::string NextParticleName()
{
    // Ogre refuses a second scene node of the same name in a scene manager, so one counter serves
    // all drains: EnergyDrainEffect1, EnergyDrainEffect2 and so on.
    static unsigned counter = 0;
    return "EnergyDrainEffect" + std::to_string(++counter);
}

// The scene of a body that has a node there; null (with an assertion)
// for one that has not.
Scene* SceneOfBody(const Mobile& body)
{
    Scene* scene = body.GetScene();
    if (!body.GetSceneNode() || !scene)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return scene;
}

// Louder and heard farther when watched.
void PlayAt(Ogre::SceneNode* node, const char* sound, bool watched, float distance, float volume, float watchedDistance,
            float watchedVolume)
{
    SoundSystem::Get()->PlaySound3DOnNode(sound, node, watched ? watchedDistance : distance, kDrainSoundPriority,
                                          watched ? watchedVolume : volume, false, 1, 0.0f, 0.0f);
}
}

bool EnergyDrainEffect::Start(Mobile* target)
{
    if (!target)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The heal comes before the target is judged, so a dead, neutral or friendly target still
    // heals the originator. An originator not found in the active scene is passed over.
    if (Mobile* originator = UniverseSystem::Get()->GetMobileInActiveScene(m_originator))
        Heal(*originator);
    const HealthData* health = target->GetHealthData();
    if (health && health->m_health > 0.0f && target->GetFaction() != Faction_Neutral &&
        FactionSystem::Get()->GetRelation(m_originatorFaction, target->GetFaction()) == Relation_Hostile)
        Drain(*target);
    return true;
}

bool EnergyDrainEffect::Watched(const Mobile& body) const
{
    CameraSystem* camera = CameraSystem::Get();
    return camera->IsWatching(&body) || camera->IsWatchingMID(m_originator);
}

void EnergyDrainEffect::Heal(Mobile& originator) const
{
    Scene* scene = SceneOfBody(originator);
    if (!scene)
        return;
    if (HealthData* health = originator.GetHealthData())
        health->AddHealth(m_modifier);
    const std::string name = NextParticleName();
    // A body that is not a person gets the effect half its height lower: a height of 2 gives an
    // offset of -1 on the y axis.
    const Ogre::Vector3 offset = originator.IsMobileType(MobileType_Person)
                                     ? Ogre::Vector3::ZERO
                                     : Ogre::Vector3(0.0f, -0.5f * originator.GetHeight(), 0.0f);
    Ogre::SceneNode* node = originator.GetSceneNode()->createChildSceneNode(name, offset);
    scene->Graph().CreateParticleSystem(name, kHealParticles, node, true, kDrainParticleSeconds);
    PlayAt(node, kHealSound, Watched(originator), 6.0f, 0.4f, 12.0f, 0.55f);
}

float EnergyDrainEffect::DrainParticleScale(Mobile& target)
{
    // A quarter of the summed sizes: 3 for length plus half width and 1 for height give 1. The
    // fixed 3 for "lavabaron" replaces that result, while the building factor is applied last,
    // turning a 1 into 0.4.
    float scale = (target.GetLengthPlusHalfWidth() + target.GetHeight()) * 0.25f;
    if (target.GetTemplateName() == "lavabaron")
        scale = 3.0f;
    if (target.IsMobileType(MobileType_Building))
        scale *= 0.4f;
    return scale;
}

void EnergyDrainEffect::Drain(Mobile& target) const
{
    Scene* scene = SceneOfBody(target);
    if (!scene)
        return;
    // Stays null unless the originator is a person in the target's scene with a tendril gun
    // equipped; the damage is dealt either way.
    const WeaponStats* weapon = nullptr;
    Mobile* originator = scene->GetMobile(m_originator);
    if (originator && originator->IsMobileType(MobileType_Person))
        if (const Item* gun =
                EquipmentSystem::Get()->GetEquippedGunOfFireType(originator->AsPerson(), FireType_Tendril))
            weapon = &static_cast<const Gun*>(gun)->GetWeaponStats();
    DamageSystem::Get()->ApplyDamage(&target, m_modifier, DamageType_Energy, m_originator, MobileType_Person,
                                     m_originatorFaction, false, Ogre::Vector3::ZERO, Ogre::ColourValue::Red, weapon);

    const std::string name = NextParticleName();
    // On a person the effect sits at its logical position, not its node's.
    const Ogre::Vector3 offset =
        target.IsMobileType(MobileType_Person) ? -target.GetPositionOffset() : Ogre::Vector3::ZERO;
    Ogre::SceneNode* node = target.GetSceneNode()->createChildSceneNode(name, offset);
    // Without a particle system only the scaling is skipped; the sound still plays.
    if (particles::ParticleEffect* system =
            scene->Graph().CreateParticleSystem(name, kDrainParticles, node, true, kDrainParticleSeconds))
    {
        const float scale = DrainParticleScale(target);
        system->SetScale(scale);
        system->SetScaleVelocity(scale);
    }
    PlayAt(node, kDrainSound, Watched(target), 10.0f, 0.5f, 20.0f, 0.7f);
}
