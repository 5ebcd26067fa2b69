// Tactics benchmark (no rendering). Two fights:
// - 50 Ostravine troopers against 50 Zid marines on a flat landscape of
//   512 x 512 with their Bullet controllers, the game's tactic kinds and
//   tasks (cover, pursuit, fire, strafing);
// - 20 Ostravine fighters against 20 pirate fighters in a star system, their
//   pilots flying the game's fighter tactic.
// The figure is every TacticSystem::Update call of a frame together (the
// persons' actions, the ships' update and the physics run outside it), over
// 600 frames at 60 Hz; median and 95th percentile. Target: under 4 ms a frame.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BenchTiming.h"
#include "ai/PathSystem.h"
#include "ai/TacticData.h"
#include "ai/TacticDirectory.h"
#include "ai/TacticSystem.h"
#include "ai/TaskDirectory.h"
#include "core/MathUtil.h"
#include "core/TimeSystem.h"
#include "items/ItemFactory.h"
#include "objects/ActionDirectory.h"
#include "objects/ActionSystem.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "physics/PhysicsSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "support/LandscapeTestTerrain.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"
#include "support/PersonWorld.h"
#include "support/PilotWorld.h"
#include "support/TacticGround.h"
#include "world/Landscape.h"

namespace
{
// 600 steps of 1/60 s make 10 seconds of game time for each fight.
constexpr int kFrames = 600;
constexpr float kBenchDt = 1.0f / 60.0f;
constexpr double kTargetMs = 4.0;

// Both figures are in milliseconds. A fight whose setup fails answers the zero defaults, which
// would pass the time target, so main checks the fights' counts as well.
struct Figures
{
    double median = 0.0;
    double p95 = 0.0;
};

// Takes frame times in seconds. The vector comes by value, so the sort leaves the caller's order
// alone. It must hold at least one frame, since the percentile is read by index without a check.
Figures Summarise(std::vector<double> frames)
{
    Figures figures;
    figures.median = bench::Median(frames) * 1000.0;
    std::sort(frames.begin(), frames.end());
    // Integer arithmetic picks the index: 600 frames give 600 * 95 / 100 = 570, counted from zero
    // in ascending order, which leaves 29 frames above it.
    figures.p95 = frames[frames.size() * 95 / 100] * 1000.0;
    return figures;
}

// 50 against 50 on foot; answers the kills too.
Figures GroundFight(int& dead)
{
    PersonTestWorld world{Scene::KindLandscape, -50.0f};
    // The callback ignores its two arguments and answers the same sample everywhere, which is what
    // makes the landscape flat.
    LandscapeTestTerrain terrain{
        world.GetSceneManager(), *world.GetScene().AsLandscape(), 129, 512.0f, 100.0f, [](int, int) {
            return landscapetest::kFlatSample;
        }};
    Landscape* landscape = world.GetScene().AsLandscape();
    landscape->SetActive(true);
    landscape->BuildPathMap();
    PathSystem::Get()->OnLandscapeActivated(landscape);
    world.AddGround(landscapetest::kFlatHeight, 600.0f);
    const std::string troops[] = {"TakeCoverAndAttack", "PursueAndAttack", "StandAndFire", "StrafeAndFire", "UseStim"};
    const std::vector<std::string> kinds(std::begin(troops), std::end(troops));
    ActionDirectory::Get()->LoadXML(XML::OpenDocument(tactictest::Spreadsheet("action.xml"), "action_maps"));
    FactionSystem::Get()->LoadXML(XML::OpenDocument(tactictest::Spreadsheet("faction.xml"), "factions"));
    ItemFactory::Get()->LoadXML(XML::OpenDocument(tactictest::Spreadsheet("item.xml"), "items"));
    PersonFactory::Get()->LoadXML(ParseElement(
        PersonWorld::WithRequiredMovement("<people>" + tactictest::FighterTemplate("trooper", "Ostravine", kinds) +
                                          tactictest::FighterTemplate("marine", "Zid", kinds) + "</people>")));
    TacticDirectory::Get()->LoadXML(XML::OpenDocument(tactictest::Spreadsheet("tactic.xml"), "tactic"));
    TaskDirectory::Get()->RegisterTasks();
    // Game time of 100 against an activation time of 0 makes the landscape 100 seconds old when
    // the fight is set up.
    TimeSystem::Get()->SetGameTime(100.0f);
    landscape->SetTimeActivated(0.0f);

    std::vector<Person*> fighters;
    for (int side = 0; side < 2; ++side)
    {
        const Person* tmpl = PersonFactory::Get()->FindTemplate(side == 0 ? "trooper" : "marine");
        if (!tmpl)
            return {};
        for (int i = 0; i < 50; ++i)
        {
            // Each side stands in 10 rows of 5. Trooper 7 has i % 5 = 2 and i / 5 = 1, so x = 150
            // + 12 = 162 and z = 130. The marines stand 90 further along x, which leaves 66
            // between the nearest columns (174 and 240).
            const Ogre::Vector3 at(150.0f + float(side) * 90.0f + float(i % 5) * 6.0f,
                                   landscapetest::kFlatHeight + 1.5f, 100.0f + float(i / 5) * 30.0f);
            fighters.push_back(world.AddPerson(*tmpl, at));
        }
    }
    std::vector<double> frames;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        // Game time moves on before the clock starts, so the tactics see the new time and the step
        // itself is not measured.
        TimeSystem::Get()->AddGameTime(kBenchDt);
        const auto begin = bench::Clock::now();
        for (Person* person : fighters)
            TacticSystem::Get()->Update(person, kBenchDt);
        // The time is taken before push_back runs, so growing the vector does not count towards
        // the frame.
        frames.push_back(bench::Seconds(begin));
        for (Person* person : fighters)
            ActionSystem::Get()->Update(person, kBenchDt);
        PhysicsSystem::Get()->Tick(kBenchDt);
    }
    dead = 0;
    int fighting = 0;
    for (Person* person : fighters)
        fighting += person->GetTacticData()->HasCurrentTactic();
    dead = fighting;
    // Pairs with OnLandscapeActivated above, and has to come before the return, when world is
    // destroyed.
    PathSystem::Get()->OnLandscapeDeactivated();
    return Summarise(frames);
}

