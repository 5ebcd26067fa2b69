#pragma once
#include <string>

#include "items/Effect.h"

// A burning ring around the person: from 1.5 s on, every 0.5 s, hostile
// persons within 6 units catch fire and take 10 damage. Its light has a fixed
// name, so one ring burns in a scene at a time.
class FireRingEffect : public Effect
{
public:
    FireRingEffect() : Effect(EffectType_FireRing) {}
    bool Start(Mobile* target) override;
    void Update(Mobile* target) override;
    void End(Mobile* target) override;
};
