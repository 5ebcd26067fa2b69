#pragma once
#include "ai/TacticSequence.h"

// Fires a rocket at a group of enemies farther off.
class TacticShootRocket : public TacticSequence
{
public:
    float Score(Mobile* person, Scene* scene) override;
    bool ShouldStop(Mobile* person, Scene* scene, bool& longBan) override;
    void Begin(Mobile* person) override;
    void End(Mobile* person) override;
};
