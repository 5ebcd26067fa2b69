// Objects moving between scenes: landing on a landscape, berthing at a
// station's dock spot and flying into a star system each leave a ship in the
// pose, state and steering its new place asks for; leaving a station frees
// the berth for the next ship; an object entering the current station shows
// or hides with the rooms the camera sees; a ship coming down to an alien
// planet of the story queues its time line entry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "combat/HealthData.h"
#include "items/PossessionData.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Planet.h"
#include "support/ShipWorld.h"
#include "story/StorySystem.h"
#include "strategy/Faction.h"
#include "travel/DockSpot.h"
#include "world/StationRooms.h"

using shiptest::ShipWorld;

namespace
{
// The pose that the universe text below gives the berth, which the tests compare against, so both
// must change together. The text's 0.7071068 0 0.7071068 0 is w x y z: cosine and sine of 45
// degrees about Y, hence a turn of 90.
const Ogre::Vector3 kPadPosition(10.0f, 2.0f, -30.0f);
const Ogre::Quaternion kPadOrientation(Ogre::Degree(90.0f), Ogre::Vector3::UNIT_Y);

// A station of the universe with one berth for ships.
const char* const kUniverse = "<universe><station><name>Haven</name><entrance_position>0 1 0</entrance_position>"
                              "<dock_spot><name>pad</name><type>Ship</type>"
                              "<ship_position>10 2 -30</ship_position>"
                              "<ship_orientation>0.7071068 0 0.7071068 0</ship_orientation>"
                              "<person_exit_position>0 0 0</person_exit_position>"
                              "<person_exit_orientation>1 0 0 0</person_exit_orientation>"
                              "<launch_position>5 0 0</launch_position>"
                              "<launch_orientation>1 0 0 0</launch_orientation></dock_spot>"
                              "</station></universe>";

class SceneMoves : public ::testing::Test
{
protected:
    // The universe has to be loaded before the station can be looked up by name. A constructor
    // cannot use ASSERT, so the tests that need the station check first that it was found.
    SceneMoves()
    {
        world.LoadUniverse(kUniverse);
        station = UniverseSystem::Get()->GetStation("Haven", false);
        velmora = world.MakeScene<Stellar>("Velmora", false);
        ashkar = world.MakeScene<Stellar>("Ashkar", false);
        ground = world.MakeScene<Landscape>("Ground", false);
    }

    // A scout in Velmora, damaged, turning and flying, its parked drift
    // still.
    Ship* FlyingScout()
    {
        // Each value differs from what an arrival should leave, so a passing check means the move
        // did the work: turn rates and speed must become zero, and the zero drift lies outside the
        // range of a fresh one. The berth test also relies on the start at (1, 2, 3).
        Ship* ship = world.EnterShip("scout", velmora, Ogre::Vector3(1, 2, 3));
        ship->GetHealthData()->SetHealthFraction(0.3f);
        ship->Body().SetTurnRates(0.5f, -0.25f, 0.75f);
        ship->Body().SetVelocity(60.0f);
        ship->GetEngine()->SetDriftRates(Ogre::Vector3::ZERO);
        return ship;
    }

    ShipWorld world;
    Station* station = nullptr;
    Stellar* velmora = nullptr;
    Stellar* ashkar = nullptr;
    Landscape* ground = nullptr;
};

// Tells newly set drift rates from the zero ones of a flying scout. The size on each axis must lie
// within 0.2 to 0.4 and the sign is free: -0.3 passes, while a single axis at 0 fails the whole.
bool FreshDrift(const Engine* engine)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        const float rate = std::fabs(engine->GetDriftRates()[axis]);
        if (rate < 0.2f || rate > 0.4f)
            return false;
    }
    return true;
}
}

