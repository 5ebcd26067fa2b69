/*
 * Brings a creature into the current landscape scene in front of the person the player controls.
 * Start picks a spot ahead, moves it to walkable ground if need be, sets it to ground height and
 * asks IsSpotBlocked whether something stands over it. Only a clear spot leads to a creature,
 * which is strengthened, given the summoner's faction and told to follow before it enters the
 * scene. Each refusal returns false with no creature added.
 */
#include "items/SummoningEffect.h"

#include <cmath>

#include "ai/ActivityData.h"
#include "ai/PathSystem.h"
#include "combat/CombatData.h"
#include "combat/DetectSystem.h"
#include "combat/HealthData.h"
#include "core/Hud.h"
#include "core/LogSystem.h"
#include "core/PlayerControl.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "physics/PhysicsFactory.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"

namespace
{
const char* const kCreatureTemplate = "cheyenosaur";
const char* const kArrivalSound = "artifact/CrescendoMetal DSL02_17_1.ogg";
constexpr float kSpotDistance = 8.0f;
constexpr float kRayHeight = 1000.0f;
// In Ruva the cast stops half a unit short of the ground.
constexpr float kRuvaRayLength = 999.5f;
// A bit mask in which each group sets the bit of its own number: a group numbered 3 would add 8.
constexpr uint32_t kBlockingGroups = (1u << CollisionGroup_CollidableNonMovable) |
                                     (1u << CollisionGroup_CollidableEnvironment) | (1u << CollisionGroup_TriangleMesh);
constexpr float kHealthFactor = 1.5f;
constexpr float kBlockedMessageSeconds = 3.0f;
constexpr float kSummonedParticleSeconds = 10.0f;
constexpr float kSpotRaise = 0.75f;
constexpr float kResourcePlanetSight = 3.0f;
}

// Casts a ray straight down from 1,000 units above the spot and reports whether it meets one of
// the blocking groups. The ray ends at the spot, so what lies below is not tested. The hit point
// and the mobile are outputs the call needs, and they are dropped.
bool SummoningEffect::IsSpotBlocked(const Scene& scene, const Ogre::Vector3& spot)
{
    const float length = scene.GetName() == "Ruva" ? kRuvaRayLength : kRayHeight;
    Ogre::Vector3 hitPoint;
    Mobile* hitMobile = nullptr;
    return DetectSystem::Get()->RayCast(spot + Ogre::Vector3(0.0f, kRayHeight, 0.0f), Ogre::Vector3::NEGATIVE_UNIT_Y,
                                        length, kBlockingGroups, false, hitPoint, hitMobile);
}

bool SummoningEffect::Start(Mobile*)
{
    // The summoner is the person under the player's control, not the target handed to the effect.
    Person* summoner = PlayerControl::Get()->GetControlledPerson(false);
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    Landscape* landscape = scene && scene->IsLandscape() ? scene->AsLandscape() : nullptr;
    if (!summoner || !landscape)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Forward is the negative Z axis turned by the summoner's orientation: from the origin,
    // unturned, the spot is (0, 0, -8).
    Ogre::Vector3 spot =
        summoner->GetPosition() + summoner->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z * kSpotDistance;
    PathSystem* paths = PathSystem::Get();
    if (!paths->IsPositionWalkable(spot, summoner))
        spot = paths->FindNearbyWalkablePosition(spot, summoner);
    // The height is taken last, because the walkable search may have changed x and z.
    spot.y = landscape->GetGroundHeight(spot.x, spot.z, true);
    // Tested before the creature is made, so a refusal has nothing to undo.
    if (IsSpotBlocked(*scene, spot))
    {
        Hud::Get()->ShowNotice(TextDirectory::Get()->LookupText("SUMMON_AREA_BLOCKED"), kBlockedMessageSeconds);
        SoundSystem::Get()->PlayUISound(UISound_Error, false);
        return false;
    }
    // A half turn about the vertical axis on top of the summoner's orientation, so the creature
    // looks back towards the summoner.
    const Ogre::Quaternion facing =
        Ogre::Quaternion(Ogre::Degree(180.0f), Ogre::Vector3::UNIT_Y) * summoner->GetOrientation();
    SoundSystem::Get()->PlaySoundStream(kArrivalSound, 1, false, 1.0f);
    Person* creature = PersonFactory::Get()->Instantiate(kCreatureTemplate);
    if (!creature)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (HealthData* health = creature->GetHealthData())
    {
        // Base and maximum health are raised alike and cut to whole numbers: 125 becomes 187, not
        // 187.5.
        health->SetBaseHealth(std::trunc(health->m_baseHealth * kHealthFactor));
        health->SetMaxHealth(std::trunc(health->m_maxHealth * kHealthFactor));
    }
    // On a planet worth holding it keeps watch over three times the ground.
    if (landscape->IsResourcePlanet())
        if (CombatData* combat = creature->GetCombatData())
            combat->SetDetectRadius(combat->GetDetectRadius() * kResourcePlanetSight);
    creature->SetFaction(summoner->GetFaction());
    if (ActivityData* activity = creature->GetActivityData())
    {
        activity->StartActivity(ActivityData::Activity_FollowLeader);
        activity->SetLeader(summoner->GetMID());
    }
    // Raised by three quarters of the creature's height, so one 4 units tall enters 3 units
    // higher. This comes after the blocking test, which needs the spot at ground level.
    spot.y += kSpotRaise * creature->GetHeight();
    SceneSystem::Get()->EnterScene(creature, scene, spot, facing);
    // The spawn position is the raised spot, the same one the creature enters at.
    creature->SetSpawnPosition(spot);
    scene->Particles().SpawnSceneParticles(spot, facing, kEffectArrivalParticles,
                                           TimeSystem::Get()->GetGameTime() + kSummonedParticleSeconds);
    return true;
}
