#pragma once
#include "ai/TacticSequence.h"

// A battleship's captain flies its pattern: brake, move across the enemy, roll.
class TacticBattleShipPilot : public TacticSequence
{
public:
    float Score(Mobile* person, Scene* scene) override;
    void Begin(Mobile* person) override;
    void End(Mobile* person) override;
};
