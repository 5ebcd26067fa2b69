// The UI's text, format and widget helpers.
#include <gtest/gtest.h>

#include <regex>

#include <CEGUI/CEGUI.h>

#include "support/UITestWorld.h"
#include "ui/ListboxNumberItem.h"
#include "ui/UISystem.h"
#include "core/UIText.h"

namespace
{
// Turns the toolkit's string into UTF-8 bytes, so results can be compared with plain literals and
// printed when a check fails.
std::string Narrow(const CEGUI::String& text)
{
    return ToUTF8(text);
}
}

TEST(UIText, LineBreaksCountVisibleCharactersOnly)
{
    // A break takes the place of a blank and does not split a word. With a count of 5, the six
    // letters of abcdef are over the limit and the blank after them becomes the newline; counting
    // then starts again, and the three letters of ghi are too few, so the next blank stays. A
    // newline already in the text also starts a new count.
    const struct
    {
        const char* text;
        // The number of characters a line may hold before the next blank is turned into a break.
        // With 0, each blank that follows a character breaks.
        int count;
        const char* expected;
    } cases[] = {
        {"[colour='FF00FF00']abcd efgh", 3, "[colour='FF00FF00']abcd\nefgh"},  // the tag does not count
        {"ab cd", 0, "ab\ncd"},
        {"a b\nc d", 0, "a\nb\nc\nd"},
        {"abcdef ghi jk", 5, "abcdef\nghi jk"},
        {"one two", 10, "one two"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Narrow(InsertLineBreaks(ToCEGUIString(c.text), c.count)), c.expected) << c.text;
}

TEST(UIText, TheByteFormCountsEveryByteAndHoldsOneLess)
{
    // A line has to be longer than the count: in the second case abc is exactly 3 bytes and its
    // blank stays, while abc de is 6 and the next blank breaks. In the third case the brackets
    // count too, so [ab] is 4 bytes and breaks at once.
    const struct
    {
        const char* text;
        int count;
        const char* expected;
    } cases[] = {
        {"abcd efgh ijkl", 3, "abcd\nefgh\nijkl"},
        {"abc de fg", 3, "abc de\nfg"},
        {"[ab] cd", 3, "[ab]\ncd"},  // no markup in bytes
        {"a\nb c", 0, "a\nb\nc"},
    };
    // The explicit std::string picks the byte overload.
    for (const auto& c : cases)
        EXPECT_EQ(InsertLineBreaks(std::string(c.text), c.count), c.expected) << c.text;
}

TEST(UIText, EscapedNewlines)
{
    // The two forms differ on a capital N, which the byte form leaves alone. In the fourth case
    // the text is two backslashes and an n: the second backslash joins the n to make the newline
    // and the first one remains. A backslash at the very end has nothing to join and is kept.
    const struct
    {
        const char* text;
        const char* wide;    // the CEGUI form
        const char* narrow;  // the byte form
    } cases[] = {
        {"a\\nb", "a\nb", "a\nb"}, {"a\\Nb", "a\nb", "a\\Nb"},  {"a\\tb", "a\\tb", "a\\tb"},
        {"\\\\n", "\\\n", "\\\n"}, {"end\\", "end\\", "end\\"},
    };
    for (const auto& c : cases)
    {
        CEGUI::String wide = ToCEGUIString(c.text);
        // The string is changed in place, so each overload gets a copy of its own and the table
        // stays as it is.
        UnescapeNewlines(wide);
        EXPECT_EQ(Narrow(wide), c.wide) << c.text;
        std::string narrow = c.text;
        UnescapeNewlines(narrow);
        EXPECT_EQ(narrow, c.narrow) << c.text;
    }
}

TEST(UIText, MarkupIsKeptOutOfUpperCaseAndStripped)
{
    // The tags hold mixed-case names that a plain upper-casing would spoil. The é shows that
    // letters outside ASCII are left in lower case.
    const CEGUI::String text = ToCEGUIString("[font='FontSmall']ready [image='TaharezLook/XMark']go é");
    EXPECT_EQ(Narrow(ToUpperOutsideMarkup(text)), "[font='FontSmall']READY [image='TaharezLook/XMark']GO é");
    EXPECT_EQ(Narrow(StripMarkup(text)), "ready go é");
}

TEST(UIText, UTF8WideAndCEGUIStringsRoundTrip)
{
    // Many three-byte characters: more UTF-8 bytes than twice the length.
    const std::string utf8 = "ノヴァ・タルミレク 星 €€€";
    // The text is 15 characters but 41 bytes: 13 characters of three bytes each and two blanks. A
    // buffer sized at twice the character count, 30 bytes, would cut it short.
    const std::wstring wide = StringToWString(utf8);
    EXPECT_EQ(wide.size(), 15u);
    EXPECT_EQ(WStringToString(wide), utf8);
    EXPECT_EQ(Narrow(WCharToURF8(wide)), utf8);
    EXPECT_EQ(UTF8ToWChar(WCharToURF8(wide)), wide);
    // Text that UTF-8 cannot carry.
    EXPECT_EQ(Narrow(WCharToURF8(std::wstring(1, wchar_t(0xD800)))), "n/a");
    // The byte 0xFF cannot occur in UTF-8, so it is replaced by U+FFFD and the rest of the text
    // survives.
    EXPECT_EQ(StringToWString("a\xff"), std::wstring(L"a\xFFFD"));
    // This conversion gives one byte per character: é becomes the single byte E9, not its two
    // UTF-8 bytes.
    EXPECT_EQ(CEGUIStringToString(ToCEGUIString("é")), std::string(1, '\xe9'));
}

TEST(UIText, TimesAndDistances)
{
    UITestWorld world;
    // 3725.9 s is 1 * 3600 + 2 * 60 + 5.9. The fraction is cut off, not rounded, and the hour has
    // no leading zero.
    EXPECT_EQ(FormatTime(3725.9f), "1:02:05");
    EXPECT_EQ(FormatTime(59.0f), "0:00:59");
    const struct
    {
        float metres;
        // When set, far distances are shown ten times larger: 60000 m reads as 600km, while 49999
        // m is still a plain 49km.
        bool scale;
        const char* expected;
    } cases[] = {{999.9f, false, "999m"},   {1500.0f, false, "1500m"}, {5000.0f, false, "5000m"},
                 {5001.0f, false, "5km"},   {9999.0f, false, "9km"},   {10000.0f, false, "10km"},
                 {60000.0f, true, "600km"}, {49999.0f, true, "49km"},  {0.0f, false, "0m"}};
    // Metres are used up to and including 5000, kilometres above that. Both are cut and not
    // rounded, so 999.9 gives 999m and 9999 gives 9km.
    for (const auto& c : cases)
        EXPECT_EQ(Narrow(UISystem::FormatDistance(c.metres, c.scale)), c.expected) << c.metres;
    // The count is taken first because the check is on the difference: a negative distance is
    // shown as 0m and reported by exactly one assertion.
    const int before = world.Asserts();
    EXPECT_EQ(Narrow(UISystem::FormatDistance(-1.0f, false)), "0m");
    EXPECT_EQ(world.Asserts(), before + 1);
}

TEST(UIText, RelationColours)
{
    UITestWorld world;
    // The hexadecimal text is the channel times 255, cut to a whole number: 0.85 * 255 = 216.75
    // becomes 216, which is d8. Red is 0.2 for relations 1 to 3, so it is the text that tells blue
    // from green.
    const struct
    {
        int relation;
        const char* colour;
        float red;
    } cases[] = {{0, "ff999999", 0.6f},
                 {1, "ff33cc33", 0.2f},
                 {2, "ff33cc33", 0.2f},
                 {3, "ff3333cc", 0.2f},
                 {4, "ffd81919", 0.85f}};
    for (const auto& c : cases)
    {
        const std::string colour(c.colour);
        // The text form names all four corners, and a relation gives each of them the same colour.
        EXPECT_EQ(UISystem::GetRelationColours(c.relation),
                  "tl:" + colour + " tr:" + colour + " bl:" + colour + " br:" + colour);
        EXPECT_FLOAT_EQ(UISystem::GetRelationColour(c.relation).d_top_left.getRed(), c.red);
    }
    // 7 is outside the table, so it falls back to the colour of relation 0. Each of the two calls
    // with 7 raises one assertion and the call with 0 none, which makes the 2 expected below.
    const int before = world.Asserts();
    EXPECT_EQ(UISystem::GetRelationColours(7), UISystem::GetRelationColours(0)) << "grey";
    EXPECT_FLOAT_EQ(UISystem::GetRelationColour(7).d_bottom_right.getGreen(), 0.6f);
    EXPECT_EQ(world.Asserts(), before + 2);
}

TEST(UIText, ScreenshotNamesCarryTheLocalTime)
{
    const std::string name = UISystem::MakeScreenshotName();
    // The moment cannot be known beforehand, so the shape is checked: month, day, year, an
    // underscore, then hour, minute, second and three digits of milliseconds. regex_match has to
    // cover the whole name, so an added extension would fail.
    EXPECT_TRUE(std::regex_match(
        name, std::regex("screenshot[01][0-9][0-3][0-9]2[0-9]{3}_[0-2][0-9][0-5][0-9][0-6][0-9][0-9]{3}")))
        << name;
}

TEST(UIText, NumberItemsSortByNumber)
{
    UITestWorld world;
    ListboxNumberItem nine(9);
    ListboxNumberItem ten(10);
    EXPECT_EQ(std::string(ten.getText().c_str()), "10");
    // Compared as text, 10 would come before 9 because the character 1 sorts before 9.
    EXPECT_TRUE(nine < ten) << "9 before 10, unlike the text";
    EXPECT_TRUE(ten > nine);
    // SetNumber has to change both the text shown and the value used for sorting, or the list
    // would be ordered by a number no longer on screen.
    nine.SetNumber(11);
    EXPECT_EQ(std::string(nine.getText().c_str()), "11");
    EXPECT_TRUE(ten < nine);
}
