// Strategy benchmark (no rendering): 48 colonies of the four main factions
// (buildings, turrets and troops in their reserves) and 24 stations (six a
// faction, each with its fleet and troop force) among 5,000 planets of a
// star system of the home galaxy, the first 200 of them resource planets,
// the player's person in the star system and the strategy running with the
// game's goals and commands and the techs a game well under way has.
// Measures a faction's turn: the strategy system's step when the turn comes
// (rotation, goal upkeep, scoring and carrying out), the colonies' income step
// over every colony and the debug overlay's text of the faction, over 2,000
// turns. Target: median and 95th percentile under 2 ms a turn. Then plays a
// simulated hour of turns and prints what each main faction founded, lost
// and built, and how low its resources went. (A faction holding four
// colonies or stations founds no more while the player does not command
// it, so here they build.)
// Then enters a full colony: seven buildings, five turrets, twenty troops
// and a mech of the game's templates stand up from the colony's reserve on
// its planet's terrain (Ogre without a window, Bullet), as when the player
// arrives, and go back into the reserve when he leaves. Target: entering
// under 50 ms (median of 20 entries).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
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
#include "objects/ActionDirectory.h"
#include "objects/BuildingFactory.h"
#include "objects/ComponentFactory.h"
#include "objects/DropShipFactory.h"
#include "objects/FlierFactory.h"
#include "objects/PersonFactory.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "objects/TurretFactory.h"
#include "strategy/CommandDirectory.h"
#include "strategy/CommandSystem.h"
#include "strategy/FactionResources.h"
#include "strategy/GoalDirectory.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"
#include "support/LandscapeTestTerrain.h"
#include "support/PersonTestWorld.h"
#include "world/SceneWorld.h"
#include "world/StationFactory.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
constexpr int kPlanets = 5000;
constexpr int kColonies = 48;
constexpr int kTurns = 2000;
constexpr int kResourcePlanets = 200;
constexpr int kStationsPerFaction = 6;
constexpr int kEntries = 20;
constexpr int kFleetBerths = 20;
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

