#pragma once
#include "objects/CustomScript.h"

// A swamp lizard leaves its essence where it dies (not in a dream).
class SwampLizardCustomScript : public CustomScript
{
public:
    using CustomScript::CustomScript;

    void OnKilled(int damageType, int killerMID, int killerFaction) override;
};
