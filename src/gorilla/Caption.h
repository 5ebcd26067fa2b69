#pragma once
#include <string>

#include <OgreColourValue.h>

#include "gorilla/Shape.h"
#include "gorilla/Glyph.h"
#include "gorilla/Vertex.h"

namespace Gorilla
{
class AtlasFont;
class Layer;

// One line of text in one font, aligned and optionally clipped inside its
// box, snapped to whole pixels. A caption whose font the atlas lacks never
// draws.
class Caption : public Shape
{
public:
    enum HorizontalAlignment
    {
        Align_Left = 0,
        Align_Right = 1,
        Align_Centre = 2
    };
    enum VerticalAlignment
    {
        Align_Top = 0,
        Align_Middle = 1,
        Align_Bottom = 2
    };

    Caption(unsigned fontIndex, float left, float top, const std::wstring& text, Layer* layer);

    // The box used for alignment and clipping (0 wide: no clipping).
    void SetSize(float width, float height);
    void SetAlignment(int horizontal, int vertical);
    void SetColour(const Ogre::ColourValue& colour);
    void SetBackgroundColour(const Ogre::ColourValue& colour);
    void SetText(const std::wstring& text);

    // The width and height of the text.
    void CalculateDrawSize(float& width, float& height) const;

    void Redraw() override;
    bool IsInert() const { return !m_font; }

private:
    void Changed();
    // Calls visit(glyph, pen x, kerning) for each glyph of the text from pen
    // x; answers where the pen ends.
    template <class Visit>
    float WalkGlyphs(float x, Visit visit) const;

    Layer* m_layer;
    AtlasFont* m_font = nullptr;
    float m_left = 0.0f;
    float m_top = 0.0f;
    float m_width = 0.0f;
    float m_height = 0.0f;
    int m_horizontal = Align_Left;
    int m_vertical = Align_Top;
    std::wstring m_text;
    Ogre::ColourValue m_colour = Ogre::ColourValue::White;
    Ogre::ColourValue m_background = Ogre::ColourValue(1.0f, 1.0f, 1.0f, 0.0f);
};
}
