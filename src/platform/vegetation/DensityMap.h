#pragma once
#include <string>
#include <vector>

#include <OgreImage.h>

namespace vegetation
{
// Reads an image of the resource groups into `image`; false (with the reason
// in `error`) when it cannot be read or is empty.
bool LoadMapImage(const std::string& imageName, Ogre::Image& image, std::string& error);

// A grey picture whose brightness (0 to 1) says how densely vegetation grows
// over a rectangle of the world. Maps are shared by name and counted.
class DensityMap
{
public:
    // The map of an image in the resource groups; null (with the reason in
    // `error`) when the image cannot be read.
    static DensityMap* Load(const std::string& imageName, std::string& error);
    // Gives back one use; the last one frees the map.
    void Release();

    // The density at a world x and z of the rectangle the map covers
    // (left, top) to (right, bottom); 0 outside it.
    float GetDensityAt(float x, float z, float left, float top, float right, float bottom) const;

private:
    DensityMap(const std::string& name, const Ogre::Image& image);

    std::string m_name;
    // The brightness (red) of every texel, row by row, read once.
    size_t m_width = 0;
    size_t m_height = 0;
    std::vector<float> m_density;
    int m_uses = 1;
};
}
