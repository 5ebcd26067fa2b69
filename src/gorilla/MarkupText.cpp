/*
 * Lays out text with embedded percent codes as coloured quads, one per glyph or sprite. SetText
 * only stores the text and marks it; Update then runs the layout, which walks a pen over the text
 * and fills m_characters, and Redraw turns those into vertices. A digit picks a markup colour, R
 * returns to colour 0, M toggles fixed width, @ with a number and a closing percent switches font,
 * a colon with a name and a closing percent inserts a sprite, and a doubled percent draws one.
 */
#include "gorilla/MarkupText.h"

#include <algorithm>

#include <OgreStringConverter.h>

#include "core/OptionSystem.h"
#include "core/StringUtil.h"
#include "gorilla/AtlasFont.h"
#include "gorilla/Layer.h"
#include "gorilla/Sprite.h"
#include "core/UIText.h"

namespace Gorilla
{
namespace
{
constexpr wchar_t kSpaceChar = 32;
constexpr wchar_t kLineFeed = 10;
constexpr wchar_t kCode = '%';

}

// Without the default font the text stays inert: SetText and the layout return early, so no
// characters are ever made.
MarkupText::MarkupText(float left, float top, const std::wstring& text, Layer* layer)
    : Shape(false), m_layer(layer), m_defaultFont(layer->GetFont(kDefaultFont))
{
    if (!m_defaultFont)
        return;
    m_left = left;
    m_top = top;
    m_text = text;
    m_textDirty = true;
    m_dirty = true;
    layer->MarkDirty();
}

void MarkupText::SetText(const std::wstring& text)
{
    if (!m_defaultFont)
        return;
    m_text = text;
    m_textDirty = true;
    m_dirty = true;
    m_layer->MarkDirty();
}

// Scales font and sprite measures alike: an advance of 20 moves the pen 10, or 8.4 in Russian. It
// is read during layout, so a language change shows only once the text is laid out again.
float MarkupText::TextScale()
{
    const OptionSystem* options = OptionSystem::Get();
    return EqualsNoCase(options->m_language, "russian") ? 0.42f : 0.5f;
}

void MarkupText::CalculateCharacters()
{
    if (!m_textDirty || !m_defaultFont)
        return;
    const float s = TextScale();
    const float tx = m_layer->GetTexelOffsetX();
    const float ty = m_layer->GetTexelOffsetY();
    float x = m_left;
    float y = m_top;
    m_textWidth = 0.0f;
    m_characters.clear();
    Ogre::ColourValue colour = m_layer->GetMarkupColour(0);
    const AtlasFont* font = m_defaultFont;
    float lineHeight = font->lineHeight * s;
    float kerning = 0.0f;
    float lastVerticalOffset = 0.0f;
    uint32_t previous = 0;
    bool codePending = false;
    bool fixedWidth = false;
    m_dirty = true;
    const size_t length = m_text.size();
    for (size_t i = 0; i < length; ++i)
    {
        const wchar_t c = m_text[i];
        const auto code = static_cast<uint32_t>(c);
        if (c == kSpaceChar)
        {
            // A space makes no quad and leaves m_textWidth alone, so trailing spaces are not
            // counted.
            x += font->spaceLength * s;
            previous = kSpaceChar;
            continue;
        }
        if (c == kLineFeed)
        {
            // The line is as high as its tallest font or sprite: at scale 0.5, a line height of 40
            // gives 20, but a sprite 64 high moves the next line down by 32.
            x = m_left;
            y += lineHeight;
            lineHeight = font->lineHeight * s;
            previous = kLineFeed;
            continue;
        }
        // This test precedes the code handling, so codes work only in a font whose range includes
        // the percent sign.
        if (!font->InRange(code))
        {
            previous = 0;
            continue;
        }
        if (c == kCode && !codePending)
        {
            codePending = true;
            continue;
        }
        if (codePending)
        {
            codePending = false;
            if (c >= '0' && c <= '9')
            {
                colour = m_layer->GetMarkupColour(c - '0');
                continue;
            }
            if (c == 'R' || c == 'r')
            {
                colour = m_layer->GetMarkupColour(0);
                continue;
            }
            if (c == 'M' || c == 'm')
            {
                fixedWidth = !fixedWidth;
                continue;
            }
            if (c == '@' || c == ':')
            {
                // In "%@14%" the @ is at 1 and the closing percent at 4, so the argument is the 2
                // characters from 2 on; i then skips to 4 and the loop resumes behind the code.
                const size_t close = m_text.find(kCode, i + 1);
                if (close == std::wstring::npos)
                    return;  // laid out again at the next redraw
                const std::wstring argument = m_text.substr(i + 1, close - i - 1);
                i = close;
                if (c == '@')
                {
                    const AtlasFont* next =
                        m_layer->GetFont(Ogre::StringConverter::parseUnsignedInt(WStringToString(argument), 0));
                    if (!next)
                        return;  // laid out again at the next redraw
                    font = next;
                    lineHeight = std::max(lineHeight, font->lineHeight * s);
                    continue;
                }
                const Sprite* sprite = m_layer->GetSprite(argument);
                if (!sprite)
                    continue;
                Character character;
                // The texel offset shifts the left and top edges only: with x at 100, a width of
                // 32 and scale 0.5, the quad runs from 100 - tx to 116. Vertically the sprite
                // follows the offset of the last glyph drawn.
                const float sl = x - tx;
                const float st = y - ty + lastVerticalOffset * s;
                SetCorners(character.position, sl, st, sl + sprite->width * s + tx, st + sprite->height * s + ty);
                std::copy(std::begin(sprite->texCoords), std::end(sprite->texCoords), character.uv);
                character.colour = colour;
                m_characters.push_back(character);
                x += sprite->width * s;
                lineHeight = std::max(lineHeight, sprite->height * s);
                continue;
            }
            if (c != kCode)
                continue;  // an unknown code: both characters are ignored
        }
        const Glyph* glyph = font->GetGlyph(code);
        // A pair replaces the font's letter spacing rather than adding to it: at scale 0.5, an
        // advance of 20 with a pair of -2 moves the pen 9.
        if (!fixedWidth)
        {
            const float pair = glyph->GetKerning(previous) * s;
            kerning = pair != 0.0f ? pair : font->letterSpacing * s;
        }
        const float gt = y + glyph->verticalOffset * s;
        const float gr = x + glyph->glyphWidth * s + tx;
        const float gb = gt + glyph->glyphHeight * s + ty;
        Character character;
        SetCorners(character.position, x, gt, gr, gb);
        std::copy(std::begin(glyph->texCoords), std::end(glyph->texCoords), character.uv);
        character.colour = colour;
        m_characters.push_back(character);
        lastVerticalOffset = glyph->verticalOffset;
        x += fixedWidth ? font->monoWidth * s : glyph->advance * s + kerning;
        m_textWidth = std::max(m_textWidth, x);
        // Codes leave previous alone, so two letters with a colour change between them still kern
        // as a pair.
        previous = code;
    }
    m_textDirty = false;
    m_textWidth -= m_left;
}

// The layout must come first: it sets m_dirty, without which Redraw would keep the old vertices.
void MarkupText::Update()
{
    CalculateCharacters();
    Redraw();
}

void MarkupText::Redraw()
{
    if (!m_dirty)
        return;
    m_vertices.clear();
    for (const Character& character : m_characters)
        PushQuad(m_vertices, character.position, character.uv, character.colour);
    m_dirty = false;
}
}
