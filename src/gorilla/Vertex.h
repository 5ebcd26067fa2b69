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
