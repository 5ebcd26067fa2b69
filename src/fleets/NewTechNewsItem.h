#pragma once
#include "fleets/NewsItem.h"

// News of a technology unlocked for the whole galaxy.
class NewTechNewsItem : public NewsItem
{
public:
    NewTechNewsItem(int tech, float time) : NewsItem(NewsType_NewTech, time), m_tech(tech) {}
    int GetFaction() const override { return 0; }
    int GetTech() const { return m_tech; }

private:
    int m_tech;
};
