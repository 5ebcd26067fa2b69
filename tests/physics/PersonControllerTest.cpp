/*
 * Checks how a person's movement data becomes a character controller, and how that controller
 * lives, moves and reports contacts. The size and slope tests read the description that
 * DescribePersonController fills in. The life tests follow a controller from entering the scene to
 * its release, comparing the factory's actor count and the assert count with values taken
 * beforehand. The movement tests push a controller or run the world, then look at where the person
 * ended up and what its path data recorded.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/PersonTestWorld.h"
#include "console/DiagnosticsSystem.h"
#include "core/OptionSystem.h"

namespace
{
// The controller description holds its slope limit as a cosine, so expected angles are converted
// first: 60 degrees becomes 0.5. A steeper limit means a smaller number.
float CosDeg(float degrees)
{
    return std::cos(Ogre::Degree(degrees).valueRadians());
}

// A capsule's height is its straight part only, so its total height is 2 * radius + height: 2 *
// 0.5 + 1 = 2. The step offset is 0.33 of that total, 0.66, and half as much again on a station,
// 0.99.
TEST(PersonControllerSize, ShapeStepAndGroundOffsetFromTheRules)
{
    struct Case
    {
        const char* name;
        int sceneKind;
        // Scales the capsule's radius and height and the box's extents; at 2 a capsule of 0.5 and
        // 1 becomes one of 1 and 2.
        float characterScale;
        bool box;
        bool sameFaction;  // the person is of the station's faction
        physics::ControllerShape shape;
        float radius, height;       // capsule
        physics::Vec3 halfExtents;  // box
        float stepOffset;
        // Height of the feet relative to the controller's centre, hence negative: for a capsule
        // -(radius + height / 2), which is -(0.5 + 0.5) = -1 in the first row.
        float groundOffset;
    };
    // For the crew the radius falls to 0.5 * 0.7 = 0.35 and the height grows by 0.3 to 1.3, so the
    // total stays 2 and the ground offset stays -1. The box's half extents are scaled, 0.8 / 2 * 2
    // = 0.8, but its ground offset of -0.25 is half the unscaled height.
    const Case cases[] = {
        {"capsule",
         Scene::KindNone,
         1.0f,
         false,
         false,
         physics::ControllerShape::Capsule,
         0.5f,
         1.0f,
         {},
         (1.0f + 1.0f) * 0.33f,
         -1.0f},
        {"scaled capsule",
         Scene::KindNone,
         2.0f,
         false,
         false,
         physics::ControllerShape::Capsule,
         1.0f,
         2.0f,
         {},
         (2.0f + 2.0f) * 0.33f,
         -2.0f},
        {"station visitor",
         Scene::KindStation,
         1.0f,
         false,
         false,
         physics::ControllerShape::Capsule,
         0.5f,
         1.0f,
         {},
         (1.0f + 1.0f) * 0.33f * 1.5f,
         -1.0f},
        // Thinner by 0.3 r on each side, the same total height.
        {"station crew",
         Scene::KindStation,
         1.0f,
         false,
         true,
         physics::ControllerShape::Capsule,
         0.35f,
         1.3f,
         {},
         (0.7f + 1.3f) * 0.33f * 1.5f,
         -1.0f},
        // Box sizes win over capsule sizes; step and ground offsets are not scaled.
        {"box",
         Scene::KindNone,
         2.0f,
         true,
         false,
         physics::ControllerShape::Box,
         0,
         0,
         {0.8f, 0.5f, 1.2f},
         0.25f,
         -0.25f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PersonTestWorld world(c.sceneKind);
        world.GetScene().SetCharacterScale(c.characterScale);
        auto tmpl = PersonTestWorld::CapsuleTemplate(0.5f, 1.0f);
        // The capsule sizes stay set on the template as well, so the box rows also show which of
        // the two shapes wins.
        if (c.box)
        {
            tmpl->GetMovementData()->box_width = 0.8f;
            tmpl->GetMovementData()->box_height = 0.5f;
            tmpl->GetMovementData()->box_depth = 1.2f;
        }
        // The test station is of faction 0; a visitor is of another.
        tmpl->SetFaction(c.sameFaction ? 0 : 3);
        physics::ControllerDesc desc;
        float groundOffset = 0.0f;
        // The template itself is described without being put into the scene, so no controller or
        // actor is made in this test.
        ASSERT_TRUE(PhysicsFactory::DescribePersonController(*tmpl, world.GetScene(), desc, groundOffset));
        EXPECT_EQ(c.shape, desc.shape);
        if (c.shape == physics::ControllerShape::Capsule)
        {
            EXPECT_NEAR(c.radius, desc.radius, 1e-5f);
            EXPECT_NEAR(c.height, desc.height, 1e-5f);
            // Total height must survive the crew's thinner capsule, or the person would float
            // above the floor or sink into it.
            EXPECT_NEAR(2.0f * c.radius + c.height, 2.0f * desc.radius + desc.height, 1e-5f);
        }
        else
        {
            EXPECT_NEAR(c.halfExtents.x, desc.halfExtents.x, 1e-5f);
            EXPECT_NEAR(c.halfExtents.y, desc.halfExtents.y, 1e-5f);
            EXPECT_NEAR(c.halfExtents.z, desc.halfExtents.z, 1e-5f);
        }
        EXPECT_NEAR(c.stepOffset, desc.stepOffset, 1e-5f);
        EXPECT_NEAR(c.groundOffset, groundOffset, 1e-5f);
        // The skin width is the same for capsule and box and does not grow with the character
        // scale.
        EXPECT_FLOAT_EQ(0.1f, desc.skinWidth);
    }
}

// The limit depends on who the person is, the kind of scene and the controller's shape together,
// so the table lists combinations instead of testing each factor alone.
TEST(PersonControllerSize, SlopeLimitTable)
{
    // Walkable slope 40: others (and everyone's capsule on a planet) get 20
    // degrees more; the player's box on a planet does not.
    struct Case
    {
        bool player;
        int sceneKind;
        bool box;
        float degrees;
    };
    // Of the rows for others, the box on a station is the one that keeps the plain 40 degrees; the
    // same kind of person with a box on a landscape gets 60.
    const Case cases[] = {
        {false, Scene::KindLandscape, false, 60.0f}, {false, Scene::KindLandscape, true, 60.0f},
        {true, Scene::KindLandscape, false, 60.0f},  {true, Scene::KindLandscape, true, 40.0f},
        {true, Scene::KindNone, false, 40.0f},       {true, Scene::KindNone, true, 40.0f},
        {false, Scene::KindNone, false, 60.0f},      {false, Scene::KindStation, true, 40.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.player) + " " + std::to_string(c.sceneKind) + " " + std::to_string(c.box));
        PersonTestWorld world(c.sceneKind);
        auto tmpl = PersonTestWorld::CapsuleTemplate(0.5f, 1.0f);
        tmpl->GetPathData()->deg_max_walkable_slope = 40.0f;
        if (c.box)
        {
            tmpl->GetMovementData()->box_width = 1.0f;
            tmpl->GetMovementData()->box_height = 2.0f;
            tmpl->GetMovementData()->box_depth = 1.0f;
        }
        // A real person is needed here, because the player is recognised by MID.
        Person* person = world.AddPerson(*tmpl, Ogre::Vector3(0, 5, 0));
        if (c.player)
            IntroSystem::Get()->SetPlayerMIDs(person->GetMID(), 0);
        physics::ControllerDesc desc;
        float groundOffset = 0.0f;
        // The player is chosen after AddPerson has already built a controller. The description is
        // worked out afresh here, so it reflects the new role.
        ASSERT_TRUE(PhysicsFactory::DescribePersonController(*person, world.GetScene(), desc, groundOffset));
        EXPECT_NEAR(CosDeg(c.degrees), desc.slopeLimit, 1e-5f);
    }
}

// Entering the scene makes two registered actors, the controller's own and the extended bullet
// box. Leaving must clear every pointer to them and bring the count back to where it began.
TEST(PersonControllerLife, EnteringTheSceneMakesTheControllerAndLeavingReleasesIt)
{
    PersonTestWorld world;
    auto tmpl = PersonTestWorld::CapsuleTemplate(0.5f, 1.0f);
    tmpl->GetMovementData()->ground_offset_tweak = 0.25f;
    tmpl->GetMovementData()->extended_bullet_physics_box = Ogre::Vector3(1.0f, 2.0f, 1.0f);
    // The factory is shared, so its count is compared with this starting value, not with zero.
    const size_t before = PhysicsFactory::Get()->GetRegisteredActorCount();
    const int asserts = world.Asserts();

    Person* person = world.AddPerson(*tmpl, Ogre::Vector3(3, 4, 5));
    // The reference is used again after RemoveFromScene, which works because the movement data
    // belongs to the person and not to the controller.
    PersonMovementData& data = *person->GetMovementData();
    ASSERT_NE(nullptr, data.GetController());
    physics::Actor* actor = person->Body().GetActor();
    // The body points to the actor inside the controller, so code that works through the body
    // reaches the same actor as code that works through the controller.
    ASSERT_EQ(&data.GetController()->GetActor(), actor);
    EXPECT_TRUE(PhysicsFactory::Get()->IsRegisteredActor(actor));
    const ActorUserData* record = PhysicsSystem::GetActorUserData(actor);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(person, record->m_pMobile);
    EXPECT_EQ(uint32_t(CollisionGroup_CollidablePerson), actor->Shapes()[0]->Group());
    EXPECT_EQ(PhysicsFactory::Get()->GetNormalGroupsMask(), actor->Shapes()[0]->GetGroupsMask());
    // The tweak is added to the capsule's ground offset: -1 + 0.25 = -0.75.
    EXPECT_EQ(Ogre::Vector3(0.0f, -1.0f + 0.25f, 0.0f), person->GetPhysicsOffset());
    EXPECT_EQ(Ogre::Vector3(3, 4, 5), PersonTestWorld::ControllerPosition(person));

    physics::Actor* box = data.GetExtendedBulletBox();
    ASSERT_NE(nullptr, box);
    EXPECT_TRUE(box->IsKinematic());
    EXPECT_EQ(uint32_t(CollisionGroup_ExtendedBulletPhysics), box->Shapes()[0]->Group());
    // The box's record names its person in a field of its own, which lets a hit on the box be
    // traced back to that person.
    EXPECT_EQ(person, PhysicsSystem::GetActorUserData(box)->m_pExtendedBulletPhysicsOwner);
    EXPECT_EQ(before + 2, PhysicsFactory::Get()->GetRegisteredActorCount());
    EXPECT_EQ(asserts, world.Asserts());

    person->RemoveFromScene();
    EXPECT_EQ(nullptr, data.GetController());
    EXPECT_EQ(nullptr, data.GetExtendedBulletBox());
    EXPECT_EQ(nullptr, person->Body().GetActor());
    EXPECT_EQ(before, PhysicsFactory::Get()->GetRegisteredActorCount());
    // Unregistering takes effect at once, as the count above shows, but the box actor itself is
    // queued. The controller's actor is not in this list, so the size is 1 and not 2.
    EXPECT_EQ(1u, PhysicsSystem::Get()->GetDeletionListSize()) << "the box waits for the next step";
    EXPECT_EQ(asserts, world.Asserts());
    // Releasing again does nothing.
    PhysicsFactory::Get()->ReleasePersonController(person);
    EXPECT_EQ(asserts, world.Asserts());
}

// Two settings on the template change what AddPerson builds: the override replaces the usual
// person group on the controller's shape, and non_moving means that no controller is made at all.
TEST(PersonControllerLife, AGroupOverrideAndANonMovingPerson)
{
    PersonTestWorld world;
    auto tmpl = PersonTestWorld::CapsuleTemplate(0.5f, 1.0f);
    tmpl->Body().SetCollisionGroupOverride(CollisionGroup_CollidableGhost);
    Person* ghost = world.AddPerson(*tmpl, Ogre::Vector3(0, 2, 0));
    ASSERT_NE(nullptr, ghost->Body().GetActor());
    EXPECT_EQ(uint32_t(CollisionGroup_CollidableGhost), ghost->Body().GetActor()->Shapes()[0]->Group());

    auto still = PersonTestWorld::CapsuleTemplate(0.5f, 1.0f);
    still->GetMovementData()->non_moving = true;
    Person* statue = world.AddPerson(*still, Ogre::Vector3(5, 2, 0));
    EXPECT_EQ(nullptr, statue->GetMovementData()->GetController());
}

// Destroying a physics world takes its actors with it while the person still holds pointers to
// them. Releasing afterwards must notice this and drop the pointers without using them.
TEST(PersonControllerLife, AControllerWhoseWorldIsGoneIsForgotten)
{
    PersonTestWorld world;
    auto tmpl = PersonTestWorld::CapsuleTemplate(0.5f, 1.0f);
    tmpl->GetMovementData()->extended_bullet_physics_box = Ogre::Vector3(1.0f, 2.0f, 1.0f);
    Person* person = world.AddPerson(*tmpl, Ogre::Vector3(0, 2, 0));
    // AddPerson already built a controller in the test's own world. It is released first, so that
    // the next one belongs to the second world alone.
    PhysicsFactory::Get()->ReleasePersonController(person);
    physics::World* other = PhysicsFactory::Get()->CreatePhysicsScene(-9.81f);
    Scene scene;
    scene.SetPhysicsScene(other);
    // Built in a second world, which then goes away with its actors.
    PhysicsFactory::Get()->CreatePersonController(person, &scene);
    ASSERT_NE(nullptr, person->GetMovementData()->GetController());
    PhysicsFactory::Get()->DestroyPhysicsScene(other);
    PhysicsFactory::Get()->ReleasePersonController(person);
    // All three pointers have to be cleared, since any one left behind would refer to an actor
    // that went away with its world.
    EXPECT_EQ(nullptr, person->GetMovementData()->GetController());
    EXPECT_EQ(nullptr, person->GetMovementData()->GetExtendedBulletBox());
    EXPECT_EQ(nullptr, person->Body().GetActor());
}

// The person is constructed but not put into any scene, so it has no node. The factory reports
// this with one assert and leaves both controller and actor null.
TEST(PersonControllerLife, APersonWithoutASceneNodeGetsNoController)
{
    PersonTestWorld world;
    auto tmpl = PersonTestWorld::CapsuleTemplate(0.5f, 1.0f);
    Person person(*tmpl);
    const int asserts = world.Asserts();
    PhysicsFactory::Get()->CreatePersonController(&person, &world.GetScene());
    EXPECT_EQ(nullptr, person.GetMovementData()->GetController());
    EXPECT_EQ(nullptr, person.Body().GetActor());
    EXPECT_EQ(asserts + 1, world.Asserts());
}

// Each row puts a wall of one group in the walker's way and looks at whether it got through.
TEST(PersonControllerMove, ActiveGroupsAreTheStaticWorldOnly)
{
    // A controller walks into nonmovable objects, environment, terrain and
    // triangle meshes, and through triggers, bullets, persons' own groups and
    // dynamic objects.
    struct Case
    {
        uint32_t group;
        bool blocks;
    };
    const Case cases[] = {
        {CollisionGroup_CollidableNonMovable, true},
        {CollisionGroup_CollidableEnvironment, true},
        {CollisionGroup_CollidableTerrain, true},
        {CollisionGroup_CollidableMovable, false},
        {CollisionGroup_Bullet, false},
        {CollisionGroup_CollidablePerson, false},
        {CollisionGroup_CollidableGhost, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.group);
        PersonTestWorld world;
        world.AddGround(0.0f, 50.0f, CollisionGroup_CollidableEnvironment);
        // The wall's near face is at z = -3 + 0.5 = -2.5. It is 2 units high, well above the step
        // offset of 0.66, so the walker cannot climb over it.
        world.AddBox(Ogre::Vector3(0, 1, -3), Ogre::Vector3(5, 1, 0.5f), c.group);
        auto tmpl = PersonTestWorld::CapsuleTemplate(0.5f, 1.0f);
        Person* person = world.AddPerson(*tmpl, Ogre::Vector3(0, 1.1f, 0));
        physics::CharacterController* controller = person->GetMovementData()->GetController();
        // Forty moves of 0.15 add up to 6 units, so an unhindered walker ends near z = -6, well
        // past the -4 checked below. The small downward part keeps it on the ground.
        for (int i = 0; i < 40; ++i)
            world.Physics().MoveController(controller, &world.World(), Ogre::Vector3(0, -0.1f, -0.15f), 0.025f);
        const float z = PersonTestWorld::ControllerPosition(person).z;
        // A blocked person's centre must stay in front of the near face at -2.5.
        if (c.blocks)
            EXPECT_GT(z, -2.5f + 1e-3f);
        else
            EXPECT_LT(z, -4.0f);
    }
}

TEST(PersonControllerMove, ANullControllerOrWorldIsReported)
{
    PersonTestWorld world;
    const int asserts = world.Asserts();
    // A null controller is answered with 0 and one assert instead of a crash.
    EXPECT_EQ(0u, world.Physics().MoveController(nullptr, &world.World(), Ogre::Vector3(1, 0, 0), 0.02f));
    EXPECT_EQ(asserts + 1, world.Asserts());
}

// A contact is stored in the path data only if the prop is marked as an obstacle and the
// controller is a capsule. The second and third rows each leave out one of these conditions.
TEST(PersonControllerHits, ObstacleContactsAreRecordedForCapsulesOnly)
{
    struct Case
    {
        const char* name;
        bool obstacle;
        bool box;
        bool recorded;
    };
    const Case cases[] = {
        {"capsule at an obstacle", true, false, true},
        {"capsule at a non-obstacle", false, false, false},
        {"box at an obstacle", true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PersonTestWorld world;
        world.AddGround(0.0f, 50.0f, CollisionGroup_CollidableEnvironment);
        // The last argument marks the box as an obstacle; group, size and place are the same in
        // every row.
        physics::Actor* prop =
            world.AddBox(Ogre::Vector3(0, 1, -2), Ogre::Vector3(2, 1, 0.5f), CollisionGroup_CollidableNonMovable,
                         Ogre::Quaternion::IDENTITY, c.obstacle);
        auto tmpl = PersonTestWorld::CapsuleTemplate(0.5f, 1.0f);
        if (c.box)
        {
            tmpl->GetMovementData()->box_width = 1.0f;
            tmpl->GetMovementData()->box_height = 2.0f;
            tmpl->GetMovementData()->box_depth = 1.0f;
        }
        Person* person = world.AddPerson(*tmpl, Ogre::Vector3(0, 1.1f, 0));
        // The camera watches the walker: a recorded contact is told in the
        // diagnostics text too.
        OptionSystem::Get()->m_enableDiagnostics = true;
        DiagnosticsSystem::Get()->ClearDiagnosis();
        world.Watch(person);
        // At 4 units per second the walker reaches the prop, whose near face is at z = -1.5, well
        // within the second that is run.
        person->Body().SetVelocity(4.0f);
        world.Run(1.0f);
        const PathData& path = *person->GetPathData();
        // In the rows without a record the pointer must still be null, even though the walker met
        // the same prop.
        EXPECT_EQ(c.recorded ? prop : nullptr, path.GetBumpedActor());
        const bool told =
            DiagnosticsSystem::Get()->GetDiagnosis().find("- onShapeHit: PagedGeometry\n") != std::string::npos;
        EXPECT_EQ(c.recorded, told) << DiagnosticsSystem::Get()->GetDiagnosis();
        // The option is shared, so it is switched off again before the next row or test.
        OptionSystem::Get()->m_enableDiagnostics = false;
        // The capsule's radius of 0.5 stops its centre at about -1.5 + 0.5 = -1, which is the
        // place expected for the bump.
        if (c.recorded)
        {
            // Recorded where the person met the prop, this second.
            EXPECT_NEAR(-1.0f, path.GetBumpPoint().z, 0.5f);
            EXPECT_GT(path.GetBumpTime(), 0.0f);
        }
    }
}

// The flag says whether a missing capsule is accepted. For the box controller both calls return
// null, but only the one with false reports an assert.
TEST(PersonControllerCapsule, CapsuleOfACapsuleControllerOnly)
{
    PersonTestWorld world;
    auto capsuleTmpl = PersonTestWorld::CapsuleTemplate(0.5f, 1.0f);
    auto boxTmpl = PersonTestWorld::CapsuleTemplate(0.5f, 1.0f);
    // The box has the capsule's outer size, 1 wide and 2 high, so the two persons differ in shape
    // and not in bulk.
    boxTmpl->GetMovementData()->box_width = 1.0f;
    boxTmpl->GetMovementData()->box_height = 2.0f;
    boxTmpl->GetMovementData()->box_depth = 1.0f;
    Person* walker = world.AddPerson(*capsuleTmpl, Ogre::Vector3(0, 2, 0));
    Person* crate = world.AddPerson(*boxTmpl, Ogre::Vector3(5, 2, 0));

    physics::Shape* capsule = world.Physics().GetControllerCapsule(walker, false);
    ASSERT_NE(nullptr, capsule);
    EXPECT_EQ(physics::ShapeType::Capsule, capsule->Type());

    int asserts = world.Asserts();
    EXPECT_EQ(nullptr, world.Physics().GetControllerCapsule(crate, true));
    EXPECT_EQ(asserts, world.Asserts());
    EXPECT_EQ(nullptr, world.Physics().GetControllerCapsule(crate, false));
    EXPECT_EQ(asserts + 1, world.Asserts());
}
}
