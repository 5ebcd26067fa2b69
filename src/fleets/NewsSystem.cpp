#include "fleets/NewsSystem.h"

#include "core/LogSystem.h"
#include "fleets/NewsItem.h"
#include "fleets/PlanetBattleNewsItem.h"
#include "core/TimeSystem.h"

NewsSystem::NewsSystem() = default;

NewsSystem::~NewsSystem() = default;

void NewsSystem::Init()
{
    LogMsg("NewsSystem::Init", 3);
}

void NewsSystem::Update() {}

NewsItem* NewsSystem::AddNewsItem(std::unique_ptr<NewsItem> item)
{
    if (!item)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

const NewsItem* NewsSystem::FindNewsOfType(int type) const
{
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        if ((*it)->GetType() == type)
            return it->get();
    return nullptr;
}

void NewsSystem::AddPlanetBattleNews(MID planet, const std::string& stellar, int defender, int attacker, int winner,
                                     const std::string& baseName, const std::vector<int>& losses)
{
    LogMsg("NewsSystem::AddPlanetBattleNews " + baseName + " against planet " + std::to_string(planet) + " in " +
               stellar + ", winner " + std::to_string(winner),
           2);
    AddNewsItem(std::make_unique<PlanetBattleNewsItem>(attacker, defender, winner, planet, stellar, GameNow()));
}
