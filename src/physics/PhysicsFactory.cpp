#include "physics/PhysicsFactory.h"

#include <initializer_list>
#include <string>

#include <OgreEntity.h>
#include <OgreSceneNode.h>

#include "core/LogSystem.h"
#include "core/Mobile.h"
#include "objects/Ship.h"
#include "physics/ActorUserData.h"
#include "physics/CollisionHandler.h"
#include "physics/Debris.h"
#include "physics/PhysicsConvert.h"
#include "physics/PhysicsSystem.h"
#include "physics/Trigger.h"
#include "platform/physics/World.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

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

using physics::ActorType;
using physics::ShapeType;

physics::ShapeDesc MakeSphere(float radius, uint32_t group, uint32_t flags = 0)
{
    physics::ShapeDesc shape;
    shape.type = ShapeType::Sphere;
    shape.radius = radius;
    shape.group = group;
    shape.flags = flags;
    return shape;
}

physics::ShapeDesc MakeBox(const physics::Vec3& halfExtents, uint32_t group, uint32_t flags = 0)
{
    physics::ShapeDesc shape;
    shape.type = ShapeType::Box;
    shape.halfExtents = halfExtents;
    shape.group = group;
    shape.flags = flags;
    return shape;
}

constexpr uint32_t kTriggerFlags = physics::ShapeFlag::TriggerOnEnter | physics::ShapeFlag::TriggerOnLeave;

// Half extents of an entity's bounding box scaled by its node's scale.
physics::Vec3 EntityHalfExtents(const Ogre::Entity* entity)
{
    Ogre::Vector3 size = entity->getBoundingBox().getSize();
    if (const Ogre::SceneNode* node = entity->getParentSceneNode())
        size *= node->getScale();
    return ToPhysics(size * 0.5f);
}

// The group an object's override replaces, when it has one.
uint32_t GroupFor(const Mobile* mobile, uint32_t group)
{
    return mobile->GetCollisionGroupOverride() != CollisionGroup_None
               ? static_cast<uint32_t>(mobile->GetCollisionGroupOverride())
               : group;
}

physics::Pose MobilePose(const Mobile* mobile)
{
    return physics::Pose(ToPhysics(mobile->GetPosition()), ToPhysics(mobile->GetRotation()));
}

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
    // Every pair's contacts and every trigger go to the collision handler.
    if (PhysicsSystem* system = PhysicsSystem::Get())
    {
        world->SetContactReport(system->GetCollisionHandler());
        world->SetTriggerReport(system->GetCollisionHandler());
    }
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
    // All actors report start, touch and end of their contacts.
    desc.contactReportFlags = physics::ContactEvent::All;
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
    {
        GAME_ASSERT_FAIL();
        return;
    }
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

physics::World* PhysicsFactory::SceneWorld(Scene* scene)
{
    physics::World* world = scene ? scene->GetPhysicsScene() : nullptr;
    GAME_ASSERT(world);
    return world;
}

physics::Actor* PhysicsFactory::CreateShapeActor(physics::World* world, ActorType type, const physics::Pose& pose,
                                                 const physics::ShapeDesc& shape, ActorUserData* userData,
                                                 uint32_t flags)
{
    physics::ActorDesc desc;
    desc.type = type;
    desc.pose = pose;
    desc.flags = flags;
    desc.shapes.push_back(shape);
    return CreateActor(world, desc, userData);
}

