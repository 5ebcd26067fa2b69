// Captions and markup text of the overlay layer.
#include <gtest/gtest.h>

#include <vector>

#include "core/OptionSystem.h"
#include "gorilla/Atlas.h"
#include "gorilla/Caption.h"
#include "support/GorillaTestWorld.h"
#include "gorilla/Layer.h"
#include "gorilla/MarkupText.h"
#include "gorilla/ScreenRenderable.h"
#include "gorilla/Silverback.h"

using namespace Gorilla;

namespace
{
// Checks how captions and markup texts lay out glyphs, each test in a world of its own, by reading
// back vertices and character positions. MakeLayer opens a screen on the named atlas and gives it
// one layer; the texts are created on that layer. A caption is configured first and then redrawn,
// since its vertices are read after Redraw, while LaidOut runs both layout and redraw for markup.
// Each drawn glyph, sprite or box is a quad of six vertices, so 12 vertices mean two quads and
// vertex 6 begins the second one.
Layer* MakeLayer(GorillaTestWorld& world, const std::string& atlas = "test")
{
    return world.Silverback().CreateScreenRenderable(Ogre::Vector2(4, 3), atlas)->CreateLayer();
}

// The text sits at 0, 0, so the positions read back are plain offsets within the text. No font is
// passed: markup starts in font 24 and changes font only through a code such as %@14%.
MarkupText* LaidOut(Layer* layer, const std::wstring& text)
{
    MarkupText* markup = layer->CreateMarkupText(0.0f, 0.0f, text);
    markup->CalculateCharacters();
    markup->Redraw();
    return markup;
}
}

TEST(GorillaCaption, ALeftCaptionClipsGlyphsPastItsBoxButAdvancesOverThem)
{
    GorillaTestWorld world;
    Layer* layer = MakeLayer(world);
    // Glyph A is 8 wide and the font's letter spacing is 1: A at 0, 9, 18, 27.
    Caption* caption = layer->CreateCaption(14, 0.0f, 0.0f, L"AAAA");
    caption->SetSize(20.0f, 18.0f);
    caption->Redraw();
    // The glyphs would end at 8, 17, 26 and 35. The third starts at 18, inside the box, but ends
    // past 20, so it is left out whole: 2 * 6 = 12 vertices.
    EXPECT_EQ(caption->GetVertices().size(), 12u) << "two glyphs fit";
    // B would stand at 27, well past the box, so a different last letter changes nothing in the
    // count.
    caption->SetText(L"AAAB");
    caption->Redraw();
    EXPECT_EQ(caption->GetVertices().size(), 12u);

    float width = 0.0f;
    float height = 0.0f;
    caption->SetText(L"AA");
    // The size is measured from the text without a redraw: 8 + 1 + 8 = 17.
    caption->CalculateDrawSize(width, height);
    EXPECT_FLOAT_EQ(width, 17.0f) << "the spacing after the last glyph does not count";
    EXPECT_FLOAT_EQ(height, 18.0f);
}

TEST(GorillaCaption, ACentredCaptionWithoutWidthCentresOnItsLeftAndIsNotClipped)
{
    GorillaTestWorld world;
    Layer* layer = MakeLayer(world);
    Caption* caption = layer->CreateCaption(14, 100.0f, 50.0f, L"AA");
    caption->SetAlignment(Caption::Align_Centre, Caption::Align_Top);
    caption->Redraw();
    ASSERT_EQ(caption->GetVertices().size(), 12u);
    // With no width set, x = 100 is the centre line and not a left edge. The start 91.5 is snapped
    // down to a whole pixel.
    EXPECT_FLOAT_EQ(caption->GetVertices()[0].position.x, 91.0f) << "floor(100 - 17 / 2)";
    EXPECT_FLOAT_EQ(caption->GetVertices()[2].position.y, 52.0f) << "top plus the vertical offset";
}

