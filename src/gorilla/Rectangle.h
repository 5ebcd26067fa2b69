#pragma once
#include <string>

#include <OgreColourValue.h>
#include <OgreVector.h>

#include "gorilla/Shape.h"
#include "gorilla/Vertex.h"

namespace Gorilla
{
class Layer;

// A rectangle with a colour per corner, an optional image and an optional
// border drawn outside its edges.
class Rectangle : public Shape
{
public:
    Rectangle(float left, float top, float width, float height, Layer* layer);

    void SetBackgroundColour(const Ogre::ColourValue& colour);
    // Top corners get the first colour, bottom corners the second.
    void SetBackgroundGradient(const Ogre::ColourValue& top, const Ogre::ColourValue& bottom);
    void SetBorder(float width, const Ogre::ColourValue& colour);
    // An atlas sprite as the picture ("" or "none": plain colour), mirrored
    // left to right with flip. A sprite the atlas lacks changes nothing.
    void SetBackgroundImage(const std::wstring& spriteName, bool flip);

    // Rebuilds the triangles when the rectangle has changed.
    void Redraw() override;

private:
    void Changed();

    Layer* m_layer;
    float m_left;
    float m_top;
    float m_right;
    float m_bottom;
    float m_borderWidth = 0.0f;
    Ogre::ColourValue m_background[4];
    Ogre::ColourValue m_border[4];  // top, bottom, right, left
    Ogre::Vector2 m_uv[4];
};
}
