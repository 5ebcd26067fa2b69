#pragma once
#include <vector>

#include <OgreColourValue.h>
#include <OgreVector.h>

#include "gorilla/Shape.h"
#include "gorilla/Vertex.h"

namespace Gorilla
{
class Layer;

// A line of some thickness through a list of points, optionally closed.
class LineList : public Shape
{
public:
    explicit LineList(Layer* layer);

    // Starts a new line; the points are emptied and the line drawn last
    // stays as it is until End.
    void Begin(float thickness, const Ogre::ColourValue& colour);
    void Position(float x, float y);
    void Position(const Ogre::Vector2& point) { Position(point.x, point.y); }
    // Ends the line; it appears at the next redraw.
    void End(bool closed);

    void Redraw() override;

private:
    void AppendSegment(const Ogre::Vector2& p, const Ogre::Vector2& q, const Ogre::Vector2& white);

    Layer* m_layer;
    float m_thickness = 0.0f;
    Ogre::ColourValue m_colour = Ogre::ColourValue::White;
    bool m_closed = false;
    std::vector<Ogre::Vector2> m_points;
};
}
