/*
 * Holds the settings of one grass layer and answers, for a world position, how much grass grows
 * there and in what tint. Both answers stretch a picture over the same bounds, which start out
 * empty: until SetMapBounds gives a real rectangle, a density map yields 0 and a colour map white.
 * The density map is shared and counted, while the colour picture belongs to the layer.
 */
#include "platform/vegetation/GrassLayer.h"

#include <algorithm>

#include <OgreResourceGroupManager.h>

#include "platform/vegetation/DensityMap.h"

namespace vegetation
{
GrassLayer::~GrassLayer()
{
    if (m_densityMap)
        m_densityMap->Release();
}

void GrassLayer::SetMinimumSize(float width, float height)
{
    m_minWidth = width;
    m_minHeight = height;
}

void GrassLayer::SetMaximumSize(float width, float height)
{
    m_maxWidth = width;
    m_maxHeight = height;
}

bool GrassLayer::SetDensityMap(const std::string& image, std::string& error)
{
    // The new map is taken before the old one is given back, so naming the same image again does
    // not free and reread it, and a failed load leaves the current map in place.
    DensityMap* map = DensityMap::Load(image, error);
    if (!map)
        return false;
    if (m_densityMap)
        m_densityMap->Release();
    m_densityMap = map;
    return true;
}

bool GrassLayer::SetColourMap(const std::string& image, std::string& error)
{
    Ogre::Image colours;
    if (!LoadMapImage(image, colours, error))
        return false;
    m_colourMap = std::move(colours);
    m_hasColourMap = true;
    return true;
}

void GrassLayer::SetMapBounds(float left, float top, float right, float bottom)
{
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
}

float GrassLayer::GetDensityAt(float x, float z) const
{
    return m_densityMap ? m_densityMap->GetDensityAt(x, z, m_left, m_top, m_right, m_bottom) : 1.0f;
}

Ogre::ColourValue GrassLayer::GetColourAt(float x, float z) const
{
    if (!m_hasColourMap || !(m_right > m_left) || !(m_bottom > m_top))
        return Ogre::ColourValue::White;
    const size_t width = m_colourMap.getWidth();
    const size_t height = m_colourMap.getHeight();
    // Positions beyond the bounds take the tint of the nearest edge texel, unlike the density,
    // which is 0 there.
    const float u = std::clamp((x - m_left) / (m_right - m_left), 0.0f, 1.0f);
    const float v = std::clamp((z - m_top) / (m_bottom - m_top), 0.0f, 1.0f);
    Ogre::ColourValue colour = m_colourMap.getColourAt(std::min(width - 1, static_cast<size_t>(u * float(width))),
                                                       std::min(height - 1, static_cast<size_t>(v * float(height))), 0);
    colour.a = 1.0f;
    return colour;
}
}
