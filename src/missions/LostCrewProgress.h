#pragma once
#include "missions/MissionProgress.h"

// Solved only by hand (the developer console).
class LostCrewProgress : public MissionProgress
{
public:
    using MissionProgress::MissionProgress;

    std::string GetProgressText() const override;
};
