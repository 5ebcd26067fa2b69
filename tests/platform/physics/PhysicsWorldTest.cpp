/*
 * Builds small scenes, steps them and compares the outcome with values worked out by hand from the
 * shapes' sizes and positions. Each test makes its own World, so nothing carries over from one to
 * the next. Actors come back as plain pointers from CreateActor and are used while that world
 * lives. Where the simulation has to settle or collide, the tolerances are wide; where a value is
 * just set or derived, they are tight.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/CookedMesh.h"
#include "platform/physics/TriangleMesh.h"
#include "platform/physics/World.h"
#include "platform/physics/PhysicsTestUtil.h"

using namespace physics;
using namespace physics_test;

TEST(PhysicsWorld, DefaultsMatchTheGame)
{
    World world;
    EXPECT_FLOAT_EQ(world.DefaultMaterial().restitution, 0.3f);
    EXPECT_FLOAT_EQ(world.DefaultMaterial().staticFriction, 0.7f);
    EXPECT_FLOAT_EQ(world.DefaultMaterial().dynamicFriction, 0.7f);
    // Both orders of a pair are asked for, and each group against itself too.
    for (uint32_t a = 0; a < kGroupCount; ++a)
        for (uint32_t b = 0; b < kGroupCount; ++b)
            EXPECT_TRUE(world.GroupCollision(a, b));
}

TEST(PhysicsWorld, BoxDroppedOnTheGroundComesToRestOnIt)
{
    World world;
    AddGround(world);
    Actor* box = AddActor(world, ActorType::Dynamic, Vec3(0.0f, 3.0f, 0.0f), BoxShape(Vec3(0.5f, 0.5f, 0.5f)));
    ASSERT_NE(box, nullptr);
    StepFor(world, 4.0f);
    // The slab's top is at y = 0 and the box is half a unit from centre to face, so a resting
    // centre sits at 0.5.
    EXPECT_NEAR(box->Position().y, 0.5f, 0.03f);
    EXPECT_NEAR(box->Position().x, 0.0f, 0.05f);
    EXPECT_LT(box->LinearVelocity().Length(), 0.05f);
}

TEST(PhysicsWorld, DensityGivesMassFromVolume)
{
    World world;
    Actor* box = AddActor(world, ActorType::Dynamic, Vec3(), BoxShape(Vec3(1.0f, 1.0f, 1.0f)), 10.0f);
    // Half extents of 1 make a 2 x 2 x 2 box: volume 8 times density 10 is 80.
    EXPECT_NEAR(box->Mass(), 80.0f, 1e-3f);
    Actor* sphere = AddActor(world, ActorType::Dynamic, Vec3(5, 0, 0), SphereShape(1.0f), 10.0f);
    EXPECT_NEAR(sphere->Mass(), 10.0f * 4.0f / 3.0f * 3.14159265f, 1e-2f);
    ShapeDesc capsule;
    capsule.type = ShapeType::Capsule;
    capsule.radius = 1.0f;
    capsule.height = 2.0f;
    Actor* pill = AddActor(world, ActorType::Dynamic, Vec3(10, 0, 0), capsule, 1.0f);
    // The expected mass is a cylinder of length 2 plus one whole sphere from the two caps, about
    // 6.28 + 4.19 = 10.47. So height is the straight part alone, without the caps.
    EXPECT_NEAR(pill->Mass(), 3.14159265f * 2.0f + 4.0f / 3.0f * 3.14159265f, 1e-2f);
    ShapeDesc hull;
    hull.type = ShapeType::ConvexHull;
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f})
            for (float z : {-1.0f, 1.0f})
                hull.hullPoints.push_back(Vec3(x, y, z));
    Actor* cube = AddActor(world, ActorType::Dynamic, Vec3(15, 0, 0), hull, 2.0f);
    // The eight corners span a cube of side 2, so volume 8 at density 2 gives 16.
    EXPECT_NEAR(cube->Mass(), 16.0f, 1e-2f);

    ActorDesc mixed;
    mixed.type = ActorType::Dynamic;
    mixed.density = 10.0f;
    ShapeDesc given = BoxShape(Vec3(1, 1, 1));
    given.mass = 5.0f;
    ShapeDesc denser = SphereShape(1.0f);
    denser.localPose = Pose(Vec3(3, 0, 0));
    denser.density = 1.0f;
    mixed.shapes = {given, denser};
    // What a shape says for itself wins over the actor's density of 10. The box counts as its
    // given 5, not 80, and the sphere uses its own density of 1, about 4.19, which makes about
    // 9.19 together.
    EXPECT_NEAR(world.CreateActor(mixed)->Mass(), 5.0f + 4.0f / 3.0f * 3.14159265f, 1e-2f);

    ActorDesc heavy;
    heavy.type = ActorType::Dynamic;
    heavy.mass = 3.0f;
    heavy.shapes.push_back(BoxShape(Vec3(1, 1, 1)));
    // A mass given for the whole actor is taken as it is, whatever the volume of its shapes.
    EXPECT_FLOAT_EQ(world.CreateActor(heavy)->Mass(), 3.0f);
}

TEST(PhysicsWorld, PosesAndVelocitiesCanBeReadAndSet)
{
    // Without gravity the velocity set below is the sole cause of movement, so the final position
    // can be worked out exactly.
    World world(ZeroGravity());
    Actor* a = AddActor(world, ActorType::Dynamic, Vec3(1, 2, 3), SphereShape(0.5f));
    EXPECT_EQ(a->Position(), Vec3(1, 2, 3));
    const Quat turn = Quat::FromAxisAngle(Vec3(0, 1, 0), 1.0f);
    a->SetGlobalPose(Pose(Vec3(4, 5, 6), turn));
    EXPECT_NEAR(a->Position().x, 4.0f, 1e-5f);
    EXPECT_NEAR(a->Orientation().w, turn.w, 1e-5f);
    EXPECT_NEAR(a->Orientation().y, turn.y, 1e-5f);
    // Rotations are taken as unit quaternions whatever their length.
    a->SetGlobalPose(Pose(Vec3(4, 5, 6), Quat(turn.w * 3, turn.x * 3, turn.y * 3, turn.z * 3)));
    EXPECT_NEAR(a->Orientation().w, turn.w, 1e-5f);
    a->SetLinearVelocity(Vec3(2, 0, 0));
    a->SetAngularVelocity(Vec3(0, 1, 0));
    EXPECT_EQ(a->LinearVelocity(), Vec3(2, 0, 0));
    EXPECT_EQ(a->AngularVelocity(), Vec3(0, 1, 0));
    world.Step(0.5f);
    // From x = 4 at 2 units a second for half a second: 4 + 2 * 0.5 = 5.
    EXPECT_NEAR(a->Position().x, 5.0f, 1e-3f);
}

TEST(PhysicsWorld, DisabledGravityFloatsAndDampingSlowsDown)
{
    World world;
    ActorDesc d;
    d.type = ActorType::Dynamic;
    d.pose = Pose(Vec3(0, 10, 0));
    d.flags = ActorFlag::DisableGravity;
    d.shapes.push_back(SphereShape(0.5f));
    Actor* floating = world.CreateActor(d);
    // The description is used again with its sphere still in it. The flags must be cleared here,
    // or the damped actor would float as well.
    d.flags = 0;
    d.pose = Pose(Vec3(5, 10, 0));
    d.linearDamping = 0.9f;
    d.linearVelocity = Vec3(10, 0, 0);
    Actor* damped = world.CreateActor(d);
    StepFor(world, 1.0f);
    EXPECT_NEAR(floating->Position().y, 10.0f, 1e-4f);
    EXPECT_LT(damped->Position().x, 9.5f);  // 15 without damping
    // Gravity does not touch the x speed, so the loss is damping alone. A plain decay rate of 0.9
    // a second would leave 10 * e^-0.9, about 4.1, and fail here; more than nine tenths of the
    // speed has to go within the second.
    EXPECT_LT(damped->LinearVelocity().x, 1.0f);

    // The flag is cleared on an actor that has hung still for a second, so the change has to set
    // it moving again and not just apply to new actors.
    floating->ClearFlags(ActorFlag::DisableGravity);
    StepFor(world, 0.5f);
    EXPECT_LT(floating->Position().y, 9.5f);
}

TEST(PhysicsWorld, ActorWithCollisionDisabledFallsThroughTheGround)
{
    World world;
    AddGround(world);
    Actor* ghost = AddActor(world, ActorType::Dynamic, Vec3(0, 2, 0), SphereShape(0.5f));
    // Raised after creation, so the flag has to take effect on an actor that is already in the
    // world.
    ghost->RaiseFlags(ActorFlag::DisableCollision);
    StepFor(world, 2.0f);
    // The slab reaches from y = 0 down to -2. A centre below -2 has gone right through it, where a
    // colliding sphere would have stopped at 0.5.
    EXPECT_LT(ghost->Position().y, -2.0f);
}

TEST(PhysicsWorld, KinematicMoveToPushesDynamicActors)
{
    World world(ZeroGravity());
    Actor* pusher = AddActor(world, ActorType::Kinematic, Vec3(0, 0, 0), BoxShape(Vec3(0.5f, 0.5f, 0.5f)));
    // The pusher's front face starts at x = 0.5 and the ball's near side at 1.1. At 0.05 a step
    // the 0.6 gap closes after about 12 steps, which leaves most of the run for pushing.
    Actor* ball = AddActor(world, ActorType::Dynamic, Vec3(1.6f, 0, 0), SphereShape(0.5f));
    // MoveTo is for kinematic actors. A dynamic one refuses it, and the ball has to stay where it
    // is for the rest of the test.
    EXPECT_FALSE(ball->MoveTo(Pose(Vec3(9, 9, 9))));
    const float dt = 1.0f / 60.0f;
    for (int i = 1; i <= 60; ++i)
    {
        ASSERT_TRUE(pusher->MovePosition(Vec3(i * 0.05f, 0, 0)));
        // The target is in place at once for queries.
        EXPECT_NEAR(pusher->Position().x, i * 0.05f, 1e-5f);
        world.Step(dt);
    }
    // The velocity comes from the distance between targets: 0.05 in 1/60 s is 3 units a second.
    EXPECT_NEAR(pusher->LinearVelocity().x, 0.05f / dt, 0.05f);
    // The pusher ends at x = 3, with its face at 3.5. A ball centre beyond that was carried ahead
    // of the face and not passed over.
    EXPECT_GT(ball->Position().x, 3.5f);
    // Teleporting carries no velocity.
    pusher->SetPosition(Vec3(-10, 0, 0));
    world.Step(dt);
    EXPECT_NEAR(pusher->LinearVelocity().x, 0.0f, 1e-4f);
}

TEST(PhysicsWorld, StaticTriangleMeshAndKinematicMeshCarryBodies)
{
    TriangleMeshData data;
    data.vertices = {Vec3(-10, 0, -10), Vec3(10, 0, -10), Vec3(10, 0, 10), Vec3(-10, 0, 10)};
    // Both triangles are wound so that their normals point up, towards the bodies that land on
    // them.
    data.indices = {0, 2, 1, 0, 3, 2};
    std::shared_ptr<TriangleMesh> mesh = TriangleMesh::Create(data);
    ASSERT_TRUE(mesh);
    World world;
    ShapeDesc meshShape;
    meshShape.type = ShapeType::TriangleMesh;
    meshShape.mesh = mesh;
    ASSERT_NE(AddActor(world, ActorType::Static, Vec3(), meshShape), nullptr);
    // One mesh serves two actors. It spans 20 units, so the copy at x = 30 covers 20 to 40 and
    // stays clear of the static one, which covers -10 to 10.
    Actor* platform = AddActor(world, ActorType::Kinematic, Vec3(30, 0, 0), meshShape);
    ASSERT_NE(platform, nullptr);
    std::string error;
    ActorDesc dynamicMesh;
    dynamicMesh.type = ActorType::Dynamic;
    dynamicMesh.shapes.push_back(meshShape);
    EXPECT_EQ(world.CreateActor(dynamicMesh, &error), nullptr);
    // The wording is part of what is tested: the message has to say which actor types may carry a
    // triangle mesh.
    EXPECT_NE(error.find("static or kinematic"), std::string::npos);

    Actor* ball = AddActor(world, ActorType::Dynamic, Vec3(0, 2, 0), SphereShape(0.5f));
    Actor* rider = AddActor(world, ActorType::Dynamic, Vec3(30, 2, 0), BoxShape(Vec3(0.5f, 0.5f, 0.5f)));
    StepFor(world, 2.0f);
    EXPECT_NEAR(ball->Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(rider->Position().y, 0.5f, 0.05f);
    for (int i = 1; i <= 60; ++i)
    {
        platform->MovePosition(Vec3(30, i * 0.02f, 0));
        world.Step(1.0f / 60.0f);
    }
    // Sixty moves of 0.02 lift the platform by 1.2, so a rider that stays on it goes from 0.5 to
    // 1.7.
    EXPECT_NEAR(rider->Position().y, 1.7f, 0.1f);
}

TEST(PhysicsWorld, CompoundActorsHaveTheirShapesWhereTheySaid)
{
    World world;
    ActorDesc d;
    d.type = ActorType::Dynamic;
    d.pose = Pose(Vec3(0, 5, 0));
    ShapeDesc left = BoxShape(Vec3(0.5f, 0.5f, 0.5f));
    left.localPose = Pose(Vec3(-2, 0, 0));
    ShapeDesc right = SphereShape(0.5f);
    right.localPose = Pose(Vec3(2, 0, 0));
    // The two ends differ in volume, 1 for the box and about 0.52 for the sphere. At equal density
    // the centre of mass lies near x = -0.63, not at the actor's origin, so the checks below can
    // tell the two points apart.
    d.shapes = {left, right};
    Actor* dumbbell = world.CreateActor(d);
    ASSERT_NE(dumbbell, nullptr);
    // The actor frame stays where it was put, whatever the centre of mass.
    EXPECT_NEAR(dumbbell->Position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(dumbbell->Position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(dumbbell->Shapes()[0]->GlobalPose().position.x, -2.0f, 1e-4f);
    EXPECT_NEAR(dumbbell->Shapes()[1]->GlobalPose().position.x, 2.0f, 1e-4f);
    const Bounds b = dumbbell->WorldBounds();
    // The bounds cover all shapes: the box at -2 reaches 0.5 further to -2.5, and the sphere at 2
    // reaches to 2.5.
    EXPECT_NEAR(b.min.x, -2.5f, 1e-3f);
    EXPECT_NEAR(b.max.x, 2.5f, 1e-3f);
    AddGround(world);
    StepFor(world, 3.0f);
    // Both ends are half a unit from centre to underside, so the dumbbell lies level with each
    // shape at 0.5.
    EXPECT_NEAR(dumbbell->Shapes()[0]->GlobalPose().position.y, 0.5f, 0.05f);
    EXPECT_NEAR(dumbbell->Shapes()[1]->GlobalPose().position.y, 0.5f, 0.05f);
}

TEST(PhysicsWorld, OverlapAndBoundsQuestionsAboutOneActor)
{
    World world;
    Actor* box = AddActor(world, ActorType::Static, Vec3(0, 0, 0), BoxShape(Vec3(1, 1, 1)));
    // The box's face is at x = 1. A radius of 0.5 reaches back to 0.9 from 1.4 and touches, but
    // only to 1.1 from 1.6 and misses.
    EXPECT_TRUE(box->OverlapsSphere(Vec3(1.4f, 0, 0), 0.5f));
    EXPECT_FALSE(box->OverlapsSphere(Vec3(1.6f, 0, 0), 0.5f));
    // The second argument holds half extents: from y = 1.9 the query box reaches down to 0.9,
    // below the top face at 1, while from 2.1 it stops at 1.1.
    EXPECT_TRUE(box->OverlapsBox(Vec3(0, 1.9f, 0), Vec3(1, 1, 1)));
    EXPECT_FALSE(box->OverlapsBox(Vec3(0, 2.1f, 0), Vec3(1, 1, 1)));
    const Bounds b = box->WorldBounds();
    EXPECT_NEAR(b.max.y, 1.0f, 1e-4f);
}

TEST(PhysicsWorld, RefusesBadDescriptions)
{
    World world;
    std::string error;
    ActorDesc empty;
    // An actor without shapes is refused, and the reason is written to the error string.
    EXPECT_EQ(world.CreateActor(empty, &error), nullptr);
    EXPECT_FALSE(error.empty());
    ActorDesc badGroup;
    // The box itself is good; the group number alone makes this description invalid.
    badGroup.shapes.push_back(BoxShape(Vec3(1, 1, 1), 32));
    EXPECT_EQ(world.CreateActor(badGroup, &error), nullptr);
    ActorDesc flat;
    // A half height of 0 leaves the box without volume.
    flat.shapes.push_back(BoxShape(Vec3(1, 0, 1)));
    EXPECT_EQ(world.CreateActor(flat, &error), nullptr);
    ActorDesc noMesh;
    noMesh.shapes.push_back(ShapeDesc());
    // The type asks for a triangle mesh, but the mesh pointer is left unset.
    noMesh.shapes[0].type = ShapeType::TriangleMesh;
    EXPECT_EQ(world.CreateActor(noMesh, &error), nullptr);
    // A refused description must leave nothing behind in the world's list.
    EXPECT_TRUE(world.Actors().empty());
}

TEST(PhysicsWorld, DynamicActorCanTurnKinematicAndBack)
{
    World world;
    Actor* a = AddActor(world, ActorType::Dynamic, Vec3(0, 10, 0), SphereShape(0.5f));
    ASSERT_TRUE(a->SetKinematic(true));
    EXPECT_TRUE(a->IsKinematic());
    StepFor(world, 0.5f);
    EXPECT_NEAR(a->Position().y, 10.0f, 1e-4f);
    ASSERT_TRUE(a->SetKinematic(false));
    StepFor(world, 0.5f);
    // The fall starts from 10 with no speed kept from the kinematic time. Dropping more than one
    // unit in half a second takes a gravity of about 8 or more, so it must be back in full.
    EXPECT_LT(a->Position().y, 9.0f);
    Actor* s = AddActor(world, ActorType::Static, Vec3(), SphereShape(1.0f));
    EXPECT_FALSE(s->SetKinematic(true));
}

TEST(PhysicsWorld, ActorsAreListedInCreationOrderAndReleased)
{
    World world;
    Actor* a = AddActor(world, ActorType::Static, Vec3(), SphereShape(1));
    Actor* b = AddActor(world, ActorType::Dynamic, Vec3(5, 0, 0), SphereShape(1));
    Actor* c = AddActor(world, ActorType::Kinematic, Vec3(10, 0, 0), SphereShape(1));
    ASSERT_EQ(world.Actors().size(), 3u);
    EXPECT_EQ(world.Actors()[0], a);
    EXPECT_EQ(world.Actors()[1], b);
    EXPECT_EQ(world.Actors()[2], c);
    int record = 7;
    b->SetUserData(&record);
    EXPECT_EQ(b->UserData(), &record);
    // The actor is gone after this call, so b must not be followed any more. The rest of the list
    // closes up and keeps its order, which puts c at index 1.
    world.ReleaseActor(b);
    ASSERT_EQ(world.Actors().size(), 2u);
    EXPECT_EQ(world.Actors()[1], c);
    // Stepping once more shows that the simulation no longer depends on the released actor.
    world.Step(0.02f);
}

TEST(PhysicsWorld, CentreOfMassCanBePlaced)
{
    World world;
    Actor* box = AddActor(world, ActorType::Dynamic, Vec3(0, 5, 0), BoxShape(Vec3(0.5f, 1.0f, 0.5f)));
    EXPECT_EQ(box->CentreOfMassLocalPosition(), Vec3());
    ASSERT_TRUE(box->SetCentreOfMassLocalPosition(Vec3(0, -0.8f, 0)));
    // Moving the centre of mass changes how the body turns, not where it is: the actor's frame and
    // its shape both stay at y = 5.
    EXPECT_NEAR(box->Position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(box->Shapes()[0]->GlobalPose().position.y, 5.0f, 1e-5f);
    EXPECT_NEAR(box->CentreOfMassLocalPosition().y, -0.8f, 1e-6f);
    // Bottom-heavy: tipped over on the ground, it rights itself.
    AddGround(world);
    // Tilted by 0.6 rad, about 34 degrees, the lowest corner is some 1.11 below the centre, so a
    // height of 1.2 starts it just clear of the ground. With its mass in the middle the box would
    // topple past about 27 degrees; with it 0.2 above the base the limit is about 68, so it swings
    // back upright.
    box->SetGlobalPose(Pose(Vec3(0, 1.2f, 0), Quat::FromAxisAngle(Vec3(0, 0, 1), 0.6f)));
    StepFor(world, 4.0f);
    // w is the cosine of half the angle. It starts near 0.955, and 0.99 allows about 16 degrees of
    // remaining turn.
    EXPECT_GT(box->Orientation().w, 0.99f);
    EXPECT_NEAR(box->Position().y, 1.0f, 0.05f);
    Actor* wall = AddActor(world, ActorType::Static, Vec3(9, 0, 0), SphereShape(1));
    EXPECT_FALSE(wall->SetCentreOfMassLocalPosition(Vec3(1, 0, 0)));
}

TEST(PhysicsWorld, ContinuousCollisionStopsFastSmallActors)
{
    World world(ZeroGravity());
    AddActor(world, ActorType::Static, Vec3(10, 0, 0), BoxShape(Vec3(0.05f, 5, 5)));
    ActorDesc d;
    d.type = ActorType::Dynamic;
    d.shapes.push_back(SphereShape(0.1f));
    // One step of 1/60 s covers 5 units at this speed, fifty times the wall's thickness of 0.1, so
    // contacts looked for only where a step ends cannot be relied on to hold the ball.
    d.linearVelocity = Vec3(300, 0, 0);
    Actor* plain = world.CreateActor(d);
    // Two units higher, the second ball keeps clear of the first and still meets the wall, which
    // reaches 5 units up and down.
    d.pose = Pose(Vec3(0, 2, 0));
    d.flags = ActorFlag::ContinuousCollision;
    Actor* swept = world.CreateActor(d);
    StepFor(world, 0.1f);
    EXPECT_GT(plain->Position().x, 10.0f);
    EXPECT_LT(swept->Position().x, 10.0f);
}

// A body as large as a moon (30 km, about 1e15 in mass) touched by a small one
// in empty space: inside it, at its very centre, or meeting its surface at
// speed. Both keep finite poses and speeds; the moon stays put while the
// small body is pushed away from it.
TEST(PhysicsWorld, AMoonSizedBodyTouchedByASmallOneKeepsBothFinite)
{
    const struct
    {
        const char* name;
        Vec3 at;
        Vec3 velocity;
    } cases[] = {
        {"deep inside", Vec3(0.0f, 0.0f, 29000.0f), Vec3()},
        {"at the centre", Vec3(0.0f, 0.0f, 0.0f), Vec3()},
        {"meeting the surface", Vec3(0.0f, 0.0f, 30015.0f), Vec3(0.0f, 0.0f, -200.0f)},
    };
    // isfinite turns down both infinities and NaN, and each component is asked because one bad
    // axis is enough to spoil a pose.
    const auto finite = [](const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets its own world, so a broken result in one cannot reach the next.
        World world(ZeroGravity());
        Actor* moon = AddActor(world, ActorType::Dynamic, Vec3(), SphereShape(30000.0f));
        // The ship weighs about 33,500 against the moon's 1.1e15, a ratio above 1e10. A float
        // carries about seven digits, so a sum of the two masses loses the smaller one.
        Actor* ship = AddActor(world, ActorType::Dynamic, c.at, SphereShape(20.0f), 1.0f);
        ASSERT_TRUE(moon && ship);
        ship->SetLinearVelocity(c.velocity);
        // Taken before stepping, as the distance to be beaten. It is 0 for the ship at the centre,
        // where no direction leads out more than another, so neither push check below applies to
        // that case.
        const float startDistance = ship->Position().Length();
        StepFor(world, 0.5f);
        for (const Actor* actor : {moon, ship})
        {
            EXPECT_TRUE(finite(actor->Position()));
            EXPECT_TRUE(finite(actor->LinearVelocity()));
            EXPECT_TRUE(finite(actor->AngularVelocity()));
        }
        EXPECT_LT(moon->Position().Length(), 1.0f);
        if (c.velocity.LengthSquared() > 0.0f)
        {
            // It arrives at -200 along z, already 5 units into the surface, so a positive speed
            // means that it has turned round.
            EXPECT_GT(ship->LinearVelocity().z, 0.0f) << "the small body bounces off";
        }
        else if (startDistance > 0.0f)
        {
            EXPECT_GT(ship->Position().Length(), startDistance) << "the small body is pushed out";
        }
    }
}
