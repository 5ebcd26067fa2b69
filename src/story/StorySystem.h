#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// The story.
class StorySystem : public XML, public Singleton<StorySystem>
{
public:
    StorySystem();
    ~StorySystem() override;

    void Init();
    void Tick();

    // Whether a dream sequence runs: the player then plays a spirit creature
    // in a scene of the dream.
    bool IsDreamSequenceRunning() const { return m_dreamSequence; }
    void SetDreamSequenceRunning(bool running) { m_dreamSequence = running; }

private:
    bool m_dreamSequence = false;
};
