#pragma once
#include "objects/CustomScript.h"

// An arm of the alien mother ship: its death takes down the space turrets
// mounted on it and tells the star system's script.
class AlienMotherShipArmCustomScript : public CustomScript
{
public:
    using CustomScript::CustomScript;

    void RemoveFromScene() override;
    void OnKilled(int damageType, int killerMID, int killerFaction) override;

    // Turrets this close to the arm are mounted on it.
    static constexpr float kTurretReach = 250.0f;
};