TEST_F(SceneMoves, AShipTakesThePoseStateAndSteeringOfItsNewPlace)
{
    // A null station would otherwise reach EnterScene as the target of the second case.
    ASSERT_NE(station, nullptr);
    const Ogre::Vector3 given(40.0f, 300.0f, -60.0f);
    const Ogre::Quaternion turned(Ogre::Degree(30.0f), Ogre::Vector3::UNIT_Y);
    struct Case
    {
        const char* what;
        Scene* scene;
        const char* spot;
        Ogre::Vector3 position;        // where it stands afterwards
        Ogre::Quaternion orientation;  // and how it faces
        bool landing;
        float health;  // fraction afterwards
        bool parked;   // the parked pose is where it stands, with a fresh drift
    };
    // Health tells landing apart from the other arrivals: the scout comes with 0.3 and only the
    // planet brings it to 1.0. The same pose is given in all three cases, so the berth's own pose
    // at the station shows that the given one was overruled.
    const Case cases[] = {
        {"lands on a planet", ground, "", given, turned, true, 1.0f, true},
        {"berths at a station whatever pose was given", station, "pad", kPadPosition, kPadOrientation, false, 0.3f,
         true},
        {"flies into a star system", ashkar, "", given, turned, false, 0.3f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Ship* ship = FlyingScout();
        Engine* engine = ship->GetEngine();
        // Noted before the move, because flying into a star system must leave the parked pose
        // exactly as it was.
        const Ogre::Vector3 parkedBefore = engine->GetDockedPosition();
        // The world counts the asserts raised so far; an equal count after the move means that it
        // raised none.
        const int asserts = world.Asserts();

        SceneSystem::Get()->EnterScene(ship, c.scene, given, turned, c.spot);

        EXPECT_EQ(world.Asserts(), asserts);
        EXPECT_EQ(ship->GetOwnScene(), c.scene);
        EXPECT_TRUE(ship->GetPosition().positionEquals(c.position, 1e-3f)) << ship->GetPosition();
        EXPECT_TRUE(ship->GetRotation().equals(c.orientation, Ogre::Degree(0.1f))) << ship->GetRotation();
        EXPECT_EQ(ship->IsLanding(), c.landing);
        EXPECT_FLOAT_EQ(ship->GetHealthData()->GetHealthFraction(), c.health);
        if (c.parked)
        {
            EXPECT_TRUE(engine->GetDockedPosition().positionEquals(c.position, 1e-3f));
            EXPECT_TRUE(FreshDrift(engine)) << engine->GetDriftRates();
        }
        else
        {
            EXPECT_EQ(engine->GetDockedPosition(), parkedBefore);
            EXPECT_EQ(engine->GetDriftRates(), Ogre::Vector3::ZERO);
        }
        // Whatever it did before, it arrives without steering or speed.
        EXPECT_EQ(ship->Body().GetHeading(), 0.0f);
        EXPECT_EQ(ship->Body().GetPitch(), 0.0f);
        EXPECT_EQ(ship->Body().GetRoll(), 0.0f);
        EXPECT_EQ(ship->Body().GetVelocity(), 0.0f);
        // On to a star system, ready for the next case's berth.
        SceneSystem::Get()->EnterScene(ship, velmora, Ogre::Vector3::ZERO);
    }
}

// One berth and two ships, as a single sequence: taken, refused, freed, promised, taken again.
// Each step starts from the state the last one left, so the order cannot be changed.
TEST_F(SceneMoves, LeavingAStationFreesTheBerthAndLeavingSpaceKeepsAPromisedOne)
{
    ASSERT_NE(station, nullptr);
    Ship* first = FlyingScout();
    Ship* second = FlyingScout();
    SceneSystem* scenes = SceneSystem::Get();

    scenes->EnterScene(first, station, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, "pad");
    // The berth is recorded on both sides, the occupant's MID at the station and the names of spot
    // and station on the ship, and the two must agree.
    EXPECT_EQ(station->GetDockSpotOccupant("pad"), first->GetMID());
    EXPECT_EQ(first->GetDockSpotName(), "pad");
    EXPECT_EQ(first->GetDockStation(), "Haven");

    // While the first holds the berth, the second is refused it and stays
    // where it stood.
    int asserts = world.Asserts();
    scenes->EnterScene(second, station, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, "pad");
    // The refusal shows as a raised assert. Only a rise is asked for, so the test does not depend
    // on how many are raised.
    EXPECT_GT(world.Asserts(), asserts);
    EXPECT_TRUE(second->GetPosition().positionEquals(Ogre::Vector3(1, 2, 3)));
    // Puts the refused ship back in space at a known place, so that the later steps do not depend
    // on where the refusal left it.
    scenes->EnterScene(second, velmora, Ogre::Vector3(1, 2, 3));

    scenes->EnterScene(first, velmora, Ogre::Vector3::ZERO);
    // An occupant of 0 means that the berth is free.
    EXPECT_EQ(station->GetDockSpotOccupant("pad"), 0);
    EXPECT_FALSE(first->HasDockSpot());

    // A berth promised to a ship out in space goes with it through space.
    ASSERT_TRUE(station->AssignDockSpot("pad", second));
    // The promise needs both halves: the station has just assigned the berth, and here the ship
    // learns of it. Unlike the first ship's departure from the station, the flight from one star
    // system to another must clear neither.
    second->SetDockSpot("pad", "Haven");
    scenes->EnterScene(second, ashkar, Ogre::Vector3::ZERO);
    EXPECT_EQ(station->GetDockSpotOccupant("pad"), second->GetMID());
    EXPECT_EQ(second->GetDockSpotName(), "pad");

    // And it berths there.
    asserts = world.Asserts();
    scenes->EnterScene(second, station, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, "pad");
    // The berth is occupied this time too, but by the arriving ship itself, which is no ground for
    // refusal.
    EXPECT_EQ(world.Asserts(), asserts);
    EXPECT_TRUE(second->GetPosition().positionEquals(kPadPosition, 1e-3f));
    EXPECT_TRUE(second->GetEngine()->GetDockedPosition().positionEquals(kPadPosition, 1e-3f));
}

// Both cases share the launch and its checks of pilot, steering and speed; they differ in whether
// the landscape has a planet in a star system to come out at. Without one the ship stays where it
// landed, yet still gets its launch speed.
TEST_F(SceneMoves, AShipTakingOffFromAPlanetComesOutAtItsLaunchPointAtAQuarterOfItsTopSpeed)
{
    // The template has to be known to the factory before a pilot can be made from it.
    PersonFactory::Get()->LoadXML(ParseElement("<people><person><template>marine</template><name>marine</name>"
                                               "<mesh>Person.mesh</mesh></person></people>"));
    struct Case
    {
        const char* what;
        bool planetInVelmora;
        bool leaves;
    };
    // The case without a planet must come first: the planet made for the second one stays in
    // Velmora, and the fixture is shared by both rounds.
    const Case cases[] = {{"from a planet outside every star system", false, false},
                          {"from a planet of a star system", true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Stays null in the first case; it is used again only where the ship leaves, which is the
        // case that creates it.
        Planet* planet = nullptr;
        if (c.planetInVelmora)
        {
            // With its MID, as the universe file gives it: the landscape
            // finds its planet by name among the universe's objects.
            planet = new Planet();
            // The name must be that of the fixture's landscape, Ground, or the launch would find
            // no planet to leave from.
            planet->LoadXML(ParseElement(
                "<planet><MID>950</MID><name>Ground</name><planet_type>rocky</planet_type><planet_size_type>small "
                "planet"
                "</planet_size_type><space_material>none</space_material><galaxy_view_material>none"
                "</galaxy_view_material><resource_extraction_rate>1</resource_extraction_rate><surface_gravity>1"
                "</surface_gravity><surface_temp>20</surface_temp></planet>"));
            SceneSystem::Get()->EnterScene(planet, velmora, Ogre::Vector3(40000, 0, 30000));
        }
        Ship* ship = FlyingScout();
        Person* pilot = PersonFactory::Get()->Instantiate("marine");
        ASSERT_NE(pilot, nullptr);
        // The launch is given only the pilot, so he is tied to the ship beforehand, here by its
        // MID and below by going aboard.
        pilot->GetPossessionData()->SetShipMID(ship->GetMID());
        SceneSystem::Get()->EnterScene(ship, ground, Ogre::Vector3(5, 50, 5));
        SceneSystem::Get()->EnterMobile(ship, pilot);
        // Landing has cleared the steering, so it is set again; otherwise the zeros checked after
        // the launch would prove nothing.
        ship->Body().SetTurnRates(0.5f, -0.25f, 0.75f);
        const Ogre::Vector3 landedAt = ship->GetPosition();

        SceneSystem::Get()->LaunchShip(pilot);

        if (c.leaves)
        {
            EXPECT_EQ(ship->GetOwnScene(), velmora);
            EXPECT_TRUE(ship->GetPosition().positionEquals(planet->GetLaunchPosition(), 0.01f)) << ship->GetPosition();
            // Landing made this spot the parked pose, and the launch must not replace it with the
            // position in space.
            EXPECT_EQ(ship->GetEngine()->GetDockedPosition(), landedAt) << "no berth out in space";
        }
        else
        {
            EXPECT_EQ(ship->GetOwnScene(), ground);
            EXPECT_TRUE(ship->GetPosition().positionEquals(landedAt, 0.01f)) << ship->GetPosition();
        }
        EXPECT_EQ(pilot->GetParent(), ship);
        EXPECT_EQ(ship->Body().GetHeading(), 0.0f);
        EXPECT_EQ(ship->Body().GetPitch(), 0.0f);
        EXPECT_EQ(ship->Body().GetRoll(), 0.0f);
        // Guards the next check: with a top speed of 0, a quarter of it would be 0 and a ship
        // standing still would pass.
        EXPECT_GT(ship->GetEngine()->GetMaxSpeed(), 0.0f);
        EXPECT_FLOAT_EQ(ship->Body().GetVelocity(), 0.25f * ship->GetEngine()->GetMaxSpeed());
    }
}

TEST(SceneMovesIndoors, AnObjectEnteringTheCurrentStationTakesItsRoomsVisibilityAtOnce)
{
    scenetest::StationRooms station;
    std::string decors;
    // The hallways stand at x = 0, 20 and 40, so a person at x = 40 is in the third and one at x =
    // 25 in the second.
    for (int i = 0; i < 3; ++i)
        decors += scenetest::Prop("StationHallway.mesh", Ogre::Vector3(20.0f * i, 0, 0));
    Station* scene =
        station.Activate("<room_set><name>test</name>" + std::string(scenetest::kHallwayPiece) + "</room_set>", decors);
    ASSERT_NE(scene, nullptr);
    // From the first hallway the camera sees the second, not the third.
    station.CameraAt(Ogre::Vector3(-5, 3, 0));
    // The expected visibility holds only if the camera is in the first hallway, so this is settled
    // before anyone enters.
    ASSERT_EQ(station.m_rooms->GetCurrentRoomPiece(), &station.m_rooms->GetRoomPieces()[0]);
    const struct
    {
        const char* where;
        Ogre::Vector3 at;
        bool shown;
    } cases[] = {{"an unseen room", Ogre::Vector3(40, 1, 0), false}, {"a seen room", Ogre::Vector3(25, 1, 0), true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.where);
        Person* person = PersonFactory::Get()->Instantiate("marine");
        ASSERT_NE(person, nullptr);
        // No frame runs between entering and the checks, so the visibility has to come from the
        // entering itself and not from a later update.
        SceneSystem::Get()->EnterScene(person, scene, c.at);
        EXPECT_EQ(person->GetSceneNode()->isInSceneGraph(), c.shown);
        EXPECT_EQ(person->IsVisible(), c.shown);
    }
}

// The walker goes first, while nothing is queued; after the ship's arrival the queue could no
// longer show that a person on foot adds nothing.
TEST_F(SceneMoves, OnlyAShipComingDownToAnAlienPlanetQueuesItsTimeLineEntry)
{
    std::string story = "<StorySystem><time_line><faction>Alien</faction>";
    // Three events, so that the match must be made by planet name: the landscape is Alien Planet
    // 2, the second event, and indices count from 0, which gives the 1 expected below.
    for (int i = 1; i <= 3; ++i)
        story += "<event><title>A" + std::to_string(i) +
                 "</title><subtitle>S</subtitle><date>D</date><year>2400</year><details>X</details><planet>"
                 "Alien Planet " +
                 std::to_string(i) + "</planet></event>";
    StorySystem::Get()->LoadXML(ParseElement(story + "</time_line></StorySystem>"));
    Landscape* alien = world.MakeScene<Landscape>("Alien Planet 2", false);
    PersonFactory::Get()->LoadXML(ParseElement("<people><person><template>marine</template><name>marine</name>"
                                               "<mesh>Person.mesh</mesh></person></people>"));
    Person* walker = PersonFactory::Get()->Instantiate("marine");
    ASSERT_NE(walker, nullptr);
    SceneSystem::Get()->EnterScene(walker, alien, Ogre::Vector3(5, 0, 5));
    EXPECT_FALSE(StorySystem::Get()->HasQueuedTimeLine()) << "a person walking in";

    Ship* ship = FlyingScout();
    SceneSystem::Get()->EnterScene(ship, alien, Ogre::Vector3(5, 50, 5));
    // The index starts at -1, a value that cannot be mistaken for the expected one if it is not
    // filled in.
    int faction = 0, index = -1;
    bool descent = true;
    ASSERT_TRUE(StorySystem::Get()->GetQueuedTimeLine(faction, index, descent));
    EXPECT_EQ(Faction_Alien, faction);
    EXPECT_EQ(1, index);
    // The story system is a singleton that outlives the fixture, so the time line loaded here is
    // reset and not left to later tests.
    StorySystem::Get()->Reset();
}
