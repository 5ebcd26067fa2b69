// The fleets' share of a frame: 40 station fleets of 20 piloted ships each,
// launched at a target and gathering in their star system, through the fleet
// system's frame (travel, mission and recall steps, each on its own clock);
// and the combat step of 8 star systems away from the player with 250 ships
// each, of three factions in clusters, as every such star system's update
// runs it. The figures are medians of the rounds (the machine may be busy).
//
//   FleetBench [repeats]     (default 5)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "app/GameFleetWorld.h"
#include "app/GameFlightWorld.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "support/PilotWorld.h"

namespace
{
using bench::Clock;
using bench::Median;
using bench::Seconds;

constexpr int kFleets = 40;
constexpr int kFleetShips = 20;
constexpr int kBattleStellars = 8;
constexpr int kBattleShips = 250;
constexpr int kFrames = 600;
constexpr float kBenchDt = 1.0f / 60.0f;
constexpr double kFrameTargetMs = 0.1;
constexpr double kCombatTargetMs = 0.5;

std::string StellarXml(const std::string& name)
{
    return "<stellar><name>" + name +
           "</name><galaxy>Inner Reach</galaxy><skybox>Sky</skybox><allow_pirates>false</allow_pirates></stellar>";
}
}

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    shiptest::ShipWorld world;
    GameFlightWorld::Install();
    GameFleetWorld::Install();
    PersonFactory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("person.xml"), "people"));
    std::string universe = "<universe>" + StellarXml("Depot");
    for (int s = 0; s < kBattleStellars; ++s)
        universe += StellarXml("Front " + std::to_string(s));
    world.LoadUniverse(universe + "</universe>");
    Stellar* depot = UniverseSystem::Get()->GetStellar("Depot", false);
    if (!depot)
    {
        std::printf("no star system for the fleets\n");
        return 1;
    }
    FleetSystem* fleets = FleetSystem::Get();
    fleets->ResetState();
    Ship* target = world.MakeShip("zid scout", depot, Ogre::Vector3(0.0f, 0.0f, -900000.0f));
    for (int f = 0; f < kFleets; ++f)
    {
        Ship* home = world.MakeShip("station", depot, Ogre::Vector3(f * 30000.0f, 0.0f, 0.0f));
        Fleet* fleet = home ? fleets->CreateStationFleet(home) : nullptr;
        if (!fleet || !target)
        {
            std::printf("fleet %d has no station ship\n", f);
            return 1;
        }
        for (int i = 0; i < kFleetShips; ++i)
        {
            Ship* ship = world.MakeShip("scout", depot, Ogre::Vector3(f * 30000.0f + i * 100.0f, 2000.0f, 0.0f));
            if (!ship || !pilottest::PilotWorld::Seat(ship, "zid pilot"))
            {
                std::printf("ship %d of fleet %d has no pilot\n", i, f);
                return 1;
            }
            fleets->BindToFleet(fleet, ship);
        }
        fleets->ChooseLeadShip(fleet->GetId());
        fleets->BeginFleetMission(fleet, target, nullptr);
        fleet->SetLaunchTime(0.0f);
        fleet->SetProgressionStellar("Depot", 1.0e9f);
    }
    // Clusters of ten ships of one faction 3000 apart, factions in turn.
    const int factions[] = {Faction_Ostravine, Faction_Zid, Faction_DadeRuvizuz};
    std::vector<Stellar*> fronts;
    for (int s = 0; s < kBattleStellars; ++s)
    {
        Stellar* front = UniverseSystem::Get()->GetStellar("Front " + std::to_string(s), false);
        for (int i = 0; i < kBattleShips; ++i)
        {
            const int cluster = i / 10;
            Ship* ship = world.MakeShip("scout", front,
                                        Ogre::Vector3(cluster * 3000.0f, float(i % 10) * 200.0f, float(s) * 100.0f));
            if (!ship)
                return 1;
            ship->SetFaction(factions[cluster % 3]);
        }
        fronts.push_back(front);
    }

    std::vector<double> frameMs;
    std::vector<double> combatMs;
    double worstFrameMs = 0.0;
    for (int round = 0; round < repeats; ++round)
    {
        const auto begin = Clock::now();
        for (int frame = 0; frame < kFrames; ++frame)
        {
            TimeSystem::Get()->AddGameTime(kBenchDt);
            const auto one = Clock::now();
            fleets->Update();
            worstFrameMs = std::max(worstFrameMs, Seconds(one) * 1000.0);
        }
        frameMs.push_back(Seconds(begin) * 1000.0 / kFrames);
        const auto fight = Clock::now();
        for (Stellar* front : fronts)
            fleets->UpdateSpaceCombat(front);
        combatMs.push_back(Seconds(fight) * 1000.0);
    }
    int onMission = 0;
    for (const auto& entry : fleets->GetFleets())
        onMission += entry.second->GetActivity() == FleetActivity_DestroyStation;
    std::printf("fleets: %d of %d ships each, %d still on their mission\n", kFleets, kFleetShips, onMission);
    std::printf("FleetSystem::Update: %.4f ms a frame, worst frame %.3f ms   (median of %d rounds of %d frames; "
                "target %.1f ms)\n",
                Median(frameMs), worstFrameMs, repeats, kFrames, kFrameTargetMs);
    std::printf("UpdateSpaceCombat of %d star systems of %d ships: %.3f ms   (median of %d; target %.1f ms)\n",
                kBattleStellars, kBattleShips, Median(combatMs), repeats, kCombatTargetMs);
    return onMission == kFleets ? 0 : 1;
}
