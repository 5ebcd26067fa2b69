/*
 * Checks the registry that holds a game's objects and scenes, through its global UniverseSystem
 * instance. A test loads small pieces of XML, or builds objects directly, and then asks the
 * registry for objects by id, name or kind, for scenes by pattern, and for wormhole routes between
 * star systems; another group drives the background update of scenes. Misuse is expected to be
 * reported rather than to fail hard, so many tests take the assert count just before a call and
 * compare it straight after. Objects on a test's stack go before the world does, and those placed
 * in a scene by hand are taken out first.
 */
#include <gtest/gtest.h>

#include "support/ObjectWorld.h"
#include "support/SceneSupport.h"
#include "support/ShipWorld.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/Wormhole.h"
#include "world/Stellar.h"
#include "console/DiagnosticsSystem.h"
#include "story/StoryCamSystem.h"
#include "story/StorySystem.h"

#include <functional>

namespace
{
// Googletest builds a new fixture for each test, so ids such as 1100 can be used again from one
// test to the next.
class UniverseSystemTest : public ::testing::Test
{
protected:
    // As a member it outlives the objects declared in a test's body, so they are destroyed while
    // the world is still up.
    ObjectWorld world;
};

// Two objects claim id 1500. The later registration wins and is reported once, and the loser's
// destruction must leave the winner's entry alone.
TEST_F(UniverseSystemTest, ADuplicateMIDKeepsTheNewerObjectEvenWhenTheOlderGoes)
{
    struct Forced : Ship
    {
        // Writes the id straight into the field, so the explicit AddMobile below is what puts this
        // object forward under 1500.
        explicit Forced(MID mid) { m_MID = mid; }
    };
    // On the heap, so that it can be destroyed in the middle of the test while the newer object
    // lives on.
    auto* older = new Ship();
    older->LoadXML(ParseElement("<ship><MID>1500</MID></ship>"));
    Forced newer(1500);
    const int before = world.Asserts();
    UniverseSystem::Get()->AddMobile(&newer);
    EXPECT_EQ(world.Asserts(), before + 1);
    EXPECT_EQ(UniverseSystem::Get()->GetMobile(1500), &newer);
    // A removal that went by the id alone would erase the entry that now belongs to the newer
    // object.
    delete older;
    EXPECT_EQ(UniverseSystem::Get()->GetMobile(1500), &newer);
}

// Objects still registered when the registry goes are reported, each id
// after a blank.
TEST_F(UniverseSystemTest, ObjectsLeftAtShutdownAreReportedByTheirIds)
{
    struct Left : Mobile
    {
        explicit Left(MID mid) : Mobile(MobileType_Asteroid, false)
        {
            // The id has to be set before AddMobile, since that is the key the object is
            // registered under.
            m_MID = mid;
            UniverseSystem::Get()->AddMobile(this);
        }
        ~Left() override { m_MID = 0; }  // the registry is gone by then
    };
    Left first(1701);
    Left second(1702);
    const int before = world.Asserts();
    UniverseSystem::Destroy();
    // Puts a fresh registry in place, so that the fixture's world is not torn down without one.
    UniverseSystem::Create();
    // Two objects are left over but one report is expected, which lists both ids.
    EXPECT_EQ(world.Asserts(), before + 1);
    EXPECT_NE(world.LogText().find("Non-empty m_mapMobileUniversal, MIDs:  1701 1702\n"), std::string::npos);
}

// An id held by another kind gives null and a report, while an id nobody holds gives null in
// silence. The second count check covers both the silent miss and the successful look-up.
TEST_F(UniverseSystemTest, TypedLookupsCheckTheKind)
{
    Person person;
    person.LoadXML(ParseElement("<person><MID>1100</MID></person>"));
    const int before = world.Asserts();
    EXPECT_EQ(UniverseSystem::Get()->GetShip(1100), nullptr);
    EXPECT_EQ(world.Asserts(), before + 1);
    EXPECT_EQ(UniverseSystem::Get()->GetShip(4242), nullptr);
    EXPECT_EQ(UniverseSystem::Get()->GetPerson(1100), &person);
    EXPECT_EQ(world.Asserts(), before + 1);
}

// The named look-up finds the first registered object of the kind with that
// exact name, passing over objects made during play and troops; kinds
// without names to search are refused.
TEST_F(UniverseSystemTest, TheNamedLookUpSkipsSpawnedObjectsAndTroops)
{
    // The troop and the spawned person share the wanted name and come before the right one both in
    // id and in order of loading, so a search that did not pass over them would stop at 1101 or
    // 1102 instead of 1103.
    Person troop;
    troop.LoadXML(ParseElement("<person><MID>1101</MID><name>Sava</name>"
                               "<combat_data><is_troop>true</is_troop></combat_data></person>"));
    Person spawned;
    spawned.LoadXML(ParseElement("<person><MID>1102</MID><name>Sava</name><spawned>true</spawned></person>"));
    Person named;
    named.LoadXML(ParseElement("<person><MID>1103</MID><name>Sava</name></person>"));
    // Has the same name and a lower id than the three persons, so the search must also compare the
    // kind.
    Ship ship;
    ship.LoadXML(ParseElement("<ship><MID>1100</MID><name>Sava</name></ship>"));
    UniverseSystem* universe = UniverseSystem::Get();
    // Confirms that the XML really produced a troop and a spawned object; otherwise the look-ups
    // below would prove nothing about skipping them.
    ASSERT_TRUE(troop.IsTroop());
    ASSERT_TRUE(spawned.IsSpawned());
    EXPECT_EQ(universe->FindMobileByTypeAndName(MobileType_Person, "Sava"), &named);
    EXPECT_EQ(universe->FindMobileByTypeAndName(MobileType_Ship, "Sava"), &ship);
    EXPECT_EQ(universe->FindMobileByTypeAndName(MobileType_Person, "sava"), nullptr) << "the case counts";
    const int before = world.Asserts();
    EXPECT_EQ(universe->FindMobileByTypeAndName(MobileType_Asteroid, "Sava"), nullptr);
    EXPECT_EQ(world.Asserts(), before + 1);
}

// The active scene's look-ups by kind: a person, a ship, another kind, one of
// another scene, MID 0, and no current scene at all (reported).
TEST(UniverseActiveScene, TypedLookupsFindOnlyThatKindInTheCurrentScene)
{
    // This test needs ships and scenes made for it, so it builds a ShipWorld of its own and does
    // without the fixture.
    shiptest::ShipWorld world;
    Stellar* here = world.MakeScene<Stellar>("Here", true);
    Stellar* there = world.MakeScene<Stellar>("There", false);
    Ship* ship = world.MakeShip("zid scout", here);
    Ship* away = world.MakeShip("zid scout", there);
    Person person;
    person.LoadXML(ParseElement("<person><MID>1190</MID></person>"));
    PutInScene(*here, &person);
    ASSERT_TRUE(ship && away);
    UniverseSystem* universe = UniverseSystem::Get();
    const int before = world.Asserts();
    EXPECT_EQ(universe->GetPersonInActiveScene(person.GetMID()), &person);
    EXPECT_EQ(universe->GetShipInActiveScene(ship->GetMID()), ship);
    // These ids are registered, but to the wrong kind or in another scene. Unlike GetShip, which
    // reports a wrong kind, the active scene's look-ups just return null, as the unchanged count
    // below shows.
    EXPECT_EQ(universe->GetShipInActiveScene(person.GetMID()), nullptr);
    EXPECT_EQ(universe->GetPersonInActiveScene(ship->GetMID()), nullptr);
    EXPECT_EQ(universe->GetShipInActiveScene(away->GetMID()), nullptr);
    EXPECT_EQ(universe->GetPersonInActiveScene(0), nullptr);
    EXPECT_EQ(world.Asserts(), before);
    // The ship stays registered and in its scene, so the null and the report that follow come from
    // the missing current scene alone.
    SceneSystem::Get()->SetCurrentScene(nullptr);
    EXPECT_EQ(universe->GetShipInActiveScene(ship->GetMID()), nullptr);
    EXPECT_EQ(world.Asserts(), before + 1);
    // The person is destroyed at the end of the test, before the world, so the scene must not be
    // left holding it.
    TakeFromScene(*here, &person);
}

// Scene names match without regard to case and accept a wildcard, so "ash*" finds Ashkar, whereas
// the named look-up of objects is exact. The last argument chooses whether a miss is silent (true)
// or reported (false).
TEST_F(UniverseSystemTest, ScenesAreFoundByPatternAndQuietMissesStaySilent)
{
    world.LoadUniverse("<universe><stellar><name>Velmora</name></stellar><stellar><name>Ashkar</name></stellar>"
                       "<landscape><name>Velmora Prime</name></landscape></universe>");
    UniverseSystem* universe = UniverseSystem::Get();
    EXPECT_EQ(universe->GetStellar("ash*", false)->GetName(), "Ashkar");
    EXPECT_EQ(universe->GetScene(Scene::KindLandscape, "VELMORA PRIME", false)->GetName(), "Velmora Prime");
    const int before = world.Asserts();
    EXPECT_EQ(universe->GetStellar("Nowhere", true), nullptr);
    // A scene called Velmora does exist, so the null here is due to the kind, and the quiet flag
    // covers that too.
    EXPECT_EQ(universe->GetScene(9, "Velmora", true), nullptr);
    EXPECT_EQ(world.Asserts(), before);
    EXPECT_EQ(universe->GetStellar("Nowhere", false), nullptr);
    EXPECT_EQ(world.Asserts(), before + 1);
    ASSERT_EQ(universe->GetAllScenes().size(), 3u);
    EXPECT_EQ(universe->GetAllScenes()[2]->GetName(), "Velmora Prime");
}

// A station read from the universe file is accepted but reported, and it survives the removal of
// dynamic scenes, which reports it again. The checks ask for more asserts than before, not for an
// exact number.
TEST_F(UniverseSystemTest, AStationInTheUniverseFileIsReportedOnLoadAndAgainWhenBuiltStationsGo)
{
    int before = world.Asserts();
    world.LoadUniverse("<universe><station><name>Dock</name><entrance_position>0 1 0</entrance_position>"
                       "<room_set>Velmora</room_set><troop_spawn_location>0 1 0</troop_spawn_location>"
                       "<troop_spawn_radius>3</troop_spawn_radius></station></universe>");
    EXPECT_GT(world.Asserts(), before) << "every station is dynamic";
    ASSERT_NE(UniverseSystem::Get()->GetStation("Dock", false), nullptr) << "it is still read";
    // Taken afresh, since the reports from loading would otherwise satisfy the last check by
    // themselves.
    before = world.Asserts();
    UniverseSystem::Get()->RemoveDynamicScenes();
    EXPECT_NE(UniverseSystem::Get()->GetStation("Dock", false), nullptr) << "a fixed station stays";
    EXPECT_GT(world.Asserts(), before);
}

// A route lists the wormholes to enter, in order of travel, and leaves out those the traveller
// comes out of. From A to C that means entering 1001, coming out at 1002 in B, then entering 1003
// and coming out at 1004, so the route is 1001, 1003.
TEST_F(UniverseSystemTest, WormholeRoutesOverOneAndTwoHops)
{
    // A <-> B <-> C, and D on its own. The wormholes come with the game's
    // state, as a new game or a save brings a scene's objects.
    world.LoadUniverse("<universe><stellar><name>A</name></stellar><stellar><name>B</name></stellar>"
                       "<stellar><name>C</name></stellar><stellar><name>D</name></stellar></universe>");
    UniverseSystem* universe = UniverseSystem::Get();
    auto stellar = [universe](const char* name) { return universe->GetStellar(name, false); };
    const struct
    {
        const char* stellar;
        const char* state;
    } states[] = {
        {"A", "<stellar><wormhole><MID>1001</MID><linked_wormhole_MID>1002</linked_wormhole_MID></wormhole></stellar>"},
        {"B", "<stellar><wormhole><MID>1002</MID><linked_wormhole_MID>1001</linked_wormhole_MID></wormhole>"
              "<wormhole><MID>1003</MID><linked_wormhole_MID>1004</linked_wormhole_MID></wormhole></stellar>"},
        {"C", "<stellar><wormhole><MID>1004</MID><linked_wormhole_MID>1003</linked_wormhole_MID></wormhole></stellar>"},
    };
    // A's wormhole names 1002 before B has brought it in, so a link must hold even when its far
    // end is loaded later.
    for (const auto& s : states)
        stellar(s.stellar)->LoadState(ParseElement(s.state));
    const struct
    {
        const char* from;
        const char* to;
        bool found;
        // Empty both for a trip from A to itself and for the unreachable D; the returned flag is
        // what tells the two apart.
        std::vector<MID> route;
    } cases[] = {{"A", "B", true, {1001}},
                 {"A", "C", true, {1001, 1003}},
                 {"C", "A", true, {1004, 1002}},
                 {"A", "A", true, {}},
                 {"A", "D", false, {}}};
    for (const auto& c : cases)
    {
        // Starts with a stray id, so the comparison also proves that old contents are cleared, on
        // failure as well as on success.
        std::vector<MID> route = {99};
        EXPECT_EQ(universe->FindWormholeRoute(stellar(c.from), stellar(c.to), route), c.found) << c.from << c.to;
        EXPECT_EQ(route, c.route) << c.from << c.to;
    }
}

// A ship's route to a target: from the star system it is in, or, in a
// wormhole's tunnel, from where the tunnel comes out; refused (reported)
// when either is not in a star system.
TEST_F(UniverseSystemTest, RoutesToAnObjectStartWhereAShipInATunnelComesOut)
{
    world.LoadUniverse("<universe><stellar><name>A</name></stellar><stellar><name>B</name></stellar>"
                       "<stellar><name>Tunnel</name><stable_point>0 0 0</stable_point>"
                       "<stable_point>0 0 -5000</stable_point></stellar>"
                       "<landscape><name>Prime</name></landscape></universe>");
    UniverseSystem* universe = UniverseSystem::Get();
    universe->GetStellar("A", false)
        ->LoadState(
            ParseElement("<stellar><wormhole><MID>1001</MID><linked_wormhole_MID>1002</linked_wormhole_MID></wormhole>"
                         "<ship><MID>1010</MID></ship></stellar>"));
    universe->GetStellar("B", false)
        ->LoadState(
            ParseElement("<stellar><wormhole><MID>1002</MID><linked_wormhole_MID>1001</linked_wormhole_MID></wormhole>"
                         "<ship><MID>1020</MID></ship></stellar>"));
    universe->GetStellar("Tunnel", false)->LoadState(ParseElement("<stellar><ship><MID>1030</MID></ship></stellar>"));
    universe->GetLandscape("Prime", false)
        ->LoadState(ParseElement("<landscape><ship><MID>1040</MID></ship></landscape>"));
    Ship* inA = universe->GetShip(1010);
    Ship* inTunnel = universe->GetShip(1030);
    // Ship 1040 must exist, or its refusal further down would merely repeat the case of an unknown
    // target.
    ASSERT_TRUE(inA && inTunnel && universe->GetShip(1020) && universe->GetShip(1040));

    std::vector<MID> route = {99};
    EXPECT_TRUE(universe->FindWormholeRouteToMobile(route, inA, 1020));
    EXPECT_EQ(route, std::vector<MID>{1001});

    // Leaving A for B: the tunnel comes out in B, where the target is.
    inTunnel->SetWormholeExit(1001, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, "B");
    route = {99};
    EXPECT_TRUE(universe->FindWormholeRouteToMobile(route, inTunnel, 1020));
    EXPECT_TRUE(route.empty());
    // The same exit in B with the target back in A: the route starts from B and so enters 1002,
    // although the ship itself is still in the tunnel.
    EXPECT_TRUE(universe->FindWormholeRouteToMobile(route, inTunnel, 1010));
    EXPECT_EQ(route, std::vector<MID>{1002});

    const int before = world.Asserts();
    EXPECT_FALSE(universe->FindWormholeRouteToMobile(route, inA, 1040)) << "a target on a planet";
    EXPECT_FALSE(universe->FindWormholeRouteToMobile(route, inA, 4242)) << "an unknown target";
    EXPECT_FALSE(universe->FindWormholeRouteToMobile(route, nullptr, 1020));
    // The route still held 1002 from the last success, so a refusal has to empty it as well as
    // return false.
    EXPECT_TRUE(route.empty());
    EXPECT_EQ(world.Asserts(), before + 3);
}

// Ten scenes compete for eight updates a tick, and a person who records each step shows when its
// scene had a turn and how much time it was given.
TEST_F(UniverseSystemTest, AtMostEightBackgroundScenesAFrameWithTheTimeClamped)
{
    struct Recording : Person
    {
        // Replaces the person's own background update, so the steps are recorded exactly as the
        // scene hands them out.
        void UpdateInactive(float dt) override { steps.push_back(dt); }
        std::vector<float> steps;
    };
    std::string xml = "<universe>";
    for (int i = 0; i < 10; ++i)
        xml += "<stellar><name>S" + std::to_string(i) + "</name></stellar>";
    world.LoadUniverse(xml + "</universe>");
    UniverseSystem* universe = UniverseSystem::Get();
    Recording watcher;
    watcher.LoadXML(ParseElement("<person><MID>1200</MID></person>"));
    SceneSystem::Get()->EnterScene(&watcher, universe->GetStellar("S1", false), Ogre::Vector3::ZERO);
    // Puts the watcher's scene well over half a second behind, so that the limit on the step comes
    // into play.
    TimeSystem::Get()->SetGameTime(3.0f);

    // Without a player nothing runs in the background.
    universe->Tick(0.1f);
    EXPECT_TRUE(watcher.steps.empty());

    Person player;
    player.LoadXML(ParseElement("<person><MID>1100</MID></person>"));
    // Naming the player by id is enough to start the background updates; the player's person is
    // not placed in a scene.
    IntroSystem::Get()->SetPlayerMIDs(1100, 0);
    universe->Tick(0.1f);
    int updated = 0;
    // Counts the scenes stamped with the current game time. The value 3 is exact in a float, so
    // comparing for equality is sound.
    for (Stellar* stellar : universe->GetStellars())
        updated += stellar->GetTimeLastTick() == 3.0f;
    EXPECT_EQ(updated, 8);
    // The step is the time since the scene's own last update, at most 0.5 s.
    EXPECT_EQ(watcher.steps, std::vector<float>{0.5f});
    TimeSystem::Get()->SetGameTime(3.2f);
    // Ten calls for ten scenes make one full round, so the watcher gets exactly one more step
    // wherever the turn stood. Its scene last ran at 3.0 and the time is now 3.2, which gives 0.2,
    // below the limit; the tolerance allows for float rounding.
    for (int i = 0; i < 10; ++i)
        universe->UpdateNextScene();
    ASSERT_EQ(watcher.steps.size(), 2u);
    EXPECT_NEAR(watcher.steps[1], 0.2f, 1e-5f);

    // The galaxy stands still while the story holds the player elsewhere:
    // the Continuum, a story camera sequence waiting to begin, the making of
    // the player's person, the path to the final battle.
    const auto standsStill = [&](const char* what, const std::function<void(bool)>& hold) {
        // Each hold is switched on, tested and switched off again, so the next one is tested by
        // itself. Three ticks would give 24 turns among ten scenes, so without the hold the
        // watcher's scene would be sure to come up.
        hold(true);
        const size_t before = watcher.steps.size();
        for (int i = 0; i < 3; ++i)
            universe->Tick(0.1f);
        EXPECT_EQ(watcher.steps.size(), before) << what;
        hold(false);
    };
    standsStill("the Continuum", [](bool on) { StorySystem::Get()->SetContinuum(on); });
    standsStill("a queued camera sequence", [](bool on) {
        if (on)
            StoryCamSystem::Get()->QueueStoryCamSequence(3, 60.0f);
        else
            StoryCamSystem::Get()->ResetState();
    });
    standsStill("making the player", [](bool on) { IntroSystem::Get()->SetCreatingPlayer(on); });
    standsStill("the final battle", [](bool on) { WormholeSystem::Get()->SetPlayerOnPathToFinalBattle(on); });
    const size_t stood = watcher.steps.size();
    // Two ticks give 16 turns, more than a full round of ten, so the watcher must be reached. The
    // game time has not moved since 3.2, so a step is recorded even when no time has passed.
    universe->Tick(0.1f);
    universe->Tick(0.1f);
    EXPECT_GT(watcher.steps.size(), stood) << "and runs on once they are over";
    TakeFromScene(*watcher.GetOwnScene(), &watcher);
}

// Without a player the tick has no scenes to update, yet it must both start its timer and stop it
// again on that path.
TEST_F(UniverseSystemTest, TheUniverseTickIsTimedWhileTimersAreOn)
{
    world.LoadUniverse("<universe><stellar><name>Timed</name></stellar></universe>");
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    diagnostics->SetTimersOn(true);
    // Timed even when nothing runs in the background (no player yet).
    UniverseSystem::Get()->Tick(0.1f);
    // Asserted first because a timer that was never started would also count as not running.
    ASSERT_EQ(diagnostics->GetTimers().count("UniverseSys"), 1u);
    EXPECT_FALSE(diagnostics->IsTimerRunning("UniverseSys"));
    diagnostics->SetTimersOn(false);
}
}
