#pragma once
#include <vector>

#include "world/Scene.h"

// A star system.
class Stellar : public Scene
{
public:
    Stellar() : Scene(KindStellar) {}

    void LoadXML(const XmlElement& element) override;
    // A stellar with stable points is the tunnel space of a wormhole.
    bool HasStablePoints() const { return !m_stablePoints.empty(); }
    const std::string& GetGalaxy() const { return m_galaxy; }

private:
    std::string m_galaxy;
    std::vector<Ogre::Vector3> m_stablePoints;
};
