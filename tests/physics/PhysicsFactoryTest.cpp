/*
 * Checks how the factory sets up a physics scene and keeps its books: group names and pairs,
 * gravity, material, masks and the registry of actors and shapes. The tests build a
 * PhysicsTestWorld, add actors through the factory and then look at the world, the registry counts
 * or the number of asserts. Where motion matters they advance the current scene with
 * PhysicsSystem's Tick. The assert count grows over a whole test, so later expectations include
 * the earlier asserts.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/EnumMap.h"
#include "physics/PhysicsTestWorld.h"

namespace
{
using physics::ActorType;
using physics::Vec3;

TEST(PhysicsFactoryGroups, NamesMatchTheGroupNumbers)
{
    // Fails when a group is added without a name, or a name without a group.
    EXPECT_EQ(CollisionGroup_Count, EnumMap::Count(EnumMap::CollisionGroup));
    EXPECT_EQ(CollisionGroup_Bullet, GetEnum(EnumMap::CollisionGroup, "bullet"));
    EXPECT_EQ(CollisionGroup_JumpSpace, GetEnum(EnumMap::CollisionGroup, "jump space"));
    EXPECT_EQ(CollisionGroup_ExtendedBulletPhysics, GetEnum(EnumMap::CollisionGroup, "extended bullet physics"));
    EXPECT_EQ(CollisionGroup_Flier, GetEnum(EnumMap::CollisionGroup, "flier"));
}

TEST(PhysicsFactoryGroups, SceneCollidesExactlyThePairsOfTheTable)
{
    // Row g, column h: '1' when groups g and h collide.
    const char* const expected[CollisionGroup_Count] = {
        "111111111111111",  //  0 none
        "111011111110011",  //  1 collidable movable
        "111011111110010",  //  2 collidable nonmovable
        "100010000000000",  //  3 noncollidable
        "111101111110111",  //  4 bullet
        "111011111110010",  //  5 collidable environment
        "111011111110011",  //  6 collidable terrain
        "111011111110011",  //  7 collidable person
        "111011111110011",  //  8 collidable ghost
        "111011111110011",  //  9 shield
        "111011111100011",  // 10 triangle mesh
        "100000000001010",  // 11 jump space
        "100010000000100",  // 12 extended bullet physics
        "111011111111011",  // 13 trigger
        "110010111110010",  // 14 flier
    };
    PhysicsTestWorld world;
    for (uint32_t g = 0; g < CollisionGroup_Count; ++g)
    {
        // Runs over all columns instead of half of them, so a pair that was set in one direction
        // only is found.
        for (uint32_t h = 0; h < CollisionGroup_Count; ++h)
        {
            const bool collides = expected[g][h] == '1';
            EXPECT_EQ(collides, world.World().GroupCollision(g, h)) << g << " with " << h;
        }
    }
    // Groups above the game's collide with everything.
    for (uint32_t g = 0; g < CollisionGroup_Count; ++g)
        EXPECT_TRUE(world.World().GroupCollision(g, 20)) << g;
}

TEST(PhysicsFactoryGroups, BulletsPassEachOtherButHitAPersonsBulletBox)
{
    // Without gravity the bodies stay on the z axis and only the velocity given below moves
    // anything.
    PhysicsTestWorld world(0.0f);
    // A resting bullet and a person's box, and a bullet flying at both.
    physics::Actor* bullet = world.MakeBox(ActorType::Dynamic, Vec3(0.0f, 0.0f, 0.0f), CollisionGroup_Bullet);
    // Kinematic, so the impact cannot push it away from z = 4.
    physics::Actor* box =
        world.MakeBox(ActorType::Kinematic, Vec3(0.0f, 0.0f, 4.0f), CollisionGroup_ExtendedBulletPhysics);
    physics::Actor* flying = world.MakeBox(ActorType::Dynamic, Vec3(0.0f, 0.0f, -3.0f), CollisionGroup_Bullet);
    ASSERT_TRUE(bullet && box && flying);
    // Twenty ticks of 0.05 make one second, which carries a free body from z = -3 to 7.
    flying->SetLinearVelocity(Vec3(0.0f, 0.0f, 10.0f));

    for (int frame = 0; frame < 20; ++frame)
        PhysicsSystem::Get()->Tick(0.05f);

    // Unhindered it would be at z = 7; the box in front stops it.
    EXPECT_EQ(Vec3(), bullet->Position());
    // The box begins at z = 3.5 and the bullet is 0.5 deep from its centre, so it should stop near
    // z = 3. The lower limit of 2 leaves room for a small rebound.
    EXPECT_LT(flying->Position().z, 3.5f);
    EXPECT_GT(flying->Position().z, 2.0f);
}

TEST(PhysicsFactoryScenes, SceneTakesGravityMaterialAndMaskFilter)
{
    // A value other than the default, so that a scene ignoring the argument would be noticed.
    PhysicsTestWorld world(-3.5f);
    const physics::World& w = world.World();
    EXPECT_EQ(Vec3(0.0f, -3.5f, 0.0f), w.Gravity());
    EXPECT_FLOAT_EQ(0.3f, w.DefaultMaterial().restitution);
    EXPECT_FLOAT_EQ(0.7f, w.DefaultMaterial().staticFriction);
    EXPECT_FLOAT_EQ(0.7f, w.DefaultMaterial().dynamicFriction);
    const PhysicsFactory* factory = PhysicsFactory::Get();
    EXPECT_TRUE(w.GroupsMaskFilter(factory->GetNormalGroupsMask(), factory->GetNormalGroupsMask()));
    // One excluded mask is enough to turn the pair down, even against a normal one.
    EXPECT_FALSE(w.GroupsMaskFilter(factory->GetExcludedGroupsMask(), factory->GetNormalGroupsMask()));
}

TEST(PhysicsFactoryScenes, ActorsFollowTheGameConventions)
{
    PhysicsTestWorld world(0.0f);
    physics::ActorDesc desc;
    desc.type = ActorType::Dynamic;
    // Dampings and mask are set to values the factory is expected to replace: both dampings end at
    // 0 and the mask becomes the normal one.
    desc.linearDamping = 0.5f;
    desc.angularDamping = 0.5f;
    desc.shapes.emplace_back();  // a unit cube
    desc.shapes.back().groupsMask = physics::GroupsMask::All();
    physics::Actor* actor = PhysicsFactory::Get()->CreateActor(&world.World(), desc, ActorUserData::ForPagedGeometry());
    ASSERT_NE(nullptr, actor);

    // The unit cube has volume 1, so its mass equals the density.
    EXPECT_NEAR(PhysicsFactory::kDensity, actor->Mass(), 1e-3f);
    EXPECT_EQ(0.0f, actor->LinearDamping());
    EXPECT_EQ(0.0f, actor->AngularDamping());
    EXPECT_EQ(PhysicsFactory::Get()->GetNormalGroupsMask(), actor->Shapes()[0]->GetGroupsMask());
    EXPECT_TRUE(PhysicsFactory::Get()->IsRegisteredActor(actor));
    EXPECT_TRUE(PhysicsFactory::Get()->IsRegisteredShape(actor->Shapes()[0]));
    ASSERT_NE(nullptr, PhysicsSystem::GetActorUserData(actor));
    EXPECT_TRUE(PhysicsSystem::GetActorUserData(actor)->m_bPagedGeometry);
}

TEST(PhysicsFactoryScenes, RefusedActorLeavesNothingBehind)
{
    PhysicsTestWorld world;
    physics::ActorDesc desc;  // no shapes
    EXPECT_EQ(nullptr, PhysicsFactory::Get()->CreateActor(&world.World(), desc, ActorUserData::ForPagedGeometry()));
    // A null world is refused as well. Either refusal raises one assert, which makes two.
    EXPECT_EQ(nullptr, PhysicsFactory::Get()->CreateActor(nullptr, desc, ActorUserData::ForPagedGeometry()));
    EXPECT_EQ(2, world.Asserts());
    EXPECT_EQ(0u, PhysicsFactory::Get()->GetRegisteredActorCount());
}

TEST(PhysicsFactoryScenes, DestroyingASceneEmptiesTheRegistryAndTheQueue)
{
    PhysicsTestWorld world;
    world.MakeBox(ActorType::Static, Vec3(), CollisionGroup_CollidableEnvironment);
    // The actor is already taken out of the registry by the release below but still waits in the
    // deletion queue when the world goes.
    physics::Actor* queued = world.MakeBox(ActorType::Dynamic, Vec3(0.0f, 2.0f, 0.0f), CollisionGroup_Bullet);
    // An actor made outside the factory and registered without a record.
    physics::ActorDesc desc;
    desc.shapes.emplace_back();
    desc.pose.position = Vec3(5.0f, 0.0f, 0.0f);
    // This actor has no user data, so taking the scene down must cope with a registered actor that
    // carries no record.
    PhysicsFactory::Get()->RegisterActor(world.World().CreateActor(desc));
    PhysicsFactory::Get()->ReleaseActor(queued);

    // Destroying the scene has to empty the queue too, or a later tick would reach for an actor
    // that is gone.
    world.DestroyWorld();

    EXPECT_EQ(0u, PhysicsFactory::Get()->GetRegisteredActorCount());
    EXPECT_EQ(0u, PhysicsFactory::Get()->GetRegisteredShapeCount());
    EXPECT_EQ(0u, PhysicsSystem::Get()->GetDeletionListSize());
    EXPECT_EQ(0, world.Asserts());
}

TEST(PhysicsFactoryScenes, SecondSceneWhileActorsAreRegisteredAsserts)
{
    PhysicsTestWorld world;
    world.MakeBox(ActorType::Static, Vec3(), CollisionGroup_CollidableEnvironment);
    // The box of the first scene is still registered along with its shape, and either leftover
    // raises its own assert. The scene is created all the same.
    physics::World* second = PhysicsFactory::Get()->CreatePhysicsScene(-9.81f);
    EXPECT_EQ(2, world.Asserts());  // actors and shapes
    // The fixture only takes down the world it made itself, so this one is deleted here.
    delete second;
}

TEST(PhysicsFactoryRegistry, MisuseAssertsAndKeepsTheSetsRight)
{
    PhysicsTestWorld world;
    physics::Actor* box = world.MakeBox(ActorType::Static, Vec3(), CollisionGroup_CollidableEnvironment);
    PhysicsFactory* factory = PhysicsFactory::Get();

    // MakeBox has already registered the actor through the factory. The second attempt asserts
    // once and leaves the one shape entry as it was.
    factory->RegisterActor(box);
    EXPECT_EQ(1, world.Asserts());
    EXPECT_EQ(1u, factory->GetRegisteredShapeCount());

    factory->UnregisterActor(box);
    EXPECT_EQ(0u, factory->GetRegisteredActorCount());
    EXPECT_EQ(0u, factory->GetRegisteredShapeCount());
    factory->UnregisterActor(box);
    // The count goes from 1 to 3: one assert for the actor and one for its single shape.
    EXPECT_EQ(3, world.Asserts());  // the actor and its one shape were not there
    factory->RegisterActor(nullptr);
    EXPECT_EQ(4, world.Asserts());
}

TEST(PhysicsFactoryMasks, ExcludedMaskTakesAnObjectOutOfItsOwnRayCast)
{
    PhysicsTestWorld world(0.0f);
    // A ship looking out of its own hull at a target ahead.
    physics::Actor* ship =
        world.MakeBox(ActorType::Dynamic, Vec3(), CollisionGroup_CollidableMovable, Vec3(2.0f, 2.0f, 2.0f));
    physics::Actor* target =
        world.MakeBox(ActorType::Static, Vec3(0.0f, 0.0f, 10.0f), CollisionGroup_CollidableMovable);
    const PhysicsFactory* factory = PhysicsFactory::Get();
    physics::QueryFilter filter;
    // The filter holds a pointer to the factory's mask, not a copy, so the mask has to live as
    // long as the filter is in use.
    filter.groupsMask = &factory->GetNormalGroupsMask();
    // The ray starts behind the hull, which reaches from z = -2 to 2, so the ship is the nearest
    // hit as long as its mask takes part.
    const Vec3 from(0.0f, 0.0f, -5.0f);
    physics::RaycastHit hit;

    ASSERT_TRUE(world.World().RaycastClosest(from, Vec3(0.0f, 0.0f, 1.0f), 50.0f, filter, hit));
    EXPECT_EQ(ship, hit.actor);

    // The new mask counts for the very next query; no tick is needed in between.
    ship->Shapes()[0]->SetGroupsMask(factory->GetExcludedGroupsMask());
    ASSERT_TRUE(world.World().RaycastClosest(from, Vec3(0.0f, 0.0f, 1.0f), 50.0f, filter, hit));
    EXPECT_EQ(target, hit.actor);

    ship->Shapes()[0]->SetGroupsMask(factory->GetNormalGroupsMask());
    ASSERT_TRUE(world.World().RaycastClosest(from, Vec3(0.0f, 0.0f, 1.0f), 50.0f, filter, hit));
    EXPECT_EQ(ship, hit.actor);
}

TEST(PhysicsFactoryMasks, ExcludedObjectFallsThroughTheGround)
{
    PhysicsTestWorld world;
    world.MakeBox(ActorType::Static, Vec3(0.0f, -0.5f, 0.0f), CollisionGroup_CollidableEnvironment,
                  Vec3(20.0f, 0.5f, 20.0f));
    physics::Actor* box = world.MakeBox(ActorType::Dynamic, Vec3(0.0f, 1.0f, 0.0f), CollisionGroup_CollidableMovable);
    // The ground keeps its normal mask: excluding one of the two bodies is enough to end the
    // contact.
    box->Shapes()[0]->SetGroupsMask(PhysicsFactory::Get()->GetExcludedGroupsMask());
    for (int frame = 0; frame < 20; ++frame)
        PhysicsSystem::Get()->Tick(0.05f);
    // One second of free fall covers almost five units, which takes the box from y = 1 to about
    // -4. Held by the ground it would rest near 0.5.
    EXPECT_LT(box->Position().y, -1.0f);
}
}
