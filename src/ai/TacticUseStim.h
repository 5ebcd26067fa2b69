#pragma once
#include "ai/TacticSequence.h"

// Never chosen: stims are taken by steps of other kinds.
class TacticUseStim : public TacticSequence
{
public:
    float Score(Mobile* person, Scene* scene) override;
    bool ShouldStop(Mobile* person, Scene* scene, bool& longBan) override;
    void Begin(Mobile* person) override;
    void End(Mobile* person) override;
};
