#pragma once
#include "items/Effect.h"

// The Celestial Oblivion rune: a strike of comets falls around the target.
class CelestialOblivionEffect : public Effect
{
public:
    CelestialOblivionEffect() : Effect(EffectType_CelestialOblivion) {}
    bool Start(Mobile* target) override;
    void Update(Mobile* target) override;
};
