#pragma once
#include <string>

#include "core/XML.h"

// One light carried by a game object or a scene prop.
class LightDesc : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    bool operator==(const LightDesc& other) const;
    bool operator!=(const LightDesc& other) const { return !(*this == other); }

    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    std::string flare_material;
    float flare_size = 1.0f;
    Ogre::ColourValue flare_colour = Ogre::ColourValue::White;
};
