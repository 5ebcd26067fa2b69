/*
 * Plays a scene's music in two layers: streamed tracks, picked on each update among ambient,
 * combat and override, and an event soundtrack run as a state machine. Both follow the combat and
 * suspense flags, so a frame calls ClearThreats first, then NoteThreat for its objects, then
 * Update. An override name holds the event machine still while its stream plays, and a running or
 * queued story sequence holds both layers. After Reset the event machine begins again by loading
 * its event group.
 */
#include "world/SceneSoundtrack.h"

#include <algorithm>

#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/GameScreens.h"
#include "core/LogSystem.h"
#include "core/StringUtil.h"
#include "core/UIScreenType.h"
#include "sound/SoundSystem.h"
#include "story/StoryCamSystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
constexpr int kGroupSoundtrack = 6;
constexpr float kSoundtrackFade = 3.0f;

// A queued sequence counts as running, so the music does not change in the gap before it begins.
bool StoryCameraRuns()
{
    const StoryCamSystem* story = StoryCamSystem::Get();
    return story->GetCurrentSequence() != 0 || story->HasQueuedSequence();
}
}

SceneSoundtrack::SceneSoundtrack(Scene& scene) : m_scene(scene) {}

// One field list serves both SaveState and LoadState, so a key added here is written and read
// alike.
template <class Io>
void SceneSoundtrack::StateFields(Io& io)
{
    io.Field("soundtrack_override", m_soundtrackOverride, Omit(std::string()));
    io.Field("soundtrack_override_volume", m_soundtrackOverrideVolume, Omit(0.0f));
}

void SceneSoundtrack::SaveState(XmlElement& e)
{
    FieldWriter<SceneSoundtrack> io(e, nullptr);
    StateFields(io);
}

void SceneSoundtrack::LoadState(const XmlElement& e)
{
    FieldReader io(e);
    StateFields(io);
    // The name comes from saved data, so it is checked before an update can play it. A refused
    // name is cleared along with its volume, and the scene falls back to its own tracks.
    if (!m_soundtrackOverride.empty() && !IsSafeRelativePath(m_soundtrackOverride))
    {
        LogErr("Scene " + m_scene.GetName() + ": refused the soundtrack \"" + m_soundtrackOverride +
                   "\" outside the media folder",
               2);
        m_soundtrackOverride.clear();
        m_soundtrackOverrideVolume = 0.0f;
    }
}

void SceneSoundtrack::ClearThreats()
{
    m_inCombat = false;
    m_suspense = false;
}

void SceneSoundtrack::Update(float dt)
{
    UpdateSoundtrack(m_inCombat);
    UpdateEventSoundtrack(m_inCombat, m_suspense, dt);
}

void SceneSoundtrack::Stop()
{
    StopSoundtracks(kSoundtrackFade);
    StopSoundtrackOverride();
}

void SceneSoundtrack::Reset()
{
    m_soundtrackState = SoundtrackNotStarted;
    ClearThreats();
}

void SceneSoundtrack::UpdateSoundtrack(bool inCombat)
{
    if (StoryCameraRuns())
        return;
    SoundSystem* sound = SoundSystem::Get();
    auto play = [sound](const std::string& name, float volume) {
        if (!name.empty())
            sound->PlaySoundStream(name, kGroupSoundtrack, true, volume);
    };
    // Two roles may name the same track. The stream just asked to play must not be faded out
    // again, hence the comparison with keep.
    auto stopUnless = [sound](const std::string& name, const std::string& keep) {
        if (!name.empty() && name != keep)
            sound->StopSound(name, kSoundtrackFade);
    };
    if (!m_soundtrackOverride.empty())
    {
        play(m_soundtrackOverride, m_soundtrackOverrideVolume);
        stopUnless(m_soundtrack, m_soundtrackOverride);
        stopUnless(m_soundtrackCombat, m_soundtrackOverride);
    }
    else if (inCombat)
    {
        play(m_soundtrackCombat, m_soundtrackCombatVolume);
        stopUnless(m_soundtrack, m_soundtrackCombat);
    }
    else
    {
        play(m_soundtrack, m_soundtrackVolume);
        stopUnless(m_soundtrackCombat, m_soundtrack);
    }
}

// Clamping lets the fades overshoot: 0.1 - 3.0 * 0.1 gives -0.2, which is stored as 0, the value
// the fade into combat waits for.
void SceneSoundtrack::SetEventVolume(float volume)
{
    m_eventVolume = std::min(1.0f, std::max(0.0f, volume));
    SoundSystem::Get()->SetEventVolume(m_soundtrackEventAmbient, m_eventVolume);
}

// The suspense state is entered here just when a suspense parameter is named; without one the
// ambient event plays on in the ambient state.
void SceneSoundtrack::StartAmbientEvent(bool suspense)
{
    SoundSystem* sound = SoundSystem::Get();
    sound->PlayEvent(m_soundtrackEventAmbient);
    m_soundtrackState = SoundtrackAmbient;
    if (!m_soundtrackEventParamSuspense.empty())
    {
        sound->SetEventParameter(m_soundtrackEventParamSuspense, m_soundtrackEventAmbient, suspense ? 1.0f : 0.0f);
        if (suspense)
            m_soundtrackState = SoundtrackSuspense;
    }
}

void SceneSoundtrack::StartCombatEvent()
{
    SoundSystem::Get()->PlayEvent(m_soundtrackEventCombat);
    m_soundtrackState = SoundtrackCombat;
}

