#pragma once
#include <string>

#include "items/Effect.h"

// Only a person with a cannon (a rapid-fire gun in a weapon slot) goes
// berserk: it ends the person's focus and keeps the watched berserker on the
// best of its cannons.
class BerserkEffect : public Effect
{
public:
    BerserkEffect() : Effect(EffectType_Berserk) {}
    bool CanStart(Mobile* target, std::string& message) override;
    bool Start(Mobile* target) override;
    void Update(Mobile* target) override;
};
