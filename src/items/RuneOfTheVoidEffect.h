#pragma once
#include "items/RuneOfTheSunEffect.h"

// The other rune of the final battle; it acts as the Rune of the Sun does.
class RuneOfTheVoidEffect : public RuneOfTheSunEffect
{
public:
    RuneOfTheVoidEffect() : RuneOfTheSunEffect(EffectType_RuneOfTheVoid) {}
};
