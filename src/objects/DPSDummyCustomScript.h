#pragma once
#include <string>

#include "objects/CustomScript.h"

// A training dummy: the name tag over it reads the damage per second it
// takes, and entering its scene reminds the player how to compare.
class DPSDummyCustomScript : public CustomScript
{
public:
    using CustomScript::CustomScript;

    void Update(float dt) override;
    void PostAddToScene(Scene* scene) override;

    // "DPS = " and the rate with one decimal.
    static std::string FormatRate(float damagePerSecond);
};
