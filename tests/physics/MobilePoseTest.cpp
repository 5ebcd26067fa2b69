/*
 * Checks how PhysicsSystem carries an object's pose, flight, bounce and collision settings over to
 * its physics actors. Each test builds a PersonTestWorld, creates ships or persons, calls the
 * mobile functions and compares the stored values with those of the actors. Reported errors show
 * as a rise in the world's assert count, so that count is read before the call under test. Box
 * actors made by hand for ships are released and unlinked by the test before the ship leaves the
 * scene. The input, tutorial and diagnostics systems are reached as singletons, so whatever a test
 * sets there is shared.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <OgreMath.h>

#include "support/SceneSupport.h"
#include "core/MathUtil.h"
#include "objects/Ship.h"
#include "support/PersonTestWorld.h"
#include "console/DiagnosticsSystem.h"
#include "core/OptionSystem.h"
#include "story/TutorialSystem.h"
#include "support/PhysicsProbe.h"

namespace
{
// A dynamic box actor for an object, made directly through the factory.
physics::Actor* GiveActor(PersonTestWorld& world, Mobile* mobile, const Ogre::Vector3& position,
                          const Ogre::Vector3& half = Ogre::Vector3(1, 1, 1))
{
    // Only the position of the pose is filled in. A test that needs a turned ship sets the
    // orientation afterwards through PhysicsSystem, which also keeps the stored pose in step.
    physics::ActorDesc desc;
    desc.type = physics::ActorType::Dynamic;
    desc.pose.position = PhysicsSystem::ToPhysics(position);
    physics::ShapeDesc shape;
    shape.type = physics::ShapeType::Box;
    shape.halfExtents = PhysicsSystem::ToPhysics(half);
    shape.group = CollisionGroup_CollidableMovable;
    desc.shapes.push_back(shape);
    // The user data leads from the actor back to the object, and SetActor makes the link the other
    // way. Callers undo this by releasing the actor and then setting the body's pointer to null.
    physics::Actor* actor = PhysicsFactory::Get()->CreateActor(&world.World(), desc, new ActorUserData(mobile));
    mobile->Body().SetActor(actor);
    return actor;
}

// A ship in the world's current scene with its entity on its own node, as
// entering the scene gives it (its actor is the test's own).
void PutInScene(PersonTestWorld& world, Ship& ship)
{
    xmlp::ParseError error;
    ship.LoadXML(xmlp::ParseDocument("<ship><mesh>Ship.mesh</mesh></ship>", error));
    // Calls the overload for a Scene and an object, not this helper again. The ship must be in the
    // scene before its entity is created there.
    PutInScene(world.GetScene(), &ship);
    // ASSERT_TRUE needs a function returning void, and a failure leaves just this helper, not the
    // test that called it.
    ASSERT_TRUE(ship.CreateEntity(&world.GetScene()));
}

// The person sits in a second scene that is not the world's current one, so the setter has no
// actor to move. It must still store the pose, because that is what the controller is built from
// later.
TEST(MobilePose, OutsideTheCurrentSceneOnlyTheStoredPoseChanges)
{
    PersonTestWorld world;
    auto tmpl = PersonTestWorld::CapsuleTemplate(0.5f, 1.0f);
    Person elsewhere(*tmpl);
    Scene other;
    PutInScene(other, &elsewhere);
    const int asserts = world.Asserts();
    const Ogre::Quaternion turned(Ogre::Degree(30), Ogre::Vector3::UNIT_Y);
    world.Physics().SetMobilePositionAndOrientation(&elsewhere, Ogre::Vector3(7, 8, 9), turned);
    EXPECT_EQ(Ogre::Vector3(7, 8, 9), elsewhere.GetPosition());
    EXPECT_NEAR(turned.w, elsewhere.GetRotation().w, 1e-6f);
    EXPECT_NEAR(turned.y, elsewhere.GetRotation().y, 1e-6f);
    EXPECT_EQ(asserts, world.Asserts()) << "no actor is asked for";

    // Entering the current scene later places the controller there.
    TakeFromScene(other, &elsewhere);
    PutInScene(world.GetScene(), &elsewhere);
    // This is the step that builds the controller, and it takes the stored (7, 8, 9) as its place.
    elsewhere.AddToScene(&world.GetScene());
    EXPECT_EQ(Ogre::Vector3(7, 8, 9), PersonTestWorld::ControllerPosition(&elsewhere));
    // Undoes the two entering steps in reverse: the controller goes first, then the scene's hold
    // on the local person.
    elsewhere.RemoveFromScene();
    TakeFromScene(world.GetScene(), &elsewhere);
}

// One call has to move everything tied to the object: main actor, second actor, controller and
// extended bullet box. The last part shows the opposite case, an object with nothing to move.
TEST(MobilePose, InTheCurrentSceneTheActorSecondActorAndControllerFollow)
{
    PersonTestWorld world;
    Ship ship;
    PutInScene(world, ship);
    physics::Actor* actor = GiveActor(world, &ship, Ogre::Vector3(0, 0, 0));
    // A separate actor in the trigger group, larger than the ship's own box, that gets its pose
    // solely by being the ship's second actor.
    physics::Actor* trigger = world.AddBox(Ogre::Vector3(0, 0, 0), Ogre::Vector3(3, 3, 3), CollisionGroup_Trigger);
    ship.Body().SetSecondActor(trigger);
    const Ogre::Quaternion turned(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    world.Physics().SetMobilePositionAndOrientation(&ship, Ogre::Vector3(1, 2, 3), turned);
    EXPECT_EQ(Ogre::Vector3(1, 2, 3), PhysicsSystem::ToOgre(actor->Position()));
    EXPECT_EQ(Ogre::Vector3(1, 2, 3), PhysicsSystem::ToOgre(trigger->Position()));
    EXPECT_EQ(Ogre::Vector3(1, 2, 3), ship.GetPosition());
    // For 90 degrees about y, both w and y are about 0.7071, so checking one of them on each actor
    // is enough to see the turn.
    EXPECT_NEAR(turned.w, actor->Orientation().w, 1e-5f);
    EXPECT_NEAR(turned.y, trigger->Orientation().y, 1e-5f);

    // The second actor keeps following through the pose copy-back.
    actor->SetLinearVelocity(physics::Vec3(10, 0, 0));
    // At 10 units per second for 0.1 seconds the actor goes from x = 1 to about 2, hence the bound
    // of 1.5 below. The trigger has no velocity of its own and moves only if the step copies the
    // pose to it.
    world.Run(0.1f);
    EXPECT_NEAR(actor->Position().x, trigger->Position().x, 1e-5f);
    EXPECT_NEAR(actor->Position().x, ship.GetPosition().x, 1e-5f);
    EXPECT_GT(ship.GetPosition().x, 1.5f);

    auto tmpl = PersonTestWorld::CapsuleTemplate(0.5f, 1.0f);
    // Must be set on the template before AddPerson, since the bullet box is made when the person
    // enters the scene.
    tmpl->GetMovementData()->extended_bullet_physics_box = Ogre::Vector3(1, 2, 1);
    Person* person = world.AddPerson(*tmpl, Ogre::Vector3(10, 2, 0));
    // The position comes first here, while SetMobilePositionAndOrientation takes the object first.
    world.Physics().SetMobilePosition(Ogre::Vector3(20, 3, 4), person);
    EXPECT_EQ(Ogre::Vector3(20, 3, 4), PersonTestWorld::ControllerPosition(person));
    EXPECT_EQ(Ogre::Vector3(20, 3, 4), PhysicsSystem::ToOgre(person->Body().GetActor()->Position()));
    world.Run(0.02f);
    EXPECT_NEAR(person->GetPosition().x, person->GetMovementData()->GetExtendedBulletBox()->Position().x, 1e-4f);

    // Without an actor in the current scene: reported, nothing moves.
    Ship bare;
    PutInScene(world.GetScene(), &bare);
    // The ship is in the current scene but has no actor. That counts as an error, so exactly one
    // assert is added and the stored position stays at zero too.
    const int asserts = world.Asserts();
    world.Physics().SetMobilePosition(Ogre::Vector3(5, 5, 5), &bare);
    EXPECT_EQ(asserts + 1, world.Asserts());
    EXPECT_EQ(Ogre::Vector3::ZERO, bare.GetPosition());
    TakeFromScene(world.GetScene(), &bare);
    // The actor is released while the body still points to it, so the pointer is cleared straight
    // after and before the ship leaves the scene.
    PhysicsFactory::Get()->ReleaseActor(actor);
    ship.Body().SetActor(nullptr);
    TakeFromScene(world.GetScene(), &ship);
}

// The turn is a fraction of the way from the present orientation to the target, with a dead zone
// for tiny angles.
TEST(MobilePose, TurningTowardsATarget)
{
    PersonTestWorld world;
    Ship ship;
    PutInScene(world, ship);
    GiveActor(world, &ship, Ogre::Vector3::ZERO);
    PhysicsSystem& physics = world.Physics();

    // Within 0.1 degree: nothing.
    const Ogre::Quaternion near(Ogre::Degree(0.05f), Ogre::Vector3::UNIT_Y);
    // Even a full fraction of 1 leaves the orientation exactly at identity, because 0.05 degrees
    // is below the threshold.
    physics.TurnMobileTowards(near, &ship, 1.0f);
    EXPECT_EQ(Ogre::Quaternion::IDENTITY, ship.GetOrientation());

    struct Case
    {
        float fraction;
        float degrees;
    };
    // The fraction is held between 0 and 1. Half of 90 degrees gives 45, 2 acts as 1 and gives 90
    // without overshooting, and -1 acts as 0 and leaves the ship unturned.
    for (const Case& c : {Case{0.5f, 45.0f}, Case{2.0f, 90.0f}, Case{-1.0f, 0.0f}})
    {
        // Each round starts from identity again, so the angle read back is the turn made in this
        // round alone.
        physics.SetMobileOrientation(&ship, Ogre::Quaternion::IDENTITY);
        physics.TurnMobileTowards(Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y), &ship, c.fraction);
        Ogre::Radian angle;
        Ogre::Vector3 axis;
        ship.GetOrientation().ToAngleAxis(angle, axis);
        EXPECT_NEAR(c.degrees, angle.valueDegrees(), 0.01f) << c.fraction;
    }
    physics::Actor* actor = ship.Body().GetActor();
    PhysicsFactory::Get()->ReleaseActor(actor);
    ship.Body().SetActor(nullptr);
    TakeFromScene(world.GetScene(), &ship);
}

// Speed and strafe are given in the ship's own axes, turn rates in degrees per second and the
// rebound in world axes. The actor receives one linear velocity and an angular one in radians.
TEST(MobileMotion, FlightBecomesActorVelocities)
{
    PersonTestWorld world(Scene::KindNone, 0.0f);
    Ship ship;
    PutInScene(world, ship);
    physics::Actor* actor = GiveActor(world, &ship, Ogre::Vector3::ZERO);
    world.Physics().SetMobileOrientation(&ship, Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y));
    ship.Body().SetVelocity(10.0f);
    ship.Body().SetStrafe(2.0f, 3.0f);
    ship.Body().SetTurnRates(90.0f, 0.0f, 0.0f);
    ship.SetReboundVelocity(Ogre::Vector3(0, 0, 5));
    // No step is run afterwards: the velocities are on the actor as soon as the call returns.
    world.Physics().UpdateMobileMotion(&ship);
    // Facing -x after a quarter turn left; its right is -z.
    const Ogre::Vector3 linear = PhysicsSystem::ToOgre(actor->LinearVelocity());
    EXPECT_NEAR(-10.0f, linear.x, 1e-4f);
    EXPECT_NEAR(3.0f, linear.y, 1e-4f);
    // The strafe of 2 to the right points along -z after the turn, and the world-space rebound of
    // 5 is added unrotated, which leaves 3.
    EXPECT_NEAR(-2.0f + 5.0f, linear.z, 1e-4f);
    EXPECT_NEAR(Ogre::Math::HALF_PI, actor->AngularVelocity().y, 1e-4f);
    PhysicsFactory::Get()->ReleaseActor(actor);
    ship.Body().SetActor(nullptr);
    TakeFromScene(world.GetScene(), &ship);
}

// The bounce speed is the ship's own speed plus the other's closing speed plus 10, at most 200,
// and is then multiplied by 1.5. For the head-on ships that is 60 + 40 + 10 = 110, giving a
// rebound of 165.
TEST(MobileRebound, BounceNumbers)
{
    struct Case
    {
        const char* name;
        float velocity;
        bool otherIsBattleship;
        float otherVelocity;  // head-on
        bool player;
        float expectedSpeed;  // before the speed factor
        // The ship's own speed after the bounce: 300 is cut to 100, while 20 and 60 stay as they
        // are.
        float velocityAfter;
    };
    // The third row would reach 310 and is held at 200. The last row gets the full 200 although
    // the ship stands still, because the other one is a battleship.
    const Case cases[] = {
        {"slow ship on a rock", 20.0f, false, 0.0f, false, 30.0f, 20.0f},
        {"head-on ships", 60.0f, false, 40.0f, false, 110.0f, 60.0f},
        {"fast ship is capped", 300.0f, false, 0.0f, false, 200.0f, 100.0f},
        {"player is slowed more", 80.0f, false, 0.0f, true, 90.0f, 50.0f},
        {"into a battleship", 0.0f, true, 0.0f, false, 200.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PersonTestWorld world(Scene::KindNone, 0.0f);
        Ship model;
        Ship ship(model);
        ship.Body().SetVelocity(c.velocity);
        ship.SetStoredPosition(Ogre::Vector3(0, 0, 0));
        Ship other;
        other.SetBattleship(c.otherIsBattleship);
        // Turned half round, the other ship faces +z towards the first one, which looks along -z,
        // so its speed counts as closing speed.
        other.SetStoredRotation(Ogre::Quaternion(Ogre::Degree(180), Ogre::Vector3::UNIT_Y));
        other.Body().SetVelocity(c.otherVelocity);
        if (c.player)
            InputSystem::Get()->SetControlledMID(ship.GetMID());
        // The bounce of the diagnosed ship is told in the diagnostics text.
        OptionSystem::Get()->m_enableDiagnostics = true;
        // The text is compared as a whole below, so anything left from an earlier round has to go
        // first.
        DiagnosticsSystem::Get()->ClearDiagnosis();
        DiagnosticsSystem::Get()->SetDiagnosedMID(ship.GetMID());
        // The contact lies 5 units ahead of the ship at the origin, so the bounce must point to
        // +z.
        world.Physics().StartRebound(&ship, &other, Ogre::Vector3(0, 0, -5));
        EXPECT_EQ("Collision - StartRebound\n", DiagnosticsSystem::Get()->GetDiagnosis());
        // Another object's bounce is not.
        DiagnosticsSystem::Get()->ClearDiagnosis();
        DiagnosticsSystem::Get()->SetDiagnosedMID(other.GetMID());
        Ship bystander(model);
        bystander.Body().SetVelocity(10.0f);
        world.Physics().StartRebound(&bystander, nullptr, Ogre::Vector3(0, 0, -5));
        EXPECT_EQ("", DiagnosticsSystem::Get()->GetDiagnosis());
        OptionSystem::Get()->m_enableDiagnostics = false;
        const Ogre::Vector3 rebound = ship.GetReboundVelocity();
        EXPECT_NEAR(c.expectedSpeed * 1.5f, rebound.length(), 1e-3f);
        EXPECT_GT(rebound.z, 0.0f) << "away from the contact";
        if (!c.player)
        {
            EXPECT_FLOAT_EQ(c.velocityAfter, ship.Body().GetVelocity());
        }
    }
}

TEST(MobileRebound, TheFlightInstructorsShipKeepsItsSpeed)
{
    PersonTestWorld world(Scene::KindNone, 0.0f);
    Ship model;
    Ship instructor(model);
    instructor.Body().SetVelocity(300.0f);
    // The exemption goes by the ship's MID, so it has to be registered before the rebound starts.
    TutorialSystem::Get()->SetInstructorShipMID(instructor.GetMID());
    world.Physics().StartRebound(&instructor, nullptr, Ogre::Vector3(0, 0, -5));
    // Neither the bounce nor the ship's own speed is capped.
    EXPECT_NEAR(310.0f * 1.5f, instructor.GetReboundVelocity().length(), 1e-3f);
    EXPECT_FLOAT_EQ(300.0f, instructor.Body().GetVelocity());
    // Another ship in the same lesson is.
    Ship pupil(model);
    pupil.Body().SetVelocity(300.0f);
    world.Physics().StartRebound(&pupil, nullptr, Ogre::Vector3(0, 0, -5));
    EXPECT_NEAR(200.0f * 1.5f, pupil.GetReboundVelocity().length(), 1e-3f);
    EXPECT_FLOAT_EQ(100.0f, pupil.Body().GetVelocity());
    // The tutorial system is shared, so the MID is taken out again before the ship it names is
    // gone.
    TutorialSystem::Get()->SetInstructorShipMID(0);
}

// Each round switches on just one of the three exemptions, so each has to prevent the bounce by
// itself. An ordinary ship at 50 would get (50 + 10) * 1.5 = 90.
TEST(MobileRebound, StationsBattleshipsAndJumpingShipsDoNotBounce)
{
    PersonTestWorld world(Scene::KindNone, 0.0f);
    for (int which = 0; which < 3; ++which)
    {
        Ship ship;
        ship.Body().SetVelocity(50.0f);
        ship.SetStation(which == 0);
        ship.SetBattleship(which == 1);
        // A positive value stands for a jump under way, and -1 for a ship that is not jumping.
        ship.SetTimeJumpEngage(which == 2 ? 3.0f : -1.0f);
        world.Physics().StartRebound(&ship, nullptr, Ogre::Vector3(0, 0, -5));
        EXPECT_EQ(Ogre::Vector3::ZERO, ship.GetReboundVelocity()) << which;
        EXPECT_FLOAT_EQ(50.0f, ship.Body().GetVelocity());
    }
    const int asserts = world.Asserts();
    world.Physics().StartRebound(nullptr, nullptr, Ogre::Vector3::ZERO);
    EXPECT_EQ(asserts + 1, world.Asserts());
}

TEST(MobileCollision, SwitchesGroupsAndMasks)
{
    PersonTestWorld world;
    auto tmpl = PersonTestWorld::CapsuleTemplate(0.5f, 1.0f);
    tmpl->GetMovementData()->extended_bullet_physics_box = Ogre::Vector3(1.2f, 2.2f, 1.2f);
    Person* person = world.AddPerson(*tmpl, Ogre::Vector3(0, 2, 0));
    PhysicsSystem& physics = world.Physics();

    // A ray through the person hits its capsule, or its bullet box, until the
    // person is taken out of queries.
    auto rayHits = [&world]() {
        physics::RaycastHit hit;
        physics::QueryFilter filter;
        filter.groupsMask = &PhysicsFactory::Get()->GetNormalGroupsMask();
        // The ray runs at height 2 from x = -5 to x = 5 and so crosses the person at x = 0.
        // Capsule and bullet box both lie on it, so a miss means that neither takes part in
        // queries.
        return world.World().RaycastClosest(physics::Vec3(-5, 2, 0), physics::Vec3(1, 0, 0), 10.0f, filter, hit);
    };
    EXPECT_TRUE(rayHits());
    physics.SetMobileGroupsMask(person, false);
    EXPECT_FALSE(rayHits());
    physics.SetMobileGroupsMask(person, true);
    EXPECT_TRUE(rayHits());

    EXPECT_TRUE(physicsprobe::CollisionEnabled(person));
    physics.DisableMobileCollision(person);
    EXPECT_FALSE(physicsprobe::CollisionEnabled(person));
    physics.EnableMobileCollision(person, true);
    EXPECT_TRUE(physicsprobe::CollisionEnabled(person));

    EXPECT_EQ(uint32_t(CollisionGroup_CollidablePerson), physicsprobe::CollisionGroup(person));
    physics.SetMobileCollisionGroup(person, CollisionGroup_CollidableGhost);
    EXPECT_EQ(uint32_t(CollisionGroup_CollidableGhost), physicsprobe::CollisionGroup(person));

    physics::Actor* capsule = person->Body().GetActor();
    // This function works on a single actor, so capsule and bullet box are switched off
    // separately. Turning the capsule alone back on is then enough for a hit.
    PhysicsSystem::EnableActorSceneQueries(capsule, false);
    PhysicsSystem::EnableActorSceneQueries(person->GetMovementData()->GetExtendedBulletBox(), false);
    EXPECT_FALSE(rayHits());
    PhysicsSystem::EnableActorSceneQueries(capsule, true);
    EXPECT_TRUE(rayHits());
}

}
