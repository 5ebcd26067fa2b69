#pragma once
#include "core/XML.h"

// Kinds of news; the value is the index in the news type names.
enum NewsType
{
    NewsType_None = 0,
    NewsType_NewBattleShip = 1,
    NewsType_NewColony = 2,
    NewsType_NewStation = 3,
    NewsType_PlanetBattle = 4,
    NewsType_SpaceBattle = 5,
    NewsType_EnergyFluctuation = 6,
    NewsType_AlienSpacePortal = 7,
    NewsType_AlienPlanetInvasion = 8,
    NewsType_NewTech = 9,
};

// One entry of the galactic news: something that happened in the galaxy.
// Each kind is a class of its own that adds what it records.
class NewsItem : public XML
{
public:
    ~NewsItem() override = default;

    int GetType() const { return m_type; }
    // The game time at which it happened.
    float GetTime() const { return m_time; }
    // The faction the item is about.
    virtual int GetFaction() const = 0;

protected:
    NewsItem(int type, float time) : m_type(type), m_time(time) {}

private:
    int m_type;
    float m_time;
};