void SceneSoundtrack::UpdateEventSoundtrack(bool inCombat, bool suspense, float dt)
{
    SoundSystem* sound = SoundSystem::Get();
    if (StoryCameraRuns() || m_soundtrackFevFile.empty() || !m_soundtrackOverride.empty())
        return;
    switch (m_soundtrackState)
    {
    case SoundtrackNotStarted:
        sound->LoadEventGroup(m_soundtrackFevFile, m_soundtrackEventGroup);
        if (inCombat)
            StartCombatEvent();
        else
        {
            // The ambient event starts silent and rises by dt per update, so it needs about a
            // second to reach full volume.
            SetEventVolume(0.0f);
            StartAmbientEvent(suspense);
        }
        break;
    case SoundtrackAmbient:
    case SoundtrackSuspense:
        if (inCombat)
        {
            // Combat music waits until the ambient event has faded at three units a second. With
            // dt 0.1 the volume goes 1.0, 0.7, 0.4, 0.1, 0, and the update after that pauses the
            // event and starts the combat one.
            if (m_eventVolume > 0.0f)
                SetEventVolume(m_eventVolume - 3.0f * dt);
            else
            {
                sound->PauseEvent(m_soundtrackEventAmbient);
                StartCombatEvent();
            }
        }
        else if (m_soundtrackState == SoundtrackAmbient && suspense && !m_soundtrackEventParamSuspense.empty())
        {
            sound->SetEventParameter(m_soundtrackEventParamSuspense, m_soundtrackEventAmbient, 1.0f);
            m_soundtrackState = SoundtrackSuspense;
        }
        else if (m_soundtrackState == SoundtrackAmbient && !suspense)
        {
            const GameScreens* screens = GameScreens::Get();
            const bool talking = screens->HasScreens() && screens->IsScreenActive(UIScreen_Communicate);
            // An open conversation lowers the music to half. min and max stop each step at the
            // target, so the volume does not swing around it.
            const float target = talking ? 0.5f : 1.0f;
            if (m_eventVolume < target)
                SetEventVolume(std::min(target, m_eventVolume + dt));
            else if (m_eventVolume > target)
                SetEventVolume(std::max(target, m_eventVolume - dt));
        }
        else if (m_soundtrackState == SoundtrackSuspense && !suspense)
        {
            if (m_soundtrackEventParamSuspense.empty())
            {
                GAME_ASSERT_FAIL();
                break;
            }
            sound->SetEventParameter(m_soundtrackEventParamSuspense, m_soundtrackEventAmbient, 0.0f);
            m_soundtrackState = SoundtrackAmbient;
        }
        else if (m_soundtrackState == SoundtrackSuspense && m_eventVolume < 1.0f)
            SetEventVolume(m_eventVolume + dt);
        break;
    case SoundtrackCombat:
        if (!inCombat)
        {
            sound->StopEvent(m_soundtrackEventCombat);
            sound->PlayEvent(m_soundtrackEventEndCombat);
            m_soundtrackState = SoundtrackEndOfCombat;
            if (!m_soundtrackEventParamSuspense.empty())
                sound->SetEventParameter(m_soundtrackEventParamSuspense, m_soundtrackEventAmbient, 0.0f);
        }
        break;
    case SoundtrackEndOfCombat:
        // The closing event is left to finish first, even if a new fight has begun meanwhile.
        if (sound->GetEventState(m_soundtrackEventEndCombat))
            break;
        if (inCombat)
            StartCombatEvent();
        else
        {
            SetEventVolume(0.0f);
            StartAmbientEvent(suspense);
        }
        break;
    // Seen here when the override's name is empty, since any other name returns above; the events
    // stay quiet until StopSoundtrackOverride.
    case SoundtrackOverridden:
        break;
    case SoundtrackOverrideEnded:
        // No volume is set on this path, so the ambient event goes on at the level it had when the
        // override came.
        if (inCombat)
            StartCombatEvent();
        else
            StartAmbientEvent(suspense);
        break;
    default:
        GAME_ASSERT_FAIL();
        break;
    }
}

void SceneSoundtrack::StopSoundtracks(float fadeSeconds)
{
    SoundSystem* sound = SoundSystem::Get();
    for (const std::string* name : {&m_soundtrack, &m_soundtrackCombat, &m_soundtrackOverride})
        if (!name->empty())
            sound->StopSound(*name, fadeSeconds);
}

void SceneSoundtrack::SetSoundtrackOverride(const std::string& name, float volume)
{
    m_soundtrackOverride = name;
    m_soundtrackOverrideVolume = volume;
    // An event machine that has not started has nothing to silence and keeps its state, so it
    // still loads its group later. The override's stream itself starts at the next
    // UpdateSoundtrack.
    if (m_soundtrackState == SoundtrackNotStarted)
        return;
    SoundSystem* sound = SoundSystem::Get();
    if (sound->GetEventState(m_soundtrackEventAmbient))
        sound->PauseEvent(m_soundtrackEventAmbient);
    if (sound->GetEventState(m_soundtrackEventCombat))
        sound->StopEvent(m_soundtrackEventCombat);
    m_soundtrackState = SoundtrackOverridden;
}

void SceneSoundtrack::StopSoundtrackOverride()
{
    if (!m_soundtrackOverride.empty())
        SoundSystem::Get()->StopSound(m_soundtrackOverride, kSoundtrackFade);
    m_soundtrackOverride.clear();
    m_soundtrackOverrideVolume = 0.0f;
    if (m_soundtrackState == SoundtrackOverridden)
        m_soundtrackState = SoundtrackOverrideEnded;
}

bool SceneSoundtrack::IsInCombat() const
{
    // The flags may be asked for on behalf of the current scene; for another one this asserts and
    // answers false.
    if (!SceneSystem::Get()->IsCurrentScene(&m_scene))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return m_inCombat;
}
