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
};
