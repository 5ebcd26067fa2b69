#pragma once
#include "ai/TacticSequence.h"

// Keeps away from the player while its summons fight.
class TacticWatchSummonFight : public TacticSequence
{
public:
    float Score(Mobile* person, Scene* scene) override;
    bool ShouldStop(Mobile* person, Scene* scene, bool& longBan) override;
    void Begin(Mobile* person) override;
    void End(Mobile* person) override;
};
