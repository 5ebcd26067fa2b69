/*
 * Looks up kerning by linear search; the first matching pair wins.
 */
#include "gorilla/Glyph.h"

namespace Gorilla
{
float Glyph::GetKerning(uint32_t leftCode) const
{
    for (const auto& pair : m_kerning)
        if (pair.first == leftCode)
            return pair.second;
    return 0.0f;
}
}
