/*
 * Fills a slide from its XML element: LoadXML hands the slide to FieldReader, and Fields pairs
 * each XML name with a member.
 */
#include "screens/SlideShowFrame.h"

#include "core/FieldReader.h"

// Follows the order of SlideShowImagePlacement, so a name's index is its value: "Left" is 3.
const char* const SlideShowFrame::kPlacementNames[] = {"None", "Top", "Bottom", "Left", "Right", "Center", "Full", ""};

// The body stands here and not in the header, so other source files can't instantiate it
// themselves.
template <class Io>
void SlideShowFrame::Fields(Io& io)
{
    io.Field("image", m_image, kRequired);
    io.Enum("image_start", m_imageStart, kPlacementNames, kRequired);
    io.Enum("image_end", m_imageEnd, kPlacementNames, kRequired);
    io.Field("image_move_time", m_imageMoveTime);
    io.Field("image_width", m_imageWidth, kRequired);
    io.Field("image_height", m_imageHeight, kRequired);
    io.Field("fade_pass", m_fadePass);
    io.Field("pass_fade_in_start", m_passFadeInStart);
    io.Field("pass_fade_in", m_passFadeIn);
    io.Field("text", m_text);
    io.Field("voice", m_voice);
    io.Field("subtitle", m_subtitle);
    io.Field("soundtrack", m_soundtrack, kRequired);
    io.Field("sec_fade_in", m_secFadeIn);
    io.Field("sec_fade_out", m_secFadeOut);
    io.Field("sec_display", m_secDisplay);
}

void SlideShowFrame::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}
