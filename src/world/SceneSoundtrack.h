#pragma once
#include <string>

#include "core/XML.h"

class Scene;

// The music of a scene: its streamed ambient and combat soundtracks, an
// override that a script may play instead, and the event soundtrack whose
// state follows combat and suspense near the camera. The scene file names
// the tracks; the override is kept in the saved state.
class SceneSoundtrack
{
public:
    // Event soundtrack states.
    enum SoundtrackState
    {
        SoundtrackNotStarted = 0,
        SoundtrackAmbient = 1,
        SoundtrackSuspense = 2,
        SoundtrackCombat = 3,
        SoundtrackEndOfCombat = 4,
        SoundtrackOverridden = 5,
        SoundtrackOverrideEnded = 6,
    };

    explicit SceneSoundtrack(Scene& scene);
    SceneSoundtrack(const SceneSoundtrack&) = delete;
    SceneSoundtrack& operator=(const SceneSoundtrack&) = delete;

    // The soundtrack keys of the scene file, among the scene's own.
    template <class Io>
    void Fields(Io& io)
    {
        io.Field("soundtrack", m_soundtrack);
        io.Field("soundtrack_volume", m_soundtrackVolume);
        io.Field("soundtrack_combat", m_soundtrackCombat);
        io.Field("soundtrack_combat_volume", m_soundtrackCombatVolume);
        io.Field("soundtrack_fev_file", m_soundtrackFevFile);
        io.Field("soundtrack_event_group", m_soundtrackEventGroup);
        io.Field("soundtrack_event_ambient", m_soundtrackEventAmbient);
        io.Field("soundtrack_event_combat", m_soundtrackEventCombat);
        io.Field("soundtrack_event_param_suspense", m_soundtrackEventParamSuspense);
        io.Field("soundtrack_event_end_combat", m_soundtrackEventEndCombat);
    }
    // The override, in the scene's saved state; one read from outside the
    // media folder is refused.
    void SaveState(XmlElement& element);
    void LoadState(const XmlElement& element);
    // The frame: the threats are cleared, every object is looked at, then
    // the soundtracks follow what was found.
    void ClearThreats();
    // An object found in combat or suspense range (the tests run only while
    // nothing of the kind has been found yet this frame).
    template <class CombatTest, class SuspenseTest>
    void NoteThreat(CombatTest countsForCombat, SuspenseTest countsForSuspense)
    {
        if (!m_inCombat && countsForCombat())
            m_inCombat = true;
        if (!m_suspense && countsForSuspense())
            m_suspense = true;
    }
    void Update(float dt);
    // Deactivation: the tracks and the override stop; then the event
    // soundtrack starts again from the beginning.
    void Stop();
    void Reset();

    void UpdateSoundtrack(bool inCombat);
    void UpdateEventSoundtrack(bool inCombat, bool suspense, float dt);
    void StopSoundtracks(float fadeSeconds);
    void SetSoundtrackOverride(const std::string& name, float volume);
    void StopSoundtrackOverride();
    bool IsInCombat() const;
    bool IsSuspense() const { return m_suspense; }
    int GetSoundtrackState() const { return m_soundtrackState; }
    const std::string& GetSoundtrackOverride() const { return m_soundtrackOverride; }
    float GetEventVolume() const { return m_eventVolume; }

private:
    template <class Io>
    void StateFields(Io& io);
    void StartAmbientEvent(bool suspense);
    void StartCombatEvent();
    void SetEventVolume(float volume);

    Scene& m_scene;
    std::string m_soundtrack;
    float m_soundtrackVolume = 0.4f;
    std::string m_soundtrackCombat;
    float m_soundtrackCombatVolume = 0.5f;
    std::string m_soundtrackOverride;
    float m_soundtrackOverrideVolume = 0.0f;
    std::string m_soundtrackFevFile;
    std::string m_soundtrackEventGroup;
    std::string m_soundtrackEventAmbient;
    std::string m_soundtrackEventCombat;
    std::string m_soundtrackEventParamSuspense;
    std::string m_soundtrackEventEndCombat;
    int m_soundtrackState = SoundtrackNotStarted;
    float m_eventVolume = 0.0f;
    bool m_inCombat = false;
    bool m_suspense = false;
};
