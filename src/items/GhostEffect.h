#pragma once
#include <string>

#include "items/Effect.h"

// The person's shapes move to the ghost collision group while it runs.
class GhostEffect : public Effect
{
public:
    GhostEffect() : Effect(EffectType_Ghost) {}
    bool Start(Mobile* target) override;
    void End(Mobile* target) override;
};
