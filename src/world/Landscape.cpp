#include "world/Landscape.h"

#include <Terrain/OgreTerrain.h>
#include <Terrain/OgreTerrainGroup.h>

#include "core/LogSystem.h"
#include "core/UniverseSystem.h"
#include "objects/Planet.h"

Planet* Landscape::GetPlanet() const
{
    Planet* planet = UniverseSystem::Get()->GetPlanetByName(m_name);
    GAME_ASSERT(planet);
    return planet;
}

Ogre::Terrain* Landscape::GetTerrain() const
{
    return m_terrainGroup ? m_terrainGroup->getTerrain(0, 0) : nullptr;
}

float Landscape::GetTerrainWorldSize() const
{
    const Ogre::Terrain* terrain = GetTerrain();
    return terrain ? terrain->getWorldSize() : 0.0f;
}

bool Landscape::InqTerrainHeight(float x, float z, float& height) const
{
    const Ogre::Terrain* terrain = GetTerrain();
    if (!terrain)
        return false;
    const Ogre::Vector3 world(x, 0.0f, z);
    Ogre::Vector3 local;
    terrain->getTerrainPosition(world, &local);
    if (local.x < 0.0f || local.x > 1.0f || local.y < 0.0f || local.y > 1.0f)
        return false;
    height = terrain->getHeightAtWorldPosition(world);
    return true;
}
