/*
 * Builds a rectangle from up to five pieces: four border sides and one quad for the fill. Setters
 * store colours, border width or texture points and call Changed, which flags the shape and its
 * layer; Redraw later builds the vertices from that state. Texture points are worked out when the
 * image is set, while the texel offset is applied to the positions at each rebuild.
 */
#include "gorilla/Rectangle.h"

#include "gorilla/Layer.h"
#include "gorilla/Sprite.h"

namespace Gorilla
{
namespace
{
// These values index m_border and differ from the corner order used for m_background and m_uv.
enum BorderSide
{
    BorderTop = 0,
    BorderBottom = 1,
    BorderRight = 2,
    BorderLeft = 3
};
}

Rectangle::Rectangle(float left, float top, float width, float height, Layer* layer)
    : Shape(true), m_layer(layer), m_left(left), m_top(top), m_right(left + width), m_bottom(top + height)
{
    for (int i = 0; i < 4; ++i)
    {
        m_background[i] = Ogre::ColourValue::White;
        m_border[i] = Ogre::ColourValue::White;
        m_uv[i] = layer->GetWhitePixel();
    }
}

void Rectangle::Changed()
{
    m_dirty = true;
    m_layer->MarkDirty();
}

void Rectangle::SetBackgroundColour(const Ogre::ColourValue& colour)
{
    for (auto& corner : m_background)
        corner = colour;
    Changed();
}

// A top colour with zero alpha hides the whole fill, however opaque the bottom is, because Redraw
// tests the top-left corner alone.
void Rectangle::SetBackgroundGradient(const Ogre::ColourValue& top, const Ogre::ColourValue& bottom)
{
    m_background[TopLeft] = m_background[TopRight] = top;
    m_background[BottomRight] = m_background[BottomLeft] = bottom;
    Changed();
}

void Rectangle::SetBorder(float width, const Ogre::ColourValue& colour)
{
    m_borderWidth = width;
    for (auto& side : m_border)
        side = colour;
    Changed();
}

void Rectangle::SetBackgroundImage(const std::wstring& spriteName, bool flip)
{
    if (spriteName.empty() || spriteName == L"none")
    {
        for (auto& uv : m_uv)
            uv = m_layer->GetWhitePixel();
        Changed();
        return;
    }
    const Sprite* sprite = m_layer->GetSprite(spriteName);
    if (!sprite)
        return;
    const Ogre::Vector2 size = m_layer->GetTextureSize();
    // The pixel offset becomes a texture fraction, with zero standing in when the texture has no
    // size to divide by. An offset of -0.5 on a texture 256 wide gives about -0.002, which moves
    // the left and right edges half a texel inwards.
    const float tu = size.x > 0.0f ? m_layer->GetTexelOffsetX() / size.x : 0.0f;
    const float tv = size.y > 0.0f ? m_layer->GetTexelOffsetY() / size.y : 0.0f;
    const float left = sprite->left - tu;
    const float right = sprite->right + tu;
    const float top = sprite->top - tv;
    const float bottom = sprite->bottom + tv;
    // Mirroring swaps the horizontal texture coordinates alone; the corner positions stay as they
    // are.
    const float inner = flip ? right : left;
    const float outer = flip ? left : right;
    m_uv[TopLeft] = Ogre::Vector2(inner, top);
    m_uv[TopRight] = Ogre::Vector2(outer, top);
    m_uv[BottomRight] = Ogre::Vector2(outer, bottom);
    m_uv[BottomLeft] = Ogre::Vector2(inner, bottom);
    Changed();
}

void Rectangle::Redraw()
{
    if (!m_dirty)
        return;
    m_vertices.clear();
    const float l = m_left + m_layer->GetTexelOffsetX();
    const float t = m_top + m_layer->GetTexelOffsetY();
    const float r = m_right + m_layer->GetTexelOffsetX();
    const float bo = m_bottom + m_layer->GetTexelOffsetY();
    const float b = m_borderWidth;
    // The border samples the white pixel, so a background image never shows in it.
    const Ogre::Vector2& white = m_layer->GetWhitePixel();
    if (b != 0.0f)
    {
        // The border lies outside the rectangle.
        const auto side = [&](int colour, float x1, float y1, float x2, float y2, float x3, float y3) {
            PushVertex(m_vertices, x1, y1, white, m_border[colour]);
            PushVertex(m_vertices, x2, y2, white, m_border[colour]);
            PushVertex(m_vertices, x3, y3, white, m_border[colour]);
        };
        // Two triangles make each side, cut diagonally at the corners so that neighbouring sides
        // meet without overlapping. With l = 20, t = 20 and b = 3, the top side's outer left
        // corner is (17, 17) and its inner one (20, 20).
        side(BorderTop, l, t, r + b, t - b, l - b, t - b);
        side(BorderTop, l, t, r, t, r + b, t - b);
        side(BorderRight, r, bo, r + b, t - b, r, t);
        side(BorderRight, r, bo, r + b, bo + b, r + b, t - b);
        side(BorderBottom, l - b, bo + b, r, bo, l, bo);
        side(BorderBottom, l - b, bo + b, r + b, bo + b, r, bo);
        side(BorderLeft, l - b, bo + b, l, t, l - b, t - b);
        side(BorderLeft, l - b, bo + b, l, bo, l, t);
    }
    // Only the top-left corner's alpha decides whether the background shows.
    if (m_background[TopLeft].a != 0.0f)
    {
        Ogre::Vector2 position[4];
        SetCorners(position, l, t, r, bo);
        PushQuad(m_vertices, position, m_uv, m_background);
    }
    m_dirty = false;
}
}
