// Faction command benchmark: 10,000 checked commands, all eighteen kinds in
// turn, given by the colonies and stations of a galaxy of 5,000 objects (100
// planets, half of them colonies and ten with a station, and 4,900 ships),
// as the factions' goals check what they could order; then 1,000 troops re-equipped for their
// faction's upgrade levels, as after the player's promotion. Prints the
// median milliseconds of each over five rounds.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "items/ItemFactory.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "objects/PersonFactory.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "strategy/CommandDirectory.h"
#include "strategy/CommandSystem.h"
#include "strategy/FactionResources.h"
#include "strategy/FactionSystem.h"
#include "world/SceneWorld.h"
#include "world/StationFactory.h"
#include "world/Stellar.h"

namespace
{
// The sheets are read from the source tree through a path fixed at compile time, so the benchmark
// runs from any working directory.
const std::string kSheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
constexpr int kPlanets = 100;
// With the 100 planets and 10 stations this makes the 5,000 objects of the printed total.
constexpr int kShips = 4890;
// At most kPlanets / 2, because station i is founded at planet 2 * i + 1, which has to exist.
constexpr int kStations = 10;
constexpr int kCommands = 10000;
constexpr int kTroops = 1000;
constexpr int kRounds = 5;
// Planets take the MIDs 20000 to 20099 and ships 30000 to 34889, so the two ranges stay apart. An
// even offset from kFirstPlanet marks a colony and an odd one a planet without a colony; the
// orders below rely on this.
constexpr MID kFirstPlanet = 20000;
constexpr MID kFirstShip = 30000;

// Both the universe's landscape entries and the planets' own XML take their names from here, so
// the two agree.
std::string PlanetName(int i)
{
    return "Bench Planet " + std::to_string(i);
}
}

