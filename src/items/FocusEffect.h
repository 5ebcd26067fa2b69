#pragma once
#include <string>

#include "items/Effect.h"

// Attacks 1 + modifier times as fast; refused while the person is berserk.
class FocusEffect : public Effect
{
public:
    FocusEffect() : Effect(EffectType_Focus) {}
    bool CanStart(Mobile* target, std::string& message) override;
    bool Start(Mobile* target) override;
    void Update(Mobile* target) override;
    void End(Mobile* target) override;
};
