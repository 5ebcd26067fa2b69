// Reading ".gorilla" atlas files: fonts, glyphs, kerning, sprites and the
// white pixel, and the quiet handling of malformed lines.
#include <gtest/gtest.h>

#include "gorilla/Atlas.h"
#include "support/GorillaTestWorld.h"
#include "gorilla/Silverback.h"
#include "gorilla/Vertex.h"

using Gorilla::Atlas;
using Gorilla::AtlasFont;
using Gorilla::Glyph;

namespace
{
// Dividing atlas pixels by these gives texture coordinates, so the expectations below can be
// written in the pixel numbers of the atlas file.
constexpr float kW = GorillaTestWorld::kTextureWidth;
constexpr float kH = GorillaTestWorld::kTextureHeight;
}

// The font's range runs from code 32 to 126, both ends included: 126 - 32 + 1 = 95 glyphs. Codes
// 31 and 127 lie just outside and give null, so a caller must check the pointer before using it.
TEST(GorillaAtlas, AFontHasAGlyphForEveryCodeOfItsRange)
{
    GorillaTestWorld world;
    const AtlasFont* font = world.Atlas()->GetFont(14);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetGlyphCount(), 95u);
    EXPECT_EQ(font->GetGlyph(31), nullptr);
    EXPECT_EQ(font->GetGlyph(127), nullptr);
    // A code inside the range that no glyph line describes still has a glyph, with zero size and
    // advance. Only codes outside the range give null.
    const Glyph* unlisted = font->GetGlyph('Z');
    ASSERT_NE(unlisted, nullptr);
    EXPECT_EQ(unlisted->glyphWidth, 0.0f);
    EXPECT_EQ(unlisted->advance, 0.0f);
    EXPECT_FLOAT_EQ(font->lineHeight, 18.0f);
    EXPECT_FLOAT_EQ(font->letterSpacing, 1.0f);
    EXPECT_EQ(world.Atlas()->GetFont(7), nullptr);
}

TEST(GorillaAtlas, GlyphLinesGiveSizeAdvanceAndTextureCorners)
{
    GorillaTestWorld world;
    const AtlasFont* font = world.Atlas()->GetFont(14);
    const Glyph* a = font->GetGlyph('A');
    EXPECT_FLOAT_EQ(a->glyphWidth, 8.0f);
    EXPECT_FLOAT_EQ(a->glyphHeight, 12.0f);
    EXPECT_FLOAT_EQ(a->advance, 8.0f) << "four fields: the advance is the width";
    // The file's x is 10 and the section's offset 2, which makes 12. The bottom right corner adds
    // the glyph's size to that: 12 + 8 = 20 across and 23 + 12 = 35 down.
    EXPECT_FLOAT_EQ(a->left, 12.0f / kW) << "x plus the section's offset";
    EXPECT_FLOAT_EQ(a->top, 23.0f / kH);
    EXPECT_EQ(a->texCoords[Gorilla::BottomRight], Ogre::Vector2(20.0f / kW, 35.0f / kH));
    EXPECT_FLOAT_EQ(a->verticalOffset, 2.0f);
    EXPECT_FLOAT_EQ(font->GetGlyph('B')->advance, 9.0f) << "a fifth field is the advance";
    EXPECT_FLOAT_EQ(font->GetGlyph('C')->glyphWidth, 0.0f) << "three fields leave zeros";
    // With the unreadable x taken as 0, only the offset of 2 is left. The rest of the line is
    // still used.
    EXPECT_FLOAT_EQ(font->GetGlyph('D')->left, 2.0f / kW) << "a number that does not parse reads 0";
}

TEST(GorillaAtlas, KerningPairsNeedTwoFieldsAndACodeInRange)
{
    GorillaTestWorld world;
    const AtlasFont* font = world.Atlas()->GetFont(14);
    // The pair is kept on one glyph and looked up by the other's code. A pair that was not stored
    // answers 0, which a caller can add without a check.
    EXPECT_FLOAT_EQ(font->GetGlyph('B')->GetKerning('A'), -2.0f);
    EXPECT_FLOAT_EQ(font->GetGlyph('B')->GetKerning('C'), 0.0f);
    EXPECT_FLOAT_EQ(font->GetGlyph('C')->GetKerning('A'), 0.0f);
}

TEST(GorillaAtlas, TheWhitePixelIgnoresItsComment)
{
    GorillaTestWorld world;
    EXPECT_EQ(world.Atlas()->GetWhitePixel(), Ogre::Vector2(4.0f / kW, 4.0f / kH));
    EXPECT_EQ(world.Atlas()->GetTextureSize(), Ogre::Vector2(kW, kH));
}

