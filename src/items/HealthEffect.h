#pragma once
#include <string>

#include "items/Effect.h"

// Heals modifier health points a second (scaled by the healing skill
// and the faction's health) while the person lives.
class HealthEffect : public Effect
{
public:
    HealthEffect() : Effect(EffectType_Health) {}
    void Update(Mobile* target) override;
};
