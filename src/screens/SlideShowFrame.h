#pragma once
#include <string>

#include "core/XML.h"

// Where a slide's picture starts or ends on the screen.
enum SlideShowImagePlacement
{
    SlidePlacement_None = 0,
    SlidePlacement_Top = 1,
    SlidePlacement_Bottom = 2,
    SlidePlacement_Left = 3,
    SlidePlacement_Right = 4,
    SlidePlacement_Center = 5,
    SlidePlacement_Full = 6
};

// One slide of a slide show, read from a "frame" element.
class SlideShowFrame : public XML
{
public:
    static const char* const kPlacementNames[];

    void LoadXML(const XmlElement& element) override;

    std::string image;
    int image_start = SlidePlacement_None;
    int image_end = SlidePlacement_None;
    float image_move_time = -1.0f;
    int image_width = 1;
    int image_height = 1;
    int fade_pass = -1;
    float pass_fade_in_start = -1.0f;
    float pass_fade_in = 1.0f;
    std::string text;
    std::string voice;
    std::string subtitle;
    std::string soundtrack;
    float sec_fade_in = 0.0f;
    float sec_fade_out = 0.0f;
    float sec_display = 0.0f;
};
