#pragma once
#include <string>
#include <vector>

#include <OgreColourValue.h>
#include <OgreVector.h>

#include "core/XML.h"

// What a scene description tells the cameras: the lights that follow the
// player and the selection, the scene's own compositors, the weather and
// water of a planet surface and the space dressing of a star system.
class CameraSceneSettings : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    Ogre::ColourValue player_light_colour = Ogre::ColourValue::White;
    Ogre::ColourValue player_light_colour_specular = Ogre::ColourValue::Black;
    Ogre::Vector3 player_light_offset = Ogre::Vector3::ZERO;
    // 0 or below: no player light.
    float player_light_range = 0.0f;
    Ogre::ColourValue selection_light_colour = Ogre::ColourValue::White;
    std::vector<std::string> compositor;

    // Planet surfaces.
    std::string weather_effect;
    std::string weather_effect_compositor;
    bool water_plane_enabled = false;
    float water_plane_height = 0.0f;
    std::string drop_ship_landing_sequence = "DropShip-Landing-Default";

    // Star systems.
    std::string twinkly_stars;
    std::string motion_cylinder_material = "MotionCylinderGreen";
};
