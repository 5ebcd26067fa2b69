#pragma once
#include <string>

#include "items/Effect.h"

// An unleashed drain: the originator is healed by the modifier, and a
// hostile target with health left loses as much as energy damage, each
// shown by particles and a sound at the body.
class EnergyDrainEffect : public Effect
{
public:
    EnergyDrainEffect() : Effect(EffectType_EnergyDrain) {}
    bool Start(Mobile* target) override;

    // The size of the drain's particles on a target.
    static float DrainParticleScale(Mobile& target);

private:
    // Whether the camera is on the body or on the originator.
    bool Watched(const Mobile& body) const;
    void Heal(Mobile& originator) const;
    void Drain(Mobile& target) const;
};
