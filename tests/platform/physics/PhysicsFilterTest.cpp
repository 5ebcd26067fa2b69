/*
 * Checks which pairs of shapes are allowed to touch, through the table of group pairs, the groups
 * masks with their operations, and flags on a single shape. Some tests ask the world for its
 * verdict directly; others drop a body on a slab and see whether it rests or falls through.
 * Because a body that isn't held keeps falling, a height after a set time is enough to tell the
 * two apart. Changes made between steps have to show at the next step, without disturbing contacts
 * that should last.
 */
#include <gtest/gtest.h>

#include "platform/physics/World.h"
#include "platform/physics/PhysicsTestUtil.h"

using namespace physics;
using namespace physics_test;

namespace
{
// Counts contact starts per step.
struct StartCounter : public ContactReport
{
    void OnContact(const ContactPair& pair) override
    {
        // The events are bits, so each is tested on its own and one report can count for both.
        if (pair.events & ContactEvent::StartTouch)
            ++starts;
        if (pair.events & ContactEvent::EndTouch)
            ++ends;
    }
    // Totals for the whole run; nothing here resets them between steps.
    int starts = 0;
    int ends = 0;
};

// True when a ball of group ga dropped on a slab of group gb comes to rest on it.
bool Lands(World& world, uint32_t ga, uint32_t gb)
{
    // The slab's top is at y = 0 and the ball starts 0.1 above it. Held, it rests with its centre
    // at 0.5; let through, half a second of fall takes it more than a unit down, so 0.3 separates
    // the cases.
    Actor* ground = AddActor(world, ActorType::Static, Vec3(0, -1, 0), BoxShape(Vec3(5, 1, 5), gb));
    Actor* ball = AddActor(world, ActorType::Dynamic, Vec3(0, 0.6f, 0), SphereShape(0.5f, ga));
    StepFor(world, 0.5f);
    const bool landed = ball->Position().y > 0.3f;
    // Both actors are removed so that one world can serve many calls without an earlier slab
    // catching a later ball.
    world.ReleaseActor(ball);
    world.ReleaseActor(ground);
    return landed;
}
}

TEST(PhysicsFilter, FullPairTableTogglesSymmetrically)
{
    World world;
    for (uint32_t a = 0; a < kGroupCount; ++a)
    {
        for (uint32_t b = 0; b < kGroupCount; ++b)
        {
            world.SetGroupCollision(a, b, false);
            for (uint32_t x = 0; x < kGroupCount; ++x)
                for (uint32_t y = 0; y < kGroupCount; ++y)
                {
                    // The whole table is read after each change. The pair must be off in both
                    // orders and no other entry may have moved; for a == b it is a single entry.
                    const bool off = (x == a && y == b) || (x == b && y == a);
                    ASSERT_EQ(world.GroupCollision(x, y), !off) << a << "," << b << " at " << x << "," << y;
                }
            world.SetGroupCollision(a, b, true);
        }
    }
    // Everything off, then back on.
    for (uint32_t a = 0; a < kGroupCount; ++a)
        for (uint32_t b = 0; b < kGroupCount; ++b)
            world.SetGroupCollision(a, b, false);
    for (uint32_t a = 0; a < kGroupCount; ++a)
        for (uint32_t b = 0; b < kGroupCount; ++b)
            EXPECT_FALSE(world.GroupCollision(a, b));
    // Only pairs with b >= a are set here, yet the full table must read as on, so a setting has to
    // count for both orders.
    for (uint32_t a = 0; a < kGroupCount; ++a)
        for (uint32_t b = a; b < kGroupCount; ++b)
            world.SetGroupCollision(a, b, true);
    for (uint32_t a = 0; a < kGroupCount; ++a)
        for (uint32_t b = 0; b < kGroupCount; ++b)
            EXPECT_TRUE(world.GroupCollision(a, b));
    // Group 32 is outside the table. It is answered with false even now that everything is
    // switched on.
    EXPECT_FALSE(world.GroupCollision(32, 0));
}

TEST(PhysicsFilter, PairTableDecidesWhatCollides)
{
    World world;
    // Set in one order and tried below in both. The pair (4, 4) shows that a group can be kept
    // from colliding with itself while it still meets group 12.
    world.SetGroupCollision(3, 1, false);
    world.SetGroupCollision(4, 4, false);
    world.SetGroupCollision(31, 17, false);
    EXPECT_FALSE(Lands(world, 1, 3));
    EXPECT_FALSE(Lands(world, 3, 1));
    EXPECT_FALSE(Lands(world, 4, 4));
    EXPECT_FALSE(Lands(world, 17, 31));
    EXPECT_TRUE(Lands(world, 1, 1));
    EXPECT_TRUE(Lands(world, 4, 12));
    EXPECT_TRUE(Lands(world, 31, 31));
    // Switching a pair back on takes effect at the next step.
    world.SetGroupCollision(3, 1, true);
    EXPECT_TRUE(Lands(world, 1, 3));
}

