/*
 * Loads a drop spot from XML: LoadXML hands the object to FieldReader, and Fields marks each
 * vector as required.
 */
#include "travel/DropSpot.h"

#include "core/FieldReader.h"

template <class Io>
void DropSpot::Fields(Io& io)
{
    io.Field("enter_position", m_enterPosition, kRequired);
    io.Field("drop_position", m_dropPosition, kRequired);
    io.Field("depart_heading", m_departHeading, kRequired);
}

void DropSpot::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}
