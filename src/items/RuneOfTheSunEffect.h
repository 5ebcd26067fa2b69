#pragma once
#include "items/Effect.h"

// A rune of the final battle. Its power answers only once the battle
// master is down; before that the player is told it is not yet time, and
// the use still counts.
class RuneOfTheSunEffect : public Effect
{
public:
    explicit RuneOfTheSunEffect(int type = EffectType_RuneOfTheSun) : Effect(type) {}
    bool Start(Mobile* target) override;
};
