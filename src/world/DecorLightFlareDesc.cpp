#include "world/DecorLightFlareDesc.h"

#include "platform/xml/XmlColourList.h"

void DecorLightFlareDesc::LoadXML(const XmlElement& e)
{
    ReadStdString(e, "decor_mesh", m_decorMesh, true);
    ReadStdString(e, "material", m_material, true);
    ReadFloat(e, "size", m_size, true);
    ReadVector3List(e, "position", m_positions, true);
    xmlp::ReadColourValueList(e, "colour", m_colours);
    ReadInt(e, "render_queue_override", m_renderQueueOverride, false);
}
