// Command screens benchmark, on the game's layouts (CEGUI's Null renderer):
// the alert strip's refresh over a commander's 200 colonies and 60 stations,
// and the observatory's rebuild of its list over 100 fleets out in an
// observed star system and 20 alien fleets. Prints the median milliseconds
// of each against its target, and the observatory's first rebuild.
//
//   CommandScreensBench [rounds]     (default 50)
#include <gtest/gtest.h>
#include <unistd.h>

#include <CEGUI/CEGUI.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "fleets/AlienFleet.h"
#include "fleets/AlienInvasionSystem.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "missions/RankData.h"
#include "objects/Person.h"
#include "objects/ShipFactory.h"
#include "screens/UIAlert.h"
#include "screens/UIObservatory.h"
#include "story/IntroSystem.h"
#include "strategy/Colony.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/CommandTestWorld.h"
#include "strategy/Faction.h"
#include "support/UITestWorld.h"
#include "ui/UISystem.h"
#include "world/SceneSystem.h"
#include "world/StationFactory.h"

namespace
{
constexpr int kBenchColonies = 200;
constexpr int kBenchStations = 60;
// Also the number of stations, since each fleet is found through its home station.
constexpr int kBenchFleets = 100;
constexpr int kBenchAlienFleets = 20;
// The 300 planets take MIDs 40000 to 40299, and the 120 ships that the benchmark adds itself take
// 50000 to 50119.
constexpr MID kBenchFirstPlanet = 40000;
constexpr MID kBenchFirstShip = 50000;
// Milliseconds. Both targets are printed beside the medians and do not affect the exit status.
constexpr double kBenchAlertTarget = 0.3;
constexpr double kBenchObservatoryTarget = 3.0;

std::string BenchPlanetName(int i)
{
    return "Bench World " + std::to_string(i);
}
}

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is no number, so the count is raised to at least 1; the report
    // reads the first observatory time and needs one round.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    commandtest::CommandTestWorld game;
    game.world.Write("media/station/outpost.xml", "<station><name>Outpost</name><entrance_position>0 1 0"
                                                  "</entrance_position><room_set>test</room_set></station>");
    std::string descriptors = "<station_descriptors>";
    // Stations are founded for both factions, so each needs a descriptor. Its name is asked of the
    // faction rather than written out, so it matches the one the faction uses for new stations.
    // Both share the scene file written above.
    for (const char* faction : {"Ostravine", "Zid"})
        descriptors += "<station_descriptor><desc>" +
                       FactionSystem::Get()->GetFaction(GetEnum(EnumMap::Faction, faction))->GetNewStationDescriptor() +
                       "</desc><faction>" + faction +
                       "</faction><scene_file>outpost.xml</scene_file><ship_template>station</ship_template>"
                       "<character_scale>1</character_scale></station_descriptor>";
    StationFactory::Get()->LoadDescriptors(scenetest::Parse(descriptors + "</station_descriptors>"));
    ShipFactory::Get()->LoadXML(scenetest::Parse("<ships><ship><template>station</template><name>Station</name>"
                                                 "<mesh>ShipStation.mesh</mesh><is_station>true</is_station></ship>"
                                                 "</ships>"));

    // Planets for the colonies, then for the stations: Ostravine's 60 and
    // the rest Zid's, whose fleets are all out.
    const int stations = kBenchFleets;
    // Planets 0 to 199 are for colonies and 200 to 299 for stations, a split that the two loops
    // below repeat in their index arithmetic.
    for (int i = 0; i < kBenchColonies + stations; ++i)
        game.AddPlanet(kBenchFirstPlanet + MID(i), BenchPlanetName(i), "Velmora",
                       Ogre::Vector3(float(i) * 100000.0f, 0, -200000));
    ColonySystem* colonies = ColonySystem::Get();
    const Faction* ostravine = FactionSystem::Get()->GetFaction(Faction_Ostravine);
    // The troop counts run from 1 to 20 and repeat, so colonies 0 and 20 both hold one troop and
    // colony 19 holds twenty. This gives the alert strip weak and strong places to tell apart.
    for (int i = 0; i < kBenchColonies; ++i)
    {
        Colony* colony =
            colonies->CreateColony(UniverseSystem::Get()->GetMobile(kBenchFirstPlanet + MID(i)), Faction_Ostravine);
        if (!colony)
        {
            std::fprintf(stderr, "no colony on %s\n", BenchPlanetName(i).c_str());
            return 1;
        }
        // Colonies of every strength, one with the observatory.
        colony->GetReserves().AddUnits(MobileType_Person, "ostravine troop", 1 + i % 20);
        // One observatory among all colonies is enough for the commander's faction, and its
        // template name is taken from the faction.
        if (i == 0)
            colony->GetReserves().AddUnits(MobileType_Building, ostravine->GetBuildingTemplate(Building_Observatory),
                                           1);
    }
    // Shared by the lead ships and the alien portals, so the second loop goes on from the MIDs of
    // the first.
    MID nextShip = kBenchFirstShip;
    for (int i = 0; i < stations; ++i)
    {
        // Stations 0 to 59 are Ostravine's, which are the 60 the alert report names, and 60 to 99
        // are Zid's, which only add fleets to the observatory's list.
        const int faction = i < kBenchStations ? Faction_Ostravine : Faction_Zid;
        Ship* station = CommandSystem::Get()->CreateStationAtPlanet(
            UniverseSystem::Get()->GetMobile(kBenchFirstPlanet + MID(kBenchColonies + i)), faction);
        // The fleet is looked up by its home base, the new station. A station that was not founded
        // and one without a fleet both end in the same error below.
        Fleet* fleet = station ? FleetSystem::Get()->FindFleetByHomeBase(station->GetMID(), true) : nullptr;
        if (!fleet)
        {
            std::fprintf(stderr, "no station with a fleet at planet %d\n", kBenchColonies + i);
            return 1;
        }
        // Between 0 and 19 fighters stay at home, so stations 0, 20 and 40 of Ostravine have none
        // in reserve.
        fleet->GetReserves().AddUnits(MobileType_Ship, "fighter", i % 20);
        // Its lead ship out in Velmora, where the observatory sees it.
        Ship* lead = game.AddShip(nextShip++, "Velmora", Ogre::Vector3(float(i) * 500.0f, 3000, 0),
                                  faction == Faction_Zid ? "Zid" : "Ostravine");
        FleetSystem::Get()->BindToFleet(fleet, lead);
        fleet->SetLeadShip(lead->GetMID());
    }
    for (int i = 0; i < kBenchAlienFleets; ++i)
    {
        // The portals lie below the lead ships, at height -3000 against 3000, so the two rows do
        // not overlap. Each portal's MID is what its alien fleet is created from.
        Ship* portal = game.AddShip(nextShip++, "Velmora", Ogre::Vector3(float(i) * 500.0f, -3000, 0), "Alien");
        AlienInvasionSystem::Get()->CreateAlienFleet(portal->GetMID());
    }

    Person playerTemplate;
    playerTemplate.SetTemplate(true);
    // The player is copied from a person marked as a template, and the mark is then taken off the
    // copy. It is declared after the game world and is therefore destroyed before it.
    auto player = std::make_unique<Person>(playerTemplate);
    player->SetTemplate(false);
    player->SetFaction(Faction_Ostravine);
    player->GetRankData()->SetRank(8);
    // Makes this person the player, whose faction is that of the 200 colonies and 60 stations.
    IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);

    char cwd[4096];
    // The working directory is remembered across the making of the UI world and restored after it.
    // When it cannot be read, "." stands in and the later chdir changes nothing.
    const std::string folder = getcwd(cwd, sizeof cwd) ? cwd : ".";
    auto ui = std::make_unique<UITestWorld>(UITestWorld::kGameLayout);
    if (chdir(folder.c_str()) != 0)
        return 1;
    // Velmora is where the lead ships and portals are, and it has to be the current scene before
    // the screens are refreshed.
    SceneSystem::Get()->SetCurrentScene(UniverseSystem::Get()->GetStellar("Velmora", false));

    UIAlert* alert = UISystem::Get()->GetScreen<UIAlert>();
    UIObservatory* observatory = UISystem::Get()->GetScreen<UIObservatory>();
    // Taken after the setup, so only assertions raised while the screens are measured count
    // against the run.
    const int asserts = game.Asserts();
    std::vector<double> alertTimes;
    std::vector<double> observatoryTimes;
    for (int round = 0; round < rounds; ++round)
    {
        bench::Clock::time_point start = bench::Clock::now();
        alert->Refresh();
        alertTimes.push_back(bench::Seconds(start) * 1000.0);
        // The clock starts afresh, so the alert's refresh is not counted in the observatory's
        // time.
        start = bench::Clock::now();
        observatory->RebuildList();
        observatoryTimes.push_back(bench::Seconds(start) * 1000.0);
    }
    // What was measured did its work: the weakest places graded, every
    // observed fleet listed.
    const auto* list = dynamic_cast<CEGUI::ItemListBase*>(UISystem::FindWindow("Observatory/FleetList"));
    // A missing window, or one that is no item list, counts as zero lines and so fails the check
    // below.
    const size_t lines = list ? list->getItemCount() : 0;
    // Guards against a good time for work not done. The list must hold exactly 100 + 20 = 120
    // lines, so an omitted fleet and a line left over from an earlier rebuild both fail.
    if (!alert->IsActive() || !alert->GetRow(0)->isVisible() || !alert->GetRow(1)->isVisible() ||
        lines != size_t(kBenchFleets + kBenchAlienFleets) || game.Asserts() != asserts)
    {
        std::fprintf(stderr, "the screens did not do their work: alert %d, %zu lines, %d assertions\n",
                     alert->IsActive() ? 1 : 0, lines, game.Asserts() - asserts);
        return 1;
    }
    std::printf("CommandScreensBench: alert refresh over %d colonies and %d stations: %.3f ms (target %.1f)\n",
                kBenchColonies, kBenchStations, bench::Median(alertTimes), kBenchAlertTarget);
    // The first rebuild writes every line anew (its text measured, its icon
    // set); the later ones write the same lines again.
    std::printf("CommandScreensBench: observatory rebuild over %d fleets and %d alien fleets: %.3f ms (target %.0f); "
                "the first after the screen was made: %.3f ms (target %.0f)\n",
                kBenchFleets, kBenchAlienFleets, bench::Median(observatoryTimes), kBenchObservatoryTarget,
                observatoryTimes.front(), kBenchObservatoryTarget);
    // The scene is cleared first, then the UI goes, then the player's MIDs, all while the game
    // world and the player still exist.
    SceneSystem::Get()->SetCurrentScene(nullptr);
    ui.reset();
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
    return 0;
}
