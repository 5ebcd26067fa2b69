#include "physics/PhysicsFactory.h"

#include <initializer_list>
#include <string>

#include "core/LogSystem.h"
#include "physics/ActorUserData.h"
#include "physics/PhysicsSystem.h"
#include "platform/physics/World.h"

namespace
{
// The groups a group does not collide with; every pair not listed collides.
struct GroupExclusions
{
    uint32_t group;
    std::initializer_list<uint32_t> others;
};

const GroupExclusions kExclusions[] = {
    {CollisionGroup_NonCollidable, {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
    {CollisionGroup_Bullet, {4}},
    {CollisionGroup_TriangleMesh, {10}},
    {CollisionGroup_ExtendedBulletPhysics, {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 13, 14}},
    {CollisionGroup_JumpSpace, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14}},
    {CollisionGroup_Flier, {2, 5, 14}},
};

physics::WorldDesc MakeWorldDesc(float gravity)
{
    physics::WorldDesc desc;
    desc.gravity = physics::Vec3(0.0f, gravity, 0.0f);
    desc.defaultMaterial.restitution = 0.3f;
    desc.defaultMaterial.staticFriction = 0.7f;
    desc.defaultMaterial.dynamicFriction = 0.7f;
    desc.collisionMargin = 0.05f;
    // Contacts closing slower than this do not bounce.
    desc.bounceThreshold = 20.0f;
    // Square roots of the squared sleep speeds 0.0196 and 0.0225.
    desc.sleepLinearVelocity = 0.14f;
    desc.sleepAngularVelocity = 0.15f;
    return desc;
}

// Adds or removes every entry, reporting entries that were not in (or
// already in) the set.
template <class T>
void Track(std::set<const T*>& live, const T* item, bool add)
{
    const bool changed = add ? live.insert(item).second : live.erase(item) == 1;
    GAME_ASSERT(changed);
}
}

PhysicsFactory::PhysicsFactory() = default;

PhysicsFactory::~PhysicsFactory() = default;

void PhysicsFactory::Init()
{
    LogMsg("PhysicsFactory::Init", 3);
}

bool PhysicsFactory::GroupsCollide(uint32_t group1, uint32_t group2)
{
    for (const GroupExclusions& exclusion : kExclusions)
    {
        for (uint32_t other : exclusion.others)
        {
            if ((group1 == exclusion.group && group2 == other) || (group2 == exclusion.group && group1 == other))
                return false;
        }
    }
    return true;
}

physics::World* PhysicsFactory::CreatePhysicsScene(float gravity)
{
    GAME_ASSERT(m_liveActors.empty());
    GAME_ASSERT(m_liveShapes.empty());

    physics::World* world = new physics::World(MakeWorldDesc(gravity));
    world->SetErrorHandler([](const std::string& error) { LogErr("Physics: " + error, 2); });
    for (const GroupExclusions& exclusion : kExclusions)
    {
        for (uint32_t other : exclusion.others)
            world->SetGroupCollision(exclusion.group, other, false);
    }
    // Two shapes touch only when their masks share a bit.
    world->SetFilterOps(physics::FilterOp::Or, physics::FilterOp::Or, physics::FilterOp::And);
    world->SetFilterBool(true);
    world->SetFilterConstants(physics::GroupsMask::None(), physics::GroupsMask::None());
    return world;
}

void PhysicsFactory::DestroyPhysicsScene(physics::World* world)
{
    if (!world)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    for (physics::Actor* actor : world->Actors())
    {
        if (!actor)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        delete PhysicsSystem::GetActorUserData(actor);
        actor->SetUserData(nullptr);
        if (IsRegisteredActor(actor))
            UnregisterActor(actor);
    }
    delete world;
    if (PhysicsSystem* system = PhysicsSystem::Get())
        system->ClearDeletionList();
}

physics::Actor* PhysicsFactory::CreateActor(physics::World* world, physics::ActorDesc desc, ActorUserData* userData)
{
    if (!world)
    {
        GAME_ASSERT_FAIL();
        delete userData;
        return nullptr;
    }
    desc.density = kDensity;
    for (physics::ShapeDesc& shape : desc.shapes)
    {
        shape.density = kDensity;
        shape.groupsMask = m_normalGroupsMask;
    }
    if (desc.type == physics::ActorType::Dynamic && world->Gravity().LengthSquared() == 0.0f)
    {
        desc.linearDamping = 0.0f;
        desc.angularDamping = 0.0f;
    }
    desc.userData = userData;
    std::string error;
    physics::Actor* actor = world->CreateActor(desc, &error);
    if (!actor)
    {
        GAME_ASSERT_FAIL();
        LogErr("PhysicsFactory::CreateActor: " + error, 2);
        delete userData;
        return nullptr;
    }
    RegisterActor(actor);
    return actor;
}

void PhysicsFactory::ReleaseActor(physics::Actor*& actor)
{
    if (!actor)
        return;
    ActorUserData* data = PhysicsSystem::GetActorUserData(actor);
    GAME_ASSERT(data);
    delete data;
    actor->SetUserData(nullptr);
    PhysicsSystem::Get()->QueueActorRelease(actor);
    actor = nullptr;
}

void PhysicsFactory::RegisterActor(physics::Actor* actor)
{
    if (!actor)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (IsRegisteredActor(actor))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_liveActors.insert(actor);
    for (const physics::Shape* shape : actor->Shapes())
        Track(m_liveShapes, shape, true);
}

void PhysicsFactory::UnregisterActor(physics::Actor* actor)
{
    if (!actor)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Track<physics::Actor>(m_liveActors, actor, false);
    for (const physics::Shape* shape : actor->Shapes())
        Track(m_liveShapes, shape, false);
}

bool PhysicsFactory::IsRegisteredActor(const physics::Actor* actor) const
{
    return m_liveActors.count(actor) != 0;
}

bool PhysicsFactory::IsRegisteredShape(const physics::Shape* shape) const
{
    return m_liveShapes.count(shape) != 0;
}
