#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include <OgreVector.h>

namespace Gorilla
{
// One character of an atlas font. Top, bottom, left and right are texture
// coordinates once the atlas is loaded; the sizes stay in pixels.
class Glyph
{
public:
    // The kerning against the character before this one; 0 without a pair.
    float GetKerning(uint32_t leftCode) const;
    void AddKerning(uint32_t leftCode, float amount) { m_kerning.emplace_back(leftCode, amount); }

    Ogre::Vector2 texCoords[4] = {Ogre::Vector2::ZERO, Ogre::Vector2::ZERO, Ogre::Vector2::ZERO, Ogre::Vector2::ZERO};
    float top = 0.0f;
    float bottom = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
    float glyphWidth = 0.0f;
    float glyphHeight = 0.0f;
    float advance = 0.0f;
    float verticalOffset = 0.0f;

private:
    std::vector<std::pair<uint32_t, float>> m_kerning;
};
}
