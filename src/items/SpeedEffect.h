#pragma once
#include <string>

#include "items/Effect.h"

// Walking and running 1 + modifier times as fast while it runs.
class SpeedEffect : public Effect
{
public:
    SpeedEffect() : Effect(EffectType_Speed) {}
    bool Start(Mobile* target) override;
    void Update(Mobile* target) override;
    void End(Mobile* target) override;
};
