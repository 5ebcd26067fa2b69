#pragma once
#include <string>

#include "items/Effect.h"

// Burns: modifier damage a second, dealt about once a second.
class FlameEffect : public Effect
{
public:
    FlameEffect() : Effect(EffectType_Flame) {}
    bool Start(Mobile* target) override;
    void Update(Mobile* target) override;
};
