#pragma once
#include "ai/TacticSequence.h"

// A creature that runs at its prey and strikes.
class TacticMeleeMonster : public TacticSequence
{
public:
    float Score(Mobile* person, Scene* scene) override;
    void Begin(Mobile* person) override;
    void End(Mobile* person) override;
};
