/*
 * Finds glyphs by a code's distance from rangeBegin, so MakeGlyphs must run after the range is set
 * and again whenever it changes.
 */
#include "gorilla/AtlasFont.h"

namespace Gorilla
{
const Glyph* AtlasFont::GetGlyph(uint32_t code) const
{
    const uint32_t index = code - rangeBegin;  // codes below the range wrap out of it
    return index < m_glyphs.size() ? m_glyphs[index].get() : nullptr;
}

Glyph* AtlasFont::GetGlyph(uint32_t code)
{
    return const_cast<Glyph*>(static_cast<const AtlasFont*>(this)->GetGlyph(code));
}

void AtlasFont::MakeGlyphs()
{
    m_glyphs.clear();
    if (rangeEnd < rangeBegin)
        return;
    // A 64-bit counter can pass the largest 32-bit end.
    for (uint64_t code = rangeBegin; code <= rangeEnd; ++code)
        m_glyphs.push_back(std::make_unique<Glyph>());
}
}
