// Strategy benchmark (no rendering): 48 colonies of the four main factions
// (buildings, turrets and troops in their reserves) among 5,000 planets of a
// star system of the home galaxy, the first 200 of them resource planets,
// the player's person in the star system and the strategy running with the
// game's goals and commands.
// Measures a faction's turn: the strategy system's step when the turn comes
// (rotation, goal upkeep, scoring and carrying out), the colonies' income step
// over every colony and the debug overlay's text of the faction, over 2,000
// turns. Target: median and 95th percentile under 2 ms a turn. Then plays a
// simulated hour of turns and prints what each main faction founded.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
#include "objects/PersonFactory.h"
#include "strategy/CommandDirectory.h"
#include "strategy/FactionResources.h"
#include "strategy/GoalDirectory.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"
#include "world/SceneWorld.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
constexpr int kPlanets = 5000;
constexpr int kColonies = 48;
constexpr int kTurns = 2000;
constexpr int kResourcePlanets = 200;
const std::string kSheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
const int kMainFactions[] = {Faction_DadeRuvizuz, Faction_Ostravine, Faction_Zid, Faction_ZozarOvizo};

std::string PlanetName(int i)
{
    return "Planet " + std::to_string(i);
}

std::string PlanetXml(int i)
{
    return "<planet><name>" + PlanetName(i) + "</name><MID>" + std::to_string(20000 + i) +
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
    scenetest::SceneWorld world(true, true);
    std::string universe = "<universe><stellar><name>Bench</name><galaxy>Virgo</galaxy><skybox>Sky/Test</skybox>"
                           "</stellar>";
    for (int i = 0; i < kResourcePlanets; ++i)
        universe += "<landscape><name>" + PlanetName(i) + "</name></landscape>";
    world.LoadUniverse(universe + "</universe>");
    FactionSystem::Get()->LoadFactions(XML::OpenDocument(kSheets + "faction.xml", "factions"));
    FactionSystem::Get()->LoadState(scenetest::Parse(StockXml()));
    GoalDirectory::Get()->LoadXML(XML::OpenDocument(kSheets + "goal.xml", "goal_list"));
    CommandDirectory::Get()->LoadXML(XML::OpenDocument(kSheets + "command.xml", "command_list"));
    PersonFactory::Get()->LoadXML(XML::OpenDocument(kSheets + "person.xml", "people"));
    for (int i = 0; i < kResourcePlanets; ++i)
        UniverseSystem::Get()
            ->GetLandscape(PlanetName(i), false)
            ->LoadXML(scenetest::Parse(
                "<landscape><entrance_position>0 0 0</entrance_position><landing_position>0 0 0</landing_position>"
                "<resource_planet>true</resource_planet><depart_height_to_exit>800</depart_height_to_exit>"
                "<colony_center>0 0 0</colony_center></landscape>"));

    Stellar* stellar = UniverseSystem::Get()->GetStellar("Bench", false);
    std::vector<Planet*> planets;
    planets.reserve(kPlanets);
    for (int i = 0; i < kPlanets; ++i)
    {
        auto* planet = new Planet();
        planet->LoadXML(scenetest::Parse(PlanetXml(i)));
        SceneSystem::Get()->EnterScene(planet, stellar,
                                       Ogre::Vector3(float(i % 100) * 100000.0f, 0, float(i / 100) * 100000.0f));
        planets.push_back(planet);
    }
    ColonySystem* colonies = ColonySystem::Get();
    for (int i = 0; i < kColonies; ++i)
    {
        const int faction = kMainFactions[i % 4];
        const Faction* record = FactionSystem::Get()->GetFaction(faction);
        Colony* colony = colonies->CreateColony(planets[static_cast<size_t>(i * 97)], faction);
        ReserveData& reserve = colony->GetReserves();
        for (int type : {Building_Extractor, Building_Refinery, Building_Barracks, Building_TurretFactory})
            reserve.AddUnits(MobileType_Building, record->GetBuildingTemplate(type), 1);
        reserve.AddUnits(MobileType_Turret, record->GetNewTurretTemplate(), 3);
        reserve.AddUnits(MobileType_Person, record->GetNewTroopTemplate(), 12);
    }

    Person* player = PersonFactory::Get()->InstantiateNamed("ostravine troop", "Player", -1);
    player->SetFaction(Faction_Ostravine);
    SceneSystem::Get()->EnterScene(player, stellar, Ogre::Vector3(0, 50000, 0));
    IntroSystem::Get()->SetPlayerMID(player->GetMID());
    StrategySystem* strategy = StrategySystem::Get();
    strategy->SetStrategyEnabled(true);
    strategy->RebuildAllGoals();
    TimeSystem* time = TimeSystem::Get();
    int founded[9] = {};
    for (int faction : kMainFactions)
        founded[faction] = colonies->CountFactionColonies(faction);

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
    {
        const FactionResources* stock = FactionSystem::Get()->GetFactionResources(faction);
        std::printf("after an hour: %-12s %d colonies (%d founded), %d buildings and %d troops built, %d "
                    "resources%s\n",
                    EnumMap::GetEnumName(EnumMap::Faction, faction), colonies->CountFactionColonies(faction),
                    colonies->CountFactionColonies(faction) - founded[faction], stock->GetBuiltBuildings(),
                    stock->GetBuiltTroops(), stock->GetResources(),
                    strategy->IsFactionDefeated(faction) ? ", defeated" : "");
    }
    return 0;
}
