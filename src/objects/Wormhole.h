#pragma once
#include "core/Mobile.h"

// A gate in a star system that leads to its linked wormhole, usually in
// another star system.
class Wormhole : public Mobile
{
public:
    enum Stability
    {
        StabilityNone = 0,
        Stable = 1,
        Fluctuating = 2,
        Chaotic = 3,
        AlienStellar = 4
    };

    Wormhole() : Mobile(MobileType_Wormhole, false) {}
    Wormhole(const Wormhole& tmpl) = default;

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    // A stable wormhole gets a box entrance; any other a hidden sphere body
    // with a large sphere entrance.
    bool AddToScene(Scene* scene) override;

    MID GetLinkedWormholeMID() const { return m_linkedWormholeMID; }
    void SetLinkedWormholeMID(MID mid) { m_linkedWormholeMID = mid; }
    int GetStability() const { return m_stability; }
    const std::string& GetPlanet2() const { return m_planet2; }

private:
    MID m_linkedWormholeMID = 0;
    int m_stability = StabilityNone;
    std::string m_planet2;
};
