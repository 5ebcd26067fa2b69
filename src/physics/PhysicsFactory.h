#pragma once
#include <cstdint>
#include <set>

#include "core/Singleton.h"
#include "core/XML.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsTypes.h"

namespace physics
{
class Actor;
class Shape;
class World;
}
struct ActorUserData;
class Person;
class Scene;

// Shape groups; their names are EnumMap::CollisionGroup.
enum CollisionGroupId
{
    CollisionGroup_None = 0,
    CollisionGroup_CollidableMovable = 1,
    CollisionGroup_CollidableNonMovable = 2,
    CollisionGroup_NonCollidable = 3,
    CollisionGroup_Bullet = 4,
    CollisionGroup_CollidableEnvironment = 5,
    CollisionGroup_CollidableTerrain = 6,
    CollisionGroup_CollidablePerson = 7,
    CollisionGroup_CollidableGhost = 8,
    CollisionGroup_Shield = 9,
    CollisionGroup_TriangleMesh = 10,
    CollisionGroup_JumpSpace = 11,
    CollisionGroup_ExtendedBulletPhysics = 12,
    CollisionGroup_Trigger = 13,
    CollisionGroup_Flier = 14,
    CollisionGroup_Count = 15,
};

// Builds physics scenes, actors and shapes from descriptions.
class PhysicsFactory : public XML, public Singleton<PhysicsFactory>
{
public:
    // Density of every actor and shape the factory makes.
    static constexpr float kDensity = 10.0f;

    PhysicsFactory();
    ~PhysicsFactory() override;

    void Init();

    // A new physics world with gravity (0, g, 0) and the game's collision
    // rules; the caller keeps it until DestroyPhysicsScene.
    physics::World* CreatePhysicsScene(float gravity);
    // Deletes the records of the world's actors, then the world.
    void DestroyPhysicsScene(physics::World* world);

    // Makes an actor in the game's way (density, groups mask, damping in
    // zero gravity), registers it and stores the record in it. The record
    // is deleted when the world refuses the description.
    physics::Actor* CreateActor(physics::World* world, physics::ActorDesc desc, ActorUserData* userData);
    // Deletes the actor's record, queues the actor for release and clears
    // the caller's pointer.
    void ReleaseActor(physics::Actor*& actor);

    void RegisterActor(physics::Actor* actor);
    void UnregisterActor(physics::Actor* actor);
    bool IsRegisteredActor(const physics::Actor* actor) const;
    bool IsRegisteredShape(const physics::Shape* shape) const;
    size_t GetRegisteredActorCount() const { return m_liveActors.size(); }
    size_t GetRegisteredShapeCount() const { return m_liveShapes.size(); }

    // Shapes take the normal mask; the excluded mask takes an object out of
    // collisions and of every query that passes the normal mask.
    const physics::GroupsMask& GetNormalGroupsMask() const { return m_normalGroupsMask; }
    const physics::GroupsMask& GetExcludedGroupsMask() const { return m_excludedGroupsMask; }

    // A person's character controller (box or capsule), its actor's record,
    // the person's physics offset and, when sized, its extended bullet box.
    void CreatePersonController(Person* person, Scene* scene);
    void ReleasePersonController(Person* person);
    // The controller description a person gets in a scene; false when it
    // cannot be sized (a capsule sized from a missing entity).
    static bool DescribePersonController(const Person& person, const Scene& scene, physics::ControllerDesc& desc,
                                         float& groundOffset);

    // True when shapes of the two groups may collide.
    static bool GroupsCollide(uint32_t group1, uint32_t group2);

private:
    physics::GroupsMask m_normalGroupsMask{1, 0, 0, 0};
    physics::GroupsMask m_excludedGroupsMask;
    std::set<const physics::Actor*> m_liveActors;
    std::set<const physics::Shape*> m_liveShapes;
};
