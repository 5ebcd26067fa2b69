// Fliers over the terrain of a landscape on Ogre, Bullet and the loopback
// sound device: the turn towards the shared waypoint (45 degrees a second at
// 10 degrees off, 90 from 20 on), the whole flight moving on when one flier
// reaches the waypoint, the route over the hottest hostile troops or random
// points, keeping clear of each other, strafing, the 0.3 s turn away after a
// bump, the lift above the ground, the fly-by sound and the colony's list.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "combat/Bullet.h"
#include "combat/BulletSystem.h"
#include "core/MathUtil.h"
#include "objects/Building.h"
#include "objects/CustomScript.h"
#include "objects/BuildingFactory.h"
#include "objects/Flier.h"
#include "objects/FlierFactory.h"
#include "render/CameraSystem.h"
#include "sound/SoundTestWorld.h"
#include "strategy/ColonySystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"
#include "world/SceneCameraWorld.h"

namespace
{
// Passed to physics ticks and straight to Update where a test sets the clock by hand. Frame steps
// by the same sixtieth but also advances the game time, so an Update given this value alone leaves
// the clock where it was.
constexpr float kFlierDt = 1.0f / 60.0f;

// The name "bolt" has to match the bullet_desc of the flier template below, which finds its bullet
// by that name.
const char* const kBullets = R"(<bullets>
  <bullet><name>bolt</name><head_material>BaseWhiteNoLighting</head_material>
    <trail_material>BaseWhiteNoLighting</trail_material><trail_length>1</trail_length>
    <trail_initial_length>1</trail_initial_length></bullet>
</bullets>)";

// The one flier template of these tests; Launch instantiates it by the name "bat", and the colony
// tests keep the same name in their reserve.
const char* const kFliers =
    "<fliers><flier><template>bat</template><name>Bat</name><mesh>ShipFighter.mesh</mesh>"
    "<weapon_stats><fire_type>Bullet</fire_type><damage>5</damage><damage_type>Impact</damage_type>"
    "<bullet_desc>bolt</bullet_desc><speed>300</speed><range>400</range><fire_delay>0.2</fire_delay>"
    "<degrees_inaccuracy>0</degrees_inaccuracy></weapon_stats></flier></fliers>";

// The hut carries no script and serves as a plain obstacle for routes and strafing. Only the air
// base has a custom script, the one that sends up reserve fliers.
const char* const kBuildings = "<buildings><building><template>hut</template><name>Hut</name>"
                               "<mesh>Beacon.mesh</mesh><physics_mesh>Beacon.mesh</physics_mesh>"
                               "<building_type>Barracks</building_type></building>"
                               "<building><template>air base</template><name>Air Base</name>"
                               "<mesh>Beacon.mesh</mesh><physics_mesh>Beacon.mesh</physics_mesh>"
                               "<building_type>AirSupport</building_type>"
                               "<custom_script>AirSupportBuilding</custom_script></building></buildings>";

class FlierWorld : public ::testing::Test
{
protected:
    // Loads the factions and templates before any test instantiates from them, then fixes the
    // clock and the random seed so that each test starts from the same state.
    FlierWorld()
    {
        FactionSystem::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
        FlierFactory::Get()->LoadXML(ParseElement(kFliers));
        BuildingFactory::Get()->LoadXML(ParseElement(kBuildings));
        // The bullet descriptions are read through a path, so the text goes to a temporary file
        // first, and the path has to be set before Init.
        BulletSystem::Get()->m_descriptionPath = m_files.Write("bullet.xml", kBullets);
        BulletSystem::Get()->Init();
        world.GetScene().SetActive(true);
        TimeSystem::Get()->SetGameTime(20.0f);
        MathUtil::SeedRandom(5);
        // The waypoints are static and outlive a single fixture. A pair left by an earlier test
        // would keep the first flier here from planning its own.
        Flier::ResetSharedWaypoints();
    }

    // Runs before the members are destroyed, so world and its scene still exist while bullets,
    // fliers and buildings leave them. Everything still listed in m_fliers is deleted here; a test
    // that deletes a flier itself has to take it off the list first, or it would be deleted twice.
    ~FlierWorld() override
    {
        BulletSystem::Get()->DestroyAllBullets();
        for (Flier* flier : m_fliers)
            Remove(flier);
        for (Building* building : m_buildings)
        {
            building->RemoveFromScene();
            TakeFromScene(world.GetScene(), building);
            delete building;
        }
        Flier::ResetSharedWaypoints();
    }

    // Leaves m_fliers alone, which lets the destructor call it while walking that list. Other
    // callers drop the entry themselves, mostly with pop_back right after the launch.
    void Remove(Flier* flier)
    {
        flier->RemoveFromScene();
        TakeFromScene(world.GetScene(), flier);
        delete flier;
    }

    // The person stays in the scene after the helper returns, so the pirate that PlanRouteOver
    // puts down is still there for the rest of the test.
    Person* Walker(int faction, const Ogre::Vector3& at)
    {
        Person* person = world.AddPerson(*m_walker, at);
        person->SetFaction(faction);
        return person;
    }

