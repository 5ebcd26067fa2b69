#pragma once
#include <OgreVector.h>

namespace Gorilla
{
// A named picture of an atlas, in texture coordinates, with its pixel size.
struct Sprite
{
    float top = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    Ogre::Vector2 texCoords[4] = {Ogre::Vector2::ZERO, Ogre::Vector2::ZERO, Ogre::Vector2::ZERO, Ogre::Vector2::ZERO};
};
}
