// The fleets' share of a frame: 40 station fleets of 20 piloted ships each,
// launched at a target and gathering in their star system, through the fleet
// system's frame (travel, mission and recall steps, each on its own clock);
// and the combat step of 8 star systems away from the player with 250 ships
// each, of three factions in clusters, as every such star system's update
// runs it; and the frame on which the fleet system looks at 60 battles going
// on in star systems of 250 ships (every 1.134 s). The figures are medians of
// the rounds (the machine may be busy).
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
#include "support/RenderTestFiles.h"
#include "support/TestSupport.h"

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
constexpr double kRecordsTargetMs = 1.0;
// The battles: ten star systems of 250 ships in clusters 32000 apart, six
// battles in each, every one with ships of both sides in its box.
constexpr int kRecordStellars = 10;
constexpr int kBattlesPerStellar = 6;
constexpr float kBattleClusterGap = 32000.0f;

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
    for (int s = 0; s < kRecordStellars; ++s)
        universe += StellarXml("Field " + std::to_string(s));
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
    // Clusters of ten ships of one faction that far apart, factions in turn.
    const int factions[] = {Faction_Ostravine, Faction_Zid, Faction_DadeRuvizuz};
    auto fillStellar = [&](Stellar* stellar, float gap, float depth, std::vector<Ship*>& ships) {
        for (int i = 0; i < kBattleShips; ++i)
        {
            const int cluster = i / 10;
            Ship* ship = world.MakeShip("scout", stellar, Ogre::Vector3(cluster * gap, float(i % 10) * 200.0f, depth));
            if (!ship)
                return false;
            ship->SetFaction(factions[cluster % 3]);
            ships.push_back(ship);
        }
        return true;
    };
    std::vector<Stellar*> fronts;
    for (int s = 0; s < kBattleStellars; ++s)
    {
        Stellar* front = UniverseSystem::Get()->GetStellar("Front " + std::to_string(s), false);
        std::vector<Ship*> ships;
        if (!fillStellar(front, 3000.0f, float(s) * 100.0f, ships))
            return 1;
        fronts.push_back(front);
    }
    std::vector<std::vector<Ship*>> fields(kRecordStellars);
    for (int s = 0; s < kRecordStellars; ++s)
        if (!fillStellar(UniverseSystem::Get()->GetStellar("Field " + std::to_string(s), false), kBattleClusterGap,
                         0.0f, fields[s]))
            return 1;
    // The engine reads the ships' hulls (the generated meshes) for the
    // battles. It starts once the star systems are filled: their ships
    // stand in no scene graph, as in star systems away from the player.
    HeadlessRoot root(true);
    TempDir scripts;
    AddGeneratedModels(scripts, {"generated_models.material"}, Ogre::RGN_DEFAULT);
    // Each battle begins with a loss of one cluster to the next, and goes on.
    const MID someHome = fleets->GetFleets().begin()->second->GetHomeBase();
    for (const std::vector<Ship*>& ships : fields)
        for (int b = 0; b < kBattlesPerStellar; ++b)
        {
            Ship* victim = ships[static_cast<size_t>(b) * 40];
            const Ship* killer = ships[static_cast<size_t>(b) * 40 + 10];
            victim->SetHomeBaseMID(someHome);
            // Losses of one instant would all count for the first battle.
            TimeSystem::Get()->AddGameTime(0.01f);
            fleets->RecordSpaceBattleKill(victim, killer->GetMID(), killer->GetFaction());
        }
    const size_t battles = fleets->GetSpaceBattleRecords().size();

    std::vector<double> frameMs;
    std::vector<double> combatMs;
    std::vector<double> recordsMs;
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
        // The next frame is one on which the battles are looked at.
        TimeSystem::Get()->AddGameTime(1.2f);
        const auto records = Clock::now();
        fleets->Update();
        recordsMs.push_back(Seconds(records) * 1000.0);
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
    std::printf("FleetSystem::Update with %zu battles going on in star systems of %d ships: %.3f ms   (median of %d "
                "records frames; target %.1f ms)\n",
                battles, kBattleShips, Median(recordsMs), repeats, kRecordsTargetMs);
    const size_t stillOn = fleets->GetSpaceBattleRecords().size();
    if (stillOn != battles)
        std::printf("%zu of the battles ended\n", battles - stillOn);
    return onMission == kFleets && battles == size_t(kRecordStellars * kBattlesPerStellar) && stillOn == battles ? 0
                                                                                                                 : 1;
}
