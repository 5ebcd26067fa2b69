#pragma once
#include <OgreVector.h>

#include "world/Scene.h"

class Planet;

// A planet surface.
class Landscape : public Scene
{
public:
    Landscape() { m_kind = KindLandscape; }

    // The planet whose landscape bears this landscape's name.
    Planet* GetPlanet() const;

    bool IsWaterPlaneEnabled() const { return m_waterPlaneEnabled; }
    float GetWaterPlaneHeight() const { return m_waterPlaneHeight; }
    void SetWaterPlane(bool enabled, float height)
    {
        m_waterPlaneEnabled = enabled;
        m_waterPlaneHeight = height;
    }
    // The terrain height at a world x and z; false off the terrain.
    bool InqTerrainHeight(float x, float z, float& height) const;
    // The normal of the terrain under a world x and z; zero off the terrain.
    Ogre::Vector3 GetTerrainNormal(float x, float z) const;

private:
    bool m_waterPlaneEnabled = false;
    float m_waterPlaneHeight = 0.0f;
};
