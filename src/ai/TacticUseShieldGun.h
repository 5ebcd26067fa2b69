#pragma once
#include "ai/TacticSequence.h"

// Holds up its shield gun against incoming fire.
class TacticUseShieldGun : public TacticSequence
{
public:
    float Score(Mobile* person, Scene* scene) override;
    bool ShouldStop(Mobile* person, Scene* scene, bool& longBan) override;
    void Begin(Mobile* person) override;
    void End(Mobile* person) override;
};
