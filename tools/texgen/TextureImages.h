#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The generated textures, drawn in memory as square RGBA images.
namespace teximages
{
struct Image
{
    std::string name;  // file name, ".dds"
    int size = 0;      // width and height, a power of two
    // Rows from the top, four bytes (red, green, blue, alpha) a pixel.
    std::vector<uint8_t> rgba;
};

std::vector<Image> MakeAll();

// A DDS file of the image: uncompressed 32-bit pixels with every mip level
// down to 1x1, each level the box-filtered half of the one above.
std::vector<uint8_t> EncodeDds(const Image& image);
}
