#pragma once
#include <string>
#include <vector>

#include <OgreColourValue.h>
#include <OgreVector.h>

#include "gorilla/Shape.h"
#include "gorilla/Vertex.h"

namespace Gorilla
{
class AtlasFont;
class Layer;

// Text with line breaks and inline codes: %0 to %9 and %R pick a markup
// colour, %M switches fixed-width mode, %@N% changes to font N, %:name%
// places a sprite, %% is a percent sign. It is laid out at half its atlas
// size (0.42 when the interface language is Russian), starting in font 24.
class MarkupText : public Shape
{
public:
    static constexpr unsigned kDefaultFont = 24;

    struct Character
    {
        Ogre::Vector2 position[4];
        Ogre::Vector2 uv[4];
        Ogre::ColourValue colour;
    };

    MarkupText(float left, float top, const std::wstring& text, Layer* layer);

    void SetText(const std::wstring& text);
    // The scale of the layout for the current language.
    static float TextScale();

    // Lays the characters out when the text has changed, then rebuilds the
    // triangles when the layout has changed.
    void Update() override;
    bool NeedsUpdate() const override { return m_dirty || m_textDirty; }
    // Lays the characters out when the text has changed.
    void CalculateCharacters();
    // Rebuilds the triangles when the layout has changed.
    void Redraw() override;
    const std::vector<Character>& GetCharacters() const { return m_characters; }
    float GetTextWidth() const { return m_textWidth; }
    bool IsTextDirty() const { return m_textDirty; }
    bool IsInert() const { return !m_defaultFont; }

private:
    Layer* m_layer;
    AtlasFont* m_defaultFont = nullptr;
    float m_left = 0.0f;
    float m_top = 0.0f;
    float m_textWidth = 0.0f;
    std::wstring m_text;
    std::vector<Character> m_characters;
    bool m_textDirty = false;
};
}
