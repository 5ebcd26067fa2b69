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
    template <class Io>
    void Fields(Io& io);

    std::string m_image;
    int m_imageStart = SlidePlacement_None;
    int m_imageEnd = SlidePlacement_None;
    float m_imageMoveTime = -1.0f;
    int m_imageWidth = 1;
    int m_imageHeight = 1;
    int m_fadePass = -1;
    float m_passFadeInStart = -1.0f;
    float m_passFadeIn = 1.0f;
    std::string m_text;
    std::string m_voice;
    std::string m_subtitle;
    std::string m_soundtrack;
    float m_secFadeIn = 0.0f;
    float m_secFadeOut = 0.0f;
    float m_secDisplay = 0.0f;
};
