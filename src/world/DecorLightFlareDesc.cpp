/*
 * Binds the XML of a decor's light flares to the members: LoadXML hands the object to FieldReader,
 * while Fields gives each element's name, its target and whether it is required.
 */
#include "world/DecorLightFlareDesc.h"

#include "core/FieldReader.h"

template <class Io>
void DecorLightFlareDesc::Fields(Io& io)
{
    io.Field("decor_mesh", m_decorMesh, kRequired);
    io.Field("material", m_material, kRequired);
    io.Field("size", m_size, kRequired);
    io.List("position", m_positions, kRequired);
    // A colour that cannot be read leaves its billboard white.
    io.ColourList("colour", m_colours, Ogre::ColourValue::White, kReadOnly);
    io.Field("render_queue_override", m_renderQueueOverride);
}

void DecorLightFlareDesc::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}
