/*
 * Binds the XML names of a scene's camera settings to members in one table, written against a
 * templated Io; LoadXML hands the object and the element to FieldReader.
 */
#include "render/CameraSceneSettings.h"

#include "core/FieldReader.h"

template <class Io>
void CameraSceneSettings::Fields(Io& io)
{
    io.Field("player_light_colour", player_light_colour);
    io.Field("player_light_colour_specular", player_light_colour_specular);
    io.Field("player_light_offset", player_light_offset);
    io.Field("player_light_range", player_light_range);
    io.Field("selection_light_colour", selection_light_colour);
    io.List("compositor", compositor);
    io.Field("weather_effect", weather_effect);
    io.Field("weather_effect_compositor", weather_effect_compositor);
    io.Field("water_plane_enabled", water_plane_enabled);
    io.Field("water_plane_height", water_plane_height);
    // The XML name differs from the member's here, so renaming the member must leave the string
    // alone.
    io.Field("dropship_cam_sequence", drop_ship_landing_sequence);
    io.Field("twinkly_stars", twinkly_stars);
    io.Field("motion_cylinder_material", motion_cylinder_material);
}

void CameraSceneSettings::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}
