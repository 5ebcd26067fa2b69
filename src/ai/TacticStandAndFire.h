/*
 * Declares a kind with its own stop test and no fields, so one instance can serve everyone.
 */
#pragma once
#include "ai/TacticSequence.h"

// Stands its ground and fires.
class TacticStandAndFire : public TacticSequence
{
public:
    float Score(Mobile* person, Scene* scene) override;
    bool ShouldStop(Mobile* person, Scene* scene, bool& longBan) override;
    void Begin(Mobile* person) override;
    void End(Mobile* person) override;
};
