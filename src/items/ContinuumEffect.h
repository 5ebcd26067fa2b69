#pragma once
#include "items/Effect.h"

// The Continuum rune: while it runs the world stands still around the
// player, sounds echo and the view blurs.
class ContinuumEffect : public Effect
{
public:
    ContinuumEffect() : Effect(EffectType_Continuum) {}
    bool Start(Mobile* target) override;
    void End(Mobile* target) override;
};
