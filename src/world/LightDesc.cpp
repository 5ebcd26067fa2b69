#include "world/LightDesc.h"

void LightDesc::LoadXML(const XmlElement& e)
{
    ReadStdString(e, "type", type, true);
    ReadVector3(e, "position", position, true);
    ReadColourValue(e, "colour", colour, true);
    ReadBool(e, "cast_shadows", cast_shadows, false);
    ReadFloat(e, "range", range, false);
    ReadFloat(e, "atten_constant", atten_constant, false);
    ReadFloat(e, "atten_linear", atten_linear, false);
    ReadFloat(e, "atten_quadratic", atten_quadratic, false);
    ReadFloat(e, "spot_range_inner", spot_range_inner, false);
    ReadFloat(e, "spot_range_outer", spot_range_outer, false);
    ReadQuaternion(e, "rotation", rotation, false);
    ReadStdString(e, "flare_material", flare_material, false);
    ReadFloat(e, "flare_size", flare_size, false);
    ReadColourValue(e, "flare_colour", flare_colour, false);
    ReadBool(e, "use_colour_animation", use_colour_animation, false);
    ReadColourValue(e, "colour_low_range", colour_low_range, false);
    ReadColourValue(e, "colour_high_range", colour_high_range, false);
    ReadFloat(e, "red_period", red_period, false);
    ReadFloat(e, "green_period", green_period, false);
    ReadFloat(e, "blue_period", blue_period, false);
}

XmlElement LightDesc::SaveXML(const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    WriteStdString(e, "type", type);
    WriteVector3(e, "position", position);
    WriteColourValue(e, "colour", colour);
    WriteBool(e, "cast_shadows", cast_shadows);
    WriteFloat(e, "range", range);
    WriteFloat(e, "atten_constant", atten_constant);
    WriteFloat(e, "atten_linear", atten_linear);
    WriteFloat(e, "atten_quadratic", atten_quadratic);
    WriteFloat(e, "spot_range_inner", spot_range_inner);
    WriteFloat(e, "spot_range_outer", spot_range_outer);
    WriteQuaternion(e, "rotation", rotation);
    WriteStdString(e, "flare_material", flare_material);
    WriteFloat(e, "flare_size", flare_size);
    WriteColourValue(e, "flare_colour", flare_colour);
    WriteBool(e, "use_colour_animation", use_colour_animation);
    WriteColourValue(e, "colour_low_range", colour_low_range);
    WriteColourValue(e, "colour_high_range", colour_high_range);
    WriteFloat(e, "red_period", red_period);
    WriteFloat(e, "green_period", green_period);
    WriteFloat(e, "blue_period", blue_period);
    return e;
}

bool LightDesc::operator==(const LightDesc& o) const
{
    return type == o.type && position == o.position && colour == o.colour && cast_shadows == o.cast_shadows &&
           range == o.range && atten_constant == o.atten_constant && atten_linear == o.atten_linear &&
           atten_quadratic == o.atten_quadratic && spot_range_inner == o.spot_range_inner &&
           spot_range_outer == o.spot_range_outer && rotation == o.rotation && flare_material == o.flare_material &&
           flare_size == o.flare_size && flare_colour == o.flare_colour &&
           use_colour_animation == o.use_colour_animation && colour_low_range == o.colour_low_range &&
           colour_high_range == o.colour_high_range && red_period == o.red_period && green_period == o.green_period &&
           blue_period == o.blue_period;
}