    // The building belongs to Ostravine like the launched fliers, so a building that keeps a route
    // or a strafing run away is one of their own side. The position is stored before the building
    // enters the scene, and the destructor deletes it through m_buildings.
    Building* AddBuilding(const Ogre::Vector3& at, const char* templateName = "hut")
    {
        Building* building = BuildingFactory::Get()->Instantiate(templateName);
        building->SetFaction(Faction_Ostravine);
        building->SetStoredPosition(at);
        PutInScene(world.GetScene(), building);
        building->AddToScene(&world.GetScene());
        m_buildings.push_back(building);
        return building;
    }

    // Bullets the flier has fired.
    static std::vector<Bullet*> ShotsOf(const Flier* flier)
    {
        // Bullets name their shooter by MID and not by pointer, so one flier's shots can be told
        // apart while several fliers share the bullet system.
        std::vector<Bullet*> shots;
        for (Bullet* bullet : BulletSystem::Get()->GetBullets())
            if (bullet->m_shooterMID == flier->GetMID())
                shots.push_back(bullet);
        return shots;
    }

    // A flier after its first frame: without a route, that frame planned
    // the shared pair.
    Flier* AfterFirstFrame(const Ogre::Vector3& at)
    {
        Flier* flier = Launch(at);
        Frame(flier);
        return flier;
    }

    // The shared route as the flight plans it: a pirate stands on the ground
    // at the point, a scout launched at `from` flies its first two frames
    // (the first plans the pair over the lone hostile) and leaves again.
    // Answers the waypoint, 25 over the pirate.
    Ogre::Vector3 PlanRouteOver(const Ogre::Vector3& ground, const Ogre::Vector3& from)
    {
        // Needs an empty shared route, as the fixture leaves it: with a waypoint already set, the
        // scout would follow that one and the check on the waypoint below would fail. The count of
        // asserts is kept to show that planning reports nothing.
        const int asserts = world.Asserts();
        Walker(Faction_Pirate, ground);
        Flier* scout = AfterFirstFrame(from);
        Frame(scout);
        // Launch appended the scout, so it is the last entry; it has to go from the list before
        // Remove deletes it.
        m_fliers.pop_back();
        Remove(scout);
        const Ogre::Vector3 waypoint = Flier::GetSharedWaypoint();
        EXPECT_TRUE(waypoint.positionEquals(Ogre::Vector3(ground.x, 25.0f, ground.z), 1e-3f)) << waypoint;
        // ZERO stands for "no waypoint", so this shows that the follow-up was planned together
        // with the first.
        EXPECT_NE(Ogre::Vector3::ZERO, Flier::GetNextSharedWaypoint());
        EXPECT_EQ(asserts, world.Asserts());
        return waypoint;
    }

    // The route most tests fly: its waypoint lies straight ahead (-z) of
    // fliers at x 200 further up the map.
    Ogre::Vector3 PlanRouteAhead()
    {
        // Gives the waypoint (200, 25, 20). A flier at (200, y, 100) that faces -z has it 80
        // straight ahead and needs no turn.
        return PlanRouteOver(Ogre::Vector3(200.0f, 1.0f, 20.0f), Ogre::Vector3(200.0f, 40.0f, 200.0f));
    }

    // Takes a flier through the whole way into play: stored position, scene, placement,
    // activation. The identity orientation makes it face -z, which the tests rely on when they
    // speak of left, right and ahead. The flier is listed for clean-up in the destructor.
    Flier* Launch(const Ogre::Vector3& at)
    {
        Flier* flier = FlierFactory::Get()->Instantiate("bat");
        flier->SetFaction(Faction_Ostravine);
        flier->SetStoredPosition(at);
        PutInScene(world.GetScene(), flier);
        // An ASSERT would not compile here, since GoogleTest's fatal checks need a function that
        // returns void.
        EXPECT_TRUE(flier->AddToScene(&world.GetScene()));
        SceneSystem::PlaceMobile(flier, at, Ogre::Quaternion::IDENTITY);
        flier->OnSceneActivated(&world.GetScene());
        m_fliers.push_back(flier);
        return flier;
    }

    // Advances the clock before the update, because the bump, fly-by and firing times are measured
    // in game time. Physics is not ticked, so tests read the wanted turn, speed and strafe from
    // the body, and those that need a physics step tick it themselves.
    static void Frame(Flier* flier)
    {
        TimeSystem::Get()->AddGameTime(1.0f / 60.0f);
        flier->Update(1.0f / 60.0f);
    }

    TempDir m_files;
    // Declared before the terrain, which is built from it; members are destroyed in reverse order,
    // so the terrain goes first.
    PersonTestWorld world{Scene::KindLandscape};
    // Flat ground at height 0, 400 on a side. Hence a waypoint 25 over the ground has y = 25, and
    // points kept 100 inside the edges lie between 100 and 300.
    TestTerrain terrain{world, world.GetSceneManager(), [](float, float) { return 0.0f; }, 400.0f};
    std::unique_ptr<Person> m_walker = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
    // Fliers the destructor still has to delete, in the order of launch. Tests use that order when
    // they pop the last one.
    std::vector<Flier*> m_fliers;
    std::vector<Building*> m_buildings;
};

