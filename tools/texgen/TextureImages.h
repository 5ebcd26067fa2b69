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
    // Written block-compressed (DXT1, opaque) instead of as 32-bit pixels:
    // such a texture loses its largest levels at a lower texture quality.
    bool compressed = false;
};

std::vector<Image> MakeAll();
// The textures of the start-up loading screen, written into the intro's
// folder (which is also packed into the intro archive).
std::vector<Image> MakeIntro();

// A DDS file of the image with every mip level down to 1x1, each level the
// box-filtered half of the one above: uncompressed 32-bit pixels, or DXT1
// blocks when the image is to be compressed.
std::vector<uint8_t> EncodeDds(const Image& image);
}
