#pragma once
#include <string>

#include "items/Effect.h"

// Ends the person's focus when it starts.
class BerserkEffect : public Effect
{
public:
    BerserkEffect() : Effect(EffectType_Berserk) {}
    bool CanStart(Mobile* target, std::string& message) override;
    bool Start(Mobile* target) override;
};
