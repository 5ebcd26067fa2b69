#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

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
};
