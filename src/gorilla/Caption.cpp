/*
 * Lays out one line of text as coloured quads. The setters store a value and go through Changed,
 * which marks caption and layer dirty; Redraw later rebuilds the whole vertex list, background
 * first so that the text lies over it. WalkGlyphs moves the pen both for measuring and for
 * drawing, which keeps alignment and drawn text in step. A caption whose font was not found
 * produces no vertices.
 */
#include "gorilla/Caption.h"

#include <cmath>

#include "gorilla/AtlasFont.h"
#include "gorilla/Layer.h"

namespace Gorilla
{
namespace
{
constexpr uint32_t kSpace = 32;

// The kerning against the previous character, or the letter spacing.
float Kerning(const AtlasFont& font, const Glyph& glyph, uint32_t previous)
{
    // A stored kerning of 0 cannot be told from none, so the letter spacing applies then too.
    const float kerning = glyph.GetKerning(previous);
    return kerning != 0.0f ? kerning : font.letterSpacing;
}
}

// The layer must not be null and must outlive the caption, which keeps the pointer. With an
// unknown font the text is not even stored.
Caption::Caption(unsigned fontIndex, float left, float top, const std::wstring& text, Layer* layer)
    : Shape(false), m_layer(layer), m_font(layer->GetFont(fontIndex))
{
    if (!m_font)
        return;
    m_left = left;
    m_top = top;
    m_text = text;
    Changed();
}

void Caption::Changed()
{
    if (!m_font)
        return;
    m_dirty = true;
    m_layer->MarkDirty();
}

void Caption::SetSize(float width, float height)
{
    m_width = width;
    m_height = height;
    Changed();
}

void Caption::SetAlignment(int horizontal, int vertical)
{
    m_horizontal = horizontal;
    m_vertical = vertical;
    Changed();
}

void Caption::SetColour(const Ogre::ColourValue& colour)
{
    m_colour = colour;
    Changed();
}

void Caption::SetBackgroundColour(const Ogre::ColourValue& colour)
{
    m_background = colour;
    Changed();
}

void Caption::SetText(const std::wstring& text)
{
    m_text = text;
    Changed();
}

// Calls visit with the pen position before the glyph's own kerning is added, and returns the final
// pen position.
template <class Visit>
float Caption::WalkGlyphs(float x, Visit visit) const
{
    uint32_t previous = 0;
    for (wchar_t character : m_text)
    {
        const auto code = static_cast<uint32_t>(character);
        if (code == kSpace)
        {
            x += m_font->spaceLength;
            previous = kSpace;
            continue;
        }
        const Glyph* glyph = m_font->GetGlyph(code);
        if (!glyph)
        {
            // A character without a glyph takes no width, and the next one is not kerned against
            // it.
            previous = 0;
            continue;
        }
        const float kerning = Kerning(*m_font, *glyph, previous);
        visit(*glyph, x, kerning);
        x += glyph->advance + kerning;
        previous = code;
    }
    return x;
}

void Caption::CalculateDrawSize(float& width, float& height) const
{
    width = 0.0f;
    height = m_font ? m_font->lineHeight : 0.0f;
    if (!m_font)
        return;
    float lastKerning = 0.0f;
    // With advances 10 and 8, letter spacing 1 and no kerning, the pen ends at 20; taking off the
    // last 1 gives width 19.
    const float end = WalkGlyphs(0.0f, [&](const Glyph&, float, float kerning) { lastKerning = kerning; });
    // The spacing after the last glyph does not count.
    width = end - lastKerning;
}

void Caption::Redraw()
{
    if (!m_dirty || !m_font)
        return;
    m_vertices.clear();
    const Ogre::Vector2& white = m_layer->GetWhitePixel();
    // The background samples the white pixel, so its colour comes through unchanged from the atlas
    // texture. A fully transparent one adds no vertices.
    if (m_background.a > 0.0f)
    {
        const float l = m_left;
        const float t = m_top;
        const float r = m_left + m_width;
        const float b = m_top + m_height;
        for (const Ogre::Vector2& v : {Ogre::Vector2(l, b), Ogre::Vector2(r, t), Ogre::Vector2(l, t),
                                       Ogre::Vector2(l, b), Ogre::Vector2(r, b), Ogre::Vector2(r, t)})
            PushVertex(m_vertices, v.x, v.y, white, m_background);
    }
    float textWidth = 0.0f;
    float textHeight = 0.0f;
    CalculateDrawSize(textWidth, textHeight);
    const float tx = m_layer->GetTexelOffsetX();
    const float ty = m_layer->GetTexelOffsetY();
    float x = m_left;
    bool clipLeft = false;
    bool clipRight = false;
    // With left 10, width 100 and text 40 wide, right alignment starts at 70 and centred at 40.
    // Clipping guards the sides where text can overflow; a width of 0 turns it off.
    switch (m_horizontal)
    {
    case Align_Right:
        x = m_left + m_width - textWidth;
        clipLeft = m_width != 0.0f;
        break;
    case Align_Centre:
        x = m_left + m_width * 0.5f - textWidth * 0.5f;
        clipLeft = clipRight = m_width != 0.0f;
        break;
    default:  // left, and any other value
        clipRight = m_width != 0.0f;
        break;
    }
    float y = m_top;
    if (m_vertical == Align_Middle)
        y = m_top + m_height * 0.5f - m_font->lineHeight * 0.5f;
    else if (m_vertical == Align_Bottom)
        y = m_top + m_height - m_font->lineHeight;
    // Alignment can land between pixels (40.5 becomes 40); whole positions keep the unfiltered
    // glyphs sharp.
    x = std::floor(x);
    y = std::floor(y);
    const float clipLeftAt = m_left;
    const float clipRightAt = m_left + m_width;
    WalkGlyphs(x, [&](const Glyph& glyph, float penX, float) {
        const float gl = penX - tx;
        const float gt = y - ty + glyph.verticalOffset;
        const float gr = gl + glyph.glyphWidth + tx;
        const float gb = gt + glyph.glyphHeight + ty;
        // A clipped glyph is skipped, but the pen still moves over it.
        if ((clipLeft && gl < clipLeftAt) || (clipRight && gr > clipRightAt))
            return;
        Ogre::Vector2 position[4];
        SetCorners(position, gl, gt, gr, gb);
        PushQuad(m_vertices, position, glyph.texCoords, m_colour);
    });
    m_dirty = false;
}
}
