#pragma once
#include <string>

#include "core/XML.h"

namespace Ogre
{
class Light;
class SceneNode;
}
class Scene;

// One light carried by a game object or a scene prop.
class LightDesc : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    bool operator==(const LightDesc& other) const;
    bool operator!=(const LightDesc& other) const { return !(*this == other); }

    // The Ogre light of this description under that name, attached to the
    // node (which stands at "position"); null on failure. A white point
    // light of kDefaultRange for now.
    Ogre::Light* CreateLight(Scene* scene, const std::string& name, Ogre::SceneNode* node) const;

    static constexpr float kDefaultRange = 100.0f;

    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    std::string flare_material;
    float flare_size = 1.0f;
    Ogre::ColourValue flare_colour = Ogre::ColourValue::White;
};
