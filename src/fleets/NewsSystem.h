#pragma once
#include <memory>
#include <vector>

#include "core/Singleton.h"
#include "core/XML.h"

class NewsItem;

// Galactic news.
class NewsSystem : public XML, public Singleton<NewsSystem>
{
public:
    NewsSystem();
    ~NewsSystem() override;

    void Init();
    void Update();
    // Shows the news waiting for the player; news comes with the fleets.
    void ShowPendingReport() {}
    // Whether the news reports a battle between the two factions no older
    // than maxAge seconds of game time. Battle news is written by the fleets'
    // battles; until they report, no battle is known.
    bool FindRecentBattle(int a, int b, float maxAge) const { return false; }
    // Where that battle was; empty when none is known.
    std::string GetRecentBattleLocation(int a, int b, float maxAge) const { return std::string(); }

    // The newest item of that NewsType; null when there is none.
    const NewsItem* FindNewsOfType(int type) const;
    // A ground battle for the planet ended: who defended it, who attacked
    // from which base, who won and what each side lost (enemy buildings,
    // fliers, mechs, troops, turrets, then friendly troops).
    void AddPlanetBattleNews(MID planet, const std::string& stellar, int defender, int attacker, int winner,
                             const std::string& baseName, const std::vector<int>& losses);
    // Appends an item to the news, oldest first, and answers it.
    NewsItem* AddNewsItem(std::unique_ptr<NewsItem> item);
    // The item the player is offered to read (one of the news); null while
    // none is.
    const NewsItem* GetPendingNewsItem() const { return m_pendingItem; }
    void SetPendingNewsItem(const NewsItem* item) { m_pendingItem = item; }

private:
    std::vector<std::unique_ptr<NewsItem>> m_items;
    const NewsItem* m_pendingItem = nullptr;
};