// The flier world with the loopback sound device and a camera.
class FlierSoundWorld : public FlierWorld
{
protected:
    // The base fixture is complete by now, so the scene that m_view looks at already exists. The
    // tones are written under the three names a fly-by may pick, so whichever is chosen has a file
    // to play.
    FlierSoundWorld()
    {
        for (const char* file :
             {"flier/SpaceShip 8004_40.ogg", "flier/SpaceShip 8004_42_1.ogg", "flier/SpaceShip 8004_42_2.ogg"})
            sound.WriteTone(file, 330.0, 2.0);
        CameraSystem::Get()->SetWorld(&m_view);
        CameraSystem::Get()->CreateCamera(CameraSystem::CameraType_Basic);
    }

    // Runs before the base destructor and before m_view is destroyed, so the camera system lets go
    // of the view while it still exists.
    ~FlierSoundWorld() override
    {
        CameraSystem::Get()->DestroyCamera();
        CameraSystem::Get()->SetWorld(nullptr);
    }

    static void PlaceCamera(const Ogre::Vector3& at) { CameraSystem::Get()->GetCameraNode()->setPosition(at); }

    // The fly-by sounds started on the flier's node.
    std::vector<const Sound3DInstance*> FlyBys(const Flier* flier) const
    {
        // Matches by scene node, so sounds started elsewhere in the world are not counted as this
        // flier's.
        std::vector<const Sound3DInstance*> found;
        for (const Sound3DInstance* record : sound.Started3DSounds())
            if (record->node == flier->GetSceneNode())
                found.push_back(record);
        return found;
    }

    soundtest::SoundWorld sound;
    SceneCameraWorld m_view{&world.GetScene()};
};
}

// A flier's body goes through the flier release, which reports a flier of
// the current scene that has lost its actor.
TEST_F(FlierWorld, ReleasingAFlierWithoutItsActorIsReported)
{
    Flier* flier = Launch(Ogre::Vector3(200.0f, 40.0f, 200.0f));
    ASSERT_NE(nullptr, flier->Body().GetActor());
    int asserts = world.Asserts();
    flier->Body().ReleaseActors();
    EXPECT_EQ(nullptr, flier->Body().GetActor());
    EXPECT_EQ(asserts, world.Asserts());
    // The first release took the actor away without a report; this one finds none while the flier
    // is still in the current scene, and exactly one assert is added.
    flier->Body().ReleaseActors();
    EXPECT_EQ(asserts + 1, world.Asserts());
    asserts = world.Asserts();
    // The flier is deleted by hand below, so it must leave the list or the destructor would remove
    // it a second time.
    m_fliers.erase(std::remove(m_fliers.begin(), m_fliers.end(), flier), m_fliers.end());
    TakeFromScene(world.GetScene(), flier);
    delete flier;
}

// The wanted rate is 4.5 degrees a second for each degree off, cut at 90: 10 degrees give 45, 20
// give 90, and 35 would give 157.5 but stay at 90. The sign follows the side, positive to the
// left.
TEST_F(FlierWorld, TheTurnRateGrowsWithTheAngleToTheWaypointUpToNinety)
{
    const Ogre::Vector3 waypoint = PlanRouteAhead();
    const struct
    {
        float degreesLeft;
        float heading;
    } cases[] = {{10.0f, 45.0f}, {-10.0f, -45.0f}, {20.0f, 90.0f}, {35.0f, 90.0f}, {-60.0f, -90.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.degreesLeft);
        // Facing -z, 80 from the waypoint; a positive angle puts the
        // waypoint towards -x, to the left.
        const float a = Ogre::Degree(c.degreesLeft).valueRadians();
        // For 10 degrees the flier stands 13.9 to the right of the waypoint and 78.8 behind it. At
        // 80 away it has not arrived, so the shared waypoint stays the same through all the cases.
        Flier* flier = Launch(Ogre::Vector3(waypoint.x, 30.0f, waypoint.z) +
                              80.0f * Ogre::Vector3(std::sin(a), 0.0f, std::cos(a)));
        Frame(flier);
        // The heading of the body is a turn rate in degrees a second, not a direction.
        EXPECT_NEAR(c.heading, flier->Body().GetHeading(), 0.05f);
        EXPECT_FLOAT_EQ(50.0f, flier->Body().GetVelocity());
        EXPECT_EQ(waypoint, Flier::GetSharedWaypoint());
        m_fliers.pop_back();
        Remove(flier);
    }
}

