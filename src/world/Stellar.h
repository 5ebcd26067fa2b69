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
    // "wormhole_stability": 0 None, 1 Stable, 2 Fluctuating, 3 Chaotic,
    // 4 AlienStellar.
    int GetWormholeStability() const { return m_wormholeStability; }

private:
    std::string m_galaxy;
    std::vector<Ogre::Vector3> m_stablePoints;
    int m_wormholeStability = 0;
};
