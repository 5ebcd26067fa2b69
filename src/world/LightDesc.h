#pragma once
#include <string>

#include <OgreColourValue.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "core/XML.h"

// One light of a scene's decor list or carried by a game object, with an
// optional slow colour pulse. The scene makes the Ogre light from it
// (SceneGraph::CreateLightFromDesc).
class LightDesc : public XML
{
public:
    // "type", "position" and "colour" are required, the rest optional.
    void LoadXML(const XmlElement& element) override;
    // Every key, in reading order.
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);
    bool operator==(const LightDesc& other) const;
    bool operator!=(const LightDesc& other) const { return !(*this == other); }

    // "point" or "spot".
    std::string type = "point";
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    // The files count the channels to 255: a light that names no colour
    // (which is reported) shines far beyond white.
    Ogre::ColourValue colour = Ogre::ColourValue(255.0f, 255.0f, 255.0f, 1.0f);
    bool cast_shadows = true;
    float range = 40.0f;
    float atten_constant = 1.0f;
    float atten_linear = 0.0f;
    float atten_quadratic = 0.0f;
    // Cone angles of a spot light, in degrees.
    float spot_range_inner = 50.0f;
    float spot_range_outer = 60.0f;
    // Turns the unit Z vector into a spot light's direction.
    Ogre::Quaternion rotation = Ogre::Quaternion::IDENTITY;
    std::string flare_material;
    float flare_size = 0.0f;
    Ogre::ColourValue flare_colour = Ogre::ColourValue::White;
    bool use_colour_animation = false;
    Ogre::ColourValue colour_low_range = Ogre::ColourValue::Black;
    Ogre::ColourValue colour_high_range = Ogre::ColourValue::White;
    // Seconds of one full pulse of each channel.
    float red_period = 1.0f;
    float green_period = 1.7f;
    float blue_period = 2.3f;
};
