#pragma once
#include "ai/TacticSequence.h"

// Raises a ring of fire around itself.
class TacticFireRing : public TacticSequence
{
public:
    float Score(Mobile* person, Scene* scene) override;
    bool ShouldStop(Mobile* person, Scene* scene, bool& longBan) override;
    void Begin(Mobile* person) override;
    void End(Mobile* person) override;
};
