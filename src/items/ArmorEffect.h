#pragma once
#include <string>

#include "items/Effect.h"

// Takes modifier points off every hit while it runs.
class ArmorEffect : public Effect
{
public:
    ArmorEffect() : Effect(EffectType_Armor) {}
    bool Start(Mobile* target) override;
    void Update(Mobile* target) override;
    void End(Mobile* target) override;
};
