/*
 * Loads a credits picture from its XML element, in which start, end and image are all required.
 */
#include "screens/CreditsBackground.h"

#include "core/FieldReader.h"

template <class Io>
void CreditsBackground::Fields(Io& io)
{
    io.Field("start", m_start, kRequired);
    io.Field("end", m_end, kRequired);
    io.Field("image", m_image, kRequired);
}

void CreditsBackground::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}
