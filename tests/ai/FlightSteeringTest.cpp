// AI pilots at the controls: the turn command from a heading, holding a
// speed within its tolerance, ships nobody watches turning at once, and
// where the player's ship is expected from its last seconds of flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "ai/FlightSystem.h"
#include "ai/TurnVector.h"
#include "console/DiagnosticsSystem.h"
#include "core/OptionSystem.h"
#include "objects/Asteroid.h"
#include "objects/AsteroidFactory.h"
#include "objects/Engine.h"
#include "objects/Shield.h"
#include "support/PilotWorld.h"

using pilottest::PilotWorld;

TEST(FlightSteeringTest, TheHeadingCommandIsTheHeadingOverTheMaximumPitchRateTimesTheGain)
{
    PilotWorld world;
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    ASSERT_TRUE(ship);
    Engine* engine = ship->GetEngine();
    const float maxPitchRate = engine->GetMaxPitchRate();
    ASSERT_GT(maxPitchRate, 0.0f);
    struct Case
    {
        float heading;  // in maximum pitch rates
        float rateFraction;
    };
    // Half the pitch rate, times 1.5: 0.75 of the turn rate, to the right
    // (a negative heading rate); the command stops at a full turn.
    const Case cases[] = {{0.5f, -0.75f}, {-0.25f, 0.375f}, {2.0f, -1.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.heading);
        // At full speed the thrust is at its full intensity.
        ship->Body().SetVelocity(engine->GetMaxSpeed());
        engine->SetHeadingRate(0.0f);
        ASSERT_FLOAT_EQ(engine->GetThrustIntensity(), 1.0f);
        const float pitchBefore = engine->GetPitchRateFraction();
        // A frame long enough for the turn to reach its aim.
        const float dt = 2.0f / engine->GetTurnAcceleration();
        FlightSystem::Get()->Steer(ship, dt, c.heading * maxPitchRate, 0.0f, 1.5f);
        EXPECT_NEAR(engine->GetHeadingRateFraction(), c.rateFraction, 1e-4f);
        EXPECT_FLOAT_EQ(engine->GetPitchRateFraction(), pitchBefore) << "no pitch asked";
    }
    // A short frame moves the turn only by the turn acceleration.
    ship->Body().SetVelocity(engine->GetMaxSpeed());
    engine->SetHeadingRate(0.0f);
    const float dt = 0.1f / engine->GetTurnAcceleration();
    FlightSystem::Get()->Steer(ship, dt, 0.5f * maxPitchRate, 0.0f, 1.5f);
    EXPECT_NEAR(engine->GetHeadingRateFraction(), -0.1f, 1e-4f);
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(FlightSteeringTest, MatchSpeedHoldsWithinTheToleranceAndCorrectsBeyondIt)
{
    PilotWorld world;
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    ASSERT_TRUE(ship);
    Person* pilot = PilotWorld::PilotOf(ship);
    struct Case
    {
        float velocity;
        int change;  // -1 slower, 0 kept, +1 faster
    };
    const Case cases[] = {{102.0f, 0}, {98.0f, 0}, {106.0f, -1}, {94.0f, +1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.velocity);
        ship->Body().SetVelocity(c.velocity);
        FlightSystem::Get()->MatchSpeed(pilot, 0.1f, 100.0f, 5.0f);
        const float after = ship->Body().GetVelocity();
        if (c.change == 0)
        {
            EXPECT_EQ(after, c.velocity);
        }
        else
        {
            EXPECT_GT((after - c.velocity) * c.change, 0.0f);
        }
    }
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(FlightSteeringTest, AShipNobodyWatchesFacesItsWayAtOnce)
{
    PilotWorld world;
    Stellar* far = world.MakeScene<Stellar>("Far", false);
    Ship* ship = world.MakeShip("zid scout", far, Ogre::Vector3(0, 0, 0));
    ASSERT_TRUE(ship);
    Person* pilot = PilotWorld::Seat(ship, "zid pilot");
    ASSERT_TRUE(pilot);
    // To the ship's right and a little up.
    const Ogre::Vector3 way = Ogre::Vector3(1, 0.2f, 0).normalisedCopy();
    FlightSystem::Get()->SteerTowardsLocalDirection(pilot, 0.016f, way);
    const Ogre::Vector3 facing = ship->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    EXPECT_NEAR(facing.x, way.x, 1e-4f);
    EXPECT_NEAR(facing.y, way.y, 1e-4f);
    EXPECT_NEAR(facing.z, way.z, 1e-4f);
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(FlightSteeringTest, ThePlayersShipIsLedByItsFlightOverTheLastFiveSeconds)
{
    PilotWorld world;
    Ship* player = world.FlownShip("scout", Ogre::Vector3::ZERO);
    ASSERT_TRUE(player);
    world.MakePlayers(player);
    struct Case
    {
        const char* name;
        float spacing;  // between frames that record the ship
        bool led;
    };
    // Six samples are kept: 0.8 s apart the oldest is 4 s old; 1.2 s apart
    // it is 6 s old, too old to tell the ship's flight.
    const Case cases[] = {{"recent flight", 0.8f, true}, {"old flight", 1.2f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FlightSystem::Get()->ClearSamples();
        const float start = world.GameTime();
        for (int i = 0; i <= 10; ++i)
        {
            world.SetGameTime(start + i * c.spacing);
            // 50 units a second along +X.
            SceneSystem::PlaceMobile(player, Ogre::Vector3(50.0f * i * c.spacing, 0, 0), Ogre::Quaternion::IDENTITY);
            FlightSystem::Get()->Update();
        }
        const Ogre::Vector3 now = player->GetPosition();
        const Ogre::Vector3 predicted = FlightSystem::Get()->PredictPlayerShipPosition(2.0f);
        if (c.led)
        {
            EXPECT_NEAR(predicted.x, now.x + 100.0f, 0.1f);
        }
        else
        {
            EXPECT_NEAR(predicted.x, now.x, 0.1f);
        }
        EXPECT_NEAR(predicted.z, 0.0f, 0.1f);
    }
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(FlightSteeringTest, AnAIShipSteersRoundAnAsteroidInItsWay)
{
    PilotWorld world;
    AsteroidFactory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("asteroid.xml"), "asteroids"));
    Asteroid* rock = AsteroidFactory::Get()->Instantiate("rock_large");
    ASSERT_TRUE(rock);
    SceneSystem::Get()->EnterScene(rock, world.GetStellar(), Ogre::Vector3(0, 0, -1500));
    const float rockRadius = rock->GetBoundingRadius();
    ASSERT_GT(rockRadius, 10.0f);
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    ASSERT_TRUE(ship && ship->Body().GetActor());
    Person* pilot = PilotWorld::PilotOf(ship);
    FlightSystem* flight = FlightSystem::Get();
    // The goal lies straight behind the rock.
    const Ogre::Vector3 goal(0, 0, -3000);

    float nearest = ship->GetPosition().distance(rock->GetPosition());
    bool swerved = false;
    for (int frame = 0; frame < 60 * 40 && ship->GetPosition().z > goal.z + 200.0f; ++frame)
    {
        if (flight->AvoidLargeObstacle(pilot, 1.0f / 60.0f, goal, nullptr))
            swerved = true;
        else
            flight->SteerTowardsPosition(pilot, 1.0f / 60.0f, goal);
        flight->FlyHalfSpeed(pilot, 1.0f / 60.0f);
        world.RunFrames(1, 1.0f / 60.0f);
        nearest = std::min(nearest, ship->GetPosition().distance(rock->GetPosition()));
    }
    EXPECT_TRUE(swerved);
    EXPECT_GT(nearest, rockRadius + ship->GetBoundingRadius()) << "never touched the rock";
    EXPECT_LT(ship->GetPosition().z, -1500.0f) << "past the rock";
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(FlightSteeringTest, OnlySomethingBigCloseAheadIsSteeredRoundAndAClearWayIsLookedAtOnceASecond)
{
    PilotWorld world;
    AsteroidFactory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("asteroid.xml"), "asteroids"));
    // A rock for later, out of the way.
    Asteroid* rock = AsteroidFactory::Get()->Instantiate("rock_large");
    ASSERT_TRUE(rock);
    const float rockRadius = rock->GetBoundingRadius();
    SceneSystem::Get()->EnterScene(rock, world.GetStellar(), Ogre::Vector3(20000, 0, 0));
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    Ship* fighter = world.FlownShip("fighter", Ogre::Vector3(0, 0, -600));
    ASSERT_TRUE(ship && ship->Body().GetActor() && fighter);
    ship->Body().SetVelocity(100.0f);
    Person* pilot = PilotWorld::PilotOf(ship);
    FlightSystem* flight = FlightSystem::Get();
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    OptionSystem::Get()->m_enableDiagnostics = true;
    // (Marking the diagnosed object on the HUD finds no HUD in this world.)
    diagnostics->SetDiagnosedMID(pilot->GetMID());
    diagnostics->ClearDiagnosis();
    const int asserts = world.Asserts();
    const Ogre::Vector3 goal(0, 0, -20000);
    const float dt = 1.0f / 60.0f;

    // A fighter in the way is no large obstacle: the way counts as clear.
    EXPECT_FALSE(flight->AvoidLargeObstacle(pilot, dt, goal, nullptr));
    const float clear = world.GameTime();
    EXPECT_EQ(pilot->GetPilotData()->GetTimeLargeObstacleRaycastClear(), clear);

    // A rock comes into the way: it is not looked for again within the second.
    SceneSystem::PlaceMobile(fighter, Ogre::Vector3(5000, 0, 0), Ogre::Quaternion::IDENTITY);
    // Within its radius and three seconds of the ship's flight.
    SceneSystem::PlaceMobile(rock, Ogre::Vector3(0, 0, -(rockRadius + 200.0f)), Ogre::Quaternion::IDENTITY);
    world.SetGameTime(clear + 0.99f);
    EXPECT_FALSE(flight->AvoidLargeObstacle(pilot, dt, goal, nullptr));
    EXPECT_EQ(diagnostics->GetDiagnosis(), "");
    world.SetGameTime(clear + 1.01f);
    EXPECT_TRUE(flight->AvoidLargeObstacle(pilot, dt, goal, nullptr));
    EXPECT_EQ(diagnostics->GetDiagnosis(), "Avoiding large obstacle " + rock->GetName() + "\n");

    // The same rock farther than its radius and three seconds of flight away
    // is no worry yet.
    diagnostics->ClearDiagnosis();
    SceneSystem::PlaceMobile(rock, Ogre::Vector3(0, 0, -(rockRadius + 400.0f)), Ogre::Quaternion::IDENTITY);
    world.SetGameTime(clear + 1.1f);
    EXPECT_FALSE(flight->AvoidLargeObstacle(pilot, dt, goal, nullptr));
    EXPECT_EQ(diagnostics->GetDiagnosis(), "");
    EXPECT_EQ(world.Asserts(), asserts);
    diagnostics->SetDiagnosedMID(0);
    OptionSystem::Get()->m_enableDiagnostics = false;
}

namespace
{
// How far an object reaches for a pilot: its shield, else its bounds.
float FlightSteeringReachOf(Mobile* mobile)
{
    if (mobile->IsMobileType(MobileType_Ship))
        if (ShipComponent* shield = mobile->AsShip()->GetComponent(ShipComponent_Shield))
            return static_cast<Shield*>(shield)->GetRadius();
    return mobile->GetBoundingRadius();
}
}

TEST(FlightSteeringTest, ThePilotsObstacleIsTheNeighbourWhoseEdgeComesNearest)
{
    struct Case
    {
        const char* what;
        bool rock;      // a large rock, its edge a fifth of a separation away
        bool ship;      // a scout nearer by its centre, farther by its edge
        bool detected;  // something is within the pilot's look-out
        int obstacle;   // 0 none, 1 the rock, 2 the scout
    };
    const Case cases[] = {
        {"the rock's edge is nearer than the scout's", true, true, true, 1},
        {"the scout alone", false, true, true, 2},
        {"nothing around", false, false, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PilotWorld world;
        AsteroidFactory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("asteroid.xml"), "asteroids"));
        Ship* own = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
        ASSERT_TRUE(own && own->Body().GetActor());
        Person* pilot = PilotWorld::PilotOf(own);
        PilotData& data = *pilot->GetPilotData();
        const float separation = data.GetSeparationRadius();
        ASSERT_GT(separation, 0.0f);
        MID rockMID = 0;
        MID scoutMID = 0;
        float rockCentre = 0.0f;
        if (c.rock)
        {
            Asteroid* rock = AsteroidFactory::Get()->Instantiate("rock_large");
            ASSERT_TRUE(rock);
            const float radius = rock->GetBoundingRadius();
            rockCentre = radius + 0.2f * separation;
            SceneSystem::Get()->EnterScene(rock, world.GetStellar(), Ogre::Vector3(rockCentre, 0, 0));
            rockMID = rock->GetMID();
        }
        if (c.ship)
        {
            // Its edge 0.3 separations away, its centre nearer than the rock's.
            Ship* scout = world.FlownShip("zid scout", Ogre::Vector3(0, 0, 1000));
            ASSERT_TRUE(scout);
            const float centre = 0.3f * separation + FlightSteeringReachOf(scout);
            if (c.rock)
            {
                ASSERT_LT(centre, rockCentre);
            }
            SceneSystem::PlaceMobile(scout, Ogre::Vector3(-centre, 0, 0), Ogre::Quaternion::IDENTITY);
            scoutMID = scout->GetMID();
        }
        world.RunFrames(1, 1.0f / 60.0f);
        EXPECT_EQ(FlightSystem::Get()->DetectObstacles(pilot), c.detected);
        const MID expected = c.obstacle == 1 ? rockMID : c.obstacle == 2 ? scoutMID : 0;
        EXPECT_EQ(data.HasObstacle(), expected != 0);
        if (expected != 0)
        {
            EXPECT_EQ(data.GetObstacle(), expected);
        }
        EXPECT_EQ(world.Asserts(), 0);
    }
}

// The look-round keeps what it read of the objects around until the physics
// moves something: a neighbour put elsewhere is measured where it is now,
// at once and in the next frame, not where it was.
TEST(FlightSteeringTest, APilotSeesANeighbourWhereItWasMovedTo)
{
    PilotWorld world;
    Ship* own = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    ASSERT_TRUE(own && own->Body().GetActor());
    Person* pilot = PilotWorld::PilotOf(own);
    PilotData& data = *pilot->GetPilotData();
    const float separation = data.GetSeparationRadius();
    ASSERT_GT(separation, 0.0f);
    // Within the look-out, which reaches two separations: the first scout
    // nearer than the second.
    Ship* first = world.FlownShip("zid scout", Ogre::Vector3(0.4f * separation, 0, 0));
    Ship* second = world.FlownShip("zid scout", Ogre::Vector3(0, 0.7f * separation, 0));
    ASSERT_TRUE(first && second);
    world.RunFrames(1, 1.0f / 60.0f);
    FlightSystem* flight = FlightSystem::Get();
    ASSERT_TRUE(flight->DetectObstacles(pilot));
    ASSERT_TRUE(data.HasObstacle());
    EXPECT_EQ(data.GetObstacle(), first->GetMID());

    // The first scout put farther out than the second, still within the
    // look-out: the second is the obstacle now, before any frame and after.
    SceneSystem::PlaceMobile(first, Ogre::Vector3(1.6f * separation, 0, 0), Ogre::Quaternion::IDENTITY);
    ASSERT_TRUE(flight->DetectObstacles(pilot));
    EXPECT_EQ(data.GetObstacle(), second->GetMID());
    world.RunFrames(1, 1.0f / 60.0f);
    ASSERT_TRUE(flight->DetectObstacles(pilot));
    EXPECT_EQ(data.GetObstacle(), second->GetMID());

    // Put back nearer than the second: the next frame finds it nearest again.
    SceneSystem::PlaceMobile(first, Ogre::Vector3(0.3f * separation, 0, 0), Ogre::Quaternion::IDENTITY);
    world.RunFrames(1, 1.0f / 60.0f);
    ASSERT_TRUE(flight->DetectObstacles(pilot));
    EXPECT_EQ(data.GetObstacle(), first->GetMID());
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(FlightSteeringTest, ShipsKeepApartFromShipsWithinFiveRadiiOnly)
{
    struct Case
    {
        const char* what;
        bool asteroid;  // the neighbour is a rock rather than a ship
        float radii;    // how far away, in the own ship's radii
        bool pushedAway;
    };
    const Case cases[] = {
        {"a ship two radii off", false, 2.0f, true},
        {"a ship six radii off", false, 6.0f, false},
        {"a rock two radii off", true, 2.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PilotWorld world;
        AsteroidFactory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("asteroid.xml"), "asteroids"));
        Ship* own = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
        ASSERT_TRUE(own && own->Body().GetActor());
        const float apart = c.radii * own->GetBoundingRadius();
        if (c.asteroid)
        {
            Asteroid* rock = AsteroidFactory::Get()->Instantiate("rock_small");
            ASSERT_TRUE(rock);
            SceneSystem::Get()->EnterScene(rock, world.GetStellar(), Ogre::Vector3(apart, 0, 0));
        }
        else
        {
            ASSERT_TRUE(world.FlownShip("zid scout", Ogre::Vector3(apart, 0, 0)));
        }
        world.RunFrames(1, 1.0f / 60.0f);
        const Ogre::Vector3 before = own->GetPosition();
        FlightSystem::Get()->Separate(PilotWorld::PilotOf(own), 0.5f);
        const Ogre::Vector3 moved = own->GetPosition() - before;
        if (c.pushedAway)
        {
            EXPECT_LT(moved.x, -0.01f) << "away from the neighbour";
            EXPECT_NEAR(moved.y, 0.0f, 0.05f);
            EXPECT_NEAR(moved.z, 0.0f, 0.05f);
        }
        else
        {
            EXPECT_EQ(moved, Ogre::Vector3::ZERO);
        }
        EXPECT_EQ(world.Asserts(), 0);
    }
}

// The steering's own vector turn gives Ogre's result to the bit: any
// difference would let the ships' courses drift from what they were.
TEST(FlightSteeringTest, TheSteeringsVectorTurnIsOgresToTheBit)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> far(-200000.0f, 200000.0f);
    for (int i = 0; i < 100000; ++i)
    {
        Ogre::Quaternion q(unit(random), unit(random), unit(random), unit(random));
        // Unit and not: the steering turns by orientations and by their inverses.
        if (i % 2)
            q.normalise();
        const Ogre::Vector3 v = i % 3 ? Ogre::Vector3(far(random), far(random), far(random))
                                      : Ogre::Vector3(unit(random), unit(random), unit(random));
        const Ogre::Vector3 expected = q * v;
        const Ogre::Vector3 turned = TurnVector(q, v);
        ASSERT_EQ(std::memcmp(&expected, &turned, sizeof(expected)), 0)
            << "q " << q << " v " << v << ": " << expected << " against " << turned;
    }
}
