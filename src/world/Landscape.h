#pragma once
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "world/Scene.h"

namespace Ogre
{
class Terrain;
class TerrainGroup;
}
namespace physics
{
class Actor;
}
class Planet;

// A planet surface.
class Person;

class Landscape : public Scene
{
public:
    // Brings back a person that fell through the terrain; the recovery comes
    // with the landscape's terrain.
    void CheckFallThroughTerrain(Person* person) {}
    Landscape() : Scene(KindLandscape) {}

    template <class Io>
    void Fields(Io& io);
    // The common scene keys, then the landscape's own.
    void LoadXML(const XmlElement& element) override;
    // Where a ship arriving from space is put ("landing_position",
    // "landing_orientation").
    const Ogre::Vector3& GetLandingPosition() const { return m_landingPosition; }
    const Ogre::Quaternion& GetLandingOrientation() const { return m_landingOrientation; }

    // The planet whose landscape bears this landscape's name.
    Planet* GetPlanet() const;

    // Terrain size in vertices per side.
    int GetTerrainSize() const { return m_terrainSize; }
    void SetTerrainSize(int size) { m_terrainSize = size; }
    Ogre::TerrainGroup* GetTerrainGroup() const { return m_terrainGroup; }
    void SetTerrainGroup(Ogre::TerrainGroup* group) { m_terrainGroup = group; }
    // The terrain at slot (0, 0) of the terrain group; null without one.
    Ogre::Terrain* GetTerrain() const;
    // The terrain's world size along one side; 0 without a terrain.
    float GetTerrainWorldSize() const;
    // The terrain height at a world x and z; false outside the terrain.
    bool InqTerrainHeight(float x, float z, float& height) const;
    // The normal of the terrain triangle under a world x and z; the zero
    // vector off the terrain.
    Ogre::Vector3 GetTerrainNormal(float x, float z) const;

    // The water plane ("water_plane_enabled", "water_plane_height").
    bool IsWaterPlaneEnabled() const { return m_waterPlaneEnabled; }
    float GetWaterPlaneHeight() const { return m_waterPlaneHeight; }
    void SetWaterPlane(bool enabled, float height)
    {
        m_waterPlaneEnabled = enabled;
        m_waterPlaneHeight = height;
    }

    // The static actor of the terrain tiles while the landscape is current.
    physics::Actor* GetActor() const { return m_actor; }
    void SetActor(physics::Actor* actor) { m_actor = actor; }

private:
    Ogre::Vector3 m_landingPosition = Ogre::Vector3(500.0f, 500.0f, 500.0f);
    Ogre::Quaternion m_landingOrientation = Ogre::Quaternion::IDENTITY;
    int m_terrainSize = 0;
    Ogre::TerrainGroup* m_terrainGroup = nullptr;
    physics::Actor* m_actor = nullptr;
    bool m_waterPlaneEnabled = false;
    float m_waterPlaneHeight = 0.0f;
};
