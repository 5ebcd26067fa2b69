/*
 * Names a light's keys once, in Fields, and has both loading and saving run over that list.
 * Comparison stands apart and names the members itself, so a new member has to be added in both
 * places.
 */
#include "world/LightDesc.h"

#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"

// The passed Io object decides what happens to each member, so a key and its member are paired in
// one place for both directions.
template <class Io>
void LightDesc::Fields(Io& io)
{
    io.Field("type", type, kRequired);
    io.Field("position", position, kRequired);
    io.Field("colour", colour, kRequired);
    io.Field("cast_shadows", cast_shadows);
    io.Field("range", range);
    io.Field("atten_constant", atten_constant);
    io.Field("atten_linear", atten_linear);
    io.Field("atten_quadratic", atten_quadratic);
    io.Field("spot_range_inner", spot_range_inner);
    io.Field("spot_range_outer", spot_range_outer);
    io.Field("rotation", rotation);
    io.Field("flare_material", flare_material);
    io.Field("flare_size", flare_size);
    io.Field("flare_colour", flare_colour);
    // The pulse's keys are handled whether or not this switch is on.
    io.Field("use_colour_animation", use_colour_animation);
    io.Field("colour_low_range", colour_low_range);
    io.Field("colour_high_range", colour_high_range);
    io.Field("red_period", red_period);
    io.Field("green_period", green_period);
    io.Field("blue_period", blue_period);
}
FIELDS_COPYABLE(LightDesc);

void LightDesc::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement LightDesc::SaveXML(const std::string& name)
{
    return FieldWriter<LightDesc>::Save(*this, name);
}

bool LightDesc::operator==(const LightDesc& o) const
{
    // Floats are compared exactly, so a value that differs only by rounding makes two descriptions
    // unequal.
    return type == o.type && position == o.position && colour == o.colour && cast_shadows == o.cast_shadows &&
           range == o.range && atten_constant == o.atten_constant && atten_linear == o.atten_linear &&
           atten_quadratic == o.atten_quadratic && spot_range_inner == o.spot_range_inner &&
           spot_range_outer == o.spot_range_outer && rotation == o.rotation && flare_material == o.flare_material &&
           flare_size == o.flare_size && flare_colour == o.flare_colour &&
           use_colour_animation == o.use_colour_animation && colour_low_range == o.colour_low_range &&
           colour_high_range == o.colour_high_range && red_period == o.red_period && green_period == o.green_period &&
           blue_period == o.blue_period;
}