physics::Actor* PhysicsFactory::CreateMobilePhysics(Mobile* mobile, Scene* scene, bool kinematic)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    if (mobile->IsDestroyed() || mobile->IsDeleteQueued())
        return nullptr;
    if (mobile->GetActor())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    physics::World* world = SceneWorld(scene);
    if (!world)
        return nullptr;
    if (!mobile->GetScythe().empty() || !mobile->GetPhysicsMesh().empty())
    {
        // Physics-editor files and physics meshes come from the file caches.
        LogErr("PhysicsFactory::CreateMobilePhysics: no physics file support for " + mobile->GetDebugName(), 2);
        GAME_ASSERT_FAIL();
        return nullptr;
    }

    // The sphere's radius is the x of the entity's bounding-box corner.
    const Ship* ship = mobile->IsMobileType(MobileType_Ship) ? mobile->AsShip() : nullptr;
    const Ogre::Entity* entity = mobile->GetEntity();
    if (!entity)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    const float size = entity->getBoundingBox().getMaximum().x;

    physics::ShapeDesc shape;
    if (ship && ship->IsBattleship())
    {
        // A capsule lying along the ship's length.
        const Ogre::Vector3 box = entity->getBoundingBox().getSize();
        shape.type = ShapeType::Capsule;
        shape.radius = (box.x + box.y) * 0.25f * 1.1f;
        shape.height = box.z - 2.0f * 1.1f * shape.radius;
        shape.localPose.orientation = physics::Quat::FromAxisAngle(physics::Vec3(1.0f, 0.0f, 0.0f), 1.5707963f);
        shape.group = GroupFor(mobile, CollisionGroup_CollidableMovable);
    }
    else
    {
        shape = MakeSphere(size, GroupFor(mobile, kinematic ? CollisionGroup_CollidableNonMovable
                                                            : CollisionGroup_CollidableMovable));
    }
    const uint32_t flags = ship ? physics::ActorFlag::DisableGravity : 0u;
    physics::Actor* actor = CreateShapeActor(world, kinematic ? ActorType::Kinematic : ActorType::Dynamic,
                                             MobilePose(mobile), shape, new ActorUserData(mobile), flags);
    mobile->SetActor(actor);
    return actor;
}

physics::Actor* PhysicsFactory::CreateAtMobile(Mobile* mobile, Scene* scene, ActorType type,
                                               const physics::ShapeDesc& shape)
{
    physics::World* world = SceneWorld(scene);
    if (!mobile || !world)
    {
        GAME_ASSERT(mobile);
        return nullptr;
    }
    return CreateShapeActor(world, type, MobilePose(mobile), shape, new ActorUserData(mobile));
}

physics::Actor* PhysicsFactory::CreateMobileStaticSphere(Mobile* mobile, float radius, Scene* scene)
{
    physics::Actor* actor =
        CreateAtMobile(mobile, scene, ActorType::Static, MakeSphere(radius, CollisionGroup_NonCollidable));
    if (actor)
        mobile->SetActor(actor);
    return actor;
}

physics::Actor* PhysicsFactory::CreateMobileSphereActor(Mobile* mobile, Scene* scene, float radius)
{
    physics::Actor* actor =
        CreateAtMobile(mobile, scene, ActorType::Static, MakeSphere(radius, CollisionGroup_Trigger, kTriggerFlags));
    if (actor)
        mobile->SetSecondActor(actor);
    return actor;
}

physics::Actor* PhysicsFactory::CreateMobileTriggerBox(const Ogre::Vector3& size, Mobile* mobile, Scene* scene)
{
    physics::Actor* actor = CreateAtMobile(mobile, scene, ActorType::Static,
                                           MakeBox(ToPhysics(size * 0.5f), CollisionGroup_Trigger, kTriggerFlags));
    if (actor)
        mobile->SetSecondActor(actor);
    return actor;
}

physics::Actor* PhysicsFactory::CreateExtendedPhysics(const Ogre::Vector3& position, Mobile* mobile, float radius)
{
    if (!mobile || !SceneSystem::Get() || !SceneSystem::Get()->IsCurrentScene(mobile->GetScene()))
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    physics::World* world = SceneWorld(mobile->GetScene());
    if (!world)
        return nullptr;
    ActorUserData* data = new ActorUserData(mobile);
    data->m_bIgnorePhysicsPosUpdates = true;
    return CreateShapeActor(world, ActorType::Static, physics::Pose(ToPhysics(position)),
                            MakeSphere(radius, CollisionGroup_CollidableNonMovable), data);
}

physics::Actor* PhysicsFactory::CreateShieldActor(Mobile* mobile, Scene* scene)
{
    physics::World* world = SceneWorld(scene);
    if (!mobile || !world)
    {
        GAME_ASSERT(mobile);
        return nullptr;
    }
    return CreateShapeActor(world, ActorType::Kinematic, MobilePose(mobile),
                            MakeBox(physics::Vec3(1.0f, 1.2f, 0.5f), CollisionGroup_Shield),
                            new ActorUserData(mobile->GetMID()));
}

physics::Actor* PhysicsFactory::CreateEntityBoxActor(Mobile* mobile, Scene* scene, uint32_t group, uint32_t flags)
{
    physics::World* world = SceneWorld(scene);
    if (!mobile || !world || !mobile->GetEntity())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    physics::Actor* actor =
        CreateShapeActor(world, ActorType::Dynamic, MobilePose(mobile),
                         MakeBox(EntityHalfExtents(mobile->GetEntity()), group), new ActorUserData(mobile), flags);
    mobile->SetActor(actor);
    return actor;
}