int main()
{
    scenetest::SceneWorld world(true, true);
    std::string universe = "<universe><stellar><name>Velmora</name><galaxy>Virgo</galaxy><skybox>Sky/Test</skybox>"
                           "</stellar>";
    for (int i = 0; i < kPlanets; ++i)
        universe += "<landscape><name>" + PlanetName(i) + "</name></landscape>";
    world.LoadUniverse(universe + "</universe>");
    FactionSystem* factions = FactionSystem::Get();
    factions->LoadFactions(XML::OpenDocument(kSheets + "faction.xml", "factions"));
    // Starts Ostravine with a resource entry whose counts are all zero; the resources pointer
    // fetched below is looked up after this load.
    factions->LoadState(scenetest::Parse(
        "<faction_system><faction_resource><name>Ostravine</name><resources>0</resources><built_troops>0"
        "</built_troops><built_ships>0</built_ships><built_battleships>0</built_battleships><built_stations>0"
        "</built_stations><built_buildings>0</built_buildings><built_turrets>0</built_turrets><built_fliers>0"
        "</built_fliers><built_mechs>0</built_mechs><next_unique_name_index>0</next_unique_name_index>"
        "</faction_resource></faction_system>"));
    CommandDirectory::Get()->LoadXML(XML::OpenDocument(kSheets + "command.xml", "command_list"));
    TextDirectory::Get()->LoadXML(XML::OpenDocument(kSheets + "english_loc.xml", "text"));
    PersonFactory::Get()->LoadXML(XML::OpenDocument(kSheets + "person.xml", "people"));
    ItemFactory::Get()->LoadXML(XML::OpenDocument(kSheets + "item.xml", "items"));
    Stellar* stellar = UniverseSystem::Get()->GetStellar("Velmora", false);
    FactionResources* resources = factions->GetFactionResources(Faction_Ostravine);
    resources->AddResources(1000000);

    CommandSystem* commands = CommandSystem::Get();
    for (int i = 0; i < kPlanets; ++i)
    {
        auto* planet = new Planet();
        planet->LoadXML(scenetest::Parse("<planet><MID>" + std::to_string(kFirstPlanet + MID(i)) + "</MID><name>" +
                                         PlanetName(i) +
                                         "</name><planet_type>rocky</planet_type><planet_size_type>small planet"
                                         "</planet_size_type><space_material>none</space_material>"
                                         "<galaxy_view_material>none</galaxy_view_material></planet>"));
        SceneSystem::Get()->EnterScene(planet, stellar, Ogre::Vector3(float(i) * 100000.0f, 0, -200000));
        std::string message;
        // The stock holds at most 9999: it is topped up for every colony.
        resources->AddResources(1000000);
        // Only even planets are colonized, which gives 50 colonies; for odd ones the test stops
        // before the call. The false argument has the command carried out, where the timed loop
        // passes true to have it only checked. The unit is 0 because the faction itself gives the
        // order.
        if (i % 2 == 0 &&
            !commands->ExecuteCommand(Faction_Ostravine, 0, Command_ColonizePlanet, message, false, planet->GetMID()))
        {
            std::fprintf(stderr, "planet %d was not colonized: %s\n", i, message.c_str());
            return 1;
        }
    }
    // Ten stations at free planets, founded as the factions found them.
    world.Write("media/station/outpost.xml", "<station><name>Outpost</name><entrance_position>0 1 0"
                                             "</entrance_position><room_set>test</room_set></station>");
    // The descriptor ties together the scene file just written and the ship template "station",
    // which the ShipFactory load below defines.
    StationFactory::Get()->LoadDescriptors(scenetest::Parse(
        "<station_descriptors><station_descriptor><desc>outpost</desc><faction>Ostravine</faction><scene_file>"
        "outpost.xml</scene_file><ship_template>station</ship_template><character_scale>1</character_scale>"
        "</station_descriptor></station_descriptors>"));
    ShipFactory::Get()->LoadXML(scenetest::Parse("<ships><ship><template>station</template><name>Station</name>"
                                                 "<mesh>ShipStation.mesh</mesh><is_station>true</is_station></ship>"
                                                 "</ships>"));
    // Stations get their MIDs when they are founded, unlike the planets and ships, whose MIDs are
    // written in their XML, so they are collected here for the orders.
    std::vector<MID> stations;
    for (int i = 0; i < kStations; ++i)
    {
        // Picks the odd planets 1, 3 and so on up to 19 (MIDs 20001 to 20019), which the loop
        // above left without colonies.
        Mobile* planet = UniverseSystem::Get()->GetMobile(kFirstPlanet + MID(2 * i + 1));
        Ship* station = commands->CreateStationAtPlanet(planet, Faction_Ostravine);
        if (!station)
        {
            std::fprintf(stderr, "no station at %s\n", planet->GetName().c_str());
            return 1;
        }
        stations.push_back(station->GetMID());
    }
    for (int i = 0; i < kShips; ++i)
    {
        auto* ship = new Ship();
        ship->LoadXML(scenetest::Parse("<ship><MID>" + std::to_string(kFirstShip + MID(i)) +
                                       "</MID><name>Bench Ship</name><faction>Ostravine</faction></ship>"));
        SceneSystem::Get()->EnterScene(ship, stellar, Ogre::Vector3(float(i) * 50.0f, 5000.0f, 0));
    }

    // Each command from a unit of its kind: colony planets, ships, or the
    // faction itself at a free planet.
    struct Order
    {
        // One command to check. A unit of 0 stands for the faction itself, and a target of 0 is
        // given with the colonies' commands, which name no other object.
        int command;
        MID unit;
        MID target;
    };
    std::vector<Order> orders;
    for (int i = 0; i < kCommands; ++i)
    {
        // Runs through the kinds 1 to 18 and starts again: i = 17 gives 18 and i = 18 gives 1. As
        // 10,000 is 555 * 18 + 10, kinds 1 to 10 come up once more than the others.
        const int command = 1 + i % 18;
        // The colony changes after each full run of 18 kinds: orders 0 to 17 use MID 20000, orders
        // 18 to 35 use 20002, and order 900 is back at 20000.
        const MID colony = kFirstPlanet + MID(2 * ((i / 18) % (kPlanets / 2)));
        // The station changes with every order. Since 18 and 10 are both even, a given kind meets
        // only five of the ten stations: kind 1 falls on even i and so on stations 0, 2, 4, 6 and
        // 8.
        const MID ship = stations[size_t(i) % stations.size()];
        // The odd planet after the colony has no colony of its own, but the first ten of these
        // fifty planets do have a station.
        const MID freePlanet = colony + 1;
        // These comparisons rely on the order of the command values: those up to
        // Command_BuildStation belong to the faction, the next ones up to
        // Command_Station_BuildBattleShip to a station, and the rest to a colony. A new command
        // has to be placed in the right range, and the 18 above has to follow.
        if (command <= Command_BuildStation)
            orders.push_back({command, 0, freePlanet});
        else if (command <= Command_Station_BuildBattleShip)
            orders.push_back({command, ship, freePlanet});
        else
            orders.push_back({command, colony, 0});
    }
    // Filled again after the foundings, so that every round checks against a full stock; the
    // amount read here must be unchanged after the last round.
    resources->AddResources(1000000);
    const int stock = resources->GetResources();
    std::vector<double> checks;
    // Counts the passed checks over all rounds; the report divides it by kRounds to give the
    // figure for one round.
    int carried = 0;
    for (int round = 0; round < kRounds; ++round)
    {
        const bench::Clock::time_point start = bench::Clock::now();
        for (const Order& order : orders)
        {
            std::string message;
            carried +=
                commands->ExecuteCommand(Faction_Ostravine, order.unit, order.command, message, true, order.target) ? 1
                                                                                                                    : 0;
        }
        checks.push_back(bench::Seconds(start) * 1000.0);
    }
    // A check must leave the stock alone. If it spent anything, later rounds would measure a
    // different situation and the times would mean nothing.
    if (resources->GetResources() != stock)
    {
        std::fprintf(stderr, "a checked command took resources\n");
        return 1;
    }

    const Faction* ostravine = factions->GetFaction(Faction_Ostravine);
    std::vector<Person*> troops;
    for (int i = 0; i < kTroops; ++i)
    {
        Person* troop = PersonFactory::Get()->Instantiate(ostravine->GetNewTroopTemplate());
        if (!troop)
        {
            std::fprintf(stderr, "no troop of %s\n", ostravine->GetNewTroopTemplate().c_str());
            return 1;
        }
        troop->SetFaction(Faction_Ostravine);
        troop->SetAutogeneratedName(true);
        troops.push_back(troop);
    }
    std::vector<double> upgrades;
    for (int round = 0; round < kRounds; ++round)
    {
        const bench::Clock::time_point start = bench::Clock::now();
        // Levels run from 1 to kTroopLevels. Adding the round moves each troop one level on every
        // time, so troop 0 gets level 1 in round 0 and level 2 in round 1, and a round does not
        // just repeat the equipment of the one before.
        for (size_t i = 0; i < troops.size(); ++i)
            commands->ApplyTroopUpgrade(troops[i], 1 + int(i + size_t(round)) % CommandSystem::kTroopLevels);
        upgrades.push_back(bench::Seconds(start) * 1000.0);
    }
    // The targets are only printed: a slow run still returns 0, and just a failed setup or a
    // changed stock returns 1.
    std::printf("CommandBench: %d checked commands (all 18 kinds, %d passed) on %d objects: %.2f ms (target 50)\n",
                kCommands, carried / kRounds, kPlanets + kShips + kStations, bench::Median(checks));
    std::printf("CommandBench: %d troops re-equipped for their levels: %.2f ms (target 100 with 500 ships)\n", kTroops,
                bench::Median(upgrades));
    // The troops were never entered into a scene, so they are deleted here, unlike the planets and
    // ships.
    for (Person* troop : troops)
        delete troop;
    return 0;
}
