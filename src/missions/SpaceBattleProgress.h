#pragma once
#include "missions/MissionProgress.h"

// A space battle is solved when its target ship is destroyed while the player's ship is in the target's star system; destroyed elsewhere, the mission is cancelled. A player who leaves the target's scene without a fleet fails it.
class SpaceBattleProgress : public MissionProgress
{
public:
    using MissionProgress::MissionProgress;

    std::string GetProgressText() const override;
    bool CheckSolved() override;
};
