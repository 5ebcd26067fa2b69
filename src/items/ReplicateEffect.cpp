/*
 * Builds a second person from the target's template and puts it into the target's scene. Start
 * first makes sure of a landscape scene, then creates the copy, upgrades it, sets it to follow the
 * original and matches its speeds. Only then does the copy enter the scene, followed by the
 * arrival particles.
 */
#include "items/ReplicateEffect.h"

#include <algorithm>

#include "ai/ActivityData.h"
#include "combat/CombatData.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "missions/RankSystem.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "physics/PersonMovementData.h"
#include "strategy/CommandSystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
const char* const kCopyName = "REPLICATE_NAME";
constexpr int kLowestCopyLevel = 2;
constexpr float kCopyDetectRadius = 100.0f;
constexpr float kParticleSeconds = 10.0f;
}

// Clamps the rank to the levels a copy may have: ranks 0 and 1 give 2, rank 5 gives 5, and a rank
// above kTroopLevels gives kTroopLevels.
int ReplicateEffect::CopyLevelForRank(int rank)
{
    return std::clamp(rank, kLowestCopyLevel, CommandSystem::kTroopLevels);
}

bool ReplicateEffect::Start(Mobile* target)
{
    Person* original = target ? target->AsPerson() : nullptr;
    Scene* scene = original ? original->GetScene() : nullptr;
    if (!scene || !scene->IsLandscape())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    Person* copy = PersonFactory::Get()->InstantiateNamed(original->GetTemplateName(), kCopyName, -1);
    if (!copy)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The level follows the player's rank, whoever the target is.
    CommandSystem::Get()->ApplyTroopUpgrade(copy, CopyLevelForRank(RankSystem::Get()->GetPlayerRank()));
    const Ogre::Vector3 at = original->GetPosition();
    copy->SetSpawnPosition(at);
    if (ActivityData* activity = copy->GetActivityData())
    {
        activity->StartActivity(ActivityData::Activity_FollowLeader);
        activity->SetLeader(original->GetMID());
    }
    if (CombatData* combat = copy->GetCombatData())
        combat->SetDetectRadius(kCopyDetectRadius);
    const PersonMovementData* from = original->GetMovementData();
    PersonMovementData* to = copy->GetMovementData();
    // Only the three base speeds are carried over. walk_speed_mult is left alone, so a SpeedEffect
    // running on the original does not reach the copy through here.
    if (from && to)
    {
        to->walk_speed = from->walk_speed;
        to->walk_backwards_speed = from->walk_backwards_speed;
        to->run_speed = from->run_speed;
    }
    SceneSystem::Get()->EnterScene(copy, scene, at, original->GetOrientation());
    // The last argument is a point in game time, not a duration: at 120 seconds it is 130.
    scene->Particles().SpawnSceneParticles(at, Ogre::Quaternion::IDENTITY, kEffectArrivalParticles,
                                           TimeSystem::Get()->GetGameTime() + kParticleSeconds);
    return true;
}
