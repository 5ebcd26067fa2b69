#include "screens/SlideShowFrame.h"

const char* const SlideShowFrame::kPlacementNames[] = {"None", "Top", "Bottom", "Left", "Right", "Center", "Full", ""};

void SlideShowFrame::LoadXML(const XmlElement& element)
{
    ReadStdString(element, "image", image, true);
    ReadEnum(element, "image_start", image_start, kPlacementNames, true);
    ReadEnum(element, "image_end", image_end, kPlacementNames, true);
    ReadFloat(element, "image_move_time", image_move_time, false);
    ReadInt(element, "image_width", image_width, true);
    ReadInt(element, "image_height", image_height, true);
    ReadInt(element, "fade_pass", fade_pass, false);
    ReadFloat(element, "pass_fade_in_start", pass_fade_in_start, false);
    ReadFloat(element, "pass_fade_in", pass_fade_in, false);
    ReadStdString(element, "text", text, false);
    ReadStdString(element, "voice", voice, false);
    ReadStdString(element, "subtitle", subtitle, false);
    ReadStdString(element, "soundtrack", soundtrack, true);
    ReadFloat(element, "sec_fade_in", sec_fade_in, false);
    ReadFloat(element, "sec_fade_out", sec_fade_out, false);
    ReadFloat(element, "sec_display", sec_display, false);
}
