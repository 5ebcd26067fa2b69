/*
 * Declares overrides only and adds no fields, because rocket counts and times belong to each
 * person's TacticData.
 */
#pragma once
#include "ai/TacticSequence.h"

// A hurt mech launches rockets.
class TacticMechLaunchRocket : public TacticSequence
{
public:
    float Score(Mobile* person, Scene* scene) override;
    bool ShouldStop(Mobile* person, Scene* scene, bool& longBan) override;
    void Begin(Mobile* person) override;
    void End(Mobile* person) override;
};
