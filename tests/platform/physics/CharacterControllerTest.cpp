/*
 * Drives capsule and box character controllers through small scenes and checks where they end up,
 * which collision flags a move returns and what the hit report receives. A test builds its own
 * world, usually adds ground in group 6, places a controller with Walker and then moves it by a
 * fixed displacement per step. Position, flags and logged hits are read afterwards and compared
 * with distances worked out from the capsule's size, its skin and the obstacle's faces. Moves take
 * effect without stepping the world; a step is added where other bodies have to react.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/CharacterController.h"
#include "platform/physics/TriangleMesh.h"
#include "platform/physics/World.h"
#include "platform/physics/PhysicsTestUtil.h"

using namespace physics;
using namespace physics_test;

namespace
{
constexpr float kDt = 1.0f / 60.0f;
// A displacement and not a velocity: 9.81 / 60 is about 0.1635 units down per move. It presses a
// standing controller onto the ground so that each move meets it again.
constexpr float kFall = -9.81f * kDt;  // the game's per-step fall while standing
constexpr uint32_t kAll = 0xFFFFFFFFu;
constexpr float kRadius = 0.4f;
constexpr float kHeight = 1.0f;
// Distance from the capsule's centre to its lowest or highest point: 1.0 / 2 + 0.4 = 0.9. The
// height counts only the straight part between the two round ends.
constexpr float kHalf = kHeight * 0.5f + kRadius;

// Keeps a copy of each reported hit in order of arrival, so a test can look through them after the
// moves are done.
struct HitLog : public ControllerHitReport
{
    void OnShapeHit(const ControllerShapeHit& hit) override { shapes.push_back(hit); }
    void OnControllerHit(const ControllersHit& hit) override { controllers.push_back(hit); }
    std::vector<ControllerShapeHit> shapes;
    std::vector<ControllersHit> controllers;
};

// Places a capsule whose lowest point hangs 0.1, one skin width, above the given foot point. With
// the foot at y = 0 the centre is at 1.0 and FootPosition().y is 0.1, which is also the resting
// height that later checks expect. The world owns the controller, and a log passed here must
// outlive its moves.
CharacterController* Walker(World& world, const Vec3& foot, HitLog* log = nullptr)
{
    ControllerDesc d;
    d.position = foot + Vec3(0, kHalf + 0.1f, 0);
    d.radius = kRadius;
    d.height = kHeight;
    // The limit is given as the cosine of the steepest walkable angle, about 0.707 for 45 degrees,
    // so a larger value means a stricter limit.
    d.slopeLimit = std::cos(45.0f * 3.14159265f / 180.0f);
    d.stepOffset = 0.3f;
    d.skinWidth = 0.1f;
    d.group = 7;
    d.hitReport = log;
    CharacterController* c = world.CreateController(d);
    // ASSERT_ macros need a function returning void, so a failure is only recorded here and the
    // pointer is still returned.
    EXPECT_NE(c, nullptr);
    return c;
}

// A ramp rising along +x from x = 0 at the given angle, 10 long and 10 wide.
Actor* Ramp(World& world, float degrees)
{
    // At 20 degrees the far edge is about 3.64 high, at 60 degrees about 17.3.
    const float rise = 10.0f * std::tan(degrees * 3.14159265f / 180.0f);
    TriangleMeshData d;
    d.vertices = {Vec3(0, 0, -5), Vec3(10, rise, -5), Vec3(10, rise, 5), Vec3(0, 0, 5)};
    // Both triangles are wound so that (second - first) x (third - first) gives (-10 * rise, 100,
    // 0), which points up and back towards the walker.
    d.indices = {0, 2, 1, 0, 3, 2};
    ShapeDesc s;
    s.type = ShapeType::TriangleMesh;
    s.mesh = TriangleMesh::Create(d);
    s.group = 5;
    return AddActor(world, ActorType::Static, Vec3(), s);
}

// Repeats one displacement and returns the flags of the last move only, so a caller learns the
// state at the end of the walk and not whether something was touched on the way. Zero steps give
// 0.
uint32_t Walk(CharacterController& c, const Vec3& perStep, int steps, World* world = nullptr)
{
    uint32_t flags = 0;
    for (int i = 0; i < steps; ++i)
    {
        flags = c.Move(perStep, kAll, 0.001f);
        if (world)
            world->Step(kDt);
    }
    return flags;
}
}

TEST(CharacterController, WalksUpARampBelowTheSlopeLimit)
{
    World world;
    AddGround(world, 6);
    Ramp(world, 20.0f);
    CharacterController* c = Walker(world, Vec3(-2, 0, 0));
    // Asks for 100 * 0.08 = 8 units along x, from -2 to at most 6, so passing 5.5 means the ramp
    // cost hardly any headway.
    const uint32_t flags = Walk(*c, Vec3(0.08f, kFall, 0), 100);
    EXPECT_GT(c->Position().x, 5.5f);
    const float ground = c->Position().x * std::tan(20.0f * 3.14159265f / 180.0f);
    // The foot is measured against the ramp's height under the centre. A round end held 0.1 off a
    // 20 degree plane has its centre 0.5 / cos(20) = 0.53 above it, which leaves the foot about
    // 0.13 up, well inside the band.
    EXPECT_GT(c->FootPosition().y, ground - 0.05f);
    EXPECT_LT(c->FootPosition().y, ground + 0.25f);
    EXPECT_TRUE(flags & ControllerFlag::CollisionDown);
}

TEST(CharacterController, IsBlockedByARampAboveTheSlopeLimit)
{
    World world;
    AddGround(world, 6);
    Ramp(world, 60.0f);
    CharacterController* c = Walker(world, Vec3(-2, 0, 0));
    Walk(*c, Vec3(0.08f, kFall, 0), 100);
    // With its skin the capsule has a radius of 0.5, so on flat ground it meets the 60 degree
    // plane when its centre is near x = -0.29. The bounds leave room for a climb of one step
    // offset: 0.1 + 0.3 = 0.4 for the foot.
    EXPECT_LT(c->Position().x, 0.3f);
    EXPECT_LT(c->FootPosition().y, 0.4f);
    // Walking along the foot of the ramp slides sideways.
    const Vec3 before = c->Position();
    Walk(*c, Vec3(0.06f, kFall, 0.06f), 30);
    // 30 * 0.06 = 1.8 was asked along z. At least 1.5 must survive although the push along x is
    // blocked.
    EXPECT_GT(c->Position().z - before.z, 1.5f);
    EXPECT_LT(c->Position().x, 0.3f);
    EXPECT_LT(c->FootPosition().y, 0.4f);
    // Standing on the steep slope, it slides down.
    c->SetPosition(Vec3(1.0f, 1.0f * std::tan(60.0f * 3.14159265f / 180.0f) + kHalf + 0.5f, 0));
    // The drop starts with the foot 0.5 above the ramp's surface at x = 1, about 2.23 up. The
    // moves have no sideways part, so getting below 0.5 takes sliding along the slope.
    Walk(*c, Vec3(0, kFall, 0), 120);
    EXPECT_LT(c->FootPosition().y, 0.5f);
}

TEST(CharacterController, StepsUpALowStepAndStopsAtAHighOne)
{
    World world;
    AddGround(world, 6);
    AddActor(world, ActorType::Static, Vec3(5, 0.1f, 0), BoxShape(Vec3(5, 0.1f, 5), 5));     // 0.2 high
    AddActor(world, ActorType::Static, Vec3(5, 0.25f, 20), BoxShape(Vec3(5, 0.25f, 5), 5));  // 0.5 high
    // The walk asks for 5 units, from -2 to 3. The step's edge is at x = 0 and its top at 0.2,
    // under the 0.3 step offset, so the foot ends at 0.2 + 0.1 = 0.3.
    CharacterController* low = Walker(world, Vec3(-2, 0, 0));
    Walk(*low, Vec3(0.05f, kFall, 0), 100);
    EXPECT_GT(low->Position().x, 2.0f);
    EXPECT_NEAR(low->FootPosition().y, 0.3f, 0.05f);

    // The second walker uses the lane at z = 20, far from the first, which is still in the world
    // and would otherwise be an obstacle. Its step is 0.5 high, so it stops near 0 - 0.4 - 0.1 =
    // -0.5 with the foot still at ground level.
    CharacterController* high = Walker(world, Vec3(-2, 0, 20));
    const uint32_t flags = Walk(*high, Vec3(0.05f, kFall, 0), 100);
    EXPECT_LT(high->Position().x, 0.0f);
    EXPECT_NEAR(high->FootPosition().y, 0.1f, 0.05f);
    EXPECT_TRUE(flags & ControllerFlag::CollisionSides);
    EXPECT_TRUE(flags & ControllerFlag::CollisionDown);
}

TEST(CharacterController, StopsAtAWallWithTheSidesFlag)
{
    World world;
    AddGround(world, 6);
    HitLog log;
    Actor* wall = AddActor(world, ActorType::Static, Vec3(2.5f, 2, 0), BoxShape(Vec3(0.5f, 2, 5), 5));
    CharacterController* c = Walker(world, Vec3(0, 0, 0), &log);
    // Ten moves reach only x = 1.0, while contact with the wall's face at 2.0 comes at 1.5, so the
    // sides flag must still be clear.
    uint32_t flags = Walk(*c, Vec3(0.1f, kFall, 0), 10);
    EXPECT_FALSE(flags & ControllerFlag::CollisionSides);
    flags = Walk(*c, Vec3(0.1f, kFall, 0), 30);
    EXPECT_TRUE(flags & ControllerFlag::CollisionSides);
    EXPECT_TRUE(flags & ControllerFlag::CollisionDown);
    EXPECT_NEAR(c->Position().x, 2.0f - kRadius - 0.1f, 0.02f);
    bool sawWall = false;
    for (const ControllerShapeHit& hit : log.shapes)
    {
        // The log also holds the hits on the ground, so only those on the wall are compared.
        if (&hit.shape->GetActor() != wall)
            continue;
        sawWall = true;
        EXPECT_EQ(hit.controller, c);
        EXPECT_NEAR(hit.worldPosition.x, 2.0f, 0.02f);
        EXPECT_NEAR(hit.worldNormal.x, -1.0f, 0.02f);
        // The whole move, normalised, would have x = 0.1 / 0.19 = 0.52. A value near 1 means a
        // wall hit reports the direction of the sideways part without the fall.
        EXPECT_NEAR(hit.direction.x, 1.0f, 0.02f);
    }
    EXPECT_TRUE(sawWall);
    // Walking into a corner between wall and ground slides along the wall.
    const float z = c->Position().z;
    Walk(*c, Vec3(0.1f, kFall, 0.1f), 20);
    EXPECT_GT(c->Position().z - z, 1.5f);
}

TEST(CharacterController, PassesThroughGroupsNotActive)
{
    World world;
    AddGround(world, 6);
    // The wall is in group 3, whose bit is missing from the moves' active groups. Bit 6 is set,
    // which keeps the ground solid.
    AddActor(world, ActorType::Static, Vec3(2.5f, 2, 0), BoxShape(Vec3(0.5f, 2, 5), 3));
    CharacterController* c = Walker(world, Vec3(0, 0, 0));
    for (int i = 0; i < 60; ++i)
        c->Move(Vec3(0.1f, kFall, 0), (1u << 5) | (1u << 6), 0.001f);
    // 60 * 0.1 = 6 units are asked, and the wall ends at x = 3, so passing 5 means it was crossed
    // and not merely entered.
    EXPECT_GT(c->Position().x, 5.0f);
    EXPECT_NEAR(c->FootPosition().y, 0.1f, 0.05f);
}

TEST(CharacterController, FallsAndLandsWithTheDownFlag)
{
    World world;
    AddGround(world, 6);
    CharacterController* c = Walker(world, Vec3(0, 4, 0));
    int airborne = 0;
    uint32_t flags = 0;
    float speed = 0.0f;
    // The foot starts at 4.1 and rests at 0.1. Step n falls n * 0.002725, so the 4 units are used
    // up around step 54; the limit of 200 only ends the loop if the controller never lands.
    for (int i = 0; i < 200; ++i)
    {
        speed = std::max(speed + 9.81f * kDt, 0.0f);
        flags = c->Move(Vec3(0, -speed * kDt, 0), kAll, 0.001f);
        if (flags & ControllerFlag::CollisionDown)
            break;
        ++airborne;
        // Nothing is touched in the air, so any flag set before landing is an error.
        EXPECT_EQ(flags, 0u);
    }
    EXPECT_GT(airborne, 20);
    EXPECT_TRUE(flags & ControllerFlag::CollisionDown);
    EXPECT_NEAR(c->FootPosition().y, 0.1f, 0.02f);
    // Standing keeps landing.
    EXPECT_TRUE(c->Move(Vec3(0, kFall, 0), kAll, 0.001f) & ControllerFlag::CollisionDown);
    EXPECT_NEAR(c->FootPosition().y, 0.1f, 0.02f);
}

TEST(CharacterController, HitsTheCeilingWithTheUpFlag)
{
    World world;
    AddGround(world, 6);
    AddActor(world, ActorType::Static, Vec3(0, 3, 0), BoxShape(Vec3(5, 0.5f, 5), 5));  // underside at 2.5
    CharacterController* c = Walker(world, Vec3(0, 0, 0));
    // The top starts at 1.9 and would reach 3.9. It has to stop one skin width under the ceiling:
    // 2.5 - 0.1 = 2.4.
    const uint32_t flags = c->Move(Vec3(0, 2, 0), kAll, 0.001f);
    EXPECT_TRUE(flags & ControllerFlag::CollisionUp);
    EXPECT_NEAR(c->Position().y + kHalf, 2.4f, 0.02f);
}

TEST(CharacterController, TwoControllersBlockEachOther)
{
    World world;
    AddGround(world, 6);
    HitLog log;
    CharacterController* a = Walker(world, Vec3(0, 0, 0), &log);
    CharacterController* b = Walker(world, Vec3(3, 0, 0));
    // Controllers meet each other whatever the active groups.
    for (int i = 0; i < 80; ++i)
    {
        a->Move(Vec3(0.05f, kFall, 0), 1u << 6, 0.001f);
        world.Step(kDt);
    }
    // Two radii and a single skin width remain between the centres, not two: 3 - 0.8 - 0.1 = 2.1,
    // though 4 units were asked.
    EXPECT_NEAR(a->Position().x, 3.0f - 2 * kRadius - 0.1f, 0.03f);
    // The standing controller must not be pushed along by the moving one.
    EXPECT_NEAR(b->Position().x, 3.0f, 1e-4f);
    ASSERT_FALSE(log.controllers.empty());
    EXPECT_EQ(log.controllers.back().controller, a);
    EXPECT_EQ(log.controllers.back().other, b);
    // And the other way round.
    for (int i = 0; i < 40; ++i)
        b->Move(Vec3(-0.05f, kFall, 0), 1u << 6, 0.001f);
    EXPECT_GT(b->Position().x - a->Position().x, 2 * kRadius + 0.05f);
}

TEST(CharacterController, ActorCarriesUserDataAndFollowsTheController)
{
    World world;
    AddGround(world, 6);
    int person = 3;
    ControllerDesc d;
    d.position = Vec3(0, 1.1f, 0);
    d.userData = &person;
    d.group = 7;
    CharacterController* c = world.CreateController(d);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetActor().UserData(), &person);
    EXPECT_EQ(c->GetActor().Controller(), c);
    EXPECT_TRUE(c->GetActor().IsKinematic());
    EXPECT_EQ(c->GetActor().Shapes()[0]->Group(), 7u);
    c->Move(Vec3(1, kFall, 0), kAll, 0.001f);
    // The actor is compared straight after the move, with no world step between, so the controller
    // has to carry it along itself.
    EXPECT_NEAR(c->GetActor().Position().x, c->Position().x, 1e-5f);
    // Rays see the controller's actor at once.
    RaycastHit hit;
    QueryFilter persons;
    // Only the controller's group is asked for, so the ground in group 6 can't answer the ray.
    persons.groups = 1u << 7;
    ASSERT_TRUE(world.RaycastClosest(Vec3(c->Position().x, 10, 0), Vec3(0, -1, 0), 20, persons, hit));
    EXPECT_EQ(hit.actor, &c->GetActor());
    c->SetPosition(Vec3(7, 3, 0));
    EXPECT_NEAR(c->GetActor().Position().x, 7.0f, 1e-5f);
    // Its actor goes only with the controller.
    world.ReleaseActor(&c->GetActor());
    // Releasing the controller's actor directly has no effect: the count stays at two, the ground
    // and this actor. ReleaseController then removes the actor together with the controller.
    EXPECT_EQ(world.Actors().size(), 2u);
    world.ReleaseController(c);
    EXPECT_EQ(world.Actors().size(), 1u);
    EXPECT_TRUE(world.Controllers().empty());
}

TEST(CharacterController, PushesDynamicActorsThroughItsActor)
{
    World world;
    AddGround(world, 6);
    Actor* crate = AddActor(world, ActorType::Dynamic, Vec3(1.5f, 0.3f, 0), BoxShape(Vec3(0.3f, 0.3f, 0.3f), 1), 1.0f);
    CharacterController* c = Walker(world, Vec3(0, 0, 0));
    for (int i = 0; i < 60; ++i)
    {
        // The crate's group 1 isn't among the active groups, so the move itself passes it by. The
        // push comes from the controller's kinematic actor during the world step, which is why
        // both calls are needed in each round.
        c->Move(Vec3(0.05f, kFall, 0), (1u << 5) | (1u << 6), 0.001f);
        world.Step(kDt);
    }
    EXPECT_GT(crate->Position().x, 2.5f);
}

TEST(CharacterController, BoxControllerStandsAndWalks)
{
    World world;
    AddGround(world, 6);
    ControllerDesc d;
    d.shape = ControllerShape::Box;
    d.halfExtents = Vec3(0.3f, 0.9f, 0.3f);
    d.position = Vec3(0, 3, 0);
    d.stepOffset = 0.3f;
    CharacterController* c = world.CreateController(d);
    ASSERT_NE(c, nullptr);
    uint32_t flags = 0;
    // The foot starts at 3 - 0.9 = 2.1 and falls 0.2 per move, so it lands after about 10 moves.
    // The sideways share isn't lost in the air or on the ground: 60 * 0.05 = 3.0.
    for (int i = 0; i < 60; ++i)
        flags = c->Move(Vec3(0.05f, -0.2f, 0), kAll, 0.001f);
    EXPECT_TRUE(flags & ControllerFlag::CollisionDown);
    EXPECT_NEAR(c->FootPosition().y, 0.1f, 0.03f);
    EXPECT_NEAR(c->Position().x, 3.0f, 0.01f);
}

TEST(CharacterController, ReleaseFromAHitReportWaitsForTheMove)
{
    World world;
    AddGround(world, 6);
    // Releases the actor it is told about while the move is still running. A local class can't use
    // the function's own variables, so the world is handed over as a pointer.
    struct Releaser : public ControllerHitReport
    {
        void OnShapeHit(const ControllerShapeHit& hit) override
        {
            world->ReleaseActor(&hit.shape->GetActor());
            stillThere = world->Actors().size();
        }
        World* world = nullptr;
        size_t stillThere = 0;
    } releaser;
    releaser.world = &world;
    CharacterController* c = Walker(world, Vec3(0, 0, 0));
    c->SetHitReport(&releaser);
    c->Move(Vec3(0, kFall, 0), kAll, 0.001f);
    // During the report both actors are still counted. After the move returns only the
    // controller's own actor is left, so the release is put off and not dropped.
    EXPECT_EQ(releaser.stillThere, 2u);
    EXPECT_EQ(world.Actors().size(), 1u);
}

TEST(CharacterController, RecoversFromOverlaps)
{
    World world;
    AddGround(world, 6);
    CharacterController* c = Walker(world, Vec3(0, 0, 0));
    // The foot is put at -0.3, and a single move must bring it back to the resting 0.1 although
    // that move itself points down.
    c->SetPosition(Vec3(0, kHalf - 0.3f, 0));  // sunk into the ground
    c->Move(Vec3(0, kFall, 0), kAll, 0.001f);
    EXPECT_NEAR(c->FootPosition().y, 0.1f, 0.05f);
    // A wall dropped onto the controller pushes it out sideways.
    AddActor(world, ActorType::Static, Vec3(0.7f, 2, 0), BoxShape(Vec3(0.5f, 2, 5), 5));
    c->Move(Vec3(0, kFall, 0), kAll, 0.001f);
    // The wall's near face is at 0.7 - 0.5 = 0.2, inside the capsule of radius 0.4 at x = 0. The
    // centre must move to about -0.2 or further, so the check asks for the overlap to go but not
    // for the full skin gap.
    EXPECT_LT(c->Position().x, 0.2f - kRadius + 0.02f);
}

// The description is reset to its defaults before each case, so just one value is at fault each
// time: a zero radius, a slope limit no cosine can have, and a box without width. A refused
// description must leave no actor behind.
TEST(CharacterController, RefusesBadDescriptions)
{
    World world;
    std::string error;
    ControllerDesc d;
    d.radius = 0;
    EXPECT_EQ(world.CreateController(d, &error), nullptr);
    d = ControllerDesc();
    d.slopeLimit = 2.0f;
    EXPECT_EQ(world.CreateController(d, &error), nullptr);
    d = ControllerDesc();
    d.shape = ControllerShape::Box;
    d.halfExtents = Vec3(0, 1, 1);
    EXPECT_EQ(world.CreateController(d, &error), nullptr);
    EXPECT_TRUE(world.Actors().empty());
}
