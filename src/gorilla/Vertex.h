#pragma once
#include <vector>

#include <OgreColourValue.h>
#include <OgreVector.h>

namespace Gorilla
{
// One vertex of the overlay layer: position, colour and texture coordinate,
// nine floats (36 bytes), laid out as the hardware vertex declaration.
struct Vertex
{
    Ogre::Vector3 position;
    Ogre::ColourValue colour;
    Ogre::Vector2 uv;
};
static_assert(sizeof(Vertex) == 36, "a vertex is nine floats");

using VertexList = std::vector<Vertex>;

// Appends one vertex.
inline void PushVertex(VertexList& vertices, float x, float y, const Ogre::Vector2& uv, const Ogre::ColourValue& colour)
{
    vertices.push_back(Vertex{Ogre::Vector3(x, y, 0.0f), colour, uv});
}

// Corners are always listed top-left, top-right, bottom-right, bottom-left.
enum Corner
{
    TopLeft = 0,
    TopRight = 1,
    BottomRight = 2,
    BottomLeft = 3
};

// Sets a rectangle's four corners, in corner order.
inline void SetCorners(Ogre::Vector2 (&corners)[4], float left, float top, float right, float bottom)
{
    corners[TopLeft] = Ogre::Vector2(left, top);
    corners[TopRight] = Ogre::Vector2(right, top);
    corners[BottomRight] = Ogre::Vector2(right, bottom);
    corners[BottomLeft] = Ogre::Vector2(left, bottom);
}

// Appends a quad as its two triangles, bottom-left, top-right, top-left and
// bottom-left, bottom-right, top-right, each corner in its own colour.
inline void PushQuad(VertexList& vertices, const Ogre::Vector2 (&position)[4], const Ogre::Vector2 (&uv)[4],
                     const Ogre::ColourValue (&colour)[4])
{
    for (int corner : {BottomLeft, TopRight, TopLeft, BottomLeft, BottomRight, TopRight})
        PushVertex(vertices, position[corner].x, position[corner].y, uv[corner], colour[corner]);
}

// The same quad in one colour.
inline void PushQuad(VertexList& vertices, const Ogre::Vector2 (&position)[4], const Ogre::Vector2 (&uv)[4],
                     const Ogre::ColourValue& colour)
{
    const Ogre::ColourValue colours[4] = {colour, colour, colour, colour};
    PushQuad(vertices, position, uv, colours);
}

// Colours made from bytes (each times 1/255) and from an RGB integer.
inline Ogre::ColourValue ColourFromBytes(unsigned char red, unsigned char green, unsigned char blue,
                                         unsigned char alpha)
{
    const float scale = 1.0f / 255.0f;
    return Ogre::ColourValue(red * scale, green * scale, blue * scale, alpha * scale);
}

inline Ogre::ColourValue ColourFromHex(unsigned rgb, float alpha)
{
    const float scale = 1.0f / 255.0f;
    return Ogre::ColourValue(((rgb >> 16) & 0xFF) * scale, ((rgb >> 8) & 0xFF) * scale, (rgb & 0xFF) * scale, alpha);
}
}
