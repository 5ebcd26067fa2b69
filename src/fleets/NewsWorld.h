#pragma once
#include <string>

#include "core/XML.h"

class NewsItem;

// What an object named in the news was when the news was made.
struct NewsSubject
{
    MID mid = 0;
    std::string displayName;  // the name the player reads
    std::string objectName;   // the object's own name
    std::string sceneName;    // the scene it is in; empty: none
};

// What the galactic news asks of the game above the fleets: the names of
// planets and stations, the player's faction, rank and whereabouts, the
// news offer on the player's character and the news screens. The game
// implements it (app/GameNewsWorld.h); Get() is that implementation while
// it exists, null before and after.
class NewsWorld
{
public:
    static NewsWorld* Get() { return s_current; }

    NewsWorld(const NewsWorld&) = delete;
    NewsWorld& operator=(const NewsWorld&) = delete;

    // --- Names ---------------------------------------------------------------------------------
    // The display name of the planet registered under the id; false when no
    // planet is.
    virtual bool GetPlanetName(MID planet, std::string& name) const = 0;
    // The text id a faction names its stations by ("$PLANET$" filled in);
    // false when the faction has no record.
    virtual bool GetStationNameId(int faction, std::string& id) const = 0;
    // The object as the news records it; false for none.
    virtual bool Describe(MID mid, NewsSubject& subject) const = 0;
    // The planet the station of the station ship's name orbits, and the
    // stellar the station lies in (empty when none); false when there is no
    // such station or planet.
    virtual bool DescribeStationOrbit(MID stationShip, NewsSubject& planet, std::string& stellar) const = 0;

    // --- The player ----------------------------------------------------------------------------
    virtual int GetPlayerFaction() const = 0;
    virtual int GetPlayerRank() const = 0;
    virtual bool PlayerCanCommandFaction() const = 0;
    // The star system the player's person is in; false when there is no
    // player person.
    virtual bool GetPlayerStellar(std::string& stellar) const = 0;

    // --- The offer and the screens -------------------------------------------------------------
    // The usage prompt offers the news now.
    virtual bool IsNewsOffered() const = 0;
    // Offers the news to the person the camera watches for that long; false
    // when the camera watches nobody.
    virtual bool OfferNews(float seconds) const = 0;
    // The galactic news report opens on the item; the news history lists
    // the news anew.
    virtual void ShowNewsItem(NewsItem* item) const = 0;
    virtual void RefreshNewsHistory() const = 0;

protected:
    NewsWorld() { s_current = this; }
    virtual ~NewsWorld() { s_current = nullptr; }

private:
    static inline NewsWorld* s_current = nullptr;
};
