#pragma once
#include "fleets/NewsItem.h"

// News of an energy fluctuation that shook the galaxy's wormholes and jump
// drives; it concerns no faction.
class EnergyFluctuationNewsItem : public NewsItemOf<EnergyFluctuationNewsItem>
{
public:
    explicit EnergyFluctuationNewsItem(float time = -1.0f) : NewsItemOf(NewsType_EnergyFluctuation, time) {}
    int GetFaction() const override { return 0; }
    std::string GetTitle() const override { return Text("NEWS_TITLE_ENERGY_FLUCTUATION"); }
    std::string GetLocation() const override { return std::string(); }
    std::string GetBrief() const override { return GetTitle(); }
    std::string GetSummary() const override { return Text("NEWS_SUMMARY_ENERGY_FLUCTUATION"); }

    template <class Io>
    void Fields(Io&)
    {
    }
};