// The waypoint is static, so the flier that arrives changes it for all, but another flier takes a
// new direction only at its own next frame. That is why the far one is updated both before and
// after the near one.
TEST_F(FlierWorld, WhenOneFlierReachesTheWaypointTheWholeFlightTurnsForTheNext)
{
    // Planned from the south-west: the follow-up lies 300 on to the
    // north-east, inside the terrain.
    const Ogre::Vector3 waypoint =
        PlanRouteOver(Ogre::Vector3(100.0f, 1.0f, 100.0f), Ogre::Vector3(60.0f, 40.0f, 60.0f));
    const Ogre::Vector3 next = Flier::GetNextSharedWaypoint();
    // From (60, 60) over (100, 100) and 300 on would be about (312, 312); kept 100 inside the
    // edges this becomes 300 on both axes. The bound of 250 leaves some room below that.
    EXPECT_GT(next.x, 250.0f);
    EXPECT_GT(next.z, 250.0f);
    Flier* near = Launch(waypoint + Ogre::Vector3(10.0f, 0.0f, 0.0f));
    // Placed 60 up the z axis at the waypoint's own x, so the direction to the waypoint is exactly
    // -z.
    Flier* far = Launch(waypoint + Ogre::Vector3(0.0f, 0.0f, 60.0f));
    Frame(far);
    EXPECT_EQ(waypoint, Flier::GetSharedWaypoint()) << "60 away changes nothing";
    EXPECT_EQ(next, Flier::GetNextSharedWaypoint());
    EXPECT_TRUE(far->GetWaypointDirection().positionEquals(Ogre::Vector3(0, 0, -1), 1e-4f));
    Frame(near);
    EXPECT_EQ(next, Flier::GetSharedWaypoint()) << "10 away moves the flight on";
    Frame(far);
    Ogre::Vector3 onward = next - far->GetPosition();
    // The direction to a waypoint is level, so the height difference has to go before the two are
    // compared.
    onward.y = 0.0f;
    EXPECT_TRUE(far->GetWaypointDirection().positionEquals(onward.normalisedCopy(), 1e-4f));
    EXPECT_EQ(next, Flier::GetSharedWaypoint()) << "the follow-up is far from both";
}

