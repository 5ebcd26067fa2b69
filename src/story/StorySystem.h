#pragma once
#include "core/Singleton.h"
#include <string>

#include "core/XML.h"

// The story.
class Wormhole;

class StorySystem : public XML, public Singleton<StorySystem>
{
public:
    StorySystem();
    ~StorySystem() override;

    void Init();
    void Tick();

    // Starts a named dream sequence (its scenes come with the story).
    void BeginDreamSequence(const std::string& name);
    // Whether a dream sequence runs (the HUD stays hidden then).
    bool IsDreamSequenceRunning() const { return !m_dreamSequence.empty(); }
    // The spirit creature of the dream comes with the story's scenes; none
    // is known yet.
    MID GetDreamSpiritMID() const { return 0; }
    void EndDreamSequence() { m_dreamSequence.clear(); }
    // The Continuum rune's time effect comes with the story; until then it
    // is never on.
    bool IsContinuumTimeEffectOn() const { return false; }
    // Whether the player's person stands in a landscape that is no resource
    // planet: the planets of the story.
    bool IsPlayerOnNonResourcePlanet() const;
    // The newest unstable wormhole that still leads somewhere (its linked
    // end exists); null when none is open.
    Wormhole* GetUnstableWormhole() const;
    // The story caption the next fade-out shows, then consumes.
    const std::string& GetStoryText() const { return m_storyText; }
    void SetStoryText(const std::string& textId) { m_storyText = textId; }
    void ClearStoryText() { m_storyText.clear(); }
    // The time-line entry that fades show over the dark screen (key 0: none).
    void QueueTimeLine(int key, int index, bool flag);
    int GetPendingTimeLineKey() const { return m_timeLineKey; }
    int GetPendingTimeLineIndex() const { return m_timeLineIndex; }
    bool GetPendingTimeLineFlag() const { return m_timeLineFlag; }

private:
    std::string m_dreamSequence;
    std::string m_storyText;
    int m_timeLineKey = 0;
    int m_timeLineIndex = 0;
    bool m_timeLineFlag = false;
};