TEST(GorillaCaption, KerningPairsMoveTheGlyphAfterThePair)
{
    GorillaTestWorld world;
    Layer* layer = MakeLayer(world);
    // B is kerned by -2 after A; every other pair takes the letter spacing 1.
    Caption* caption = layer->CreateCaption(14, 0.0f, 0.0f, L"ABA");
    caption->Redraw();
    ASSERT_EQ(caption->GetVertices().size(), 18u);
    // The pair A, B does not move B itself, which stands at 8 + 1 = 9. The -2 replaces the letter
    // spacing after B, so the next A stands at 9 + 9 - 2 = 16.
    EXPECT_FLOAT_EQ(caption->GetVertices()[6].position.x, 9.0f) << "A is 8 wide, then 1";
    EXPECT_FLOAT_EQ(caption->GetVertices()[12].position.x, 16.0f) << "B advances 9, less 2";
    float width = 0.0f;
    float height = 0.0f;
    caption->CalculateDrawSize(width, height);
    // The last A starts at 16 and is 8 wide; no spacing follows it.
    EXPECT_FLOAT_EQ(width, 24.0f);
}

TEST(GorillaCaption, RightMiddleAndBottomAlignmentsInTheBox)
{
    GorillaTestWorld world;
    Layer* layer = MakeLayer(world);
    // Four A's measure 35: right-aligned in a box 20 wide they start at -15,
    // and the two left of the box are not drawn.
    Caption* caption = layer->CreateCaption(14, 0.0f, 0.0f, L"AAAA");
    caption->SetSize(20.0f, 41.0f);
    caption->SetAlignment(Caption::Align_Right, Caption::Align_Bottom);
    caption->Redraw();
    ASSERT_EQ(caption->GetVertices().size(), 12u);
    // The four glyphs start at -15, -6, 3 and 12. The second spans -6 to 2 and is dropped although
    // part of it lies in the box. The last ends exactly at 20 and is kept.
    EXPECT_FLOAT_EQ(caption->GetVertices()[0].position.x, 3.0f);
    EXPECT_FLOAT_EQ(caption->GetVertices()[6].position.x, 12.0f);
    // Bottom: 41 - 18 = 23, and A sits 2 below the pen.
    EXPECT_FLOAT_EQ(caption->GetVertices()[2].position.y, 25.0f);

    // Only the vertical alignment changes, so the same two glyphs are drawn and vertex 2 is still
    // a top corner of the first: 11 + 2 = 13.
    caption->SetAlignment(Caption::Align_Right, Caption::Align_Middle);
    caption->Redraw();
    // Middle: 20.5 - 9 = 11.5, snapped down to 11.
    EXPECT_FLOAT_EQ(caption->GetVertices()[2].position.y, 13.0f);
}

TEST(GorillaCaption, TheBackgroundBoxNeedsSomeAlpha)
{
    GorillaTestWorld world;
    Layer* layer = MakeLayer(world);
    Caption* caption = layer->CreateCaption(14, 0.0f, 0.0f, L"A");
    caption->SetSize(50.0f, 20.0f);
    caption->Redraw();
    EXPECT_EQ(caption->GetVertices().size(), 6u);
    caption->SetBackgroundColour(Ogre::ColourValue(0, 0, 0, 0.5f));
    caption->Redraw();
    ASSERT_EQ(caption->GetVertices().size(), 12u);
    // Vertex 1 is a right corner. It is at 50 for the box but would be at 8 if the glyph came
    // first, which tells the two orders apart.
    EXPECT_FLOAT_EQ(caption->GetVertices()[1].position.x, 50.0f) << "the box comes first";

    // The test atlas has no font 7. Such a caption can still be created and redrawn, but it stays
    // inert and has no vertices.
    Caption* inert = layer->CreateCaption(7, 0.0f, 0.0f, L"A");
    inert->Redraw();
    EXPECT_TRUE(inert->IsInert());
    EXPECT_TRUE(inert->GetVertices().empty());
}

