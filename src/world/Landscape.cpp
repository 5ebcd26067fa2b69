#include "world/Landscape.h"

#include <algorithm>

#include <Terrain/OgreTerrain.h>
#include <Terrain/OgreTerrainGroup.h>

#include "core/FieldReader.h"
#include "core/LogSystem.h"
#include "core/UniverseSystem.h"
#include "objects/Planet.h"

template <class Io>
void Landscape::Fields(Io& io)
{
    io.Field("landing_position", m_landingPosition);
    io.Field("landing_orientation", m_landingOrientation);
}

void Landscape::LoadXML(const XmlElement& e)
{
    Scene::LoadXML(e);
    FieldReader::Load(*this, e);
}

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

Ogre::Vector3 Landscape::GetTerrainNormal(float x, float z) const
{
    const Ogre::Terrain* terrain = GetTerrain();
    if (!terrain)
        return Ogre::Vector3::ZERO;
    Ogre::Vector3 local;
    terrain->getTerrainPosition(Ogre::Vector3(x, 0.0f, z), &local);
    if (local.x < 0.0f || local.x > 1.0f || local.y < 0.0f || local.y > 1.0f)
        return Ogre::Vector3::ZERO;
    // The cell under the point and the triangle of it, split the way the
    // terrain splits its rows (alternating diagonals).
    const long last = static_cast<long>(terrain->getSize()) - 1;
    const float factor = static_cast<float>(last);
    const long x0 = std::min(static_cast<long>(local.x * factor), last - 1);
    const long y0 = std::min(static_cast<long>(local.y * factor), last - 1);
    const long x1 = x0 + 1;
    const long y1 = y0 + 1;
    const float u = local.x * factor - x0;
    const float v = local.y * factor - y0;
    auto corner = [terrain, factor](long cx, long cy) {
        Ogre::Vector3 world;
        terrain->getPosition(Ogre::Vector3(cx / factor, cy / factor, terrain->getHeightAtPoint(cx, cy)), &world);
        return world;
    };
    const Ogre::Vector3 p0 = corner(x0, y0);
    const Ogre::Vector3 p1 = corner(x1, y0);
    const Ogre::Vector3 p2 = corner(x1, y1);
    const Ogre::Vector3 p3 = corner(x0, y1);
    Ogre::Vector3 a, b, c;
    if (y0 % 2)
    {
        if (1.0f - v > u)
        {
            a = p0;
            b = p1;
            c = p3;
        }
        else
        {
            a = p1;
            b = p2;
            c = p3;
        }
    }
    else
    {
        if (v > u)
        {
            a = p0;
            b = p2;
            c = p3;
        }
        else
        {
            a = p0;
            b = p1;
            c = p2;
        }
    }
    Ogre::Vector3 normal = (b - a).crossProduct(c - a);
    if (normal.y < 0.0f)
        normal = -normal;
    return normal.normalisedCopy();
}
