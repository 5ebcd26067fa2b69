/*
 * Collects coloured and textured quads and turns them into triangles on demand. Begin empties the
 * list, the drawing calls append to it in paint order, and End flags the shape and its layer so
 * that Redraw converts the whole list. Most drawing calls place their corners through AddQuad and
 * then overwrite the colours and, for sprites and glyphs, the texture points; Border supplies its
 * own slanted corners through AddPlainQuad.
 */
#include "gorilla/QuadList.h"

#include "gorilla/AtlasFont.h"
#include "gorilla/Layer.h"
#include "gorilla/Sprite.h"

namespace Gorilla
{
QuadList::QuadList(Layer* layer) : Shape(false), m_whitePixel(layer->GetWhitePixel()), m_layer(layer) {}

void QuadList::Begin()
{
    m_quads.clear();
    // Clearing the flag keeps Redraw from converting a half-filled list; the vertices of the
    // previous list stay in use until End.
    m_dirty = false;
}

// The returned reference points into m_quads, so it must be filled in before another quad is
// added, which may move the storage. Its texture points are preset to the white pixel; colours are
// left to the caller.
QuadList::Quad& QuadList::AddQuad(float x, float y, float width, float height)
{
    m_quads.emplace_back();
    Quad& quad = m_quads.back();
    quad.position[TopLeft] = Ogre::Vector2(x, y);
    quad.position[TopRight] = Ogre::Vector2(x + width, y);
    quad.position[BottomRight] = Ogre::Vector2(x + width, y + height);
    quad.position[BottomLeft] = Ogre::Vector2(x, y + height);
    for (auto& uv : quad.uv)
        uv = m_whitePixel;
    return quad;
}

void QuadList::AddPlainQuad(const Ogre::Vector2 (&corners)[4], const Ogre::ColourValue& colour)
{
    m_quads.emplace_back();
    Quad& quad = m_quads.back();
    for (int i = 0; i < 4; ++i)
    {
        quad.position[i] = corners[i];
        quad.uv[i] = m_whitePixel;
        quad.colour[i] = colour;
    }
}

void QuadList::Rectangle(float x, float y, float width, float height, const Ogre::ColourValue& colour)
{
    Quad& quad = AddQuad(x, y, width, height);
    for (auto& corner : quad.colour)
        corner = colour;
}

void QuadList::Gradient(float x, float y, float width, float height, int direction, const Ogre::ColourValue& first,
                        const Ogre::ColourValue& second)
{
    Quad& quad = AddQuad(x, y, width, height);
    const Ogre::ColourValue average = (first + second) * 0.5f;
    const Ogre::ColourValue white = Ogre::ColourValue::White;
    // Each row is indexed like quad.position, so the table depends on the values of the corner
    // constants. The diagonal case gives the two corners in between the mean, alpha included: 0.2
    // and 0.8 meet at 0.5. Any other direction falls back to white below.
    const Ogre::ColourValue* corners[3][4] = {
        {&first, &first, &second, &second}, {&first, &second, &second, &first}, {&first, &average, &second, &average}};
    for (int i = 0; i < 4; ++i)
        quad.colour[i] = direction >= 0 && direction <= 2 ? *corners[direction][i] : white;
}

void QuadList::Sprite(float x, float y, float width, float height, const Gorilla::Sprite* sprite)
{
    if (!sprite)
        return;
    Quad& quad = AddQuad(x, y, width, height);
    for (int i = 0; i < 4; ++i)
    {
        quad.uv[i] = sprite->texCoords[i];
        quad.colour[i] = Ogre::ColourValue::White;
    }
}

void QuadList::Border(float x, float y, float width, float height, float thickness, const Ogre::ColourValue& colour)
{
    Border(x, y, width, height, thickness, colour, colour, colour, colour);
}

void QuadList::Border(float x, float y, float width, float height, float t, const Ogre::ColourValue& top,
                      const Ogre::ColourValue& right, const Ogre::ColourValue& bottom, const Ogre::ColourValue& left)
{
    using V = Ogre::Vector2;
    const float r = x + width;
    const float b = y + height;
    // The strips lie outside the rectangle and meet along slanted corner edges, so translucent
    // sides do not overlap. With x = 10, y = 10, width 100 and t = 2, the top strip runs from 8 to
    // 112 at y = 8 and narrows to 10 to 110 at y = 10.
    AddPlainQuad({V(x - t, y - t), V(r + t, y - t), V(r, y), V(x, y)}, top);
    AddPlainQuad({V(r, y), V(r + t, y - t), V(r + t, b + t), V(r, b)}, right);
    AddPlainQuad({V(x, b), V(r, b), V(r + t, b + t), V(x - t, b + t)}, bottom);
    AddPlainQuad({V(x - t, y - t), V(x, y), V(x, b), V(x - t, b + t)}, left);
}

void QuadList::AddGlyph(unsigned fontIndex, float x, float y, const float* size, wchar_t character,
                        const Ogre::ColourValue& colour)
{
    const AtlasFont* font = m_layer->GetFont(fontIndex);
    const Gorilla::Glyph* glyph = font ? font->GetGlyph(static_cast<uint32_t>(character)) : nullptr;
    if (!glyph)
        return;
    // The offset is added unscaled even when the caller gives a size: y = 100 with an offset of 4
    // puts the top at 104 for both overloads.
    const float top = y + glyph->verticalOffset;
    Quad& quad = AddQuad(x, top, size ? size[0] : glyph->glyphWidth, size ? size[1] : glyph->glyphHeight);
    for (int i = 0; i < 4; ++i)
    {
        quad.uv[i] = glyph->texCoords[i];
        quad.colour[i] = colour;
    }
}

void QuadList::Glyph(unsigned fontIndex, float x, float y, wchar_t character, const Ogre::ColourValue& colour)
{
    AddGlyph(fontIndex, x, y, nullptr, character, colour);
}

void QuadList::Glyph(unsigned fontIndex, float x, float y, float width, float height, wchar_t character,
                     const Ogre::ColourValue& colour)
{
    const float size[2] = {width, height};
    AddGlyph(fontIndex, x, y, size, character, colour);
}

void QuadList::End()
{
    m_dirty = true;
    m_layer->MarkDirty();
}

void QuadList::Redraw()
{
    if (!m_dirty)
        return;
    m_vertices.clear();
    // The quads are kept after conversion, so a further End without Begin shows them again along
    // with any added since.
    for (const Quad& quad : m_quads)
        PushQuad(m_vertices, quad.position, quad.uv, quad.colour);
    m_dirty = false;
}
}