TEST(GorillaMarkup, ColourCodesAndLiteralPercentSigns)
{
    GorillaTestWorld world;
    Layer* layer = MakeLayer(world);
    Atlas* atlas = world.Atlas();
    MarkupText* text = LaidOut(layer, L"%1Hi %Rthere");
    const auto& characters = text->GetCharacters();
    // The codes %1 and %R leave no characters either, so index 2 is the t of "there", the first
    // one after the colour returns to 0.
    ASSERT_EQ(characters.size(), 7u) << "the space advances but is not drawn";
    EXPECT_EQ(characters[0].colour, atlas->GetMarkupColour(1));
    EXPECT_EQ(characters[1].colour, atlas->GetMarkupColour(1));
    EXPECT_EQ(characters[2].colour, atlas->GetMarkupColour(0));
    EXPECT_EQ(text->GetVertices().size(), 42u);

    // A doubled percent sign gives one literal sign: 5, 0 and %.
    EXPECT_EQ(LaidOut(layer, L"50%%")->GetCharacters().size(), 3u);
    EXPECT_EQ(LaidOut(layer, L"50%")->GetCharacters().size(), 2u) << "a lone percent sign draws nothing";
    EXPECT_EQ(LaidOut(layer, L"%Q5")->GetCharacters().size(), 1u) << "an unknown code drops both";
}

TEST(GorillaMarkup, ALineFeedStartsTheNextLineBelowTheTallestOfTheLine)
{
    GorillaTestWorld world;
    // The language scales markup text, so it is set before any layout whose exact sizes are
    // compared.
    OptionSystem::Get()->m_language = "english";
    Layer* layer = MakeLayer(world);
    const struct
    {
        const char* what;
        std::wstring text;
        // One top for each drawn character. A line feed has no entry, so A, BB and A give four.
        std::vector<float> tops;
    } cases[] = {
        {"font 24 lines are 15 high", L"A\nBB\nA", {0.0f, 15.0f, 15.0f, 30.0f}},
        {"a sprite 16 high raises its line", L"%:icon%\nA", {0.0f, 16.0f}},
        // Font 14's lines are 9 high and its A sits 1 below the pen: the first
        // line keeps font 24's height, the next takes font 14's.
        {"a smaller font", L"%@14%A\nA\nA", {1.0f, 16.0f, 25.0f}},
    };
    // In the last case the lines start at 0, 15 and 15 + 9 = 24; the A's offset of 1 makes the
    // tops 1, 16 and 25.
    for (const auto& c : cases)
    {
        const auto& characters = LaidOut(layer, c.text)->GetCharacters();
        ASSERT_EQ(characters.size(), c.tops.size()) << c.what;
        for (size_t i = 0; i < c.tops.size(); ++i)
            EXPECT_FLOAT_EQ(characters[i].position[TopLeft].y, c.tops[i]) << c.what << " " << i;
        // This holds because the last line of each case is a single character.
        EXPECT_FLOAT_EQ(characters.back().position[TopLeft].x, 0.0f) << c.what << ": back to the left";
    }
}

