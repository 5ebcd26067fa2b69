/*
 * Holds the target's never-die flag and a changed sound mix for as long as the effect runs. Start
 * and End switch both the flag and the sound. The scene callbacks switch the sound alone, so the
 * flag stays as Start left it while the person is out of a scene.
 */
#include "items/LastStandEffect.h"

#include "combat/HealthData.h"
#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "sound/SoundSystem.h"
#include "story/IntroSystem.h"

namespace
{
const char* const kHeartbeat = "stim/heartbeat_loop.ogg";

void HeartbeatOn()
{
    SoundSystem& sound = *SoundSystem::Get();
    sound.SetGroupVolumeScale(SoundSystem::GroupSoundtrack, 0.0f);
    sound.SetGroupVolumeScale(SoundSystem::Group3D, 0.25f);
    sound.PlaySoundStream(kHeartbeat, SoundSystem::GroupVoice, true, 1.0f);
}

void HeartbeatOff()
{
    // Both group scales go back to a fixed 1.0, not to a value remembered from before HeartbeatOn.
    SoundSystem& sound = *SoundSystem::Get();
    sound.SetGroupVolumeScale(SoundSystem::GroupSoundtrack, 1.0f);
    sound.SetGroupVolumeScale(SoundSystem::Group3D, 1.0f);
    sound.StopSound(kHeartbeat, 0.5f);
}
}

bool LastStandEffect::Start(Mobile* target)
{
    if (!target || !target->GetHealthData())
    {
        // Without health data there is no flag to set; returning here leaves the sound mix as it
        // was.
        GAME_ASSERT_FAIL();
        return false;
    }
    // Meant for the player's person; another still gets it.
    GAME_ASSERT(target->GetMID() == IntroSystem::Get()->GetPlayerMID());
    target->GetHealthData()->m_neverDie = true;
    HeartbeatOn();
    return true;
}

void LastStandEffect::End(Mobile* target)
{
    if (!target || !target->GetHealthData())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    target->GetHealthData()->m_neverDie = false;
    HeartbeatOff();
}

bool LastStandEffect::OnAddToScene(Scene* scene)
{
    HeartbeatOn();
    return true;
}

void LastStandEffect::OnRemoveFromScene()
{
    HeartbeatOff();
}

void LastStandEffect::OnSceneCleared()
{
    HeartbeatOff();
}
