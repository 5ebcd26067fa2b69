/*
 * Finds the spirit creature the player is dreaming through and summons people near it.
 * SummonNearDreamer does nothing unless FindDreamer accepts the scene, and SummonDreamBattleMaster
 * builds on it with a due time and a flag held by the caller.
 */
#include "story/DreamSummons.h"

#include "core/LogSystem.h"
#include "core/PlayerControl.h"
#include "core/TimeSystem.h"
#include "story/StorySystem.h"
#include "story/StoryWorld.h"

namespace
{
constexpr const char* kDreamMasterTemplate = "battlemasterdream";
constexpr float kDreamMasterDistance = 10.0f;
constexpr float kDreamMasterBeforeEnd = 25.0f;
}

MID dreams::FindDreamer(Scene* scriptScene)
{
    StoryWorld* world = StoryWorld::Get();
    const MID controlled = PlayerControl::Get() ? PlayerControl::Get()->GetControlledMID() : 0;
    if (controlled == 0 || !world->IsPerson(controlled))
        return 0;
    Scene* scene = world->GetCurrentScene();
    if (controlled != StorySystem::Get()->GetSpiritCreature() || !scene || scene != scriptScene ||
        !world->IsLandscape(scene) || !world->IsWatchable(controlled))
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    return controlled;
}

MID dreams::SummonNearDreamer(Scene* scriptScene, const std::string& templateName, float distance, float healthFactor)
{
    const MID dreamer = FindDreamer(scriptScene);
    return dreamer != 0 ? StoryWorld::Get()->SummonPersonNear(dreamer, templateName, distance, healthFactor) : 0;
}

void dreams::SummonDreamBattleMaster(Scene* scriptScene, bool& spawned)
{
    const StorySystem* story = StorySystem::Get();
    if (!story->IsDreamSequenceActive() || spawned)
        return;
    // A dream begun at 1000 that lasts 120 makes him due at 1000 + 120 - 25 = 1095. A dream of 25
    // or less makes him due from its start.
    const float due = story->GetDreamSequenceStartTime() + story->GetDreamSequenceDuration() - kDreamMasterBeforeEnd;
    GAME_ASSERT(due > 0.0f);
    if (TimeSystem::Get()->GetGameTime() < due)
        return;
    SummonNearDreamer(scriptScene, kDreamMasterTemplate, kDreamMasterDistance, 1.0f);
    // Nothing here clears the flag, so the caller has to reset it before another dream can bring
    // him.
    spawned = true;
}