// Factions' turns and a simulated hour; false when the set-up failed.
bool RunTurns()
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
    TextDirectory::Get()->LoadXML(XML::OpenDocument(kSheets + "english_loc.xml", "text"));
    ComponentFactory::Get()->LoadXML(XML::OpenDocument(kSheets + "component.xml", "components"));
    ShipFactory::Get()->LoadXML(XML::OpenDocument(kSheets + "ship.xml", "ships"));
    DropShipFactory::Get()->LoadXML(XML::OpenDocument(kSheets + "drop_ship.xml", "drop_ships"));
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
        // Every fourth resource planet: colonies stand where a surface is.
        Colony* colony = colonies->CreateColony(planets[static_cast<size_t>(i * 4)], faction);
        ReserveData& reserve = colony->GetReserves();
        for (int type : {Building_Extractor, Building_Refinery, Building_Barracks, Building_TurretFactory})
            reserve.AddUnits(MobileType_Building, record->GetBuildingTemplate(type), 1);
        reserve.AddUnits(MobileType_Turret, record->GetNewTurretTemplate(), 3);
        reserve.AddUnits(MobileType_Person, record->GetNewTroopTemplate(), 12);
    }

    // Six stations a faction at free planets among the resource planets,
    // founded as the factions found them: each with its fleet and troop
    // force. Every faction's station is a small interior of its own name
    // with a berth for each ship of a whole fleet, as the game's station
    // has: a launch turns the whole fleet into ships.
    std::string outpost = "<station><name>Outpost</name><entrance_position>0 1 0</entrance_position>";
    for (int berth = 0; berth < kFleetBerths; ++berth)
        outpost += "<dock_spot><name>Berth " + std::to_string(berth) + "</name><type>Ship</type><ship_position>" +
                   std::to_string(10 * berth) +
                   " 2 40</ship_position><ship_orientation>1 0 0 0</ship_orientation><person_exit_position>0 0 30"
                   "</person_exit_position><person_exit_orientation>1 0 0 0</person_exit_orientation>"
                   "<launch_position>0 6 50</launch_position><launch_orientation>1 0 0 0</launch_orientation>"
                   "<hidden>true</hidden></dock_spot>";
    world.Write("media/station/outpost.xml", outpost + "<room_set>test</room_set></station>");
    std::string descriptors = "<station_descriptors>";
    for (int faction : kMainFactions)
    {
        const Faction* record = FactionSystem::Get()->GetFaction(faction);
        descriptors += "<station_descriptor><desc>" + record->GetNewStationDescriptor() + "</desc><faction>" +
                       record->GetName() +
                       "</faction><scene_file>outpost.xml</scene_file><ship_template>station</ship_template>"
                       "<character_scale>1</character_scale></station_descriptor>";
    }
    StationFactory::Get()->LoadDescriptors(scenetest::Parse(descriptors + "</station_descriptors>"));
    int stations = 0;
    for (int i = 0; i < 4 * kStationsPerFaction; ++i)
    {
        // Planets 2, 10, 18, ... are resource planets without a colony.
        Planet* planet = planets[static_cast<size_t>(2 + 8 * i)];
        if (CommandSystem::Get()->CreateStationAtPlanet(planet, kMainFactions[i % 4]))
            ++stations;
        else
            std::fprintf(stderr, "no station at %s\n", planet->GetName().c_str());
    }
    if (stations != 4 * kStationsPerFaction)
        return false;

    Person* player = PersonFactory::Get()->InstantiateNamed("ostravine troop", "Player", -1);
    player->SetFaction(Faction_Ostravine);
    SceneSystem::Get()->EnterScene(player, stellar, Ogre::Vector3(0, 50000, 0));
    IntroSystem::Get()->SetPlayerMID(player->GetMID());
    // A game well under way: the techs the story unlocks are unlocked.
    for (int tech : {TechType_Battleship, TechType_AirSupport, TechType_Mech})
        CommandSystem::Get()->UnlockTech(tech);
    StrategySystem* strategy = StrategySystem::Get();
    strategy->SetStrategyEnabled(true);
    strategy->RebuildAllGoals();
    TimeSystem* time = TimeSystem::Get();
    // The planets held at the start: any other colony was founded in play.
    std::set<MID> startColonies;
    for (const auto& entry : colonies->GetColonies())
        startColonies.insert(entry.second->GetPlanetMID());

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
    std::printf("StrategyBench: %d planets, %d colonies, %d stations, %d turns\n", kPlanets, kColonies, stations,
                kTurns);
    std::printf("faction turn: median %.3f ms, 95th percentile %.3f ms, worst %.3f ms (target under 2 ms)\n",
                bench::Median(turns), sorted[sorted.size() * 95 / 100], sorted.back());

    // A simulated hour: what each main faction holds at its end.
    const float hourEnd = now + 3600.0f;
    int lowest[9] = {};
    for (int faction : kMainFactions)
        lowest[faction] = FactionSystem::Get()->GetFactionResources(faction)->GetResources();
    while (now < hourEnd)
    {
        now += StrategySystem::kTurnPeriod;
        time->SetGameTime(now);
        strategy->Update();
        colonies->Update();
        for (int faction : kMainFactions)
            lowest[faction] =
                std::min(lowest[faction], FactionSystem::Get()->GetFactionResources(faction)->GetResources());
    }
    for (int faction : kMainFactions)
    {
        int founded = 0;
        int kept = 0;
        for (const auto& entry : colonies->GetColonies())
            if (entry.second->GetFaction() == faction)
                ++(startColonies.count(entry.second->GetPlanetMID()) ? kept : founded);
        const FactionResources* stock = FactionSystem::Get()->GetFactionResources(faction);
        std::printf("after an hour: %-12s %d colonies (%d founded, %d of %d lost), %d stations (%d founded), %d "
                    "buildings, %d turrets, %d troops, %d ships and %d battleships built, %d resources (%d at the "
                    "lowest)%s\n",
                    EnumMap::GetEnumName(EnumMap::Faction, faction), colonies->CountFactionColonies(faction), founded,
                    kColonies / 4 - kept, kColonies / 4, UniverseSystem::Get()->CountStationsOfFaction(faction),
                    stock->GetBuiltStations(), stock->GetBuiltBuildings(), stock->GetBuiltTurrets(),
                    stock->GetBuiltTroops(), stock->GetBuiltShips(), stock->GetBuiltBattleships(),
                    stock->GetResources(), lowest[faction], strategy->IsFactionDefeated(faction) ? ", defeated" : "");
    }
    return true;
}

// A ring of count spots of a kind around the middle of the terrain.
std::string EntrySpots(const char* key, int count, float radius)
{
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        const float angle = Ogre::Math::TWO_PI * static_cast<float>(i) / static_cast<float>(count);
        text += std::string("<") + key + ">" + std::to_string(256.0f + radius * std::cos(angle)) + " 20 " +
                std::to_string(256.0f + radius * std::sin(angle)) + "</" + key + ">";
    }
    return text;
}

