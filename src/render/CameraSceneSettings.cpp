#include "render/CameraSceneSettings.h"

void CameraSceneSettings::LoadXML(const XmlElement& e)
{
    ReadColourValue(e, "player_light_colour", player_light_colour, false);
    ReadColourValue(e, "player_light_colour_specular", player_light_colour_specular, false);
    ReadVector3(e, "player_light_offset", player_light_offset, false);
    ReadFloat(e, "player_light_range", player_light_range, false);
    ReadColourValue(e, "selection_light_colour", selection_light_colour, false);
    ReadStringVector(e, "compositor", compositor, false);
    ReadStdString(e, "weather_effect", weather_effect, false);
    ReadStdString(e, "weather_effect_compositor", weather_effect_compositor, false);
    ReadBool(e, "water_plane_enabled", water_plane_enabled, false);
    ReadFloat(e, "water_plane_height", water_plane_height, false);
    ReadStdString(e, "drop_ship_landing_sequence", drop_ship_landing_sequence, false);
    ReadStdString(e, "twinkly_stars", twinkly_stars, false);
    ReadStdString(e, "motion_cylinder_material", motion_cylinder_material, false);
}
