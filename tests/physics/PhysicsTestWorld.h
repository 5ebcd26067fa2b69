/*
 * Gives a test a running physics scene and takes it down again with the log captured throughout.
 * The constructor makes the scene current, has the factory create the world and hands it to the
 * scene. A test may call DestroyWorld early to check what is left behind; the destructor then
 * skips that step, and World() and MakeBox must not be used any more.
 */
#pragma once
// Every system of the game (created, not initialised) and a current scene
// with its physics world, for tests of the game's physics code.
#include <memory>

#include "core/LogSystem.h"
#include "physics/ActorUserData.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "platform/physics/World.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

class PhysicsTestWorld
{
public:
    explicit PhysicsTestWorld(float gravity = -9.81f)
    {
        m_scene = std::make_unique<Scene>();
        m_scene->SetActive(true);
        m_scene->SetGravity(gravity);
        SceneSystem::Get()->SetCurrentScene(m_scene.get());
        m_world = PhysicsFactory::Get()->CreatePhysicsScene(gravity);
        m_scene->SetPhysicsScene(m_world);
    }

    ~PhysicsTestWorld()
    {
        if (m_world)
            DestroyWorld();
        SceneSystem::Get()->SetCurrentScene(nullptr);
        m_scene.reset();
    }

    void DestroyWorld()
    {
        if (!m_world)
            return;
        // The scene lets go first, so it never holds a pointer to a deleted world.
        m_scene->SetPhysicsScene(nullptr);
        PhysicsFactory::Get()->DestroyPhysicsScene(m_world);
        m_world = nullptr;
    }

    physics::World& World() const { return *m_world; }
    Scene& GetScene() const { return *m_scene; }
    int Asserts() const { return LogSystem::Get()->GetCountedAssertTotal(); }
    std::string LogText() const { return m_log.Text(); }

    // A box of half size `half` through the factory, owned by a paged-geometry record.
    physics::Actor* MakeBox(physics::ActorType type, const physics::Vec3& position, uint32_t group,
                            const physics::Vec3& half = physics::Vec3(0.5f, 0.5f, 0.5f)) const
    {
        physics::ActorDesc desc;
        desc.type = type;
        desc.pose.position = position;
        physics::ShapeDesc shape;
        shape.type = physics::ShapeType::Box;
        shape.halfExtents = half;
        shape.group = group;
        desc.shapes.push_back(shape);
        return PhysicsFactory::Get()->CreateActor(m_world, desc, ActorUserData::ForPagedGeometry());
    }

private:
    // The order matters: members are destroyed from the bottom up, so the systems outlive the
    // scene and the log outlives both.
    ScopedLog m_log;
    TestSystems m_systems{TestSystems::kAll};
    std::unique_ptr<Scene> m_scene;
    physics::World* m_world = nullptr;
};
