#pragma once
#include "core/Mobile.h"

// A planet in a star system; its surface is a landscape of the same name.
class Planet : public Mobile
{
public:
    Planet() : Mobile(MobileType_Planet, false) {}
    Planet(const Planet& tmpl) = default;

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    // Makes the planet's dynamic actor.
    bool AddToScene(Scene* scene) override;
    // The material the planet is drawn with on the galaxy map and in scene
    // images.
    const std::string& GetGalaxyViewMaterial() const { return m_galaxyViewMaterial; }
    // A moon names the planet it circles.
    bool IsMoon() const { return !m_moonOf.empty(); }

private:
    std::string m_galaxyViewMaterial;
    std::string m_moonOf;
};
