#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "gorilla/Glyph.h"

namespace Gorilla
{
// One font of an atlas: a glyph for every character code of its range, and
// its metrics in pixels.
class AtlasFont
{
public:
    // The glyph of a character code; null outside the range.
    const Glyph* GetGlyph(uint32_t code) const;
    Glyph* GetGlyph(uint32_t code);
    // Makes one empty glyph for every code of the range.
    void MakeGlyphs();
    size_t GetGlyphCount() const { return m_glyphs.size(); }
    bool InRange(uint32_t code) const { return GetGlyph(code) != nullptr; }

    uint32_t rangeBegin = 0;
    uint32_t rangeEnd = 0;
    float spaceLength = 0.0f;
    float lineHeight = 0.0f;
    float baseline = 0.0f;
    float letterSpacing = 0.0f;
    float monoWidth = 0.0f;

private:
    std::vector<std::unique_ptr<Glyph>> m_glyphs;
};
}
