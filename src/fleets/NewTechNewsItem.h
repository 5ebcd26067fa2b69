/*
 * Holds one technology number and answers the common news questions without a faction or a place.
 */
#pragma once
#include "fleets/NewsItem.h"

// News of a technology unlocked for the whole galaxy.
class NewTechNewsItem : public NewsItemOf<NewTechNewsItem>
{
public:
    NewTechNewsItem() : NewsItemOf(NewsType_NewTech, -1.0f) {}
    NewTechNewsItem(int tech, float time) : NewsItemOf(NewsType_NewTech, time), m_tech(tech) {}
    int GetFaction() const override { return 0; }
    std::string GetTitle() const override;
    // GetDateLine pads this to 28 spaces, so the faction and brief columns stay in line.
    std::string GetLocation() const override { return std::string(); }
    std::string GetBrief() const override { return GetTitle(); }
    std::string GetSummary() const override;
    // The TechType.
    int GetTech() const { return m_tech; }

    template <class Io>
    void Fields(Io& io);

private:
    int m_tech = 0;
};
