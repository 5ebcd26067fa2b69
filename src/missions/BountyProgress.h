#pragma once
#include "missions/MissionProgress.h"

// A bounty is solved once its target pilot and every ship of his pirate band are gone.
class BountyProgress : public MissionProgress
{
public:
    using MissionProgress::MissionProgress;

    std::string GetProgressText() const override;
    bool CheckSolved() override;
};
