#pragma once
#include <string>

// A landscape file holding the keys every landscape needs and the given ones.
inline std::string LandscapeTestFile(const std::string& keys, const std::string& name = "Alpha")
{
    return "<landscape><name>" + name +
           "</name><entrance_position>0 0 0</entrance_position>"
           "<landing_position>0 0 0</landing_position><resource_planet>false</resource_planet>"
           "<sun_light_direction>0.5 -1 0</sun_light_direction>" +
           keys + "</landscape>";
}
