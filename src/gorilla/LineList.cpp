#include "gorilla/LineList.h"

#include "gorilla/Layer.h"

namespace Gorilla
{
LineList::LineList(Layer* layer) : Shape(false), m_layer(layer) {}

void LineList::Begin(float thickness, const Ogre::ColourValue& colour)
{
    m_thickness = thickness;
    m_colour = colour;
    m_points.clear();
    m_dirty = false;
}

void LineList::Position(float x, float y)
{
    m_points.emplace_back(x, y);
}

void LineList::End(bool closed)
{
    m_closed = closed;
    m_dirty = true;
    // The layer is told at once: a finished line that waited for some other
    // change of its layer before it showed would look lost.
    m_layer->MarkDirty();
}

void LineList::AppendSegment(const Ogre::Vector2& p, const Ogre::Vector2& q, const Ogre::Vector2& white)
{
    const Ogre::Vector2 d = q - p;
    Ogre::Vector2 n(-d.y, d.x);
    n.normalise();
    n *= m_thickness * 0.5f;
    for (const Ogre::Vector2& v : {p + n, q - n, p - n, p + n, q + n, q - n})
        PushVertex(m_vertices, v.x, v.y, white, m_colour);
}

void LineList::Redraw()
{
    if (!m_dirty)
        return;
    // A finished line stays dirty until the next Begin: points added after
    // End show at the next redraw of its layer.
    m_vertices.clear();
    if (m_points.size() < 2)
        return;
    const Ogre::Vector2& white = m_layer->GetWhitePixel();
    for (size_t i = 0; i + 1 < m_points.size(); ++i)
        AppendSegment(m_points[i], m_points[i + 1], white);
    if (m_closed)
        AppendSegment(m_points.back(), m_points.front(), white);
}
}
