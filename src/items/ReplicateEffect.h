#pragma once
#include "items/Effect.h"

// Makes a copy of its target on a planet's surface: a person of the
// target's template, equipped as a troop of the player's rank (at least
// level 2, at most 7), that appears beside the target and follows it.
class ReplicateEffect : public Effect
{
public:
    ReplicateEffect() : Effect(EffectType_Replicate) {}
    bool Start(Mobile* target) override;

    // The troop upgrade level of a copy made while the player holds a rank.
    static int CopyLevelForRank(int rank);
};
