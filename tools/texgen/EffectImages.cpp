// The stim textures: the pattern a running stim lays over the player's
// person, one colour per kind of stim; and the nightmare view's veins.
// Written as DDS files with mip levels.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "TextureImages.h"

namespace fs = std::filesystem;

namespace
{
constexpr int kSize = 64;

// Diagonal bands of the colour over a dark ground, brighter towards the
// band's middle.
teximages::Image Bands(const char* name, float r, float g, float b)
{
    teximages::Image image;
    image.name = name;
    image.size = kSize;
    image.rgba.resize(size_t(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            const float phase = float(x + y) / 16.0f * 6.2831853f;
            const float band = 0.5f + 0.5f * std::cos(phase);
            uint8_t* pixel = &image.rgba[(size_t(y) * kSize + x) * 4];
            pixel[0] = uint8_t(255.0f * r * band);
            pixel[1] = uint8_t(255.0f * g * band);
            pixel[2] = uint8_t(255.0f * b * band);
            pixel[3] = 255;
        }
    }
    return image;
}

// The nightmare's veins: dark red ridges winding over black, seamless both
// ways, so that the view can scroll them without end.
teximages::Image NightmareVeins()
{
    constexpr int kVeinSize = 128;
    constexpr float kTurn = 6.2831853f;
    teximages::Image image;
    image.name = "nightmare_veins.dds";
    image.size = kVeinSize;
    image.rgba.resize(size_t(kVeinSize) * kVeinSize * 4);
    for (int y = 0; y < kVeinSize; ++y)
    {
        for (int x = 0; x < kVeinSize; ++x)
        {
            const float u = float(x) / kVeinSize;
            const float v = float(y) / kVeinSize;
            // Whole periods across the tile keep its edges meeting.
            const float a = std::sin(kTurn * (3.0f * u + 0.35f * std::sin(kTurn * 2.0f * v)));
            const float b = std::sin(kTurn * (2.0f * v + 0.3f * std::sin(kTurn * 3.0f * u)));
            const float ridge = std::pow(1.0f - std::min(std::fabs(a), std::fabs(b)), 6.0f);
            uint8_t* pixel = &image.rgba[(size_t(y) * kVeinSize + x) * 4];
            pixel[0] = uint8_t(255.0f * (0.15f + 0.85f * ridge));
            pixel[1] = uint8_t(255.0f * 0.1f * ridge);
            pixel[2] = uint8_t(255.0f * 0.12f * ridge);
            pixel[3] = 255;
        }
    }
    return image;
}
}

namespace effectimages
{
bool WriteAll(const fs::path& out)
{
    fs::create_directories(out / "textures");
    const std::vector<teximages::Image> images = {
        Bands("stim_none.dds", 0.0f, 0.0f, 0.0f),   Bands("stim_speed.dds", 0.2f, 0.6f, 1.0f),
        Bands("stim_health.dds", 0.2f, 1.0f, 0.3f), Bands("stim_armor.dds", 1.0f, 0.8f, 0.2f),
        Bands("stim_focus.dds", 0.9f, 0.3f, 1.0f),  NightmareVeins(),
    };
    bool ok = true;
    for (const teximages::Image& image : images)
    {
        const std::vector<uint8_t> bytes = teximages::EncodeDds(image);
        std::ofstream file(out / "textures" / image.name, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        ok = bool(file) && ok;
    }
    if (!ok)
        std::fprintf(stderr, "texgen: cannot write the effect textures\n");
    return ok;
}
}
