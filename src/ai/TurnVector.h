#pragma once
#include <OgreQuaternion.h>
#include <OgreVector.h>

// A vector turned by a quaternion: Ogre's Quaternion * Vector3 with the same
// products and sums in the same order (so the very same result), written out
// inline for the pilots' steering and the walkers' look-round, which turn a
// few hundred ships and people a frame (the library's own goes through loops
// and the stack).
inline Ogre::Vector3 TurnVector(const Ogre::Quaternion& q, const Ogre::Vector3& v)
{
    // uv = (x, y, z) x v, uuv = (x, y, z) x uv; v + uv * 2w + uuv * 2.
    const float uvx = q.y * v.z - q.z * v.y;
    const float uvy = q.z * v.x - q.x * v.z;
    const float uvz = q.x * v.y - q.y * v.x;
    const float uuvx = q.y * uvz - q.z * uvy;
    const float uuvy = q.z * uvx - q.x * uvz;
    const float uuvz = q.x * uvy - q.y * uvx;
    const float w2 = 2.0f * q.w;
    return Ogre::Vector3(v.x + uvx * w2 + uuvx * 2.0f, v.y + uvy * w2 + uuvy * 2.0f, v.z + uvz * w2 + uuvz * 2.0f);
}
