#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <OgreMath.h>

#include "support/PersonTestWorld.h"
#include "core/MathUtil.h"
#include "objects/Ship.h"
#include "sound/SoundTestWorld.h"
#include "story/StorySystem.h"
#include "console/DiagnosticsSystem.h"
#include "core/OptionSystem.h"
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"
#include "ui/UISystem.h"

namespace
{
// A walker of radius 0.5 and total height 2 (step offset 0.66), walking at 4.
std::unique_ptr<Person> Walker(float walkableDegrees = 35.0f)
{
    auto tmpl = PersonTestWorld::CapsuleTemplate(0.5f, 1.0f, 4.0f);
    tmpl->GetPathData()->deg_max_walkable_slope = walkableDegrees;
    return tmpl;
}

// Feet of a person standing on ground whose top is at y.
constexpr float kCentreAboveGround = 1.0f + 0.1f;

TEST(PersonWalk, WalksUpARampBelowTheLimitAndNotUpOneAbove)
{
    struct Case
    {
        float degrees;
        bool climbs;
    };
    // The player in a plain scene keeps its walkable slope of 35 degrees.
    const Case cases[] = {{10.0f, true}, {25.0f, true}, {50.0f, false}, {65.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.degrees);
        PersonTestWorld world;
        world.AddGround(0.0f, 50.0f);
        world.AddRamp(c.degrees, -2.0f, 30.0f);
        auto tmpl = Walker();
        Person* person = world.AddPerson(*tmpl, Ogre::Vector3(0, kCentreAboveGround, 0));
        IntroSystem::Get()->SetPlayerMIDs(person->GetMID(), 0);
        // The player's walkable slope gets no extra 20 degrees here.
        PhysicsFactory::Get()->ReleasePersonController(person);
        PhysicsFactory::Get()->CreatePersonController(person, &world.GetScene());
        world.Control(person);
        world.Physics().ApplyPersonMovement(person, Movement_Forward, 1.0f, 1.0f, false);
        world.Run(3.0f);
        const Ogre::Vector3 p = PersonTestWorld::ControllerPosition(person);
        const float rise = std::tan(Ogre::Degree(c.degrees).valueRadians()) * 2.0f;
        if (c.climbs)
        {
            EXPECT_GT(p.y, kCentreAboveGround + rise) << "z " << p.z;
        }
        else
            EXPECT_LT(p.y, kCentreAboveGround + 0.7f) << "z " << p.z;
    }
}

TEST(PersonWalk, StandingOnARampSteeperThanTheLimitSlidesDown)
{
    PersonTestWorld world;
    world.AddGround(-20.0f, 80.0f);
    world.AddRamp(60.0f, 0.0f, 40.0f);
    auto tmpl = Walker();
    // Put it on the ramp, 6 units up the slope, just clear of the surface.
    const float a = Ogre::Degree(60.0f).valueRadians();
    const Ogre::Vector3 onSlope(0.0f, std::sin(a) * 6.0f, -std::cos(a) * 6.0f);
    const Ogre::Vector3 normal(0.0f, std::cos(a), std::sin(a));
    Person* person = world.AddPerson(*tmpl, onSlope + normal * 1.15f);
    const Ogre::Vector3 start = PersonTestWorld::ControllerPosition(person);
    world.Run(2.0f);
    const Ogre::Vector3 end = PersonTestWorld::ControllerPosition(person);
    EXPECT_LT(end.y, start.y - 1.0f);
    EXPECT_GT(end.z, start.z) << "downhill is towards +z";
}

TEST(PersonWalk, StepsUpAStepLowerThanTheStepOffsetAndStopsAtAHigherOne)
{
    struct Case
    {
        float height;
        bool climbs;
    };
    const Case cases[] = {{0.3f, true}, {0.55f, true}, {0.9f, false}, {1.5f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.height);
        PersonTestWorld world;
        world.AddGround(0.0f, 50.0f, CollisionGroup_CollidableEnvironment);
        world.AddBox(Ogre::Vector3(0, c.height * 0.5f, -8.0f), Ogre::Vector3(10, c.height * 0.5f, 5.0f),
                     CollisionGroup_CollidableEnvironment, Ogre::Quaternion::IDENTITY, false);
        auto tmpl = Walker();
        Person* person = world.AddPerson(*tmpl, Ogre::Vector3(0, kCentreAboveGround, 0));
        world.Physics().ApplyPersonMovement(person, Movement_Forward, 1.0f, 1.0f, false);
        world.Run(2.0f);
        const Ogre::Vector3 p = PersonTestWorld::ControllerPosition(person);
        if (c.climbs)
        {
            EXPECT_LT(p.z, -4.0f);
            EXPECT_NEAR(kCentreAboveGround + c.height, p.y, 0.1f);
        }
        else
        {
            EXPECT_GT(p.z, -3.0f - 0.01f);
            EXPECT_NEAR(kCentreAboveGround, p.y, 0.1f);
        }
    }
}

TEST(PersonFall, FallSpeedGrowsWithTheSquareOfTheTimeUpToGravity)
{
    PersonTestWorld world;
    auto tmpl = Walker();
    Person person(*tmpl);
    const float g = -30.0f;
    // Not falling: full gravity keeps the person on the ground.
    EXPECT_FLOAT_EQ(g, world.Physics().GetFallSpeed(&person, g));
    TimeSystem::Get()->SetGameTime(100.0f);
    struct Case
    {
        float seconds;
        float speed;
    };
    const Case cases[] = {{0.0f, 0.0f}, {0.5f, 0.25f * g}, {0.9f, 0.81f * g}, {1.0f, g}, {3.0f, g}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        person.GetMovementData()->time_fall_start = 100.0f - c.seconds;
        EXPECT_NEAR(c.speed, world.Physics().GetFallSpeed(&person, g), 1e-3f);
    }
}

// The footstep files of the sample person, as tones.
void WriteFootsteps(const soundtest::SoundWorld& sound)
{
    for (const char* surface : {"snow", "metal"})
        for (const char* n : {"1", "2"})
            sound.WriteTone(std::string("footstep_") + surface + "_right_" + n + ".wav", 440.0, 0.1);
}

// The landing sounds started: a right footstep of the surface on the
// person's node, half as loud again as a step and heard from half as far
// again.
int LandingSounds(const soundtest::SoundWorld& sound, const Person* person, const char* surface, float stepVolume,
                  float stepDistance)
{
    const std::vector<const Sound3DInstance*> started = sound.Started3DSounds();
    for (const Sound3DInstance* record : started)
    {
        const std::string right = std::string("footstep_") + surface + "_right_";
        EXPECT_TRUE(sound.PlaysFile(*record, right + "1.wav") || sound.PlaysFile(*record, right + "2.wav"));
        EXPECT_EQ(record->node, person->GetSceneNode());
        EXPECT_FLOAT_EQ(record->volume, std::min(1.0f, 1.5f * stepVolume));
        EXPECT_FLOAT_EQ(record->minDistance, 1.5f * stepDistance);
    }
    return static_cast<int>(started.size());
}

TEST(PersonFall, LandingAfterMoreThanHalfASecondOfFallPlaysTheFootstep)
{
    struct Case
    {
        float fallSeconds;
        bool watched;
        int sounds;
    };
    const Case cases[] = {{0.6f, true, 1}, {0.4f, true, 0}, {2.0f, false, 0}, {0.0f, true, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fallSeconds);
        PersonTestWorld world;
        soundtest::SoundWorld sound;
        WriteFootsteps(sound);
        world.LoadGameTemplates();
        world.GetScene().SetSurface(SurfaceMaterial_Snow);
        Person* person = world.AddPerson(*PersonFactory::Get()->FindTemplate("colonist"), Ogre::Vector3(0, 2, 0));
        if (c.watched)
            world.Watch(person);
        TimeSystem::Get()->SetGameTime(50.0f);
        person->GetMovementData()->time_fall_start = 50.0f - c.fallSeconds;
        world.Physics().Land(person);
        // The sample person steps on snow at 0.4, heard fully within 6.
        EXPECT_EQ(c.sounds, LandingSounds(sound, person, "snow", 0.4f, 6.0f));
        EXPECT_FALSE(world.Physics().IsFalling(person));
    }
}

TEST(PersonFall, DroppedPersonFallsLandsAndStaysOnTheGround)
{
    struct Case
    {
        float dropHeight;
        int sounds;
    };
    // With gravity -9.81 a fall of t seconds covers 3.27 t^3: 0.2 units take
    // about 0.4 s and 3 units about 0.97 s.
    const Case cases[] = {{0.2f, 0}, {3.0f, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dropHeight);
        PersonTestWorld world;
        soundtest::SoundWorld sound;
        WriteFootsteps(sound);
        world.AddGround(0.0f, 50.0f);
        world.LoadGameTemplates();
        world.GetScene().SetSurface(SurfaceMaterial_Metal);
        Person* person = world.AddPerson(*PersonFactory::Get()->FindTemplate("colonist"),
                                         Ogre::Vector3(0, kCentreAboveGround + c.dropHeight, 0));
        world.Watch(person);
        world.Run(0.1f);
        EXPECT_TRUE(world.Physics().IsFalling(person));
        world.Run(2.0f);
        EXPECT_FALSE(world.Physics().IsFalling(person));
        // On metal a step is 0.6 loud, heard fully within 8.
        EXPECT_EQ(c.sounds, LandingSounds(sound, person, "metal", 0.6f, 8.0f));
        EXPECT_NEAR(kCentreAboveGround, PersonTestWorld::ControllerPosition(person).y, 0.05f);
        // Standing still does not count as a fall.
        world.Run(1.0f);
        EXPECT_FALSE(world.Physics().IsFalling(person));
        EXPECT_EQ(c.sounds, LandingSounds(sound, person, "metal", 0.6f, 8.0f));
    }
}

TEST(PersonJump, AJumpLiftsThePersonWithoutStartingAFallAndEndsWithItsWindow)
{
    PersonTestWorld world;
    world.AddGround(0.0f, 50.0f);
    auto tmpl = Walker();
    tmpl->GetMovementData()->seconds_jump = 0.02f;
    Person* person = world.AddPerson(*tmpl, Ogre::Vector3(0, kCentreAboveGround, 0));
    world.Run(0.2f);
    TimeSystem::Get()->SetGameTime(10.0f);
    person->GetMovementData()->time_jump_start = 10.0f;
    world.Run(0.0167f);
    EXPECT_GT(PersonTestWorld::ControllerPosition(person).y, kCentreAboveGround + 1.0f);
    EXPECT_FALSE(world.Physics().IsFalling(person));
    world.Run(3.0f);
    EXPECT_EQ(-1.0f, person->GetMovementData()->time_jump_start);
    EXPECT_NEAR(kCentreAboveGround, PersonTestWorld::ControllerPosition(person).y, 0.05f);
}

// Two persons ahead of the player, left and right of its path.
struct Squeeze
{
    explicit Squeeze(bool both)
    {
        world.AddGround(0.0f, 50.0f, CollisionGroup_CollidableEnvironment);
        tmpl = Walker();
        player = world.AddPerson(*tmpl, Ogre::Vector3(0, kCentreAboveGround, 0));
        world.AddPerson(*tmpl, Ogre::Vector3(0.5f, kCentreAboveGround, -1.4f));
        if (both)
            world.AddPerson(*tmpl, Ogre::Vector3(-1.15f, kCentreAboveGround, -0.6f));
        world.Control(player);
        world.Run(0.1f);
    }
    PersonTestWorld world;
    std::unique_ptr<Person> tmpl;
    Person* player = nullptr;
};

TEST(PersonSteering, ThePlayerSqueezedBetweenTwoPersonsStops)
{
    Squeeze squeeze(true);
    Ogre::Vector3 d(0.0f, -0.2f, -0.25f);
    squeeze.world.Physics().SlideAlongObstacles(squeeze.player, d);
    EXPECT_EQ(Ogre::Vector3::ZERO, d);

    // Walking on, the player edges into the gap and is held there.
    squeeze.world.Physics().ApplyPersonMovement(squeeze.player, Movement_Forward, 1.0f, 1.0f, false);
    squeeze.world.Run(0.5f, 0.025f);
    const Ogre::Vector3 held = PersonTestWorld::ControllerPosition(squeeze.player);
    EXPECT_GT(held.z, -1.0f);
    squeeze.world.Run(1.0f, 0.025f);
    const Ogre::Vector3 after = PersonTestWorld::ControllerPosition(squeeze.player);
    EXPECT_NEAR(held.x, after.x, 1e-3f);
    EXPECT_NEAR(held.z, after.z, 1e-3f);
}

TEST(PersonSteering, OnePersonInTheWayIsPassedOnTheFarSide)
{
    Squeeze squeeze(false);
    Ogre::Vector3 d(0.0f, -0.2f, -0.25f);
    squeeze.world.Physics().SlideAlongObstacles(squeeze.player, d);
    EXPECT_LT(d.x, -0.05f) << "the other stands right of the path: steer left";
    EXPECT_LT(d.z, 0.0f);
    EXPECT_FLOAT_EQ(-0.2f, d.y);

    // Walking on, the player gets past.
    squeeze.world.Physics().ApplyPersonMovement(squeeze.player, Movement_Forward, 1.0f, 1.0f, false);
    squeeze.world.Run(1.5f, 0.025f);
    EXPECT_LT(PersonTestWorld::ControllerPosition(squeeze.player).z, -3.0f);

    // Non-players and falling players are not steered.
    InputSystem::Get()->SetControlledMID(0);
    Ogre::Vector3 npc(0.0f, -0.2f, -0.25f);
    squeeze.world.Physics().SlideAlongObstacles(squeeze.player, npc);
    EXPECT_EQ(Ogre::Vector3(0.0f, -0.2f, -0.25f), npc);
}

TEST(PersonSteering, SlideDirectionTurnsAwayFromTheOtherPerson)
{
    PersonTestWorld world;
    auto tmpl = Walker();
    Person* player = world.AddPerson(*tmpl, Ogre::Vector3(0, 5, 0));
    physics::Shape* capsule = world.Physics().GetControllerCapsule(player, false);
    struct Case
    {
        Ogre::Vector3 other;
        Ogre::Vector3 motion;
        Ogre::Vector3 expected;
    };
    const Case cases[] = {
        {{1, 5, -2}, {0, 0, -1}, Ogre::Vector3(-2, 0, -1).normalisedCopy()},
        {{-1, 5, -2}, {0, 0, -1}, Ogre::Vector3(2, 0, -1).normalisedCopy()},
        {{2, 5, -1}, {1, 0, 0}, Ogre::Vector3(1, 0, 2).normalisedCopy()},
    };
    for (const Case& c : cases)
    {
        Person* other = world.AddPerson(*tmpl, c.other);
        physics::SweepHit hit;
        hit.shape = other->Body().GetActor()->Shapes()[0];
        const Ogre::Vector3 direction = world.Physics().GetSlideDirection(c.motion, capsule, hit);
        EXPECT_NEAR(0.0f, (direction - c.expected).length(), 1e-4f) << c.other;
        PhysicsFactory::Get()->ReleasePersonController(other);
    }
}

// Ground rising towards -z at a constant angle.
std::function<float(float, float)> Incline(float degrees)
{
    const float rise = std::tan(Ogre::Degree(degrees).valueRadians());
    return [rise](float, float z) { return rise * (TestTerrain::kWorldSize - z); };
}

TEST(PersonWater, ThePlayerDoesNotWalkFromLandIntoTheWater)
{
    // A plateau at 10 for z >= 66 dropping to low ground at 0 for z <= 62;
    // the water stands at 5.
    auto plateau = [](float, float z) { return MathUtil::Clamp((z - 62.0f) * 2.5f, 0.0f, 10.0f); };
    struct Case
    {
        bool player;
        bool entersWater;
    };
    for (const Case& c : {Case{true, false}, Case{false, true}})
    {
        SCOPED_TRACE(c.player);
        LandscapeTestWorld land(plateau);
        PersonTestWorld& world = land.world;
        world.GetScene().AsLandscape()->SetWaterPlane(true, 5.0f);
        auto tmpl = Walker();
        Person* person = world.AddPerson(*tmpl, Ogre::Vector3(64, 10 + kCentreAboveGround, 70));
        if (c.player)
            world.Control(person);
        world.Run(0.1f);
        world.Physics().ApplyPersonMovement(person, Movement_Forward, 1.0f, 1.0f, false);
        world.Run(3.0f);
        const Ogre::Vector3 p = PersonTestWorld::ControllerPosition(person);
        if (c.entersWater)
        {
            EXPECT_LT(p.y, 5.0f);
        }
        else
        {
            EXPECT_GT(p.y, 5.0f + kCentreAboveGround);
            EXPECT_GT(p.z, 62.0f);
        }
    }
}

TEST(PersonSlopes, AnotherPersonOnTooSteepGroundIsPushedDownTheSlope)
{
    struct Case
    {
        float degrees;
        bool pushed;
    };
    // Walkable 35: pushed above 38.5 degrees.
    const Case cases[] = {{42.0f, true}, {30.0f, false}, {38.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.degrees);
        LandscapeTestWorld land(Incline(c.degrees));
        auto tmpl = Walker();
        Person* person = land.world.AddPerson(*tmpl, Ogre::Vector3(64, 120, 64));
        Ogre::Vector3 d(0.0f, 0.0f, -1.0f);
        land.world.Physics().ApplySlopeSlide(person, d, 0.025f);
        const float a = Ogre::Degree(c.degrees).valueRadians();
        EXPECT_NEAR(c.degrees, person->GetPathData()->m_slope, 0.05f);
        EXPECT_TRUE(person->GetPathData()->m_uphill);
        if (c.pushed)
        {
            EXPECT_NEAR(15.0f * std::sin(a) - 1.0f, d.z, 1e-3f);
            EXPECT_NEAR(-15.0f, d.y, 1e-4f);
            EXPECT_NEAR(0.0f, d.x, 1e-4f);
        }
        else
        {
            EXPECT_EQ(Ogre::Vector3(0.0f, 0.0f, -1.0f), d);
        }
    }
}

TEST(PersonSlopes, TheWatchedPersonSlidesFasterEachStepOnTooSteepGround)
{
    LandscapeTestWorld land(Incline(45.0f));
    auto tmpl = Walker(35.0f);
    // Standing on the ground at z = 64, where it lies at 64.
    Person* person = land.world.AddPerson(*tmpl, Ogre::Vector3(64, 64 + 1.2f, 64));
    land.world.Watch(person);
    PhysicsSystem& physics = land.world.Physics();
    const float t = 0.1f;
    // 10 degrees steeper than walkable: S grows by t * 10 / 10 each step.
    for (float expected : {0.1f, 0.2f, 0.3f})
    {
        Ogre::Vector3 d = Ogre::Vector3::ZERO;
        physics.ApplySlopeWalking(person, d, t);
        EXPECT_NEAR(expected, physics.GetSlopeSlideSpeed(), 1e-4f);
        EXPECT_NEAR(-15.0f * expected, d.y, 1e-3f);
        EXPECT_GT(d.z, 0.0f);
    }
    physics.SetSlopeSlideSpeed(0.95f);
    Ogre::Vector3 d = Ogre::Vector3::ZERO;
    OptionSystem::Get()->m_enableDiagnostics = true;
    DiagnosticsSystem::Get()->ClearDiagnosis();
    physics.ApplySlopeWalking(person, d, t);
    EXPECT_FLOAT_EQ(1.0f, physics.GetSlopeSlideSpeed());
    // The diagnostics text tells the slope and both speeds.
    EXPECT_EQ("Terrain slope    = 45\nfSlopeWalkSpeed  = 1\nfSlopeSlideSpeed = 1\n",
              DiagnosticsSystem::Get()->GetDiagnosis());
    OptionSystem::Get()->m_enableDiagnostics = false;

    // In the air nothing changes.
    physics.SetSlopeSlideSpeed(0.5f);
    physics.SetMobilePosition(Ogre::Vector3(64, 70, 64), person);
    d = Ogre::Vector3::ZERO;
    physics.ApplySlopeWalking(person, d, t);
    EXPECT_EQ(Ogre::Vector3::ZERO, d);
    EXPECT_FLOAT_EQ(0.5f, physics.GetSlopeSlideSpeed());
}

TEST(PersonSlopes, ClimbingTooSteepGroundSlowsTheWatchedPerson)
{
    LandscapeTestWorld land(Incline(45.0f));
    auto tmpl = Walker(35.0f);
    Person* person = land.world.AddPerson(*tmpl, Ogre::Vector3(64, 64 + 1.2f, 64));
    land.world.Watch(person);
    PhysicsSystem& physics = land.world.Physics();
    // One unit of climb per step takes a sixth off the walk speed.
    Ogre::Vector3 d(0.0f, 0.0f, -10.0f);
    physics.ApplySlopeWalking(person, d, 0.1f);
    EXPECT_NEAR(1.0f - 1.0f / 6.0f, physics.GetSlopeWalkSpeed(), 1e-3f);
    EXPECT_NEAR(-10.0f * (1.0f - 1.0f / 6.0f), d.z, 1e-2f);
    EXPECT_FLOAT_EQ(0.0f, physics.GetSlopeSlideSpeed()) << "still climbing: no slide";
    EXPECT_TRUE(person->GetPathData()->m_uphill);
}

TEST(PersonSlopes, SlopeSpeedFactorSlowsUphillAnimations)
{
    PersonTestWorld world;
    auto tmpl = Walker(40.0f);
    Person person(*tmpl);
    struct Case
    {
        float slope;
        bool uphill;
        int kind;
        float factor;
    };
    const Case cases[] = {{20.0f, true, 1, 1.0f}, {30.0f, true, 2, 0.75f}, {40.0f, true, 3, 0.5f},
                          {80.0f, true, 1, 0.5f}, {40.0f, false, 1, 1.0f}, {40.0f, true, 4, 1.0f}};
    for (const Case& c : cases)
    {
        person.GetPathData()->m_slope = c.slope;
        person.GetPathData()->m_uphill = c.uphill;
        EXPECT_FLOAT_EQ(c.factor, world.Physics().GetSlopeSpeedFactor(&person, c.kind)) << c.slope << " " << c.kind;
    }
}

TEST(PersonCommands, CommandsSetSpeedsAndTurnTheFacing)
{
    PersonTestWorld world;
    world.AddGround();
    auto tmpl = Walker();
    PersonMovementData& t = *tmpl->GetMovementData();
    t.walk_speed = 4.0f;
    t.run_speed = 8.0f;
    t.walk_backwards_speed = 2.0f;
    t.walk_speed_mult = 1.5f;
    Person* person = world.AddPerson(*tmpl, Ogre::Vector3(0, kCentreAboveGround, 0));
    PhysicsSystem& physics = world.Physics();
    struct Case
    {
        int direction;
        bool run;
        float velocity;
        float strafe;
    };
    const Case cases[] = {
        {Movement_Forward, false, 6.0f, 0.0f},     {Movement_Forward, true, 12.0f, 0.0f},
        {Movement_ForwardUp, false, 12.0f, 0.0f},  {Movement_Backward, false, -3.0f, 0.0f},
        {Movement_StrafeLeft, false, 0.0f, -6.0f}, {Movement_StrafeRight, false, 0.0f, 6.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.direction);
        person->Body().SetVelocity(0.0f);
        person->GetMovementData()->vel_strafe = 0.0f;
        physics.ApplyPersonMovement(person, c.direction, 1.0f, 1.0f, c.run);
        EXPECT_FLOAT_EQ(c.velocity, person->Body().GetVelocity());
        EXPECT_FLOAT_EQ(c.strafe, person->GetMovementData()->vel_strafe);
    }

    // An idle non-player turns 90 degrees per unit; a half-unit left turn is 45.
    physics.ApplyPersonMovement(person, Movement_Left, 0.5f, 1.0f, false);
    const Ogre::Vector3 facing = person->GetDirection();
    EXPECT_NEAR(-std::sqrt(0.5f), facing.x, 1e-4f);
    EXPECT_NEAR(-std::sqrt(0.5f), facing.z, 1e-4f);

    const int asserts = world.Asserts();
    physics.ApplyPersonMovement(person, Movement_Clockwise, 1.0f, 1.0f, false);
    EXPECT_EQ(asserts + 1, world.Asserts());
}

TEST(PersonCommands, ATurnedPersonKeepsItsFacingAndWalksThatWay)
{
    PersonTestWorld world;
    world.AddGround();
    auto tmpl = Walker();
    Person* person = world.AddPerson(*tmpl, Ogre::Vector3(0, kCentreAboveGround, 0));
    world.Control(person);
    // The player turns 150 degrees per unit: 0.6 units is a quarter turn left.
    world.Physics().ApplyPersonMovement(person, Movement_Left, 0.6f, 1.0f, false);
    world.Physics().ApplyPersonMovement(person, Movement_Forward, 1.0f, 1.0f, false);
    world.Run(1.0f);
    EXPECT_NEAR(-1.0f, person->GetDirection().x, 1e-4f);
    const Ogre::Vector3 p = PersonTestWorld::ControllerPosition(person);
    EXPECT_NEAR(-4.0f, p.x, 0.1f);
    EXPECT_NEAR(0.0f, p.z, 1e-3f);
}

TEST(PersonSubSteps, OnlyPersonsThatAreNeitherDestroyedNorQueuedMove)
{
    PersonTestWorld world;
    world.AddGround();
    auto tmpl = Walker();
    Person* walker = world.AddPerson(*tmpl, Ogre::Vector3(0, kCentreAboveGround, 0));
    Person* queued = world.AddPerson(*tmpl, Ogre::Vector3(5, kCentreAboveGround, 0));
    Person* inside = world.AddPerson(*tmpl, Ogre::Vector3(10, kCentreAboveGround, 0));
    world.Run(0.1f);
    queued->SetDeleteQueued(true);
    Ship ship;
    inside->SetParent(&ship);
    for (Person* person : {walker, queued, inside})
        person->Body().SetVelocity(4.0f);
    world.Run(0.5f);
    EXPECT_NEAR(-2.0f, PersonTestWorld::ControllerPosition(walker).z, 0.1f);
    EXPECT_NEAR(0.0f, PersonTestWorld::ControllerPosition(queued).z, 1e-4f);
    EXPECT_NEAR(0.0f, PersonTestWorld::ControllerPosition(inside).z, 1e-4f);
    queued->SetDeleteQueued(false);
    inside->SetParent(nullptr);
}

TEST(PersonSubSteps, AMissingLoadingScreenIsReportedAndCountsAsHidden)
{
    PersonTestWorld world;
    world.AddGround();
    auto tmpl = Walker();
    Person* person = world.AddPerson(*tmpl, Ogre::Vector3(0, kCentreAboveGround, 0));
    world.Run(0.1f);
    person->Body().SetVelocity(4.0f);
    // The UI has made its screens, but not the loading time line.
    struct OtherScreen : UIScreen
    {
        OtherScreen() : UIScreen(0, UIScreen_Credits, "credits", false, false) {}
        void Init() override {}
        void Update(float) override {}
    };
    UISystem::Get()->RegisterScreen(new OtherScreen);
    const int asserts = world.Asserts();
    world.Run(0.5f);
    EXPECT_GT(world.Asserts(), asserts);
    EXPECT_LT(PersonTestWorld::ControllerPosition(person).z, -1.5f);
}

TEST(PersonSubSteps, WhileTheContinuumHoldsTheWorldOnlyThePlayersPersonMoves)
{
    PersonTestWorld world;
    world.AddGround();
    auto tmpl = Walker();
    Person* player = world.AddPerson(*tmpl, Ogre::Vector3(0, kCentreAboveGround, 0));
    Person* other = world.AddPerson(*tmpl, Ogre::Vector3(5, kCentreAboveGround, 0));
    // One more, dropped from a height: it would fall if the world ran on.
    Person* falling = world.AddPerson(*tmpl, Ogre::Vector3(10, kCentreAboveGround + 3.0f, 0));
    world.Control(player);
    world.Run(0.1f);
    const float fallingHeight = PersonTestWorld::ControllerPosition(falling).y;
    StorySystem::Get()->SetContinuum(true);
    for (Person* person : {player, other})
        person->Body().SetVelocity(4.0f);
    world.Run(0.5f);
    EXPECT_NEAR(-2.0f, PersonTestWorld::ControllerPosition(player).z, 0.1f);
    EXPECT_NEAR(0.0f, PersonTestWorld::ControllerPosition(other).z, 1e-4f);
    EXPECT_NEAR(fallingHeight, PersonTestWorld::ControllerPosition(falling).y, 1e-4f);
    // When the effect ends the others walk on.
    StorySystem::Get()->SetContinuum(false);
    world.Run(0.5f);
    EXPECT_LT(PersonTestWorld::ControllerPosition(other).z, -1.5f);
    EXPECT_LT(PersonTestWorld::ControllerPosition(falling).y, fallingHeight - 0.5f);
}

TEST(PersonSampleGround, WalkingTenSecondsCoversTheWalkSpeedAndNeverFallsThrough)
{
    PersonTestWorld world;
    world.LoadGameTemplates();
    world.AddGround(0.0f, 200.0f);
    const Person* tmpl = PersonFactory::Get()->FindTemplate("colonist");
    ASSERT_NE(nullptr, tmpl);
    Person* person = world.AddPerson(*tmpl, Ogre::Vector3(0, kCentreAboveGround, 0));
    world.Control(person);
    world.Watch(person);
    world.Run(0.2f);
    const Ogre::Vector3 start = PersonTestWorld::ControllerPosition(person);
    world.Physics().ApplyPersonMovement(person, Movement_Forward, 1.0f, 1.0f, false);
    float lowest = start.y;
    world.Run(10.0f, 1.0f / 60.0f, &lowest, person);
    const Ogre::Vector3 end = PersonTestWorld::ControllerPosition(person);
    const float expected = tmpl->GetMovementData()->walk_speed * 10.0f;
    EXPECT_NEAR(expected, start.z - end.z, 0.02f * expected);
    EXPECT_NEAR(start.x, end.x, 1e-3f);
    EXPECT_GT(lowest, kCentreAboveGround - 0.05f);
    EXPECT_FALSE(world.Physics().IsFalling(person));
    // The object follows its controller.
    EXPECT_NEAR(end.z, person->GetPosition().z, 1e-4f);
}
}
