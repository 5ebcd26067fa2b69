#pragma once
#include "ai/TacticSequence.h"

// Fights from cover: peeks out, fires a burst and goes back.
class TacticTakeCoverAndAttack : public TacticSequence
{
public:
    float Score(Mobile* person, Scene* scene) override;
    bool ShouldStop(Mobile* person, Scene* scene, bool& longBan) override;
    void Begin(Mobile* person) override;
    void End(Mobile* person) override;
};
