/*
 * Turns a ".gorilla" text file into fonts, sprites and materials that are ready to draw with. The
 * constructor runs three stages in a fixed order: Load parses the sections and keeps glyphs and
 * sprites in pixels, ToTextureCoordinates rescales them in place to fractions of the texture, and
 * MakeMaterials binds the texture to a 2D and a 3D material. The rescaling relies on the inverse
 * texture size that ReadTexture sets, and it must run just once, since a second pass would shrink
 * the coordinates again. Afterwards the getters hand out pointers and references into what the
 * atlas holds.
 */
#include "gorilla/Atlas.h"

#include <OgreConfigFile.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreRenderSystem.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreStringConverter.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>

#include "core/LogSystem.h"
#include "core/StringUtil.h"
#include "gorilla/Vertex.h"
#include "core/UIText.h"

namespace Gorilla
{
namespace
{
using Settings = std::multimap<std::string, std::string>;
// The limit is on the count, not on the codes: 0 to 65535 is exactly 65536 glyphs and passes, 0 to
// 65536 is refused.
constexpr uint32_t kMaxGlyphsPerFont = 0x10000;

// A value without its comment: everything from the first number sign on.
std::string Uncommented(const std::string& value)
{
    const size_t hash = value.find('#');
    return Trim(hash == std::string::npos ? value : value.substr(0, hash));
}

// The value split at spaces into at most `fields` parts.
std::vector<std::string> Fields(const std::string& value, unsigned fields)
{
    // The split count is one less than the parts wanted, and the last part keeps the rest of the
    // text. Callers therefore ask for one part more than they accept, so that a line with surplus
    // values shows up as a different size.
    return Ogre::StringUtil::split(Uncommented(value), " ", fields - 1);
}

// As in the two helpers below, text that does not parse gives 0, so a bad number does not stop the
// load.
float Real(const std::string& text)
{
    return Ogre::StringConverter::parseReal(text, 0.0f);
}

int Int(const std::string& text)
{
    return Ogre::StringConverter::parseInt(text, 0);
}

unsigned UInt(const std::string& text)
{
    return Ogre::StringConverter::parseUnsignedInt(text, 0);
}

// One end of a font's range: a number that does not parse reads 0, as
// everywhere in the file; false for one that is no character code (below 0,
// past the largest, not finite).
bool RangeCode(const std::string& text, uint32_t& code)
{
    // Read as a double so that a negative or oversized number is still visible before the cast. A
    // fraction is cut off: 65.9 gives 65.
    double value = 0.0;
    if (!Ogre::StringConverter::parse(text, value))
        value = 0.0;
    // Written as a negated "in range" test because every comparison with NaN is false, which makes
    // NaN fail here too.
    if (!(value >= 0.0 && value <= double(UINT32_MAX)))
        return false;
    code = static_cast<uint32_t>(value);
    return true;
}

// The number after a prefix of a lower-cased key ("kerning_65" gives 65).
bool KeyCode(const std::string& key, const std::string& prefix, uint32_t& code)
{
    // Only the key is lower-cased, so the prefix has to be passed in lower case. A missing or
    // unreadable number gives code 0 and still counts as a match.
    const std::string lower = ToLower(key);
    if (!StartsWith(lower, prefix))
        return false;
    code = UInt(lower.substr(prefix.size()));
    return true;
}

// The base material of one kind, made when no resource defines it.
Ogre::MaterialPtr BaseMaterial(const std::string& name, bool depthCheck, Ogre::TextureFilterOptions filter)
{
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    Ogre::MaterialPtr material = materials.getByName(name);
    // A material that already exists is used with its own settings; depthCheck and filter apply
    // only to one made below. Its programs are loaded now rather than at the first draw.
    if (material)
    {
        Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
        if (pass->hasVertexProgram())
            pass->getVertexProgram()->load();
        if (pass->hasFragmentProgram())
            pass->getFragmentProgram()->load();
        return material;
    }
    material = materials.create(name, Ogre::RGN_DEFAULT);
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    // No culling, so a quad shows whichever way its corners wind. Depth is not written, so the
    // transparent parts of a quad do not hide what is drawn later.
    pass->setCullingMode(Ogre::CULL_NONE);
    pass->setDepthCheckEnabled(depthCheck);
    pass->setDepthWriteEnabled(false);
    pass->setLightingEnabled(false);
    pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    // Created without a texture: this is the slot that AtlasMaterial fills in its clone.
    Ogre::TextureUnitState* unit = pass->createTextureUnitState();
    unit->setTextureAddressingMode(Ogre::TextureUnitState::TAM_CLAMP);
    unit->setTextureFiltering(filter);
    return material;
}

Ogre::MaterialPtr AtlasMaterial(const std::string& name, const Ogre::MaterialPtr& base, const Ogre::TexturePtr& texture)
{
    // The name is built from the texture's name, so atlases on the same texture share one
    // material, and a change to it shows in all of them.
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(name);
    if (material)
        return material;
    material = base->clone(name);
    if (texture)
        material->getTechnique(0)->getPass(0)->getTextureUnitState(0)->setTexture(texture);
    return material;
}

}

Atlas::Atlas(const std::string& name, const std::string& group)
{
    // Starting palette in red, green, blue bytes, one row for each markup index; SetMarkupColour
    // can replace an entry later.
    static const unsigned char kDefaults[kMarkupColourCount][3] = {
        {255, 255, 255}, {0, 0, 0},      {204, 204, 204}, {254, 220, 129}, {254, 138, 129},
        {123, 236, 110}, {44, 192, 171}, {199, 93, 142},  {254, 254, 254}, {13, 13, 13}};
    for (int i = 0; i < kMarkupColourCount; ++i)
        m_markupColours[i] = ColourFromBytes(kDefaults[i][0], kDefaults[i][1], kDefaults[i][2], 255);
    Load(name, group);
    ToTextureCoordinates();
    MakeMaterials();
}

// The maps free the fonts and sprites. The texture and materials are shared with the engine's
// managers and are not removed from them here.
Atlas::~Atlas() = default;

void Atlas::Load(const std::string& name, const std::string& group)
{
    m_fileName = name + ".gorilla";
    Ogre::DataStreamPtr stream = Ogre::ResourceGroupManager::getSingleton().openResource(m_fileName, group);
    Ogre::ConfigFile file;
    file.load(stream, " ", true);
    // Sections may come in any order: fonts and sprites keep raw pixels, so they do not need the
    // texture's size yet.
    for (const auto& section : file.getSettingsBySection())
    {
        // Case does not matter in section names. "Font.9" gives font index 9, an unreadable number
        // gives index 0, and sections with other names are skipped.
        const std::string sectionName = ToLower(section.first);
        if (sectionName == "texture")
            ReadTexture(section.second);
        else if (StartsWith(sectionName, "font."))
            ReadFont(UInt(sectionName.substr(5)), section.second);
        else if (sectionName == "sprites")
            ReadSprites(section.second);
    }
}

void Atlas::ReadTexture(const Settings& settings)
{
    // The file keeps its keys sorted, so "file" comes before "whitepixel".
    for (const auto& [key, value] : settings)
    {
        const std::string lower = ToLower(key);
        if (lower == "file")
        {
            const std::string text = Uncommented(value);
            // The value may name a resource group before a tilde: "ui~atlas.png" is atlas.png in
            // group ui, while "atlas.png" alone is looked for in the default group.
            const size_t tilde = text.find('~');
            const std::string group = tilde == std::string::npos ? Ogre::RGN_DEFAULT : Trim(text.substr(0, tilde));
            const std::string file = Trim(tilde == std::string::npos ? text : text.substr(tilde + 1));
            Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
            m_texture = textures.getByName(file, group);
            if (!m_texture)
                m_texture = textures.load(file, group, Ogre::TEX_TYPE_2D, Ogre::MIP_DEFAULT, 1.0f, false,
                                          Ogre::PF_UNKNOWN, false);
            // A texture of size 0 gives an inverse of 0 instead of a division by zero; all
            // coordinates then collapse to 0.
            m_inverseWidth = m_texture->getWidth() ? 1.0f / m_texture->getWidth() : 0.0f;
            m_inverseHeight = m_texture->getHeight() ? 1.0f / m_texture->getHeight() : 0.0f;
        }
        else if (lower == "whitepixel")
        {
            // Scaled at once, unlike glyphs and sprites, so the inverse size must already be set.
            // On a texture 512 wide, x = 256 becomes 0.5.
            const std::vector<std::string> xy = Fields(value, 2);
            if (xy.size() == 2)
                m_whitePixel = Ogre::Vector2(Real(xy[0]) * m_inverseWidth, Real(xy[1]) * m_inverseHeight);
        }
    }
}

// Works in passes because later keys depend on earlier results: the range and offset must be known
// before glyphs are filled, and glyphs must exist before kerning and vertical offsets can be
// attached. Without a usable "range" line the range stays 0 to 0, a single glyph.
void Atlas::ReadFont(unsigned index, const Settings& settings)
{
    auto font = std::make_unique<AtlasFont>();
    Ogre::Vector2 offset = Ogre::Vector2::ZERO;
    bool emptyRange = false;
    for (const auto& [key, value] : settings)
    {
        const std::string lower = ToLower(key);
        if (lower == "offset")
        {
            const std::vector<std::string> xy = Fields(value, 2);
            if (xy.size() == 2)
                offset = Ogre::Vector2(Real(xy[0]), Real(xy[1]));
        }
        else if (lower == "lineheight")
            font->lineHeight = Real(Uncommented(value));
        else if (lower == "spacelength")
            font->spaceLength = Real(Uncommented(value));
        else if (lower == "baseline")
            font->baseline = Real(Uncommented(value));
        else if (lower == "monowidth")
            font->monoWidth = Real(Uncommented(value));
        else if (lower == "letterspacing")
            font->letterSpacing = Real(Uncommented(value));
        else if (lower == "range")
        {
            const std::vector<std::string> range = Fields(value, 2);
            // RangeCode may store the first end and then fail on the second, leaving the range
            // half set; the flag makes the code below overwrite both ends.
            if (range.size() == 2 && !(RangeCode(range[0], font->rangeBegin) && RangeCode(range[1], font->rangeEnd)))
            {
                GAME_ASSERT_FAIL();
                LogErr("Atlas " + m_fileName + ": font " + std::to_string(index) + " has the range \"" +
                           Uncommented(value) + "\", whose ends are not character codes; the font has no glyphs",
                       2);
                emptyRange = true;
            }
        }
    }
    if (emptyRange)
    {
        // A begin past the end is how an empty range is expressed; MakeGlyphs then makes nothing.
        font->rangeBegin = 1;
        font->rangeEnd = 0;
    }
    // Every code of the range gets a glyph, with or without its line. A range
    // wider than the 16-bit characters the atlases are made for is refused
    // rather than allocated.
    if (font->rangeEnd >= font->rangeBegin && font->rangeEnd - font->rangeBegin >= kMaxGlyphsPerFont)
    {
        GAME_ASSERT_FAIL();
        LogErr("Atlas " + m_fileName + ": font " + std::to_string(index) + " has a range of more than 65536 characters",
               2);
        // Also leaves an empty range: 10 to 70000 becomes begin 11, end 10. The addition cannot
        // overflow, since begin lies at least 65536 below the old end.
        font->rangeEnd = font->rangeBegin;
        font->rangeBegin = font->rangeEnd + 1;
    }
    font->MakeGlyphs();
    // The counter has 64 bits so that it can pass an end equal to the largest 32-bit code. The
    // glyph count keeps the loop from running on an empty font.
    for (uint64_t code = font->rangeBegin; code <= font->rangeEnd && font->GetGlyphCount() > 0; ++code)
    {
        // The code is written in plain decimal, as in "glyph_65". A code without such a line keeps
        // its empty glyph.
        auto found = settings.find("glyph_" + std::to_string(code));
        if (found == settings.end())
            continue;
        // Left, top, width, height and an optional advance. With offset (2, 3), "10 20 8 12 9"
        // gives left 12, top 23, right 20, bottom 35 and advance 9; without the 9, the advance is
        // the width, 8.
        const std::vector<std::string> fields = Fields(found->second, 6);
        if (fields.size() < 4)
            continue;
        Glyph* glyph = font->GetGlyph(static_cast<uint32_t>(code));
        glyph->left = Real(fields[0]) + offset.x;
        glyph->top = Real(fields[1]) + offset.y;
        glyph->width = Real(fields[2]);
        glyph->height = Real(fields[3]);
        glyph->right = glyph->left + glyph->width;
        glyph->bottom = glyph->top + glyph->height;
        glyph->advance = fields.size() == 5 ? static_cast<float>(Int(fields[4])) : glyph->width;
    }
    for (const auto& [key, value] : settings)
    {
        // The key holds the character that carries the kerning, the value the character before it
        // and the amount: "kerning_65" with "84 -2" stores -2 on glyph 65 for a preceding 84.
        // Codes outside the range are ignored.
        uint32_t right = 0;
        if (!KeyCode(key, "kerning_", right))
            continue;
        const std::vector<std::string> fields = Fields(value, 3);
        Glyph* glyph = font->GetGlyph(right);
        if (fields.size() == 2 && glyph)
            glyph->AddKerning(UInt(fields[0]), static_cast<float>(Int(fields[1])));
    }
    for (const auto& [key, value] : settings)
    {
        uint32_t code = 0;
        if (!KeyCode(key, "verticaloffset_", code))
            continue;
        // Stays in pixels: the texture scaling leaves it alone, and Caption adds it to the glyph's
        // top.
        if (Glyph* glyph = font->GetGlyph(code))
            glyph->verticalOffset = static_cast<float>(Int(Uncommented(value)));
    }
    // Stored only once complete. A second section with the same index replaces and frees the
    // earlier font.
    m_fonts[index] = std::move(font);
}

void Atlas::ReadSprites(const Settings& settings)
{
    for (const auto& [key, value] : settings)
    {
        const std::vector<std::string> fields = Fields(value, 5);
        // Exactly left, top, width and height; a line with fewer or more values is skipped. Right
        // and bottom are worked out in ToTextureCoordinates.
        if (fields.size() != 4)
            continue;
        auto sprite = std::make_unique<Sprite>();
        sprite->left = static_cast<float>(UInt(fields[0]));
        sprite->top = static_cast<float>(UInt(fields[1]));
        sprite->width = static_cast<float>(UInt(fields[2]));
        sprite->height = static_cast<float>(UInt(fields[3]));
        // A later line of the same name replaces an earlier one.
        m_sprites[StringToWString(key)] = std::move(sprite);
    }
}

void Atlas::ToTextureCoordinates()
{
    // The offsets stay 0 when there is no engine root or render system.
    float texelX = 0.0f;
    float texelY = 0.0f;
    if (Ogre::Root* root = Ogre::Root::getSingletonPtr())
        if (Ogre::RenderSystem* renderSystem = root->getRenderSystem())
        {
            texelX = renderSystem->getHorizontalTexelOffset();
            texelY = renderSystem->getVerticalTexelOffset();
        }
    for (auto& entry : m_fonts)
    {
        AtlasFont& font = *entry.second;
        for (uint64_t code = font.rangeBegin; code <= font.rangeEnd && font.GetGlyphCount() > 0; ++code)
        {
            Glyph* glyph = font.GetGlyph(static_cast<uint32_t>(code));
            // The area grows by the texel offset on each side before scaling. On a texture 100
            // wide with offset 0.5, a glyph from 10 to 30 gets left 0.095 and right 0.305.
            glyph->left = (glyph->left - texelX) * m_inverseWidth;
            glyph->top = (glyph->top - texelY) * m_inverseHeight;
            glyph->right = (glyph->right + texelX) * m_inverseWidth;
            glyph->bottom = (glyph->bottom + texelY) * m_inverseHeight;
            SetCorners(glyph->texCoords, glyph->left, glyph->top, glyph->right, glyph->bottom);
            // The size is kept in pixels, because Caption builds its quads from it while the edges
            // are now texture fractions.
            glyph->glyphWidth = glyph->width;
            glyph->glyphHeight = glyph->height;
        }
    }
    for (auto& entry : m_sprites)
    {
        Sprite& sprite = *entry.second;
        // Right and bottom come first because they need left and top still in pixels. With left 64
        // and width 64 on a texture 256 wide, right is 0.5 and left then becomes 0.25.
        sprite.right = (sprite.left + sprite.width) * m_inverseWidth;
        sprite.bottom = (sprite.top + sprite.height) * m_inverseHeight;
        sprite.left *= m_inverseWidth;
        sprite.top *= m_inverseHeight;
        SetCorners(sprite.texCoords, sprite.left, sprite.top, sprite.right, sprite.bottom);
    }
}

void Atlas::MakeMaterials()
{
    // The 2D base ignores depth and is unfiltered; the 3D base is depth-tested and filtered, as it
    // can be seen at an angle and a distance.
    const Ogre::MaterialPtr base2D = BaseMaterial("Gorilla2D", false, Ogre::TFO_NONE);
    const Ogre::MaterialPtr base3D = BaseMaterial("Gorilla3D", true, Ogre::TFO_ANISOTROPIC);
    const std::string textureName = m_texture ? m_texture->getName() : std::string();
    m_material2D = AtlasMaterial("Gorilla2D." + textureName, base2D, m_texture);
    m_material3D = AtlasMaterial("Gorilla3D." + textureName, base3D, m_texture);
    m_pass2D = m_material2D->getTechnique(0)->getPass(0);
    m_pass3D = m_material3D->getTechnique(0)->getPass(0);
}

AtlasFont* Atlas::GetFont(unsigned index) const
{
    auto found = m_fonts.find(index);
    return found == m_fonts.end() ? nullptr : found->second.get();
}

// Names match exactly, case included, since ReadSprites keeps the key as written. The atlas owns
// the sprite; null means there is none of that name.
const Sprite* Atlas::GetSprite(const std::wstring& name) const
{
    auto found = m_sprites.find(name);
    return found == m_sprites.end() ? nullptr : found->second.get();
}

Ogre::Vector2 Atlas::GetTextureSize() const
{
    if (!m_texture)
        return Ogre::Vector2::ZERO;
    return Ogre::Vector2(static_cast<float>(m_texture->getWidth()), static_cast<float>(m_texture->getHeight()));
}

const Ogre::ColourValue& Atlas::GetMarkupColour(int index) const
{
    // Any index outside the palette gives white, so a caller need not check it first.
    if (index < 0 || index >= kMarkupColourCount)
        return Ogre::ColourValue::White;
    return m_markupColours[index];
}

void Atlas::SetMarkupColour(int index, const Ogre::ColourValue& colour)
{
    if (index >= 0 && index < kMarkupColourCount)
        m_markupColours[index] = colour;
}

std::string Atlas::Get3DMaterialName() const
{
    return m_material3D ? m_material3D->getName() : std::string();
}
}
