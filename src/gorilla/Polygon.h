#pragma once
#include <string>

#include <OgreColourValue.h>

#include "gorilla/Shape.h"
#include "gorilla/Vertex.h"

namespace Gorilla
{
class Layer;
struct Sprite;

// A regular polygon with an optional border and an optional sprite mapped
// as the ellipse inscribed in the sprite's rectangle.
class Polygon : public Shape
{
public:
    // Fewer than 3 sides make a triangle.
    Polygon(float centreX, float centreY, float radius, unsigned sides, Layer* layer);

    void SetBackgroundColour(const Ogre::ColourValue& colour);
    void SetBorder(float width, const Ogre::ColourValue& colour);
    // Radians; where the first corner lies.
    void SetAngle(float angle);
    // An atlas sprite painted on it; "" or an unknown name: none.
    void SetSprite(const std::wstring& spriteName);

    void Redraw() override;
    unsigned GetSides() const { return m_sides; }

private:
    void Changed();

    Layer* m_layer;
    float m_centreX;
    float m_centreY;
    float m_radius;
    float m_borderWidth = 0.0f;
    float m_angle = 0.0f;
    unsigned m_sides;
    Ogre::ColourValue m_background = Ogre::ColourValue::White;
    Ogre::ColourValue m_border = Ogre::ColourValue(1.0f, 1.0f, 1.0f, 0.0f);
    const Sprite* m_sprite = nullptr;
};
}
