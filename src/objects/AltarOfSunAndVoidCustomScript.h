#pragma once
#include "objects/CustomScript.h"

// The altar of sun and void: a dark drone plays while the player stands at
// it, until the player has made the altar's choice.
class AltarOfSunAndVoidCustomScript : public CustomScript
{
public:
    using CustomScript::CustomScript;

    void OnTriggerEnter(Mobile* mobile, const ActorUserData* triggerData) override;
    void OnTriggerLeave(Mobile* mobile, const ActorUserData* triggerData) override;
};
