#pragma once
#include "ai/TacticSequence.h"

// A fighter pilot picks targets, aims, fires, swoops and dodges.
class TacticFighterPilot : public TacticSequence
{
public:
    float Score(Mobile* person, Scene* scene) override;
    void Begin(Mobile* person) override;
    void End(Mobile* person) override;
};
