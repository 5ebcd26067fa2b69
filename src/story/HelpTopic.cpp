#include "story/HelpTopic.h"

#include "core/FieldReader.h"
#include "core/LogSystem.h"

template <class Io>
void HelpTopic::Fields(Io& io)
{
    io.Field("help_topic", m_topicText, kRequired);
    io.Field("imageset", m_imageset);
    io.Field("image", m_image);
    io.Field("image_width_scale", m_imageWidthScale);
    io.Field("help_text", m_helpText, kRequired);
}

void HelpTopic::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
    // A picture wider than the screen or without width is a data fault; it is kept as read.
    if (m_imageWidthScale <= 0.0f || m_imageWidthScale > 1.0f)
        GAME_ASSERT_FAIL();
}
