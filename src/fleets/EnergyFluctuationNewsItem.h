#pragma once
#include "fleets/NewsItem.h"

// News of an energy fluctuation that shook the galaxy's wormholes and jump
// drives; it concerns no faction.
class EnergyFluctuationNewsItem : public NewsItem
{
public:
    explicit EnergyFluctuationNewsItem(float time) : NewsItem(NewsType_EnergyFluctuation, time) {}
    int GetFaction() const override { return 0; }
};
