/*
 * Turns grey images into density grids and shares them by image name through one static registry.
 * Load hands back a registered map with one more use or reads a new one, and each successful Load
 * needs one Release, the last of which unregisters and deletes the map. Lookups read the copied
 * floats, not the image.
 */
#include "platform/vegetation/DensityMap.h"

#include <algorithm>
#include <map>

#include <OgreException.h>
#include <OgreResourceGroupManager.h>

namespace vegetation
{
namespace
{
std::map<std::string, DensityMap*>& Maps()
{
    static std::map<std::string, DensityMap*> maps;
    return maps;
}
}

bool LoadMapImage(const std::string& imageName, Ogre::Image& image, std::string& error)
{
    try
    {
        image.load(imageName, Ogre::RGN_AUTODETECT);
    }
    catch (const Ogre::Exception& e)
    {
        error = e.getDescription();
        return false;
    }
    if (image.getWidth() == 0 || image.getHeight() == 0)
    {
        error = "empty image " + imageName;
        return false;
    }
    return true;
}

DensityMap* DensityMap::Load(const std::string& imageName, std::string& error)
{
    auto found = Maps().find(imageName);
    if (found != Maps().end())
    {
        ++found->second->m_uses;
        return found->second;
    }
    Ogre::Image image;
    if (!LoadMapImage(imageName, image, error))
        return nullptr;
    // A new map starts with one use, the caller's. A failed read registers nothing, so the next
    // call with that name tries again.
    auto* map = new DensityMap(imageName, image);
    Maps()[imageName] = map;
    return map;
}

DensityMap::DensityMap(const std::string& name, const Ogre::Image& image)
    : m_name(name), m_width(image.getWidth()), m_height(image.getHeight())
{
    m_density.resize(m_width * m_height);
    for (size_t row = 0; row < m_height; ++row)
        for (size_t column = 0; column < m_width; ++column)
            m_density[row * m_width + column] = image.getColourAt(column, row, 0).r;
}

void DensityMap::Release()
{
    if (--m_uses > 0)
        return;
    Maps().erase(m_name);
    delete this;
}

float DensityMap::GetDensityAt(float x, float z, float left, float top, float right, float bottom) const
{
    // The negated comparisons also catch NaN bounds, before the division below.
    if (!(right > left) || !(bottom > top) || x < left || x > right || z < top || z > bottom)
        return 0.0f;
    // A point on the far edge would index one past the end: with 4 columns over 0 to 8, x 5 gives
    // column 2, but x 8 gives 4, which is brought back to 3.
    const size_t column = std::min(m_width - 1, static_cast<size_t>((x - left) / (right - left) * float(m_width)));
    const size_t row = std::min(m_height - 1, static_cast<size_t>((z - top) / (bottom - top) * float(m_height)));
    return m_density[row * m_width + column];
}
}
