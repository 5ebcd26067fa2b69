#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace texgen
{
struct Colour
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
};

// A colour from its 0xRRGGBB value.
inline Colour Rgb(unsigned rgb, uint8_t alpha = 255)
{
    return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), alpha};
}

// An RGBA picture with the few drawing operations the generated textures
// use; it writes itself as PNG.
class Canvas
{
public:
    Canvas(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Colour Get(int x, int y) const;
    void Set(int x, int y, Colour colour);
    // Blends over what is there (alpha compositing).
    void Blend(int x, int y, Colour colour, float coverage);

    void FillRect(int x, int y, int width, int height, Colour colour);
    void FrameRect(int x, int y, int width, int height, int thickness, Colour colour);
    // Filled disc and ring, anti-aliased at the edge.
    void FillCircle(float cx, float cy, float radius, Colour colour);
    void Ring(float cx, float cy, float radius, float thickness, Colour colour);
    // A soft round glow fading from the centre.
    void Glow(float cx, float cy, float radius, Colour colour);
    void Line(float x0, float y0, float x1, float y1, float thickness, Colour colour);
    void FillTriangle(float x0, float y0, float x1, float y1, float x2, float y2, Colour colour);
    // Copies an 8-bit coverage bitmap in a colour.
    void BlitCoverage(int x, int y, const uint8_t* coverage, int width, int height, int pitch, Colour colour);

    bool WritePNG(const std::string& path) const;

private:
    int m_width;
    int m_height;
    std::vector<uint8_t> m_pixels;
};
}
