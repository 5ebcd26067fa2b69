#pragma once
#include "missions/MissionProgress.h"

// Solved once the target person is gone.
class SeekAndDestroyProgress : public MissionProgress
{
public:
    using MissionProgress::MissionProgress;

    std::string GetProgressText() const override;
    bool CheckSolved() override;
};