// 20 against 20 in space; answers the pilots with a target.
Figures SpaceFight(int& targeting)
{
    pilottest::PilotWorld world;
    TacticDirectory::Get()->LoadXML(XML::OpenDocument(tactictest::Spreadsheet("tactic.xml"), "tactic"));
    TaskDirectory::Get()->RegisterTasks();
    world.GetStellar()->SetTimeActivated(0.0f);
    std::vector<Ship*> ships;
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 20; ++i)
        {
            // Each side is a grid of 5 by 4 in x and y: ship 7 sits at x = 600, y = 200. The sides
            // are 2500 apart in z, and the half turn about y points the second the opposite way to
            // the first.
            const Ogre::Vector3 at(float(i % 5) * 300.0f, float(i / 5) * 200.0f, side == 0 ? 0.0f : -2500.0f);
            Ship* ship =
                world.FlownShip("fighter", at, Ogre::Quaternion(Ogre::Degree(side * 180.0f), Ogre::Vector3::UNIT_Y),
                                side == 0 ? "ostravine pilot" : "pirate pilot");
            if (!ship)
                return {};
            ship->SetFaction(side == 0 ? Faction_Ostravine : Faction_Pirate);
            // Cleared for each pilot before the first frame, so that the measured Update calls
            // start with tactics enabled.
            pilottest::PilotWorld::PilotOf(ship)->GetTacticData()->m_tacticsDisabled = false;
            ships.push_back(ship);
        }
    std::vector<double> frames;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        TimeSystem::Get()->AddGameTime(kBenchDt);
        const auto begin = bench::Clock::now();
        for (Ship* ship : ships)
            TacticSystem::Get()->Update(pilottest::PilotWorld::PilotOf(ship), kBenchDt);
        frames.push_back(bench::Seconds(begin));
        for (Ship* ship : ships)
            ship->Update(kBenchDt);
        PhysicsSystem::Get()->Tick(kBenchDt);
    }
    // Counted once, after the last frame: a pilot that had a target earlier and lost it does not
    // count.
    targeting = 0;
    for (Ship* ship : ships)
        targeting += pilottest::PilotWorld::DataOf(ship).GetTargetQuery().HasTarget();
    return Summarise(frames);
}
}

int main()
{
    // One fixed seed ahead of both fights gives MathUtil's random numbers the same start on every
    // run.
    MathUtil::SeedRandom(51);
    int fighting = 0, targeting = 0;
    const Figures ground = GroundFight(fighting);
    const Figures space = SpaceFight(targeting);
    std::printf("tactics of 50 against 50 troops: median %.3f ms, 95th percentile %.3f ms a frame (%d with a tactic)\n",
                ground.median, ground.p95, fighting);
    std::printf("tactics of 20 against 20 pilots: median %.3f ms, 95th percentile %.3f ms a frame (%d with a target)\n",
                space.median, space.p95, targeting);
    std::printf("target %.1f ms a frame\n", kTargetMs);
    // One person with a tactic and one pilot with a target are enough here. The check keeps a run
    // in which nobody fought from passing on its very low times.
    const bool ran = fighting > 0 && targeting > 0;
    return ran && ground.p95 < kTargetMs && space.p95 < kTargetMs ? 0 : 1;
}
