#include "world/Landscape.h"

#include "core/LogSystem.h"
#include "core/UniverseSystem.h"
#include "objects/Planet.h"
#include "platform/physics/World.h"

Planet* Landscape::GetPlanet() const
{
    Planet* planet = UniverseSystem::Get()->GetPlanetByName(m_name);
    GAME_ASSERT(planet);
    return planet;
}

namespace
{
// The terrain is the landscape's collidable-terrain geometry in its physics
// world: a vertical ray from high above finds the ground under x and z.
bool TerrainRay(const Scene& scene, float x, float z, physics::RaycastHit& hit)
{
    const physics::World* world = scene.GetPhysicsScene();
    if (!world)
        return false;
    constexpr float kTop = 100000.0f;
    physics::QueryFilter filter;
    filter.groups = 1u << 6;
    return world->RaycastClosest(physics::Vec3(x, kTop, z), physics::Vec3(0.0f, -1.0f, 0.0f), 2.0f * kTop, filter,
                                 hit);
}
}

bool Landscape::InqTerrainHeight(float x, float z, float& height) const
{
    physics::RaycastHit hit;
    if (!TerrainRay(*this, x, z, hit))
        return false;
    height = hit.point.y;
    return true;
}

Ogre::Vector3 Landscape::GetTerrainNormal(float x, float z) const
{
    physics::RaycastHit hit;
    if (!TerrainRay(*this, x, z, hit))
        return Ogre::Vector3::ZERO;
    return Ogre::Vector3(hit.normal.x, hit.normal.y, hit.normal.z).normalisedCopy();
}