// A bump from the right (side 1) turns the flier left at 90 degrees a second, one from the left
// turns it right. Meanwhile it flies at 12.5, a quarter of the usual 50.
TEST_F(FlierWorld, ABumpedFlierTurnsAwaySlowlyForAThirdOfASecond)
{
    PlanRouteAhead();
    const Ogre::Vector3 at(200.0f, 30.0f, 100.0f);
    const struct
    {
        float side;
        float heading;
    } cases[] = {{1.0f, 90.0f}, {-1.0f, -90.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.side);
        Flier* flier = Launch(at);
        // Only handed to OnBump as the partner; it never enters the scene, and the side comes from
        // the contact point.
        Flier other;
        flier->OnBump(&other, at + Ogre::Vector3(c.side, 0.0f, 0.0f));
        // At 0.2 s the turn of 0.3 s is still running; the second step brings it to 0.4 s, past
        // its end.
        TimeSystem::Get()->AddGameTime(0.2f);
        flier->Update(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(c.heading, flier->Body().GetHeading());
        EXPECT_FLOAT_EQ(12.5f, flier->Body().GetVelocity());
        TimeSystem::Get()->AddGameTime(0.2f);
        flier->Update(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(50.0f, flier->Body().GetVelocity()) << "flying on after 0.4 s";
    }
}

// Over a landscape that is not active there is no terrain to follow: the
// pitch stays level, and that is reported.
TEST_F(FlierWorld, OverALandscapeNotActiveTheFlierKeepsLevelAndIsReported)
{
    PlanRouteAhead();
    Flier* flier = Launch(Ogre::Vector3(200.0f, 30.0f, 100.0f));
    // Switched off only after the route is planned and the flier launched, so what is reported
    // from here on comes from the flier's own frame.
    world.GetScene().SetActive(false);
    const int asserts = world.Asserts();
    Frame(flier);
    EXPECT_GT(world.Asserts(), asserts);
    EXPECT_FLOAT_EQ(flier->Body().GetPitch(), 0.0f);
    world.GetScene().SetActive(true);
    Frame(flier);
    // A negative pitch points the nose down; from 30 over the ground the flier wants to be lower.
    EXPECT_LT(flier->Body().GetPitch(), 0.0f) << "down towards its height over the ground";
}

TEST_F(FlierWorld, AFlierSinkingBelowTwiceItsRadiusIsLiftedAtOnce)
{
    PlanRouteAhead();
    Flier* flier = Launch(Ogre::Vector3(64.0f, 1.0f, 64.0f));
    const float floor = 2.0f * flier->GetBoundingRadius();
    // Makes sure that the launch height of 1 really lies below the floor; with a smaller mesh
    // there would be nothing to lift.
    ASSERT_GT(floor, 1.0f);
    Frame(flier);
    // The lift moves the flier itself within one update, with no physics step needed to carry it
    // there.
    EXPECT_NEAR(floor, flier->GetPosition().y, 1e-3f);
    Flier* high = Launch(Ogre::Vector3(64.0f, floor + 20.0f, 40.0f));
    Frame(high);
    EXPECT_NEAR(floor + 20.0f, high->GetPosition().y, 1e-3f) << "high enough: left alone";
}

TEST_F(FlierWorld, TheRouteLeadsOverTheLargestSurplusOfHostilesAndNeverNearABuilding)
{
    // Two crowds of hostile persons: the first 3 hostiles and 1 of the
    // flier's own side (surplus 2), the second 2 hostiles and 1 own (1).
    const Ogre::Vector3 first(100.0f, 1.0f, 300.0f);
    const Ogre::Vector3 second(300.0f, 1.0f, 100.0f);
    // The pirates stand at x 100, 103 and 106. The expected waypoint is over the one at 100, not
    // over the middle of the crowd at 103.
    for (int i = 0; i < 3; ++i)
        Walker(Faction_Pirate, first + Ogre::Vector3(3.0f * i, 0, 0));
    Walker(Faction_Ostravine, first + Ogre::Vector3(0, 0, 4));
    for (int i = 0; i < 2; ++i)
        Walker(Faction_Pirate, second + Ogre::Vector3(3.0f * i, 0, 0));
    Walker(Faction_Ostravine, second + Ogre::Vector3(0, 0, 4));
    PhysicsSystem::Get()->Tick(kFlierDt);
    // Planned from the flier's place at its first frame: the crowd, and 300
    // on past it, but never off the map (the follow-up stays 100 inside the
    // edges, where random routes run too).
    auto plan = [&](const Ogre::Vector3& from) {
        // A flier plans only while no waypoint is set, so each case has to start from ZERO; the
        // reset at the end of the loop sees to that.
        EXPECT_EQ(Ogre::Vector3::ZERO, Flier::GetSharedWaypoint());
        AfterFirstFrame(from);
        return Flier::GetSharedWaypoint();
    };
    const struct
    {
        const char* name;
        // Puts a hut 20 from the first crowd, which rules that crowd out although its surplus of 2
        // beats the second's 1. The hut stays in the scene, so this case has to come last.
        bool buildingAtFirst;
        Ogre::Vector3 from;
        Ogre::Vector3 expected;
        // From (200, 200) over (100, 300) and 300 on would be about (-112, 512). Each coordinate
        // is brought back into 100 to 300, which gives (100, 300), the same spot as the waypoint
        // itself.
        Ogre::Vector3 expectedNext;
    } cases[] = {
        // 300 on past either crowd lies far off the map's corner.
        {"largest surplus", false, {200.0f, 40.0f, 200.0f}, first, {100.0f, 25.0f, 300.0f}},
        {"a building near the first crowd", true, {200.0f, 40.0f, 200.0f}, second, {300.0f, 25.0f, 100.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.buildingAtFirst)
            AddBuilding(first + Ogre::Vector3(0, 0, -20));
        const int asserts = world.Asserts();
        const Ogre::Vector3 waypoint = plan(c.from);
        EXPECT_NEAR(c.expected.x, waypoint.x, 1e-3f);
        EXPECT_NEAR(c.expected.z, waypoint.z, 1e-3f);
        EXPECT_NEAR(25.0f, waypoint.y, 1e-3f) << "25 over the ground";
        EXPECT_TRUE(Flier::GetNextSharedWaypoint().positionEquals(c.expectedNext, 1e-3f))
            << Flier::GetNextSharedWaypoint();
        EXPECT_EQ(asserts, world.Asserts());
        Flier::ResetSharedWaypoints();
    }
}

TEST_F(FlierWorld, WithoutHostilesTheRouteRunsBetweenRandomPointsAwayFromTheEdges)
{
    // A person of the flier's own side is no target, so the route still falls back to random
    // points.
    Walker(Faction_Ostravine, Ogre::Vector3(200.0f, 1.0f, 200.0f));
    PhysicsSystem::Get()->Tick(kFlierDt);
    Flier* flier = AfterFirstFrame(Ogre::Vector3(200.0f, 40.0f, 200.0f));
    Frame(flier);
    for (int i = 0; i < 20; ++i)
    {
        SCOPED_TRACE(i);
        const Ogre::Vector3 waypoint = Flier::GetSharedWaypoint();
        const Ogre::Vector3 next = Flier::GetNextSharedWaypoint();
        for (const Ogre::Vector3& point : {waypoint, next})
        {
            // The map is 400 wide and the points keep 100 from each edge, which leaves 100 to 300
            // on both axes.
            EXPECT_GE(point.x, 100.0f);
            EXPECT_LE(point.x, 300.0f);
            EXPECT_GE(point.z, 100.0f);
            EXPECT_LE(point.z, 300.0f);
            EXPECT_NEAR(25.0f, point.y, 1e-3f);
        }
        EXPECT_NE(waypoint, next);
        // Every second arrival plans a new pair: at the waypoint the flight
        // turns for the follow-up, at the follow-up it plans afresh.
        SceneSystem::PlaceMobile(flier, waypoint, Ogre::Quaternion::IDENTITY);
        Frame(flier);
        EXPECT_EQ(next, Flier::GetSharedWaypoint());
        // The follow-up has become the waypoint and its place is empty; this is what makes the
        // next arrival plan a new pair instead of moving on.
        EXPECT_EQ(Ogre::Vector3::ZERO, Flier::GetNextSharedWaypoint());
        SceneSystem::PlaceMobile(flier, next, Ogre::Quaternion::IDENTITY);
        // One frame at the second point both notices the arrival and plans, so the next round of
        // the loop reads a complete new pair.
        Frame(flier);
        EXPECT_NE(next, Flier::GetSharedWaypoint());
    }
}

TEST_F(FlierWorld, FliersMakeRoomForEachOtherAhead)
{
    const Ogre::Vector3 at(200.0f, 40.0f, 200.0f);
    PlanRouteAhead();
    Flier* flier = Launch(at);
    // The cases are given in parts of this reach: half of it ahead or to the right counts as too
    // close, twice of it ahead does not.
    const float reach = 4.0f * flier->GetBoundingRadius();
    // Facing -z: ahead is -z, right is +x.
    const struct
    {
        const char* name;
        Ogre::Vector3 other;
        // Slower means below 49, a little under the usual 50; a strafe below -1 means sideways to
        // the left, away from a neighbour on the right.
        bool slower;
        bool strafesLeft;
    } cases[] = {{"ahead", Ogre::Vector3(0, 0, -0.5f), true, false},
                 {"to the right", Ogre::Vector3(0.5f, 0, 0), false, true},
                 {"out of reach", Ogre::Vector3(0, 0, -2.0f), false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Flier* other = Launch(at + c.other * reach);
        PhysicsSystem::Get()->Tick(kFlierDt);
        Frame(flier);
        EXPECT_EQ(c.slower, flier->Body().GetVelocity() < 49.0f) << flier->Body().GetVelocity();
        EXPECT_EQ(c.strafesLeft, flier->Body().GetStrafeHorz() < -1.0f) << flier->Body().GetStrafeHorz();
        // The neighbour was launched last, so popping takes it and leaves the flier under test,
        // which serves all the cases.
        m_fliers.pop_back();
        Remove(other);
    }
}

TEST_F(FlierWorld, AFlierStrafesHostilesBelowOnlyWhenTheyOutnumberItsSideTwiceAndNoBuildingIsNear)
{
    // Far from every flier, so that the route stays as it is.
    PlanRouteAhead();
    // Each case on its own patch of ground, 80 apart.
    const struct
    {
        int hostile;
        int own;
        bool building;
        // Firing needs at least one hostile, at least twice as many hostiles as own persons, and
        // no building near. So 2 against 1 fires and 1 against 0 does too, while 3 against 2 would
        // need a fourth hostile, and 3 against 0 is held back by the hut.
        bool fires;
    } cases[] = {
        {2, 1, false, true}, {1, 0, false, true}, {3, 2, false, false}, {0, 0, false, false}, {3, 0, true, false}};
    std::vector<Flier*> fliers;
    for (size_t n = 0; n < std::size(cases); ++n)
    {
        const auto& c = cases[n];
        // The patches lie at x 40, 120, 200, 280 and 360. The pirates stand 10 to one side along z
        // and the own persons 10 to the other, with the flier 20 above the middle.
        const Ogre::Vector3 ground(40.0f + 80.0f * n, 1.0f, 200.0f);
        for (int i = 0; i < c.hostile; ++i)
            Walker(Faction_Pirate, ground + Ogre::Vector3(3.0f * i, 0, 10));
        for (int i = 0; i < c.own; ++i)
            Walker(Faction_Ostravine, ground + Ogre::Vector3(3.0f * i, 0, -10));
        if (c.building)
            AddBuilding(ground + Ogre::Vector3(-20, 0, 0));
        fliers.push_back(Launch(ground + Ogre::Vector3(0, 20, 0)));
    }
    PhysicsSystem::Get()->Tick(kFlierDt);
    // The frames run only once all patches are populated. The clock moves on with each case, but a
    // flier decides only when its own frame comes.
    for (size_t n = 0; n < std::size(cases); ++n)
    {
        const auto& c = cases[n];
        SCOPED_TRACE(std::to_string(c.hostile) + " hostile, " + std::to_string(c.own) + " own" +
                     (c.building ? ", a building" : ""));
        Flier* flier = fliers[n];
        Frame(flier);
        const std::vector<Bullet*> shots = ShotsOf(flier);
        ASSERT_EQ(c.fires ? 1u : 0u, shots.size());
        if (!c.fires)
            continue;
        const Ogre::Vector3 direction = shots[0]->m_velocity.normalisedCopy();
        // The dot product with straight down is the cosine of the angle between them, so at least
        // cos 25.5 degrees, about 0.903, means the shot leaves within 25.5 degrees of the
        // vertical.
        EXPECT_GE(direction.dotProduct(Ogre::Vector3::NEGATIVE_UNIT_Y), std::cos(Ogre::Degree(25.5f).valueRadians()));
        // The next decision comes a second or more later.
        for (int i = 0; i < 55; ++i)
            Frame(flier);
        // The 55 further frames last about 0.92 s, several times the weapon's fire_delay of 0.2.
        // That there is still one shot shows that the flier's decision holds the fire back, not
        // the weapon.
        EXPECT_EQ(1u, ShotsOf(flier).size());
    }
}

TEST_F(FlierSoundWorld, AFlierAboutToPassTheCameraRoarsAtMostEveryFiveSeconds)
{
    const Ogre::Vector3 at(200.0f, 40.0f, 300.0f);
    PlanRouteAhead();
    const struct
    {
        const char* name;
        // The flier is at z 300 and faces -z: a camera at 200 lies 100 ahead, one at 380 lies 80
        // behind, and one at 40 lies 260 ahead, which is too far for a roar.
        Ogre::Vector3 camera;
        bool roars;
    } cases[] = {{"camera ahead", Ogre::Vector3(200.0f, 10.0f, 200.0f), true},
                 {"camera behind", Ogre::Vector3(200.0f, 10.0f, 380.0f), false},
                 {"camera too far ahead", Ogre::Vector3(200.0f, 10.0f, 40.0f), false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlaceCamera(c.camera);
        Flier* flier = Launch(at);
        Frame(flier);
        const std::vector<const Sound3DInstance*> started = FlyBys(flier);
        ASSERT_EQ(c.roars ? 1u : 0u, started.size());
        if (c.roars)
        {
            const Sound3DInstance& roar = *started[0];
            EXPECT_EQ(roar.soundId, flier->GetFlyBySoundId());
            EXPECT_TRUE(sound.PlaysFile(roar, "flier/SpaceShip 8004_40.ogg") ||
                        sound.PlaysFile(roar, "flier/SpaceShip 8004_42_1.ogg") ||
                        sound.PlaysFile(roar, "flier/SpaceShip 8004_42_2.ogg"));
            EXPECT_FLOAT_EQ(25.0f, roar.minDistance);
            EXPECT_NEAR(0.0, roar.GetWorldPosition().distance(flier->GetPosition()), 1e-3);
            // Still ahead of the camera 4.9 s on: no second roar; at 5 s one.
            TimeSystem::Get()->AddGameTime(4.9f);
            flier->Update(kFlierDt);
            EXPECT_EQ(roar.soundId, flier->GetFlyBySoundId());
            TimeSystem::Get()->AddGameTime(0.2f);
            flier->Update(kFlierDt);
            // A new id shows that a second roar has started; the old id would still be there if
            // the pause had not run out.
            EXPECT_NE(roar.soundId, flier->GetFlyBySoundId());
            EXPECT_NE(0, flier->GetFlyBySoundId());
        }
        m_fliers.pop_back();
        Remove(flier);
        sound.Silence();
    }
}

TEST_F(FlierSoundWorld, AKilledFlierFadesItsRoarOut)
{
    PlaceCamera(Ogre::Vector3(200.0f, 10.0f, 200.0f));
    PlanRouteAhead();
    Flier* flier = Launch(Ogre::Vector3(200.0f, 40.0f, 300.0f));
    Frame(flier);
    const int roar = flier->GetFlyBySoundId();
    ASSERT_NE(0, roar);
    sound.Step(0.1f);
    ASSERT_TRUE(sound.Sound()->Get3DSound(roar));
    flier->OnKilled(0, 0, 0);
    // The flier lets go of the id at once, while the sound itself goes on fading; hence the handle
    // is looked up by the id saved before.
    EXPECT_EQ(0, flier->GetFlyBySoundId());
    // Twelve steps of 0.1 s make 1.2 s, enough for the fade to end and the sound to be dropped.
    for (int i = 0; i < 12; ++i)
        sound.Step(0.1f);
    EXPECT_FALSE(sound.Sound()->Get3DSound(roar)) << "gone within a second and a bit";
}

TEST_F(FlierWorld, ALostFlierLeavesItsColonyDuringPlayAndSavesItsColony)
{
    Flier* flier = Launch(Ogre::Vector3(200.0f, 40.0f, 200.0f));
    // Loaded after the launch because the colony has to list the flier's real MID. The second
    // entry, 4242, belongs to no flier here and shows that only the lost one is struck off.
    ColonySystem::Get()->LoadState(ParseElement(
        "<ColonySystem><colony><colony_id>7</colony_id><faction>Ostravine</faction><planet_mid>5</planet_mid>"
        "<planet_name>Velmora Prime</planet_name><building_mid>4241</building_mid><flier_mid>" +
        std::to_string(flier->GetMID()) + "</flier_mid><flier_mid>4242</flier_mid></colony></ColonySystem>"));
    // The colony's list alone is not enough: the flier carries the id of its colony, which is also
    // what gets saved.
    flier->SetColonyId(7);
    XmlElement saved = flier->SaveXML("flier");
    EXPECT_EQ(ChildText(saved, "flier_instance"), "bat");
    EXPECT_EQ(ChildText(saved, "colony_id"), "7");
    EXPECT_FALSE(saved.GetChild("weapon_stats")) << "the template's";
    m_fliers.pop_back();
    Remove(flier);
    Colony* colony = ColonySystem::Get()->GetColony(7);
    ASSERT_TRUE(colony);
    EXPECT_EQ(colony->GetFliers(), std::vector<MID>{4242});
}

namespace
{
// An Ostravine colony 7 on the planet of MID 5 whose reserve holds two "bat"
// fliers and a turret.
const char* const kColonyWithReserve =
    "<ColonySystem><colony><colony_id>7</colony_id><faction>Ostravine</faction><planet_mid>5</planet_mid>"
    "<planet_name>Velmora Prime</planet_name><time_colonized>0</time_colonized><reserves>"
    "<entry><type>Flier</type><template>bat</template><number>2</number></entry>"
    "<entry><type>Turret</type><template>gun</template></entry></reserves></colony></ColonySystem>";

// The fliers in the scene.
std::vector<Flier*> FliersIn(Scene& scene)
{
    // Walks the scene's mobiles, since fliers sent up by an air base do not pass through Launch
    // and are missing from m_fliers.
    std::vector<Flier*> fliers;
    for (const auto& entry : scene.GetMobiles())
        if (entry.second->IsMobileType(MobileType_Flier))
            fliers.push_back(entry.second->AsFlier());
    return fliers;
}
}

TEST_F(FlierWorld, AnAirBaseSendsItsColonysReserveFliersUpOneASecondOnceHostilesAreOut)
{
    ColonySystem::Get()->LoadState(ParseElement(kColonyWithReserve));
    Colony* colony = ColonySystem::Get()->GetColony(7);
    ASSERT_TRUE(colony);
    Building* base = AddBuilding(Ogre::Vector3(200.0f, 0.0f, 200.0f), "air base");
    // Ties the base to colony 7, whose reserve its script draws on.
    base->SetColonyId(7);
    ASSERT_TRUE(base->GetCustomScript());

    base->Update(kFlierDt);
    EXPECT_TRUE(FliersIn(world.GetScene()).empty()) << "no hostile on the ground";

    Walker(Faction_Pirate, Ogre::Vector3(150.0f, 0.0f, 150.0f));
    // No game time has passed since the update without hostiles, so the first flier goes up
    // without a wait; the pause of a second counts from one launch to the next.
    base->Update(kFlierDt);
    std::vector<Flier*> fliers = FliersIn(world.GetScene());
    ASSERT_EQ(fliers.size(), 1u);
    // Hands the flier that the base created to the fixture, whose destructor would otherwise not
    // delete it.
    m_fliers = fliers;
    // The flier starts above the base by the base's bounding radius, at the same x and z.
    EXPECT_TRUE(fliers[0]->GetPosition().positionEquals(
        base->GetPosition() + Ogre::Vector3(0.0f, base->GetBoundingRadius(), 0.0f), 0.01f));
    EXPECT_EQ(fliers[0]->GetFaction(), Faction_Ostravine);
    EXPECT_EQ(fliers[0]->GetColonyId(), 7u);
    EXPECT_EQ(colony->GetFliers(), std::vector<MID>{fliers[0]->GetMID()});
    // A launch moves one flier from the reserve of two into the colony's list of fliers.
    EXPECT_EQ(colony->GetReserves().GetNumFliers(), 1);

    // The next goes up only a second after the first.
    TimeSystem::Get()->AddGameTime(0.5f);
    base->Update(kFlierDt);
    EXPECT_EQ(FliersIn(world.GetScene()).size(), 1u);
    // Two halves make exactly one second since the first launch, and that is already enough.
    TimeSystem::Get()->AddGameTime(0.5f);
    base->Update(kFlierDt);
    // Replaces the list with all the fliers now in the scene, so both are cleaned up and the first
    // is not listed twice.
    m_fliers = FliersIn(world.GetScene());
    EXPECT_EQ(m_fliers.size(), 2u);
    EXPECT_EQ(colony->GetReserves().GetNumFliers(), 0);
    EXPECT_TRUE(colony->GetReserves().FindUnit(MobileType_Turret, "gun")) << "other units stay in reserve";
}

TEST_F(FlierWorld, ALostAirBaseGroundsTheReserveFliersAndKeepsTheRest)
{
    ColonySystem::Get()->LoadState(ParseElement(kColonyWithReserve));
    Building* base = AddBuilding(Ogre::Vector3(200.0f, 0.0f, 200.0f), "air base");
    base->SetColonyId(7);
    // Only the script is told of the loss. The building itself stays in the scene and in
    // m_buildings, and the destructor removes it as usual.
    base->GetCustomScript()->OnKilled(0, 0, Faction_Pirate);
    const ReserveData& reserve = ColonySystem::Get()->GetColony(7)->GetReserves();
    // Both fliers of the reserve are gone in one go, while the turret entry is untouched.
    EXPECT_EQ(reserve.GetNumFliers(), 0);
    EXPECT_TRUE(reserve.FindUnit(MobileType_Turret, "gun"));
}