physics::Actor* PhysicsFactory::CreateMobileBoxActor(Mobile* mobile, Scene* scene)
{
    return CreateEntityBoxActor(mobile, scene, CollisionGroup_None, 0);
}

physics::Actor* PhysicsFactory::CreateFlierActor(Scene* scene, Mobile* flier)
{
    physics::Actor* actor =
        CreateEntityBoxActor(flier, scene, CollisionGroup_Flier, physics::ActorFlag::DisableGravity);
    if (actor)
    {
        actor->SetLinearDamping(0.0f);
        actor->SetAngularDamping(0.0f);
    }
    return actor;
}

physics::Actor* PhysicsFactory::CreateDebrisActor(Debris* debris, Scene* scene, const Ogre::Vector3& position,
                                                  const Ogre::Quaternion& orientation, const Ogre::Vector3& velocity)
{
    physics::World* world = SceneWorld(scene);
    if (!debris || !world || !debris->GetEntity())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    physics::ActorDesc desc;
    desc.type = ActorType::Dynamic;
    desc.pose = physics::Pose(ToPhysics(position), ToPhysics(orientation));
    desc.linearVelocity = ToPhysics(velocity);
    desc.shapes.push_back(MakeBox(EntityHalfExtents(debris->GetEntity()), CollisionGroup_CollidableMovable));
    physics::Actor* actor = CreateActor(world, desc, new ActorUserData(debris));
    debris->SetActor(actor);
    return actor;
}

physics::Actor* PhysicsFactory::CreateSphereTrigger(const Ogre::Vector3& position, Trigger* trigger, Scene* scene,
                                                    float radius)
{
    physics::World* world = SceneWorld(scene);
    if (!trigger || !world)
    {
        GAME_ASSERT(trigger);
        return nullptr;
    }
    physics::Actor* actor =
        CreateShapeActor(world, ActorType::Static, physics::Pose(ToPhysics(position)),
                         MakeSphere(radius, CollisionGroup_Trigger, kTriggerFlags), new ActorUserData(trigger));
    trigger->SetActor(actor);
    return actor;
}

physics::Actor* PhysicsFactory::CreateBoxTrigger(const Ogre::Vector3& position, const Ogre::Vector3& size,
                                                 Trigger* trigger, Scene* scene)
{
    physics::World* world = SceneWorld(scene);
    if (!trigger || !world)
    {
        GAME_ASSERT(trigger);
        return nullptr;
    }
    physics::Actor* actor =
        CreateShapeActor(world, ActorType::Static, physics::Pose(ToPhysics(position)),
                         MakeBox(ToPhysics(size * 0.5f), CollisionGroup_Trigger, kTriggerFlags),
                         new ActorUserData(trigger));
    trigger->SetActor(actor);
    return actor;
}

physics::Joint* PhysicsFactory::CreateFixedJoint(physics::Actor* first, physics::Actor* second, Scene* scene)
{
    physics::World* world = SceneWorld(scene);
    if (!world || !first || !second || !first->IsDynamic() || !second->IsDynamic())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    std::string error;
    physics::Joint* joint = world->CreateFixedJoint(*first, *second, second->Position(), &error);
    if (!joint)
    {
        GAME_ASSERT_FAIL();
        LogErr("PhysicsFactory::CreateFixedJoint: " + error, 2);
    }
    return joint;
}

void PhysicsFactory::ReleaseMobileActor(Mobile* mobile)
{
    ReleaseKept(mobile, &Mobile::GetActor, &Mobile::SetActor, false);
}

void PhysicsFactory::ReleaseMobileSecondActor(Mobile* mobile)
{
    ReleaseKept(mobile, &Mobile::GetSecondActor, &Mobile::SetSecondActor, false);
}

void PhysicsFactory::ReleaseTriggerActor(Trigger* trigger)
{
    ReleaseKept(trigger, &Trigger::GetActor, &Trigger::SetActor, true);
}

void PhysicsFactory::ReleaseDebrisActor(Debris* debris)
{
    ReleaseKept(debris, &Debris::GetActor, &Debris::SetActor, true);
}

void PhysicsFactory::ReleaseFlierActor(Mobile* flier)
{
    ReleaseKept(flier, &Mobile::GetActor, &Mobile::SetActor, true);
}

void PhysicsFactory::ReleaseShieldActor(physics::Actor*& actor)
{
    ReleaseActor(actor);
}