// Entering and leaving a full colony; false when the colony did not stand up
// whole.
bool RunColonyEntry()
{
    PersonTestWorld world(Scene::KindLandscape);
    LandscapeTestTerrain terrain(world.GetSceneManager(), *world.GetScene().AsLandscape(), 129, 512.0f,
                                 landscapetest::kMaxHeight, [](int, int) { return landscapetest::kFlatSample; });
    FactionSystem::Get()->LoadFactions(XML::OpenDocument(kSheets + "faction.xml", "factions"));
    TextDirectory::Get()->LoadXML(XML::OpenDocument(kSheets + "english_loc.xml", "text"));
    ActionDirectory::Get()->LoadXML(XML::OpenDocument(kSheets + "action.xml", "action_maps"));
    world.LoadGameTemplates();
    BuildingFactory::Get()->LoadXML(XML::OpenDocument(kSheets + "building.xml", "buildings"));
    TurretFactory::Get()->LoadXML(XML::OpenDocument(kSheets + "turret.xml", "turrets"));
    FlierFactory::Get()->LoadXML(XML::OpenDocument(kSheets + "flier.xml", "fliers"));
    Landscape* landscape = world.GetScene().AsLandscape();
    landscape->LoadXML(scenetest::Parse(
        "<landscape><name>test scene</name><entrance_position>256 30 256</entrance_position>"
        "<landing_position>256 60 256</landing_position><sun_light_direction>1 -1 0</sun_light_direction>"
        "<resource_planet>true</resource_planet><depart_height_to_exit>800</depart_height_to_exit>"
        "<colony_center>256 20 256</colony_center><max_height_diff_to_build>4</max_height_diff_to_build>" +
        EntrySpots("building_spot", 7, 40.0f) + EntrySpots("turret_spot", 5, 80.0f) +
        EntrySpots("troop_spot", 20, 60.0f) + "<mech_spot>300 20 300</mech_spot></landscape>"));
    world.AddGround(landscapetest::kFlatHeight, 600.0f);
    landscape->SetActive(true);
    Planet planet;
    planet.LoadXML(scenetest::Parse(
        "<planet><name>test scene</name><MID>650</MID><faction>Ostravine</faction><planet_type>rocky</planet_type>"
        "<planet_size_type>small planet</planet_size_type><space_material>M</space_material>"
        "<galaxy_view_material>G</galaxy_view_material><resource_extraction_rate>5</resource_extraction_rate>"
        "<surface_gravity>1</surface_gravity><surface_temp>20</surface_temp></planet>"));
    ColonySystem* colonies = ColonySystem::Get();
    Colony* colony = colonies->CreateColony(&planet, Faction_Ostravine);
    const Faction* record = FactionSystem::Get()->GetFaction(Faction_Ostravine);
    ReserveData& reserve = colony->GetReserves();
    for (int type = Building_Extractor; type <= Building_MechFactory; ++type)
        reserve.AddUnits(MobileType_Building, record->GetBuildingTemplate(type), 1);
    reserve.AddUnits(MobileType_Turret, record->GetNewTurretTemplate(), 5);
    reserve.AddUnits(MobileType_Person, record->GetNewTroopTemplate(), 20);
    reserve.AddUnits(MobileType_Person, record->GetNewMechTemplate(), 1);
    constexpr int kUnits = 7 + 5 + 20 + 1;

    std::vector<double> entries;
    std::vector<double> exits;
    for (int round = 0; round < kEntries; ++round)
    {
        const bench::Clock::time_point start = bench::Clock::now();
        colonies->InstantiateEntireColony(landscape);
        entries.push_back(bench::Seconds(start) * 1000.0);
        const int standing = colony->CountBuildings(false) + colony->CountTurrets(false) + colony->CountTroops(false) +
                             colony->CountMechs(false);
        if (standing != kUnits)
        {
            std::fprintf(stderr, "entry %d stood up %d of %d units\n", round, standing, kUnits);
            return false;
        }
        // This surface is not among the universe's landscapes, so the units
        // leaving cannot free their spots themselves; the next entry needs
        // them free.
        for (MID unit : colony->GetBuildings())
            landscape->ReleaseBuildingSpotOf(unit);
        for (MID unit : colony->GetTurrets())
            landscape->ReleaseTurretSpotOf(unit);
        for (MID unit : colony->GetTroops())
            landscape->ReleaseTroopSpotOf(unit);
        const bench::Clock::time_point leave = bench::Clock::now();
        colonies->UninstantiateColony(landscape);
        exits.push_back(bench::Seconds(leave) * 1000.0);
    }
    std::vector<double> sorted = entries;
    std::sort(sorted.begin(), sorted.end());
    std::printf("entering a full colony (%d buildings, %d turrets, %d troops, %d mech): median %.2f ms, worst "
                "%.2f ms (target under 50 ms); leaving it: median %.2f ms\n",
                7, 5, 20, 1, bench::Median(entries), sorted.back(), bench::Median(exits));
    colonies->RemoveColony(colony);
    return true;
}
}

int main()
{
    if (!RunTurns() || !RunColonyEntry())
        return 1;
    return 0;
}