TEST(GorillaMarkup, FixedWidthModeAndCodesAfterASpace)
{
    GorillaTestWorld world;
    OptionSystem::Get()->m_language = "english";
    Layer* layer = MakeLayer(world);
    // Font 14 is 9 wide in fixed-width mode (4.5 at half size); out of it A
    // advances 4 and the letter spacing adds 0.5.
    MarkupText* text = LaidOut(layer, L"%@14%%MAAB%MAA");
    const auto& characters = text->GetCharacters();
    const float lefts[] = {0.0f, 4.5f, 9.0f, 13.5f, 18.0f};
    ASSERT_EQ(characters.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(characters[i].position[TopLeft].x, lefts[i]) << i;
    // Unlike a caption's draw size, this width counts the spacing after the last glyph: 18 + 4 +
    // 0.5.
    EXPECT_FLOAT_EQ(text->GetTextWidth(), 22.5f);

    // A space after the percent sign advances the pen and the code waits.
    const auto& spaced = LaidOut(layer, L"% 1A")->GetCharacters();
    ASSERT_EQ(spaced.size(), 1u);
    // The 6 is the advance of a space in font 24. The 1 after it is still read as a colour code
    // and is not drawn.
    EXPECT_FLOAT_EQ(spaced[0].position[TopLeft].x, 6.0f);
    EXPECT_EQ(spaced[0].colour, world.Atlas()->GetMarkupColour(1));
}

TEST(GorillaMarkup, SpritesAreHalfSizeAndMoveThePen)
{
    GorillaTestWorld world;
    Layer* layer = MakeLayer(world);
    MarkupText* text = LaidOut(layer, L"%:icon%A%:nothing%B");
    const auto& characters = text->GetCharacters();
    ASSERT_EQ(characters.size(), 3u) << "an unknown sprite is skipped";
    // The sprite starts at the origin, so its bottom right corner is also its drawn size, 16 by
    // 16.
    EXPECT_FLOAT_EQ(characters[0].position[BottomRight].x, 16.0f);
    EXPECT_FLOAT_EQ(characters[0].position[BottomRight].y, 16.0f);
    EXPECT_FLOAT_EQ(characters[1].position[TopLeft].x, 16.0f) << "the pen moved by 16";
    // The sprite, A and B add up to 35; the unknown sprite adds no width.
    EXPECT_FLOAT_EQ(text->GetTextWidth(), 16.0f + 10.0f + 9.0f);
}

TEST(GorillaMarkup, AMissingFontStopsTheLayoutAndItIsTriedAgain)
{
    GorillaTestWorld world;
    Layer* layer = MakeLayer(world);
    MarkupText* text = LaidOut(layer, L"A%@7%B");
    EXPECT_EQ(text->GetCharacters().size(), 1u);
    // The A before the failed font switch is kept and B is not laid out. The text stays dirty,
    // which leaves it due for another layout.
    EXPECT_TRUE(text->IsTextDirty());
    MarkupText* switched = LaidOut(layer, L"A%@14%A");
    ASSERT_EQ(switched->GetCharacters().size(), 2u);
    // The width is taken between two corners, so the pen position does not matter. Captions draw
    // the same glyph 8 wide.
    EXPECT_FLOAT_EQ(
        switched->GetCharacters()[1].position[TopRight].x - switched->GetCharacters()[1].position[TopLeft].x, 4.0f)
        << "font 14's A at half size";
    EXPECT_FALSE(switched->IsTextDirty());
}

TEST(GorillaMarkup, RussianTextIsDrawnSmaller)
{
    GorillaTestWorld world;
    Layer* layer = MakeLayer(world);
    const struct
    {
        const char* language;
        float width;
    } cases[] = {{"english", 10.0f}, {"russian", 8.4f}, {"RUSSIAN", 8.4f}};
    for (const auto& c : cases)
    {
        // Each case lays out a new text after the language is set. Russian takes 0.84 of the size,
        // 10 * 0.84 = 8.4, and the case of the language name does not matter.
        OptionSystem::Get()->m_language = c.language;
        const MarkupText::Character& a = LaidOut(layer, L"A")->GetCharacters()[0];
        EXPECT_NEAR(a.position[TopRight].x - a.position[TopLeft].x, c.width, 1e-4f) << c.language;
    }
}

TEST(GorillaMarkup, AnAtlasWithoutFont24NeverDraws)
{
    GorillaTestWorld world;
    // This atlas offers font 14 alone. Markup needs font 24 to start with, so the text is inert
    // even though the atlas itself can be used.
    world.WriteAtlas("plain", "[Texture]\nfile atlas.png\n[Font.14]\nrange 32 126\n");
    world.Silverback().LoadAtlas("plain", GorillaTestWorld::kGroup);
    MarkupText* text = LaidOut(MakeLayer(world, "plain"), L"AB");
    EXPECT_TRUE(text->IsInert());
    EXPECT_TRUE(text->GetVertices().empty());
}
