#pragma once
#include "fleets/NewsWorld.h"

// The game as the galactic news sees it.
class GameNewsWorld : public NewsWorld
{
public:
    // Makes the game's news world the current one, once.
    static void Install();

    bool GetPlanetName(MID planet, std::string& name) const override;
    bool GetStationNameId(int faction, std::string& id) const override;
    bool Describe(MID mid, NewsSubject& subject) const override;
    bool DescribeStationOrbit(MID stationShip, NewsSubject& planet, std::string& stellar) const override;

    int GetPlayerFaction() const override;
    int GetPlayerRank() const override;
    bool PlayerCanCommandFaction() const override;
    bool GetPlayerStellar(std::string& stellar) const override;

    bool IsNewsOffered() const override;
    bool OfferNews(float seconds) const override;
    void ShowNewsItem(NewsItem* item) const override;
    void RefreshNewsHistory() const override;
};
