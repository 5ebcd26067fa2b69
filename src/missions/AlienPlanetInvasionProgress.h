#pragma once
#include "missions/MissionProgress.h"

// Freeing a planet from the aliens: reached when the aliens left the planet while the player stands on it.
class AlienPlanetInvasionProgress : public MissionProgress
{
public:
    using MissionProgress::MissionProgress;

    std::string GetProgressText() const override;
    bool CheckSolved() override;
};
