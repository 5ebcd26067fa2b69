#pragma once
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"
#include "fleets/PlanetBattleNewsItem.h"

class NewsItem;

// The galactic news: one list of at most 100 items, oldest first. Events
// are added as they happen; the player is offered one item at a time
// through the use prompt a little later (items he need not hear of are
// only listed), and taking the offer opens the news report on it.
class NewsSystem : public XML, public SavedSystem, public Singleton<NewsSystem>
{
public:
    NewsSystem();
    ~NewsSystem() override;

    void Init();
    // The offer check, at most once per 3.19 s of game time.
    void Update();

    // --- What happened -------------------------------------------------------------------------
    // A station (its ship) built a battleship.
    void AddNewBattleShipNews(MID stationShip, MID battleShip, int faction);
    void AddNewColonyNews(MID planet, int faction);
    // A station was built (its new ship).
    void AddNewStationNews(MID stationShip, int faction);
    // A ground battle for the planet ended: who defended it, who attacked
    // from which base, who won and what the invaders counted.
    void AddPlanetBattleNews(MID planet, int defender, int attacker, int winner, const std::string& baseName,
                             const PlanetBattleNewsItem::Counts& counts);
    // A battle in space ended; the losses are UnitKinds, one a unit; the
    // defended station (0: none), its faction and the planet it orbits.
    void AddSpaceBattleNews(const std::string& stellar, int winner, const std::string& winnerHomeBase,
                            const std::vector<int>& winnerLosses, int loser, const std::string& loserHomeBase,
                            const std::vector<int>& loserLosses, MID defendedStation, int defendedStationFaction,
                            const std::string& defendedStationOrbitPlanet);
    void AddEnergyFluctuationNews();
    void AddAlienSpacePortalNews(MID portal);
    void AddAlienPlanetInvasionNews(MID planet, int colonyFaction, bool observatoryPresent, bool colonyDestroyed);
    // A technology was unlocked (None is reported, the item still added).
    void AddNewTechNews(int tech);
    // Appends an item to the news, oldest first, keeping at most 100, and
    // answers it.
    NewsItem* AddNewsItem(std::unique_ptr<NewsItem> item);

    // --- The offer -----------------------------------------------------------------------------
    // Opens the news report on the item offered.
    void ShowPendingReport();
    // The item the player is offered to read; null while none is.
    const NewsItem* GetPendingNewsItem() const { return m_pendingItem; }
    void SetPendingNewsItem(const NewsItem* item) { m_pendingItem = const_cast<NewsItem*>(item); }
    // No news reaches the player: he has no person, or is in Pyxis or Phoenix.
    bool IsNewsSuppressed() const;
    // Offers the item (reported at once unless it must be viewed).
    void AnnounceNewsItem(NewsItem* item);
    NewsItem* FindFirstUnreported() const;

    // --- Queries -------------------------------------------------------------------------------
    int GetNewsCount() const { return static_cast<int>(m_items.size()); }
    // 0 is the oldest; out of range: null with an assertion.
    NewsItem* GetNewsItem(int index) const;
    // The newest item of that NewsType; null when there is none.
    const NewsItem* FindNewsOfType(int type) const;
    // A battle won by faction a over a station or colony of faction b, no
    // older than maxAge seconds of game time, and where it was.
    bool FindRecentBattle(int a, int b, float maxAge, std::string& location) const;
    bool FindRecentBattle(int a, int b, float maxAge) const
    {
        std::string location;
        return FindRecentBattle(a, b, maxAge, location);
    }
    std::string GetRecentBattleLocation(int a, int b, float maxAge) const
    {
        std::string location;
        FindRecentBattle(a, b, maxAge, location);
        return location;
    }
    void ClearNews();

    // The title and summary texts of a TechType; empty outside 1 to 8.
    static std::string GetNewTechTitle(int tech);
    static std::string GetNewTechSummary(int tech);

    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    void ResetState() override;

private:
    // Whether an item of the kind about the factions is made known already.
    bool IsAlreadyKnown(int faction) const;
    bool IsAlreadyKnownBattle(int a, int b) const;

    float m_lastCheckTime = -1.0f;
    NewsItem* m_pendingItem = nullptr;
    std::list<std::unique_ptr<NewsItem>> m_items;
    // An item the cap took out of the list while it was offered: kept until
    // the offer is opened or replaced.
    std::unique_ptr<NewsItem> m_cappedPending;
};
