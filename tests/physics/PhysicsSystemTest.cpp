/*
 * Exercises the per-frame work of the physics system: splitting the frame time, simulating,
 * copying poses to game objects and deleting queued actors. SplitStep is checked by itself; the
 * other tests put bodies into a world and call Tick, which works on the current scene. Releasing
 * an actor only queues it, and the queue is worked off by the next tick or a direct
 * HandleDeletionList call, so pointers to a released actor stay readable until then.
 */
#include <gtest/gtest.h>

#include "objects/Mobile.h"
#include "physics/GameObjectWorld.h"
#include "physics/PhysicsTestWorld.h"

namespace
{
using physics::ActorType;
using physics::Vec3;

TEST(PhysicsSystemSteps, SplitsAStepIntoBoundedSubSteps)
{
    struct Case
    {
        float step;
        std::vector<float> expected;
    };
    // Full sub-steps of 0.025 come first and the rest follows: 0.06 gives two of them and 0.01. A
    // step of 0.0001 or less, including zero and negative ones, gives no sub-step.
    const Case cases[] = {
        {0.1f, {0.025f, 0.025f, 0.025f, 0.025f}},
        {0.06f, {0.025f, 0.025f, 0.01f}},
        {0.025f, {0.025f}},
        {0.016f, {0.016f}},
        {0.0001f, {}},
        {0.00005f, {}},
        {0.0f, {}},
        {-0.5f, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.step);
        const std::vector<float> steps = PhysicsSystem::SplitStep(c.step);
        // Stops the test on a wrong count, as the loop below indexes both lists together.
        ASSERT_EQ(c.expected.size(), steps.size());
        for (size_t i = 0; i < steps.size(); ++i)
            EXPECT_NEAR(c.expected[i], steps[i], 1e-6f);
    }
}

TEST(PhysicsSystemSteps, LeavesNoRemainderAboveTheThreshold)
{
    // The last sub-step takes what is left unless it is tiny.
    for (float step : {0.1f, 0.0999f, 0.05001f, 0.0251f, 0.07f})
    {
        SCOPED_TRACE(step);
        float total = 0.0f;
        for (float sub : PhysicsSystem::SplitStep(step))
        {
            EXPECT_LE(sub, PhysicsSystem::kMaxSubStep);
            total += sub;
        }
        // A dropped remainder is lost time, so it may not exceed the threshold. With 0.05001 two
        // full sub-steps leave 0.00001, which is small enough to drop.
        EXPECT_LE(step - total, PhysicsSystem::kMinStep);
    }
}

TEST(PhysicsSystemTick, DroppedBoxComesToRestOnTheGround)
{
    PhysicsTestWorld world;
    // The top of the ground is at y = 0, so a box of half size 0.5 comes to rest at 0.5.
    world.MakeBox(ActorType::Static, Vec3(0.0f, -0.5f, 0.0f), CollisionGroup_CollidableEnvironment,
                  Vec3(20.0f, 0.5f, 20.0f));
    physics::Actor* box = world.MakeBox(ActorType::Dynamic, Vec3(0.0f, 3.0f, 0.0f), CollisionGroup_CollidableMovable);
    ASSERT_NE(nullptr, box);

    // Ten seconds in all, long enough for the fall from y = 3 and for the bounces to die down.
    for (int frame = 0; frame < 200; ++frame)
        PhysicsSystem::Get()->Tick(0.05f);

    EXPECT_NEAR(0.5f, box->Position().y, 0.1f);
    EXPECT_LT(box->LinearVelocity().Length(), 0.05f);
    // No simulation is left running once Tick has returned.
    EXPECT_FALSE(PhysicsSystem::Get()->IsSimulating());
}

TEST(PhysicsSystemTick, TinyStepDoesNotSimulate)
{
    PhysicsTestWorld world;
    physics::Actor* box = world.MakeBox(ActorType::Dynamic, Vec3(0.0f, 3.0f, 0.0f), CollisionGroup_CollidableMovable);
    PhysicsSystem::Get()->Tick(0.0001f);
    // An exact comparison is right here, since a step that is not simulated leaves the position
    // untouched.
    EXPECT_EQ(3.0f, box->Position().y);
    PhysicsSystem::Get()->Tick(0.1f);
    EXPECT_LT(box->Position().y, 3.0f);
}

TEST(PhysicsSystemTick, CopiesPosesToObjectsButNotToIgnoredOnes)
{
    // Objects in the current scene with their nodes, as the copy-back moves
    // the node; the stored pose is left alone.
    GameObjectWorld world(-9.81f);
    auto followed = world.Make<Asteroid>(Ogre::Vector3::ZERO);
    auto ignored = world.Make<Asteroid>(Ogre::Vector3::ZERO);

    physics::ActorDesc desc;
    desc.type = ActorType::Dynamic;
    desc.pose.position = Vec3(1.0f, 5.0f, 2.0f);
    desc.shapes.emplace_back();
    physics::Actor* a = PhysicsFactory::Get()->CreateActor(&world.World(), desc, new ActorUserData(followed.get()));
    ActorUserData* ignoredData = new ActorUserData(ignored.get());
    // Set before the actor is created, so no tick can copy a pose to this object first.
    ignoredData->m_bIgnorePhysicsPosUpdates = true;
    // The description is used again with another position, so that the two boxes do not overlap
    // and push each other.
    desc.pose.position = Vec3(-4.0f, 5.0f, 0.0f);
    PhysicsFactory::Get()->CreateActor(&world.World(), desc, ignoredData);
    ASSERT_NE(nullptr, a);

    PhysicsSystem::Get()->Tick(0.1f);

    EXPECT_FLOAT_EQ(a->Position().y, followed->GetPosition().y);
    EXPECT_LT(followed->GetPosition().y, 5.0f);
    EXPECT_FLOAT_EQ(1.0f, followed->GetPosition().x);
    EXPECT_EQ(Ogre::Vector3::ZERO, followed->GetStoredPosition());
    EXPECT_EQ(Ogre::Vector3::ZERO, ignored->GetPosition());
    EXPECT_EQ(0, world.Asserts());
    world.Forget(followed.get());
    world.Forget(ignored.get());
}

TEST(PhysicsSystemTick, QueuedActorsGoOnlyAtTheNextTick)
{
    PhysicsTestWorld world;
    physics::Actor* box = world.MakeBox(ActorType::Dynamic, Vec3(0.0f, 3.0f, 0.0f), CollisionGroup_CollidableMovable);
    // ReleaseActor sets the caller's pointer to null, so a second one is needed to look at the
    // actor while it waits in the queue.
    physics::Actor* held = box;

    PhysicsFactory::Get()->ReleaseActor(box);

    EXPECT_EQ(nullptr, box);
    EXPECT_FALSE(PhysicsFactory::Get()->IsRegisteredActor(held));
    ASSERT_EQ(1u, world.World().Actors().size());
    // The record goes at once, while the actor itself stays in the world until the queue is
    // handled.
    EXPECT_EQ(nullptr, held->UserData());
    EXPECT_EQ(1u, PhysicsSystem::Get()->GetDeletionListSize());

    // A tick of no length simulates nothing but still handles the queue.
    PhysicsSystem::Get()->Tick(0.0f);

    EXPECT_TRUE(world.World().Actors().empty());
    EXPECT_EQ(0u, PhysicsSystem::Get()->GetDeletionListSize());
    EXPECT_EQ(1, CountOccurrences(world.LogText(), "PhysicsSystem::HandleDeletionList: 0x"));
    EXPECT_EQ(0, world.Asserts());
}

TEST(PhysicsSystemTick, QueuingAnActorWithItsRecordDeletesTheRecordAndAsserts)
{
    PhysicsTestWorld world;
    physics::Actor* box = world.MakeBox(ActorType::Static, Vec3(), CollisionGroup_CollidableEnvironment);
    // Goes around the factory's ReleaseActor, so the record is still attached; the queue clears it
    // and reports the misuse.
    PhysicsSystem::Get()->QueueActorRelease(box);
    EXPECT_EQ(nullptr, box->UserData());
    EXPECT_EQ(1, world.Asserts());
    PhysicsSystem::Get()->HandleDeletionList();
    EXPECT_TRUE(world.World().Actors().empty());
}

TEST(PhysicsSystemTick, NoCurrentSceneIsANoOp)
{
    PhysicsTestWorld world;
    physics::Actor* box = world.MakeBox(ActorType::Dynamic, Vec3(0.0f, 3.0f, 0.0f), CollisionGroup_CollidableMovable);
    // The world itself lives on; only the system's way to it through the current scene is cut.
    SceneSystem::Get()->SetCurrentScene(nullptr);
    EXPECT_EQ(nullptr, PhysicsSystem::Get()->GetPhysicsScene());
    PhysicsSystem::Get()->Tick(0.1f);
    EXPECT_EQ(3.0f, box->Position().y);
}
}
