/*
 * Reads a holo screen's description from XML, its slides included; LoadXML hands the object to the
 * reader, which works through the keys in Fields.
 */
#include "world/HoloScreenDesc.h"

#include "core/FieldReader.h"

template <class Io>
void HoloScreenDesc::Fields(Io& io)
{
    io.Field("ID", ID, kRequired);
    io.Field("atlas", atlas, kRequired);
    io.Field("screen_position", screen_position, kRequired);
    io.Field("screen_size", screen_size, kRequired);
    io.Field("sec_full_cycle", sec_full_cycle, kRequired);
    io.Records("data", data);
}

void HoloScreenDesc::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}