TEST(PhysicsFilter, GroupsMaskFilterOrOrAnd)
{
    World world;
    const GroupsMask normal(1, 0, 0, 0);
    const GroupsMask excluded = GroupsMask::None();
    EXPECT_TRUE(world.GroupsMaskFilter(normal, normal));
    EXPECT_FALSE(world.GroupsMaskFilter(normal, excluded));
    EXPECT_FALSE(world.GroupsMaskFilter(excluded, excluded));
    EXPECT_TRUE(world.GroupsMaskFilter(GroupsMask(0, 0, 0, 8), GroupsMask(0, 0, 0, 12)));
    EXPECT_FALSE(world.GroupsMaskFilter(GroupsMask(0, 2, 0, 0), GroupsMask(0, 1, 0, 0)));
    // Other operations: XOR with a constant turns a zero mask into a passing one.
    world.SetFilterOps(FilterOp::Xor, FilterOp::Or, FilterOp::And);
    world.SetFilterConstants(GroupsMask(1, 0, 0, 0), GroupsMask());
    // The first mask is combined with the first constant, 0 ^ 1 = 1, the second with zero, 1 | 0 =
    // 1, and 1 & 1 passes. For two normal masks 1 ^ 1 = 0 and the result is refused.
    EXPECT_TRUE(world.GroupsMaskFilter(excluded, normal));
    EXPECT_FALSE(world.GroupsMaskFilter(normal, normal));
    // The result is compared with this value, so false turns the verdict round: the zero that was
    // refused above now passes.
    world.SetFilterBool(false);
    EXPECT_TRUE(world.GroupsMaskFilter(normal, normal));
}

TEST(PhysicsFilter, ZeroMaskDropsOutOfCollisions)
{
    World world;
    Actor* ground = AddGround(world);
    // The ground gets a bit of its own, so the ball's zero mask alone decides the outcome.
    ground->Shapes()[0]->SetGroupsMask(GroupsMask(1, 0, 0, 0));
    ShapeDesc ballShape = SphereShape(0.5f);
    ballShape.groupsMask = GroupsMask::None();
    Actor* ball = AddActor(world, ActorType::Dynamic, Vec3(0, 1, 0), ballShape);
    StepFor(world, 1.0f);
    EXPECT_LT(ball->Position().y, -1.0f);
}

TEST(PhysicsFilter, MaskSwappedAroundAQueryKeepsContactsUndisturbed)
{
    World world;
    StartCounter counter;
    world.SetContactReport(&counter);
    Actor* ground = AddGround(world);
    ground->SetContactReportFlags(ContactEvent::All);
    ShapeDesc boxShape = BoxShape(Vec3(0.5f, 0.5f, 0.5f));
    boxShape.groupsMask = GroupsMask(1, 0, 0, 0);
    Actor* box = AddActor(world, ActorType::Dynamic, Vec3(0, 0.55f, 0), boxShape);
    StepFor(world, 0.5f);
    // The box starts 0.05 above the slab and has landed once by now. That is the baseline for the
    // loop below.
    ASSERT_EQ(counter.starts, 1);
    const GroupsMask normal(1, 0, 0, 0);
    QueryFilter filter;
    // The filter keeps a pointer, so the mask must live as long as the filter is used.
    filter.groupsMask = &normal;
    for (int i = 0; i < 30; ++i)
    {
        // With an empty mask the box can't answer the ray, which then reaches the ground beneath
        // it. The mask has to be back before the step, because the step would otherwise filter the
        // resting contact away and report an end and a new start.
        box->Shapes()[0]->SetGroupsMask(GroupsMask::None());
        RaycastHit hit;
        ASSERT_TRUE(world.RaycastClosest(Vec3(0, 5, 0), Vec3(0, -1, 0), 10, filter, hit));
        EXPECT_EQ(hit.actor, ground);
        box->Shapes()[0]->SetGroupsMask(normal);
        world.Step(1.0f / 60.0f);
    }
    EXPECT_EQ(counter.starts, 1);
    EXPECT_EQ(counter.ends, 0);
    EXPECT_NEAR(box->Position().y, 0.5f, 0.03f);
}

TEST(PhysicsFilter, ShapesOfOneCompoundAreFilteredEachOnTheirOwn)
{
    World world;
    // Group 2 no longer meets the ground's group 6, while group 1 still does. So the two spheres
    // of one body get different answers from the same slab.
    world.SetGroupCollision(2, 6, false);
    AddGround(world, 6);
    ActorDesc d;
    d.type = ActorType::Dynamic;
    d.pose = Pose(Vec3(0, 3, 0));
    ShapeDesc passes = SphereShape(0.5f, 2);
    passes.localPose = Pose(Vec3(0, -1, 0));
    ShapeDesc holds = SphereShape(0.5f, 1);
    holds.localPose = Pose(Vec3(0, 1, 0));
    d.shapes = {passes, holds};
    Actor* a = world.CreateActor(d);
    StepFor(world, 3.0f);
    // The lower sphere sinks into the ground; the upper one rests on it.
    EXPECT_NEAR(a->Shapes()[1]->GlobalPose().position.y, 0.5f, 0.1f);
    // The upper sphere rests at 0.5 and the lower one hangs 2 units beneath it, near -1.5.
    EXPECT_LT(a->Shapes()[0]->GlobalPose().position.y, 0.0f);
}

TEST(PhysicsFilter, DisableCollisionShapeFlagTakesEffectNextStep)
{
    World world;
    Actor* ground = AddGround(world);
    Actor* ball = AddActor(world, ActorType::Dynamic, Vec3(0, 0.5f, 0), SphereShape(0.5f));
    StepFor(world, 0.5f);
    EXPECT_NEAR(ball->Position().y, 0.5f, 0.05f);
    ground->Shapes()[0]->RaiseFlags(ShapeFlag::DisableCollision);
    // A resting ball may have gone to sleep, and a sleeping body isn't moved, so it could stay in
    // place although its support is gone.
    ball->WakeUp();
    StepFor(world, 1.0f);
    EXPECT_LT(ball->Position().y, -1.0f);
}
