/*
 * Builds world, shape and actor descriptions for tests and steps a world through a stretch of
 * time. A shape description goes into AddActor, which adds a type, a pose and a density and passes
 * it all to World::CreateActor. A separate class gives a test a folder on disk for as long as the
 * object lives.
 */
#pragma once
// Small builders shared by the physics layer's tests.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "platform/physics/World.h"

namespace physics_test
{
using namespace physics;

inline WorldDesc ZeroGravity()
{
    WorldDesc d;
    d.gravity = Vec3(0.0f, 0.0f, 0.0f);
    return d;
}

inline ShapeDesc BoxShape(const Vec3& half, uint32_t group = 0)
{
    ShapeDesc s;
    s.type = ShapeType::Box;
    s.halfExtents = half;
    s.group = group;
    return s;
}

inline ShapeDesc SphereShape(float radius, uint32_t group = 0)
{
    ShapeDesc s;
    s.type = ShapeType::Sphere;
    s.radius = radius;
    s.group = group;
    return s;
}

inline Actor* AddActor(World& world, ActorType type, const Vec3& position, const ShapeDesc& shape,
                       float density = 10.0f)
{
    ActorDesc d;
    d.type = type;
    d.pose = Pose(position);
    d.density = density;
    d.shapes.push_back(shape);
    return world.CreateActor(d);
}

// A static slab whose top face is at y = 0, 200 wide.
inline Actor* AddGround(World& world, uint32_t group = 0)
{
    return AddActor(world, ActorType::Static, Vec3(0.0f, -1.0f, 0.0f), BoxShape(Vec3(100.0f, 1.0f, 100.0f), group));
}

inline void StepFor(World& world, float seconds, float dt = 1.0f / 60.0f)
{
    // Steps are whole, so the simulated time can run past the seconds asked for by up to one dt:
    // 0.05 s at a dt of 0.02 takes three steps and ends at 0.06.
    for (float t = 0.0f; t < seconds; t += dt)
        world.Step(dt);
}

// A folder under /tmp removed with its files at the end.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/physics-test-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        m_path = made ? made : "/tmp";
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (m_path != "/tmp")
            std::filesystem::remove_all(m_path, ignored);
    }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};
}