TEST(GorillaAtlas, SpritesNeedFourNumbersAndALaterLineReplaces)
{
    GorillaTestWorld world;
    const Gorilla::Sprite* icon = world.Atlas()->GetSprite(L"icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_FLOAT_EQ(icon->width, 32.0f);
    EXPECT_FLOAT_EQ(icon->left, 100.0f / kW);
    EXPECT_FLOAT_EQ(icon->right, 132.0f / kW);
    // A sprite line with the wrong count of numbers makes no sprite at all, rather than one with
    // zeros as a short glyph line does.
    EXPECT_EQ(world.Atlas()->GetSprite(L"broken"), nullptr);
    EXPECT_EQ(world.Atlas()->GetSprite(L"toolong"), nullptr);
    const Gorilla::Sprite* logo = world.Atlas()->GetSprite(L"logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_FLOAT_EQ(logo->width, 16.0f);
    EXPECT_FLOAT_EQ(logo->top, 64.0f / kH);
}

TEST(GorillaAtlas, MarkupColoursHaveTenSlots)
{
    GorillaTestWorld world;
    Atlas* atlas = world.Atlas();
    EXPECT_FLOAT_EQ(atlas->GetMarkupColour(2).r, 0.8f);
    EXPECT_NEAR(atlas->GetMarkupColour(8).g, 0.996f, 1e-3f);
    // The slots are 0 to 9. Reading slot 10 gives white and writing to it changes nothing that can
    // be read back, while 9 is the last slot that keeps its colour.
    EXPECT_EQ(atlas->GetMarkupColour(10), Ogre::ColourValue::White);
    atlas->SetMarkupColour(10, Ogre::ColourValue::Red);
    EXPECT_EQ(atlas->GetMarkupColour(10), Ogre::ColourValue::White);
    atlas->SetMarkupColour(9, Ogre::ColourValue::Red);
    EXPECT_EQ(atlas->GetMarkupColour(9), Ogre::ColourValue::Red);
}

TEST(GorillaAtlas, ATextureOfAnotherGroupIsNamedWithATilde)
{
    GorillaTestWorld world;
    // The part before the tilde is the resource group and the part after it the texture's name,
    // both without the spaces around them.
    world.WriteAtlas("grouped", "[Texture]\nfile Second ~ other.png\nwhitepixel 2 2\n");
    world.Silverback().LoadAtlas("grouped", GorillaTestWorld::kGroup);
    Atlas* atlas = world.Silverback().GetAtlas("grouped");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->GetTexture()->getGroup(), "Second");
    // The divisor is the size of this atlas's own texture, 64 by 64, not kW and kH.
    EXPECT_EQ(atlas->GetWhitePixel(), Ogre::Vector2(2.0f / 64.0f, 2.0f / 64.0f));
    EXPECT_EQ(atlas->Get3DMaterialName(), "Gorilla3D.other.png");
}

TEST(GorillaAtlas, LoadingANameTwiceKeepsTheFirst)
{
    GorillaTestWorld world;
    Atlas* first = world.Atlas();
    // The count is taken first because only the difference matters: the second load must report
    // exactly one assert. The same pointer afterwards shows that the first atlas was not replaced
    // under those who hold it.
    const int before = world.Asserts();
    world.Silverback().LoadAtlas("test", GorillaTestWorld::kGroup);
    EXPECT_EQ(world.Asserts(), before + 1);
    EXPECT_EQ(world.Atlas(), first);
}

TEST(GorillaAtlas, AFontRangeTooWideForItsCharactersIsRefused)
{
    GorillaTestWorld world;
    // Both ends are readable numbers, but the range would ask for 4,000,000,001 glyphs. The font
    // itself is still made, only empty, so GetFont(1) can be followed.
    world.WriteAtlas("huge", "[Texture]\nfile atlas.png\n[Font.1]\nrange 0 4000000000\n");
    const int before = world.Asserts();
    world.Silverback().LoadAtlas("huge", GorillaTestWorld::kGroup);
    EXPECT_EQ(world.Asserts(), before + 1);
    EXPECT_EQ(world.Silverback().GetAtlas("huge")->GetFont(1)->GetGlyphCount(), 0u);
}

// Ends that are no character codes (too large for any, below 0, not finite)
// leave the font without glyphs, and the log names the file and the font.
TEST(GorillaAtlas, AFontRangeOfNoCharacterCodesIsRefusedNamingTheFile)
{
    // Each entry gets past a different simple check. "1e30 1e30" spans a single code, so a test of
    // the width alone would accept it; 4294967296 is 2 to the power of 32, one more than 32 bits
    // hold; and every ordered comparison with nan is false.
    const char* const ranges[] = {"0 1e30", "1e30 1e30", "32 4294967296", "-1 126", "nan 126", "32 inf"};
    GorillaTestWorld world;
    int atlas = 0;
    for (const char* range : ranges)
    {
        SCOPED_TRACE(range);
        // Each range needs a name of its own, since loading a name a second time keeps the first
        // atlas.
        const std::string name = "coded" + std::to_string(atlas++);
        // The lines after the range describe code 65, which the empty font has no glyph for. They
        // must be passed over without a second assert, which the count below checks.
        world.WriteAtlas(name, "[Texture]\nfile atlas.png\n[Font.3]\nrange " + std::string(range) +
                                   "\nglyph_65 10 20 8 12\nkerning_65 66 -2\nverticaloffset_65 2\n");
        const int before = world.Asserts();
        world.Silverback().LoadAtlas(name, GorillaTestWorld::kGroup);
        EXPECT_EQ(world.Asserts(), before + 1);
        const Gorilla::Atlas* loaded = world.Silverback().GetAtlas(name);
        ASSERT_NE(loaded, nullptr);
        ASSERT_NE(loaded->GetFont(3), nullptr);
        EXPECT_EQ(loaded->GetFont(3)->GetGlyphCount(), 0u);
        EXPECT_EQ(loaded->GetFont(3)->GetGlyph(65), nullptr);
        EXPECT_NE(world.LogText().find("Atlas " + name + ".gorilla: font 3 has the range \"" + range + "\""),
                  std::string::npos)
            << world.LogText();
    }
}

TEST(GorillaAtlas, AMissingFileRaisesTheEngineError)
{
    GorillaTestWorld world;
    EXPECT_THROW(world.Silverback().LoadAtlas("nothing", GorillaTestWorld::kGroup), Ogre::Exception);
    // The failed load must leave no half-made atlas registered under the name.
    EXPECT_EQ(world.Silverback().GetAtlas("nothing"), nullptr);
}
