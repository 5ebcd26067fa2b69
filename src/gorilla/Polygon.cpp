/*
 * Builds a regular polygon as a triangle list in pixels: an optional ring outside the rim, then a
 * fan around the centre. The setters store a value and go through Changed, which flags both the
 * shape and its layer; Redraw later turns the stored state into vertices and clears the shape's
 * flag.
 */
#include "gorilla/Polygon.h"

#include <OgreMath.h>

#include "gorilla/Layer.h"
#include "gorilla/Sprite.h"

namespace Gorilla
{
Polygon::Polygon(float centreX, float centreY, float radius, unsigned sides, Layer* layer)
    : Shape(true), m_layer(layer), m_centreX(centreX), m_centreY(centreY), m_radius(radius),
      m_sides(sides < 3 ? 3 : sides)
{
    // The shape starts dirty, so its layer is told at once, without waiting for a setter.
    layer->MarkDirty();
}

void Polygon::Changed()
{
    m_dirty = true;
    m_layer->MarkDirty();
}

void Polygon::SetBackgroundColour(const Ogre::ColourValue& colour)
{
    m_background = colour;
    Changed();
}

void Polygon::SetBorder(float width, const Ogre::ColourValue& colour)
{
    m_borderWidth = width;
    m_border = colour;
    Changed();
}

void Polygon::SetAngle(float angle)
{
    m_angle = angle;
    Changed();
}

void Polygon::SetSprite(const std::wstring& spriteName)
{
    m_sprite = spriteName.empty() ? nullptr : m_layer->GetSprite(spriteName);
    Changed();
}

void Polygon::Redraw()
{
    if (!m_dirty)
        return;
    m_vertices.clear();
    const float step = Ogre::Math::TWO_PI / static_cast<float>(m_sides);
    const float cx = m_centreX;
    const float cy = m_centreY;
    const float r = m_radius;
    const float w = m_borderWidth;
    const Ogre::Vector2& white = m_layer->GetWhitePixel();
    float a = m_angle;
    const auto rim = [&](float radius, float angle) {
        return Ogre::Vector2(cx + radius * Ogre::Math::Cos(angle), cy + radius * Ogre::Math::Sin(angle));
    };
    Ogre::Vector2 p = rim(r, a);
    if (w != 0.0f)
    {
        Ogre::Vector2 po = rim(r + w, a);
        // Each side of the ring is two triangles between radius r and r + w. The end points become
        // the next side's start, so neighbours share exact corners.
        for (unsigned i = 0; i < m_sides; ++i)
        {
            a += step;
            const Ogre::Vector2 n = rim(r, a);
            const Ogre::Vector2 no = rim(r + w, a);
            for (const Ogre::Vector2& v : {p, no, po, p, n, no})
                PushVertex(m_vertices, v.x, v.y, white, m_border);
            p = n;
            po = no;
        }
    }
    if (m_background.a != 0.0f)
    {
        // The sprite's pixel centre and half size, for the inscribed ellipse.
        const Ogre::Vector2 size = m_layer->GetTextureSize();
        float hw = 0.0f;
        float hh = 0.0f;
        float ccx = 0.0f;
        float ccy = 0.0f;
        if (m_sprite && size.x > 0.0f && size.y > 0.0f)
        {
            hw = m_sprite->width * 0.5f;
            hh = m_sprite->height * 0.5f;
            ccx = m_sprite->left * size.x + hw;
            ccy = m_sprite->top * size.y + hh;
        }
        const bool mapped = m_sprite && size.x > 0.0f && size.y > 0.0f;
        // The texture angle is the corner's own angle, so turning the polygon moves its corners
        // over the picture while the picture stays upright. A 64 by 32 sprite gives hw 32 and hh
        // 16, so angle 0 samples the middle of its right edge.
        const auto uvAt = [&](float angle) {
            if (!mapped)
                return white;
            return Ogre::Vector2((ccx + hw * Ogre::Math::Cos(angle)) / size.x,
                                 (ccy + hh * Ogre::Math::Sin(angle)) / size.y);
        };
        const Ogre::Vector2 centreUV = mapped ? Ogre::Vector2(ccx / size.x, ccy / size.y) : white;
        // After a border, a is one full turn further on and p is back at the first corner, up to
        // rounding, so the fan starts where it would without one.
        for (unsigned i = 0; i < m_sides; ++i)
        {
            const float previous = a;
            a += step;
            const Ogre::Vector2 n = rim(r, a);
            PushVertex(m_vertices, cx, cy, centreUV, m_background);
            PushVertex(m_vertices, n.x, n.y, uvAt(a), m_background);
            PushVertex(m_vertices, p.x, p.y, uvAt(previous), m_background);
            p = n;
        }
    }
    m_dirty = false;
}
}
