#pragma once
#include "ai/TacticSequence.h"

// Runs at the nearest enemy to fight it hand to hand, unless outnumbered or hurt.
class TacticChargeTarget : public TacticSequence
{
public:
    float Score(Mobile* person, Scene* scene) override;
    bool ShouldStop(Mobile* person, Scene* scene, bool& longBan) override;
    void Begin(Mobile* person) override;
    void End(Mobile* person) override;
};
