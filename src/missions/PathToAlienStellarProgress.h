#pragma once
#include "missions/MissionProgress.h"

// Finding the path to the alien star system: reached when the player gets there.
class PathToAlienStellarProgress : public MissionProgress
{
public:
    using MissionProgress::MissionProgress;

    std::string GetProgressText() const override;
    bool CheckSolved() override;
};
