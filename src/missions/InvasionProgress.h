#pragma once
#include "missions/MissionProgress.h"

// An invasion is solved once the target faction holds no colony and no object on the target planet's surface; the surface then remembers who took it.
class InvasionProgress : public MissionProgress
{
public:
    using MissionProgress::MissionProgress;

    std::string GetProgressText() const override;
    bool CheckSolved() override;
};
