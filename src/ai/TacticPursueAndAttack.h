#pragma once
#include "ai/TacticSequence.h"

// Chases the target down and fires at it.
class TacticPursueAndAttack : public TacticSequence
{
public:
    float Score(Mobile* person, Scene* scene) override;
    bool ShouldStop(Mobile* person, Scene* scene, bool& longBan) override;
    void Begin(Mobile* person) override;
    void End(Mobile* person) override;
};
