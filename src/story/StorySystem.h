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
    // The dream sequence and its spirit creature, the Continuum rune's time
    // effect and the player's planet come with the story; until then none
    // of them is on.
    bool IsDreamSequence() const { return false; }
    MID GetDreamSpiritMID() const { return 0; }
    void EndDreamSequence() {}
    bool IsContinuumTimeEffectOn() const { return false; }
    bool IsPlayerOnNonResourcePlanet() const { return false; }
};
