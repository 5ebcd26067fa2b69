#pragma once
#include "ai/TacticSequence.h"

// Builds a turret from a kit a little away from the fight.
class TacticConstructTurret : public TacticSequence
{
public:
    float Score(Mobile* person, Scene* scene) override;
    bool ShouldStop(Mobile* person, Scene* scene, bool& longBan) override;
    void Begin(Mobile* person) override;
    void End(Mobile* person) override;
};
