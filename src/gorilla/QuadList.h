/*
 * Declares a shape that holds its content in two forms: quads, filled by the drawing calls, and
 * the inherited vertices, which Redraw makes from them. Begin empties the first form and holds
 * Redraw back, and End lets it run again, so the old picture survives while a new one is gathered.
 */
#pragma once
#include <vector>

#include <OgreColourValue.h>
#include <OgreVector.h>

#include "gorilla/Shape.h"
#include "gorilla/Vertex.h"

namespace Gorilla
{
class Layer;
struct Sprite;

// A list of quads gathered between Begin and End: plain and gradient
// rectangles, sprites, borders and glyphs. The triangles are made at redraw.
class QuadList : public Shape
{
public:
    // The three arrays share one corner index: entry i of each describes the same corner.
    struct Quad
    {
        Ogre::Vector2 position[4];
        Ogre::Vector2 uv[4];
        Ogre::ColourValue colour[4];
    };
    enum GradientDirection
    {
        Gradient_NorthSouth = 0,
        Gradient_WestEast = 1,
        Gradient_Diagonal = 2
    };

    explicit QuadList(Layer* layer);

    void Begin();
    void Rectangle(float x, float y, float width, float height, const Ogre::ColourValue& colour);
    void Gradient(float x, float y, float width, float height, int direction, const Ogre::ColourValue& first,
                  const Ogre::ColourValue& second);
    // The type is qualified because this method's name hides the struct inside the class.
    void Sprite(float x, float y, float width, float height, const Gorilla::Sprite* sprite);
    void Border(float x, float y, float width, float height, float thickness, const Ogre::ColourValue& colour);
    void Border(float x, float y, float width, float height, float thickness, const Ogre::ColourValue& top,
                const Ogre::ColourValue& right, const Ogre::ColourValue& bottom, const Ogre::ColourValue& left);
    void Glyph(unsigned fontIndex, float x, float y, wchar_t character, const Ogre::ColourValue& colour);
    void Glyph(unsigned fontIndex, float x, float y, float width, float height, wchar_t character,
               const Ogre::ColourValue& colour);
    void End();

    void Redraw() override;
    // Shows quads added since Begin, even before End has released them to Redraw.
    const std::vector<Quad>& GetQuads() const { return m_quads; }

private:
    Quad& AddQuad(float x, float y, float width, float height);
    void AddPlainQuad(const Ogre::Vector2 (&corners)[4], const Ogre::ColourValue& colour);
    void AddGlyph(unsigned fontIndex, float x, float y, const float* size, wchar_t character,
                  const Ogre::ColourValue& colour);

    // Taken once at construction; the texture point of quads without a picture.
    Ogre::Vector2 m_whitePixel;
    Layer* m_layer;
    std::vector<Quad> m_quads;
};
}
