// Battles decided away from the player: 100 ships against 100 in a star
// system nobody watches, resolved, the losses booked and the lost ships
// deleted in one call of the battle simulation; and a troop force of 2,000
// points landed on a colony of as many, 600 reserve units in all,
// fought out in one call. One seed gives one outcome: every round starts
// from the same seed and must end the same way. The figures are the medians
// of the rounds (the machine may be busy).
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
#include "fleets/BattleWorld.h"
#include "fleets/StellarCombatBounds.h"
#include "objects/PersonFactory.h"
#include "objects/Planet.h"
#include "strategy/Colony.h"
#include "strategy/ColonySystem.h"
#include "strategy/ReserveUnit.h"
#include "support/ShipWorld.h"
#include "travel/DropShipSystem.h"
#include "travel/TroopInvasionForce.h"
#include "world/SceneSystem.h"
#include "world/UniverseSystem.h"

namespace
{
using bench::Clock;
using bench::Median;
using bench::Seconds;

constexpr int kSideShips = 100;
constexpr double kSpaceTargetMs = 16.0;
constexpr unsigned kBattleSeed = 42;
constexpr double kPlanetTargetMs = 2.0;
constexpr MID kBenchPlanet = 950;

XmlElement BenchElement(const std::string& text)
{
    xmlp::ParseError error;
    return xmlp::ParseDocument(text, error);
}

// The units of a side and their points: a mech 25, a flier 6, a turret 4, a
// troop its rank.
struct BenchUnits
{
    int type;
    const char* templateName;
    int number;
};
// The attackers: 72 mechs and 200 troops of the lowest rank, 2,000 points.
// The colony: 100 fliers, 200 turrets, 24 mechs and 4 troops, 2,004 points.
const BenchUnits kBenchAttackers[] = {{MobileType_Person, "clanker", 72}, {MobileType_Person, "trooper", 200}};
const BenchUnits kBenchDefenders[] = {{MobileType_Flier, "hawk", 100},
                                      {MobileType_Turret, "gun", 200},
                                      {MobileType_Person, "clanker", 24},
                                      {MobileType_Person, "trooper", 4}};

// The points of a reserve as the battle counts them (on a copy of the
// side's counter).
int BenchPoints(const ReserveData& reserve, int faction, int counter)
{
    int points = 0;
    for (const ReserveUnit& unit : reserve.GetUnits())
        for (int i = 0; i < unit.m_number; ++i)
            points += BattleWorld::Get()->GetReserveUnitStrength(unit.m_type, unit.m_template, faction, counter);
    return points;
}

// One planet battle on a fresh colony and force; its time in ms, and what
// is left of both sides as the outcome.
bool PlanetBattleRound(double& ms, std::string& outcome, int& attack, int& defence)
{
    DropShipSystem* drops = DropShipSystem::Get();
    drops->ResetState();
    Colony* colony = ColonySystem::Get()->CreateColony(UniverseSystem::Get()->GetMobile(kBenchPlanet), Faction_Zid);
    TroopInvasionForce* force = drops->GetTroopInvasionForce(drops->CreateTroopInvasionForce(900, Faction_Ostravine));
    if (!colony || !force)
        return false;
    force->SetTarget(kBenchPlanet, Faction_Zid);
    force->SetDisembarkTime(GameNow());
    for (const BenchUnits& units : kBenchAttackers)
        force->GetReserves().AddUnits(units.type, units.templateName, units.number);
    for (const BenchUnits& units : kBenchDefenders)
        colony->GetReserves().AddUnits(units.type, units.templateName, units.number);
    attack = BenchPoints(force->GetReserves(), Faction_Ostravine, force->PseudoRandomCounter());
    defence = BenchPoints(colony->GetReserves(), Faction_Zid, colony->PseudoRandomCounter());
    MathUtil::SeedRandom(kBattleSeed);
    const auto begin = Clock::now();
    BattleSimSystem::Get()->SimulatePlanetBattle(force);
    ms = Seconds(begin) * 1000.0;
    Colony* left = ColonySystem::Get()->GetColonyOnPlanet(kBenchPlanet);
    outcome = "attackers " + std::to_string(force->GetReserves().CountOfType(MobileType_Person)) + " left, colony " +
              (left ? std::to_string(left->GetReserves().CountOfType(MobileType_Flier)) + " fliers " +
                          std::to_string(left->GetReserves().CountOfType(MobileType_Turret)) + " turrets " +
                          std::to_string(left->GetReserves().CountOfType(MobileType_Person)) + " people"
                    : std::string("fallen"));
    if (left)
        ColonySystem::Get()->RemoveColony(left);
    drops->ResetState();
    return true;
}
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

    // The planet battle: Velmora Station's troops on the Zid colony of Hold
    // Prime, whose surface nobody walks on.
    world.LoadUniverse("<universe><stellar><name>Hold</name><galaxy>Inner Reach</galaxy></stellar>"
                       "<landscape><name>Hold Prime</name></landscape></universe>");
    auto* planet = new Planet();
    planet->LoadXML(BenchElement("<planet><MID>950</MID><name>Hold Prime</name><planet_type>rocky</planet_type>"
                                 "<planet_size_type>small planet</planet_size_type><space_material>none"
                                 "</space_material><galaxy_view_material>none</galaxy_view_material></planet>"));
    SceneSystem::Get()->EnterScene(planet, UniverseSystem::Get()->GetStellar("Hold", false), Ogre::Vector3::ZERO);
    PersonFactory::Get()->LoadXML(
        BenchElement("<people><person><template>clanker</template><name>Clanker</name><mesh>Person.mesh</mesh>"
                     "<combat_data><is_mech>true</is_mech></combat_data></person><person><template>trooper</template>"
                     "<name>Trooper</name><mesh>Person.mesh</mesh><combat_data><is_troop>true</is_troop>"
                     "</combat_data></person></people>"));
    int attackPoints = 0;
    int defencePoints = 0;
    std::vector<double> planetMs;
    std::vector<std::string> outcomes;
    for (int round = 0; round < repeats; ++round)
    {
        double ms = 0.0;
        std::string outcome;
        if (!PlanetBattleRound(ms, outcome, attackPoints, defencePoints))
        {
            std::printf("no colony or troop force for the planet battle\n");
            return 1;
        }
        planetMs.push_back(ms);
        outcomes.push_back(outcome);
    }
    const bool onePlanetOutcome =
        std::all_of(outcomes.begin(), outcomes.end(), [&](const std::string& o) { return o == outcomes[0]; });
    int units = 0;
    for (const BenchUnits& side : kBenchAttackers)
        units += side.number;
    for (const BenchUnits& side : kBenchDefenders)
        units += side.number;
    std::printf("SimulatePlanetBattle of %d against %d points, %d reserve units: %.3f ms   (median of %d; target "
                "%.0f ms); outcome %s, %s every round\n",
                attackPoints, defencePoints, units, Median(planetMs), repeats, kPlanetTargetMs, outcomes[0].c_str(),
                onePlanetOutcome ? "the same" : "NOT the same");
    return oneOutcome && onePlanetOutcome && Median(spaceMs) < kSpaceTargetMs && Median(planetMs) < kPlanetTargetMs ? 0
                                                                                                                    : 1;
}
