#include "TextureImages.h"

#include <algorithm>
#include <cmath>

namespace
{
uint8_t Byte(float value)
{
    return static_cast<uint8_t>(std::lround(std::min(1.0f, std::max(0.0f, value)) * 255.0f));
}

// Draws an image from a function of the pixel centre in -1..1 on both axes.
template <class Shade>
teximages::Image Draw(const std::string& name, int size, Shade shade)
{
    teximages::Image image{name, size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4)};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float u = (x + 0.5f) / size * 2.0f - 1.0f;
            const float v = (y + 0.5f) / size * 2.0f - 1.0f;
            float rgba[4];
            shade(u, v, rgba);
            uint8_t* pixel = &image.rgba[(static_cast<size_t>(y) * size + x) * 4];
            for (int c = 0; c < 4; ++c)
                pixel[c] = Byte(rgba[c]);
        }
    return image;
}

// A landing pad painted on the ground: an outer ring, an inner ring and a
// cross, white on clear.
void LandingPad(float u, float v, float* out)
{
    const float r = std::sqrt(u * u + v * v);
    const bool outer = r > 0.82f && r < 0.95f;
    const bool inner = r > 0.42f && r < 0.5f;
    const bool cross = (std::fabs(u) < 0.04f || std::fabs(v) < 0.04f) && r < 0.75f;
    const float paint = outer || inner || cross ? 0.9f : 0.0f;
    out[0] = 1.0f;
    out[1] = 0.85f;
    out[2] = 0.3f;
    out[3] = paint;
}

// A light's glow: white at the centre, falling off to nothing at the rim,
// with four faint rays.
void Flare(float u, float v, float* out)
{
    const float r = std::sqrt(u * u + v * v);
    const float glow = std::pow(std::max(0.0f, 1.0f - r), 2.0f);
    const float rays = std::max(0.0f, 1.0f - std::min(std::fabs(u), std::fabs(v)) * 12.0f) * std::max(0.0f, 1.0f - r);
    const float value = std::min(1.0f, glow + 0.35f * rays);
    out[0] = out[1] = out[2] = 1.0f;
    out[3] = value;
}

// A puff of flame: yellow at the heart, red towards the rim, with a
// ripple so that it does not look like a plain disc.
void Fire(float u, float v, float* out)
{
    const float r = std::sqrt(u * u + v * v);
    const float angle = std::atan2(v, u);
    const float ripple = 0.08f * std::sin(angle * 7.0f) + 0.05f * std::sin(angle * 13.0f + 1.0f);
    const float body = std::max(0.0f, 1.0f - r / (0.9f + ripple));
    out[0] = 1.0f;
    out[1] = 0.25f + 0.7f * body;
    out[2] = 0.05f + 0.3f * body * body;
    out[3] = std::min(1.0f, body * 1.6f);
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
}

namespace teximages
{
std::vector<Image> MakeAll()
{
    return {Draw("decal_landing_pad.dds", 128, LandingPad), Draw("flare_beacon.dds", 64, Flare),
            Draw("effect_fire.dds", 64, Fire)};
}

std::vector<uint8_t> EncodeDds(const Image& image)
{
    int levels = 1;
    while ((image.size >> (levels - 1)) > 1)
        ++levels;
    std::vector<uint8_t> out = {'D', 'D', 'S', ' '};
    Put32(out, 124);                                       // header size
    Put32(out, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000 | 0x20000);  // caps, height, width, pitch, pixel format, mips
    Put32(out, static_cast<uint32_t>(image.size));         // height
    Put32(out, static_cast<uint32_t>(image.size));         // width
    Put32(out, static_cast<uint32_t>(image.size) * 4);     // pitch
    Put32(out, 0);                                         // depth
    Put32(out, static_cast<uint32_t>(levels));
    for (int i = 0; i < 11; ++i)
        Put32(out, 0);
    Put32(out, 32);                       // pixel format size
    Put32(out, 0x1 | 0x40);               // alpha pixels, RGB
    Put32(out, 0);                        // no FourCC
    Put32(out, 32);                       // bits a pixel
    Put32(out, 0x00ff0000u);              // red mask
    Put32(out, 0x0000ff00u);              // green mask
    Put32(out, 0x000000ffu);              // blue mask
    Put32(out, 0xff000000u);              // alpha mask
    Put32(out, 0x1000 | 0x8 | 0x400000);  // texture, complex, mip maps
    for (int i = 0; i < 4; ++i)
        Put32(out, 0);

    std::vector<uint8_t> level = image.rgba;
    int size = image.size;
    for (int l = 0; l < levels; ++l)
    {
        // Stored as blue, green, red, alpha.
        for (size_t p = 0; p < level.size(); p += 4)
            out.insert(out.end(), {level[p + 2], level[p + 1], level[p], level[p + 3]});
        if (size == 1)
            break;
        const int half = size / 2;
        std::vector<uint8_t> next(static_cast<size_t>(half) * half * 4);
        for (int y = 0; y < half; ++y)
            for (int x = 0; x < half; ++x)
                for (int c = 0; c < 4; ++c)
                {
                    int sum = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx)
                            sum += level[((static_cast<size_t>(y) * 2 + dy) * size + x * 2 + dx) * 4 + c];
                    next[(static_cast<size_t>(y) * half + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
                }
        level.swap(next);
        size = half;
    }
    return out;
}
}
