/*
 * Draws shapes into an in-memory RGBA image with eight bits per channel and saves it as a PNG. All
 * drawing ends in Set, which drops writes outside the image, so shapes may hang over the edges.
 * Rectangles and coverage bitmaps replace pixels outright, while circles, rings, glows, lines and
 * triangles go through Blend, which mixes with what is already there, so drawing order matters.
 * Those curved and line shapes sample at pixel centres, hence the recurring 0.5 offsets.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <png.h>

namespace texgen
{
// Zero bytes make every pixel start as fully transparent black. Widening to size_t first keeps the
// product from overflowing int.
Canvas::Canvas(int width, int height) : m_width(width), m_height(height), m_pixels(size_t(width) * height * 4, 0) {}

Colour Canvas::Get(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return {};
    // Rows are stored top to bottom without padding, four bytes per pixel: with width 10, pixel
    // (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const uint8_t* p = &m_pixels[(size_t(y) * m_width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Canvas::Set(int x, int y, Colour colour)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    uint8_t* p = &m_pixels[(size_t(y) * m_width + x) * 4];
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
    p[3] = colour.a;
}

// Source-over compositing with straight, not premultiplied, alpha. Coverage scales the source
// alpha and is clamped here, so callers can pass raw distances.
void Canvas::Blend(int x, int y, Colour colour, float coverage)
{
    coverage = std::clamp(coverage, 0.0f, 1.0f);
    if (coverage <= 0.0f)
        return;
    const Colour under = Get(x, y);
    const float srcA = colour.a / 255.0f * coverage;
    const float dstA = under.a / 255.0f;
    const float outA = srcA + dstA * (1.0f - srcA);
    if (outA <= 0.0f)
        return;
    const auto mix = [&](uint8_t src, uint8_t dst) {
        // Dividing by outA undoes the alpha weighting. Opaque red at coverage 0.5 gives red 128
        // over opaque black, but stays 255 with alpha 128 over a transparent pixel.
        return static_cast<uint8_t>(std::lround((src * srcA + dst * dstA * (1.0f - srcA)) / outA));
    };
    Set(x, y,
        {mix(colour.r, under.r), mix(colour.g, under.g), mix(colour.b, under.b),
         static_cast<uint8_t>(std::lround(outA * 255.0f))});
}

void Canvas::FillRect(int x, int y, int width, int height, Colour colour)
{
    for (int j = y; j < y + height; ++j)
        for (int i = x; i < x + width; ++i)
            Set(i, j, colour);
}

// The border lies inside the rectangle. Its strips overlap at the corners, which is harmless
// because FillRect overwrites instead of blending.
void Canvas::FrameRect(int x, int y, int width, int height, int thickness, Colour colour)
{
    FillRect(x, y, width, thickness, colour);
    FillRect(x, y + height - thickness, width, thickness, colour);
    FillRect(x, y, thickness, height, colour);
    FillRect(x + width - thickness, y, thickness, height, colour);
}

void Canvas::FillCircle(float cx, float cy, float radius, Colour colour)
{
    for (int y = int(cy - radius) - 1; y <= int(cy + radius) + 1; ++y)
        for (int x = int(cx - radius) - 1; x <= int(cx + radius) + 1; ++x)
        {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Coverage ramps over one pixel across the edge: for radius 5 it is 1 at distance 4.5,
            // 0.5 at 5 and 0 at 5.5.
            Blend(x, y, colour, radius - d + 0.5f);
        }
}

void Canvas::Ring(float cx, float cy, float radius, float thickness, Colour colour)
{
    for (int y = int(cy - radius) - 1; y <= int(cy + radius) + 1; ++y)
        for (int x = int(cx - radius) - 1; x <= int(cx + radius) + 1; ++x)
        {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            const float inner = d - (radius - thickness);
            // The band grows inward from radius, and the nearer edge decides coverage. With radius
            // 10 and thickness 2, distance 9 is solid and distance 8 gets 0.5.
            Blend(x, y, colour, std::min(radius - d + 0.5f, inner + 0.5f));
        }
}

void Canvas::Glow(float cx, float cy, float radius, Colour colour)
{
    for (int y = int(cy - radius); y <= int(cy + radius); ++y)
        for (int x = int(cx - radius); x <= int(cx + radius); ++x)
        {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
            if (d < 1.0f)
                Blend(x, y, colour, (1.0f - d) * (1.0f - d));
        }
}

void Canvas::Line(float x0, float y0, float x1, float y1, float thickness, Colour colour)
{
    const float minX = std::min(x0, x1) - thickness;
    const float maxX = std::max(x0, x1) + thickness;
    const float minY = std::min(y0, y1) - thickness;
    const float maxY = std::max(y0, y1) + thickness;
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    const float length2 = dx * dx + dy * dy;
    for (int y = int(minY); y <= int(maxY); ++y)
        for (int x = int(minX); x <= int(maxX); ++x)
        {
            const float px = x + 0.5f - x0;
            const float py = y + 0.5f - y0;
            // Clamping the projection to the segment gives round ends; a zero-length line becomes
            // a dot.
            const float t = length2 > 0.0f ? std::clamp((px * dx + py * dy) / length2, 0.0f, 1.0f) : 0.0f;
            const float d = std::hypot(px - t * dx, py - t * dy);
            Blend(x, y, colour, thickness * 0.5f - d + 0.5f);
        }
}

void Canvas::FillTriangle(float x0, float y0, float x1, float y1, float x2, float y2, Colour colour)
{
    const auto edge = [](float ax, float ay, float bx, float by, float px, float py) {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    const float area = edge(x0, y0, x1, y1, x2, y2);
    if (area == 0.0f)
        return;
    for (int y = int(std::min({y0, y1, y2})); y <= int(std::max({y0, y1, y2})); ++y)
        for (int x = int(std::min({x0, x1, x2})); x <= int(std::max({x0, x1, x2})); ++x)
        {
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            // Dividing by the signed area makes inside weights non-negative for either winding
            // order.
            const float w0 = edge(x1, y1, x2, y2, px, py) / area;
            const float w1 = edge(x2, y2, x0, y0, px, py) / area;
            const float w2 = edge(x0, y0, x1, y1, px, py) / area;
            if (w0 >= 0.0f && w1 >= 0.0f && w2 >= 0.0f)
                Blend(x, y, colour, 1.0f);
        }
}

void Canvas::BlitCoverage(int x, int y, const uint8_t* coverage, int width, int height, int pitch, Colour colour)
{
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
        {
            const uint8_t value = coverage[j * pitch + i];
            // Zero coverage leaves the existing pixel alone; other values replace it with scaled
            // alpha, so alpha 200 at value 128 stores 100.
            if (value)
                Set(x + i, y + j, {colour.r, colour.g, colour.b, static_cast<uint8_t>(colour.a * value / 255)});
        }
}

bool Canvas::WritePNG(const std::string& path) const
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so any later failure also lands in
    // this cleanup branch.
    if (!png || !info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, m_width, m_height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < m_height; ++y)
        png_write_row(png, &m_pixels[size_t(y) * m_width * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered data, so a late write error still returns false.
    return std::fclose(file) == 0;
}
}
