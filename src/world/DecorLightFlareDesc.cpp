#include "world/DecorLightFlareDesc.h"

#include "core/FieldReader.h"
#include "platform/xml/XmlColourList.h"

template <class Io>
void DecorLightFlareDesc::Fields(Io& io)
{
    io.Field("decor_mesh", m_decorMesh, kRequired);
    io.Field("material", m_material, kRequired);
    io.Field("size", m_size, kRequired);
    io.List("position", m_positions, kRequired);
    // The colours are read as a colour list (see platform/xml/XmlColourList.h).
    if constexpr (Io::kReading)
        xmlp::ReadColourValueList(io.Element(), "colour", m_colours);
    else
        io.Copied("colour", m_colours);
    io.Field("render_queue_override", m_renderQueueOverride);
}

void DecorLightFlareDesc::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}
