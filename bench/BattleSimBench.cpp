// A battle decided away from the player: 100 ships against 100 in a star
// system nobody watches, resolved, the losses booked and the lost ships
// deleted in one call of the battle simulation. One seed gives one outcome:
// every round starts from the same seed and must end the same way. The
// figure is the median of the rounds (the machine may be busy).
//
//   BattleSimBench [repeats]     (default 5)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "app/GameBattleWorld.h"
#include "core/MathUtil.h"
#include "fleets/BattleSimSystem.h"
#include "fleets/StellarCombatBounds.h"
#include "support/ShipWorld.h"

namespace
{
using bench::Clock;
using bench::Median;
using bench::Seconds;

constexpr int kSideShips = 100;
constexpr double kSpaceTargetMs = 16.0;
constexpr unsigned kBattleSeed = 42;
}

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    shiptest::ShipWorld world;
    GameBattleWorld::Install();
    std::vector<double> spaceMs;
    std::vector<int> survivors;
    for (int round = 0; round < repeats; ++round)
    {
        const std::string name = "Front " + std::to_string(round);
        world.LoadUniverse("<universe><stellar><name>" + name +
                           "</name><galaxy>Inner Reach</galaxy><allow_pirates>false</allow_pirates></stellar>"
                           "</universe>");
        Stellar* front = UniverseSystem::Get()->GetStellar(name, false);
        if (!front)
        {
            std::printf("no star system for the battle\n");
            return 1;
        }
        StellarCombatBounds ours(Faction_Ostravine);
        StellarCombatBounds theirs(Faction_Zid);
        for (int i = 0; i < 2 * kSideShips; ++i)
        {
            const bool first = i < kSideShips;
            Ship* ship = world.MakeShip(first ? "scout" : "zid scout", front,
                                        Ogre::Vector3(float(i % kSideShips) * 100.0f, 0.0f, first ? 0.0f : 3000.0f));
            if (!ship)
                return 1;
            ship->SetFaction(first ? Faction_Ostravine : Faction_Zid);
            ship->SetUpgradeLevel(1 + i % 5);
            (first ? ours : theirs).AddShip(ship);
        }
        TimeSystem::Get()->SetGameTime(1000.0f);
        MathUtil::SeedRandom(kBattleSeed);
        const auto begin = Clock::now();
        const bool decided = BattleSimSystem::Get()->SimulateSpaceBattle(front, 900.0f, &ours, &theirs);
        spaceMs.push_back(Seconds(begin) * 1000.0);
        if (!decided || (!ours.GetShips().empty() && !theirs.GetShips().empty()))
        {
            std::printf("the battle was not decided\n");
            return 1;
        }
        survivors.push_back(static_cast<int>(ours.GetShips().size()) - static_cast<int>(theirs.GetShips().size()));
    }
    const bool oneOutcome = std::all_of(survivors.begin(), survivors.end(), [&](int s) { return s == survivors[0]; });
    std::printf("SimulateSpaceBattle of %d against %d ships: %.3f ms   (median of %d; target %.0f ms); outcome "
                "%+d ships, %s every round\n",
                kSideShips, kSideShips, Median(spaceMs), repeats, kSpaceTargetMs, survivors[0],
                oneOutcome ? "the same" : "NOT the same");
    return oneOutcome && Median(spaceMs) < kSpaceTargetMs ? 0 : 1;
}
