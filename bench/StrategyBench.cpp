// Strategy benchmark (no rendering): 48 colonies of the four main factions
// (buildings, turrets and troops in their reserves) among 5,000 registered
// planets, the player's person in a plain scene and the strategy running.
// Measures a faction's turn: the strategy system's step when the turn comes
// (rotation, defeat check, automatic building), the colonies' income step
// over every colony and the debug overlay's text of the faction, over 2,000
// turns. Target: median and 95th percentile under 2 ms a turn. Then plays a
// simulated hour of turns and prints each main faction's colonies and
// resources.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "core/EnumMap.h"
#include "core/MobileType.h"
#include "core/TimeSystem.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "story/IntroSystem.h"
#include "strategy/ColonySystem.h"
#include "strategy/FactionSystem.h"
#include "strategy/StrategySystem.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"

namespace
{
constexpr int kPlanets = 5000;
constexpr int kColonies = 48;
constexpr int kTurns = 2000;
const int kMainFactions[] = {Faction_DadeRuvizuz, Faction_Ostravine, Faction_Zid, Faction_ZozarOvizo};

std::string PlanetXml(int i)
{
    return "<planet><name>Planet " + std::to_string(i) + "</name><MID>" + std::to_string(20000 + i) +
           "</MID><planet_type>rocky</planet_type><planet_size_type>tiny moon</planet_size_type>"
           "<space_material>M</space_material><galaxy_view_material>G</galaxy_view_material>"
           "<resource_extraction_rate>" +
           std::to_string(1 + i % 9) +
           "</resource_extraction_rate><surface_gravity>1</surface_gravity><surface_temp>20</surface_temp></planet>";
}

std::string StockXml()
{
    std::string xml = "<FactionSystem>";
    for (const Faction& record : FactionSystem::Get()->GetFactions())
        xml += "<faction_resource><name>" + record.GetName() +
               "</name><resources>300</resources><built_troops>0</built_troops><built_ships>0</built_ships>"
               "<built_battleships>0</built_battleships><built_stations>0</built_stations>"
               "<built_buildings>0</built_buildings><built_turrets>0</built_turrets><built_fliers>0</built_fliers>"
               "<built_mechs>0</built_mechs><next_unique_name_index>0</next_unique_name_index></faction_resource>";
    return xml + "</FactionSystem>";
}
}

int main()
{
    PersonTestWorld world;
    FactionSystem::Get()->LoadFactions(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
    FactionSystem::Get()->LoadState(ParseElement(StockXml()));
    world.LoadGameTemplates();

    std::vector<std::unique_ptr<Planet>> planets;
    planets.reserve(kPlanets);
    for (int i = 0; i < kPlanets; ++i)
    {
        planets.push_back(std::make_unique<Planet>());
        planets.back()->LoadXML(ParseElement(PlanetXml(i)));
    }
    ColonySystem* colonies = ColonySystem::Get();
    for (int i = 0; i < kColonies; ++i)
    {
        const int faction = kMainFactions[i % 4];
        const Faction* record = FactionSystem::Get()->GetFaction(faction);
        Colony* colony = colonies->CreateColony(planets[static_cast<size_t>(i * 97)].get(), faction);
        ReserveData& reserve = colony->GetReserves();
        for (int type : {Building_Extractor, Building_Refinery, Building_Barracks, Building_TurretFactory})
            reserve.AddUnits(MobileType_Building, record->GetBuildingTemplate(type), 1);
        reserve.AddUnits(MobileType_Turret, record->GetNewTurretTemplate(), 3);
        reserve.AddUnits(MobileType_Person, record->GetNewTroopTemplate(), 12);
    }

    std::unique_ptr<Person> playerTemplate = PersonTestWorld::CapsuleTemplate(0.4f, 1.8f);
    Person* player = world.AddPerson(*playerTemplate, Ogre::Vector3(0, 1, 0));
    player->SetFaction(Faction_Ostravine);
    IntroSystem::Get()->SetPlayerMID(player->GetMID());
    StrategySystem* strategy = StrategySystem::Get();
    strategy->SetStrategyEnabled(true);
    TimeSystem* time = TimeSystem::Get();

    // Each turn comes 1.34 s after the last; the income step runs every
    // frame and pays every 10 s.
    std::vector<double> turns;
    turns.reserve(kTurns);
    float now = 0.0f;
    for (int i = 0; i < kTurns; ++i)
    {
        now += StrategySystem::kTurnPeriod;
        time->SetGameTime(now);
        const bench::Clock::time_point start = bench::Clock::now();
        strategy->Update();
        colonies->Update();
        const std::string text = strategy->GetFactionDebugText(kMainFactions[i % 4]);
        turns.push_back(bench::Seconds(start) * 1000.0);
        if (text.empty())
            std::printf("no debug text\n");
    }
    std::vector<double> sorted = turns;
    std::sort(sorted.begin(), sorted.end());
    std::printf("StrategyBench: %d planets, %d colonies, %d turns\n", kPlanets, kColonies, kTurns);
    std::printf("faction turn: median %.3f ms, 95th percentile %.3f ms, worst %.3f ms (target under 2 ms)\n",
                bench::Median(turns), sorted[sorted.size() * 95 / 100], sorted.back());

    // A simulated hour: what each main faction holds at its end.
    const float hourEnd = now + 3600.0f;
    while (now < hourEnd)
    {
        now += StrategySystem::kTurnPeriod;
        time->SetGameTime(now);
        strategy->Update();
        colonies->Update();
    }
    for (int faction : kMainFactions)
        std::printf("after an hour: %-12s %d colonies, %d resources%s\n",
                    EnumMap::GetEnumName(EnumMap::Faction, faction), colonies->CountFactionColonies(faction),
                    FactionSystem::Get()->GetFactionResources(faction)->GetResources(),
                    strategy->IsFactionDefeated(faction) ? ", defeated" : "");
    return 0;
}
