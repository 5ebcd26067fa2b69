// The developer console's own behaviour, driven by key presses: wrapping
// printed text, scrolling, the history, splitting a typed line, finding a
// command by its word, line numbers and the output file.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <OgreFont.h>
#include <OgreFontManager.h>

#include "console/ConsoleSystem.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "support/GameWindow.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"

namespace
{
// Key codes passed as OnKey's first argument; the ones for editing and moving carry no text, while
// typed characters arrive through the second argument.
constexpr int kBack = 14;
constexpr int kReturn = 28;
constexpr int kUp = 200;
constexpr int kPageUp = 201;
constexpr int kEnd = 207;
constexpr int kDown = 208;
// A letter key: its character comes as the key's text.
constexpr int kLetter = 30;

// One entry for each run of Recorder. It outlives a single test, so the fixture's constructor
// empties it.
std::vector<std::string> g_heard;

// Puts every word, the command's own included, in brackets, so that word boundaries and blanks
// inside a word can be compared: "[words][abc de]" is two words, not three.
void Recorder(const ConsoleArgs& words)
{
    std::string line;
    for (const std::string& word : words)
        line += "[" + word + "]";
    g_heard.push_back(line);
}

// The members are built before the constructor's body runs, so the log and the systems named below
// are in place when Init is called through Get. They are destroyed in reverse order, the log last.
class Console : public ::testing::Test
{
protected:
    Console()
    {
        g_heard.clear();
        console()->Init();
    }

    static ConsoleSystem* console() { return ConsoleSystem::Get(); }
    static void Key(int key, unsigned int text = 0, bool ctrl = false) { console()->OnKey(key, text, ctrl); }
    // Sends the same key code for every character, because only the text decides what is typed.
    // The cast to unsigned char keeps a negative char from being widened into a huge character
    // value.
    static void Type(const std::string& line)
    {
        for (char c : line)
            Key(kLetter, static_cast<unsigned char>(c));
    }
    static void Submit(const std::string& line)
    {
        Type(line);
        Key(kReturn);
    }
    // The output lines from the scroll position on, as the overlay shows them.
    static std::vector<std::string> Shown()
    {
        std::vector<std::string> lines;
        // The caption is lines joined by newlines, the input line last. getline yields nothing
        // after a final newline, so the input line must hold some character even when nothing is
        // typed; otherwise pop_back would remove an output line.
        std::istringstream caption(console()->BuildCaption());
        for (std::string line; std::getline(caption, line);)
            lines.push_back(line);
        lines.pop_back();  // the input line
        return lines;
    }
    // Both ends are included: Lines(11, 29) gives 19 lines, one full page.
    static std::vector<std::string> Lines(int from, int to)
    {
        std::vector<std::string> lines;
        for (int i = from; i <= to; ++i)
            lines.push_back("line " + std::to_string(i));
        return lines;
    }

    ScopedLog m_log;
    TestSystems m_systems{"TimeSystem", "ConsoleSystem", "SceneSystem", "UniverseSystem"};
};
}

// 250 characters split into 113 + 113 + 24. A newline ends a line rather than starting one, so
// "one\n" gives a single line, but two in a row leave an empty line between. A newline right after
// 113 characters adds no empty line on top of the wrap.
TEST_F(Console, PrintedTextIsKeptInLinesOfAtMost113Characters)
{
    const struct
    {
        std::string text;
        std::vector<size_t> lengths;
    } cases[] = {
        {std::string(250, 'x'), {113, 113, 24}},
        {"one\n", {3}},
        {"one\n\ntwo", {3, 0, 3}},
        {"", {}},
        {std::string(113, 'y') + "\nz", {113, 1}},
        {std::string(114, 'y'), {113, 1}},
    };
    for (const auto& c : cases)
    {
        // Without this the lengths would include the lines of Init and of the earlier cases.
        console()->Clear();
        console()->Print(c.text);
        std::vector<size_t> lengths;
        for (const std::string& line : console()->GetOutput())
            lengths.push_back(line.size());
        EXPECT_EQ(lengths, c.lengths) << c.text.substr(0, 20);
    }
}

TEST_F(Console, EndAndPageUpScrollOverThirtyLines)
{
    console()->Clear();
    for (int i = 0; i < 30; ++i)
        console()->Print("line " + std::to_string(i));
    EXPECT_EQ(Shown(), Lines(11, 29)) << "printing shows the end";
    Key(kPageUp);
    EXPECT_EQ(Shown(), Lines(0, 18));
    Key(kPageUp);
    EXPECT_EQ(Shown(), Lines(0, 18)) << "no further than the top";
    Key(kEnd);
    EXPECT_EQ(Shown(), Lines(11, 29));
    Key(kUp, 0, true);
    EXPECT_EQ(Shown(), Lines(10, 28)) << "Ctrl and Up scrolls one line";
    Key(kDown, 0, true);
    Key(kDown, 0, true);
    EXPECT_EQ(Shown(), Lines(11, 29)) << "Ctrl and Down stops at the last page";
}

TEST_F(Console, TheHistoryKeepsEveryLineAndStopsAtItsEnds)
{
    // This has to come before the first Submit, while there is no history to walk through.
    Key(kUp);
    EXPECT_EQ(console()->GetInputLine(), "") << "an empty history leaves the line alone";
    console()->RegisterCommand("again", Recorder);
    Submit("again 1");
    Submit("again 1");
    Submit("again 2");
    EXPECT_EQ(console()->GetHistory(), (std::vector<std::string>{"again 1", "again 1", "again 2"}));
    EXPECT_EQ(g_heard.size(), 3u);
    // The history has entries 0 to 2. Up visits 2, 1 and 0 and then stays at 0; Down visits 1 and
    // 2, then the empty line past the newest entry, and stays there. Entries 0 and 1 read alike,
    // so it is the two Downs needed to reach "again 2" that show repeats are kept apart.
    const struct
    {
        int key;
        std::string line;
    } steps[] = {{kUp, "again 2"},   {kUp, "again 1"},   {kUp, "again 1"}, {kUp, "again 1"},
                 {kDown, "again 1"}, {kDown, "again 2"}, {kDown, ""},      {kDown, ""}};
    for (const auto& step : steps)
    {
        Key(step.key);
        EXPECT_EQ(console()->GetInputLine(), step.line) << step.key;
    }
    // The walk above ended on the empty line, so the typed letters stand alone.
    Type("abc");
    Key(kBack);
    EXPECT_EQ(console()->GetInputLine(), "ab");
    Key(kBack, 0, true);
    EXPECT_EQ(console()->GetInputLine(), "") << "Ctrl and Back empties the line";
    Key(kBack);
    EXPECT_EQ(console()->GetInputLine(), "");
}

TEST_F(Console, OnlyTheAllowedCharactersCanBeTyped)
{
    Type("a$b<c>{d}|e~f`g^h@i");
    EXPECT_EQ(console()->GetInputLine(), "abcdefghi");
    // Nothing was submitted, so the line still holds the letters and must be emptied before the
    // next comparison.
    Key(kBack, 0, true);
    const std::string signs = "+!\"#%&/()=?[]\\*-_.:,;' 09AZaz";
    Type(signs);
    EXPECT_EQ(console()->GetInputLine(), signs);
    Key(kLetter, 0x141);  // a character outside Latin-1 keeps only its low byte: 'A'
    EXPECT_EQ(console()->GetInputLine().back(), 'A');
}

// A quote switches the holding of blanks on or off without ending the word, so ab"c d"e is the one
// word "abc de". Empty quotes give no word at all. A quote left open runs to the end of the line:
// the command still runs, after an error line.
TEST_F(Console, ATypedLineIsSplitIntoWordsWithQuotesHoldingBlanks)
{
    console()->RegisterCommand("words", Recorder);
    const struct
    {
        std::string line;
        std::string heard;
        bool unclosed;
    } cases[] = {
        {"words   two  three ", "[words][two][three]", false},
        {"words \"Zozar Ovizo\" x", "[words][Zozar Ovizo][x]", false},
        {"words ab\"c d\"e", "[words][abc de]", false},
        {"words \"\" x", "[words][x]", false},
        {"words \"open quote", "[words][open quote]", true},
    };
    for (const auto& c : cases)
    {
        g_heard.clear();
        // The index at which the first line printed by this submission will land. The size is
        // compared before indexing, since a well-formed line may print nothing.
        const size_t before = console()->GetOutput().size();
        Submit(c.line);
        ASSERT_EQ(g_heard.size(), 1u) << c.line;
        EXPECT_EQ(g_heard[0], c.heard) << c.line;
        const bool warned =
            console()->GetOutput().size() > before && console()->GetOutput()[before] == "ERROR:  unclosed brackets";
        EXPECT_EQ(warned, c.unclosed) << c.line;
    }
    g_heard.clear();
    const size_t before = console()->GetOutput().size();
    // Lines without a word still enter the history, so its size must grow by three although no
    // command runs and nothing is printed.
    const size_t submitted = console()->GetHistory().size();
    for (const char* nothing : {"   ", "\"\"", " \"\"  \"\" "})
        Submit(nothing);
    EXPECT_TRUE(g_heard.empty()) << "a line without a word runs nothing";
    EXPECT_EQ(console()->GetInputLine(), "");
    EXPECT_EQ(console()->GetHistory().size(), submitted + 3);
    EXPECT_EQ(console()->GetOutput().size(), before) << "and prints nothing";
}

// Case is ignored, so "mid" finds MID, and * stands for any text. Where several names match, the
// first in byte order wins: "*" takes "?", the first name in the list, and "h*" takes hangar.
TEST_F(Console, ACommandIsTheFirstNameInByteOrderThatTheWordMatches)
{
    // Held as a reference, so it follows each Clear and Submit below without being fetched again.
    const std::vector<std::string>& output = console()->GetOutput();
    const struct
    {
        std::string word;
        std::string firstLine;
    } cases[] = {
        {"HELP", "Command list:"},
        {"*", "Command list:"},
        {"commands", "Command list:"},
        {"mid", "Mobiles in this scene:"},
        {"mid all", "Mobiles in the universe:"},
        {"nosuchcommand", "Unrecognized command:  nosuchcommand"},
        {"h*", "hangar <open|close>"},
    };
    for (const auto& c : cases)
    {
        console()->Clear();
        // The scene listing needs a scene; it prints its heading there.
        Submit(c.word);
        // An unknown word would print "Unrecognized command", so empty output also shows that the
        // word was matched.
        if (c.word == "mid")
        {
            EXPECT_TRUE(output.empty()) << "no current scene: nothing";
            continue;
        }
        ASSERT_FALSE(output.empty()) << c.word;
        EXPECT_EQ(output.front(), c.firstLine) << c.word;
    }

    console()->Clear();
    Submit("?");
    ASSERT_GT(output.size(), 4u);
    // The first line is the heading "Command list:"; the names start after it.
    const std::vector<std::string> names(output.begin() + 1, output.end());
    EXPECT_EQ(names[0], "?");
    EXPECT_EQ(names[1], "MID");
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << "byte order: capitals first";
    EXPECT_EQ(names.size(), console()->GetCommands().size());
    // Gives a name's position in the list. "command" precedes "commands" as its prefix, and
    // "commands" precedes "compositor" because m sorts before p at the fourth letter.
    const auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    EXPECT_LT(at("command"), at("commands"));
    EXPECT_LT(at("commands"), at("compositor"));
}

// Numbering starts at 0. The few lines here fit on one page, so the shown text starts at the first
// output line and index 7 is "text 7".
TEST_F(Console, LineNumbersPrefixTheShownLines)
{
    console()->Clear();
    for (int i = 0; i < 8; ++i)
        console()->Print("text " + std::to_string(i));
    Submit("numbers on");
    std::vector<std::string> shown = Shown();
    ASSERT_GE(shown.size(), 8u);
    EXPECT_EQ(shown[7], "7    text 7");
    // The command word ignores case but this argument does not, so "ON" gets the question instead
    // of being accepted.
    Submit("numbers ON");
    EXPECT_EQ(console()->GetOutput().back(), "Do you want line numbers on or off?") << "compared exactly";
    Submit("numbers off");
    EXPECT_EQ(Shown()[7], "text 7");
}

TEST_F(Console, TofileWritesTheOutputLinesOldestFirst)
{
    TempDir dir;
    console()->Clear();
    console()->Print("first\nsecond");
    const std::string path = dir.Path() + "/out.txt";
    ASSERT_TRUE(console()->WriteToFile(path));
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "first\nsecond\n") << "the report of the writing comes after";
    EXPECT_EQ(console()->GetOutput().back(), "Wrote console output to file: " + path);

    // A typed path is written wherever it names; one that cannot be opened
    // is reported.
    const std::string elsewhere = dir.Path() + "/elsewhere.txt";
    Submit("tofile " + elsewhere);
    EXPECT_EQ(console()->GetOutput().back(), "Wrote console output to file: " + elsewhere);
    EXPECT_TRUE(std::ifstream(elsewhere).good());
    const std::string missing = dir.Path() + "/no such folder/x.txt";
    // The total is taken beforehand because the failed opening must raise it as well as print the
    // error.
    const int asserts = LogSystem::Get()->GetCountedAssertTotal();
    EXPECT_FALSE(console()->WriteToFile(missing));
    EXPECT_EQ(console()->GetOutput().back(), "ERROR:  Couldn't open file: " + missing);
    EXPECT_GT(LogSystem::Get()->GetCountedAssertTotal(), asserts);
}

// Division drops the fraction towards zero, so -7 / 2 is -3. "010" is ten, giving 5, where an
// octal reading would give 4. The lowest int divided by -1 is 2147483648, which does not fit an
// int, so it is refused like a zero divisor. Unlike "numbers", "tickdelay" takes OFF in capitals.
TEST_F(Console, TickDelayAndDivideReadDecimalNumbers)
{
    const struct
    {
        std::string line;
        std::string printed;
    } cases[] = {
        {"divide 7 2", "3"},
        {"divide -7 2", "-3"},
        {"divide 010 2", "5"},
        {"divide 7 0", "What numbers do you want to divide?"},
        {"divide 7 x", "What numbers do you want to divide?"},
        {"divide -2147483648 -1", "What numbers do you want to divide?"},
        {"divide 7", "What numbers do you want to divide?"},
        {"tickdelay OFF", "Tick delay:  off"},
        {"tickdelay", "Format:"},
    };
    for (const auto& c : cases)
    {
        console()->Clear();
        Submit(c.line);
        ASSERT_FALSE(console()->GetOutput().empty()) << c.line;
        EXPECT_EQ(console()->GetOutput().front(), c.printed) << c.line;
    }
    // The fraction must survive, so a whole-number reading would fail here; "off" is stored as a
    // delay of exactly zero.
    Submit("tickdelay 20.9");
    EXPECT_FLOAT_EQ(console()->GetTickDelay(), 20.9f);
    Submit("tickdelay off");
    EXPECT_EQ(console()->GetTickDelay(), 0.0f);
}

// The console over a real window: Lit() draws it and counts its text's
// pixels in the window's upper half.
class ConsoleOverlay : public ::testing::Test
{
protected:
    ConsoleOverlay() { console->Init(); }

    // Tick comes before Render so that the picture reflects the latest text and visibility. Pixels
    // are counted by closeness to the text's pale green.
    int Lit()
    {
        console->Tick();
        window.Render(2);
        return window.CountNear(Ogre::ColourValue(0.6f, 1.0f, 0.6f), 0, 0, window.Width(), window.Height() / 2);
    }

    // Declared before the pointer, so the window is built before Get is called and before the
    // constructor's Init.
    GameWindow window;
    ConsoleSystem* console = ConsoleSystem::Get();
};

TEST_F(ConsoleOverlay, TheConsoleIsDrawnOverTheTopOfTheWindowOnlyWhileShown)
{
    EXPECT_EQ(Lit(), 0) << "hidden at start";
    console->SetVisible(true);
    // A hundred characters stay below the 113 limit, so they form a single line.
    console->Print(std::string(100, 'W'));
    EXPECT_GT(Lit(), 200) << "the text of the welcome line and the Ws";
    console->SetVisible(false);
    EXPECT_EQ(Lit(), 0);
}

// The menu's clean-up of unused resources may unload the console's font
// while the console is hidden; showing it again loads the font once more and
// draws its text (loading it over its old texture threw and ended the game).
TEST_F(ConsoleOverlay, AConsoleWhoseFontWasUnloadedShowsItsTextAgain)
{
    console->SetVisible(true);
    console->Print(std::string(100, 'W'));
    // Proves that the font was loaded and drawn once, so the later count tests a reload and not a
    // first load.
    ASSERT_GT(Lit(), 200);
    console->SetVisible(false);
    Ogre::FontPtr font = Ogre::FontManager::getSingleton().getByName("Console/Font");
    ASSERT_TRUE(font);
    font->unload();
    EXPECT_NO_THROW(console->SetVisible(true));
    // Checked before the next Lit, so it is SetVisible itself that must load the font again, not a
    // later Tick or Render.
    EXPECT_TRUE(font->isLoaded());
    EXPECT_GT(Lit(), 200);
    console->SetVisible(false);
}

namespace
{
// The colours handed to RecordFade, in order; the last entry is the newest, and the size tells
// whether a Tick applied anything.
std::vector<std::vector<float>> g_fadeColours;

bool RecordFade(const float rgba[4])
{
    g_fadeColours.push_back({rgba[0], rgba[1], rgba[2], rgba[3]});
    return true;
}
}

// The fade goes from red to blue in 2 seconds. At 0 ms it is red, at 1000 ms half of each, and at
// 2500 ms, past its end, it must stop at pure blue instead of overshooting. Alpha stays 1
// throughout.
TEST_F(Console, TheFadeMixesItsColoursOnPlayTimeAndAFadeOfNoTimeEndsAtOnce)
{
    // The applier is set on the class, not on one console, so it would outlast this test; the last
    // line resets it.
    ConsoleSystem::SetFadeApplier(RecordFade);
    g_fadeColours.clear();
    Submit("fade 1 0 0 0 0 1 2");
    EXPECT_EQ(console()->GetOutput().back(), "Fade begun.");
    TimeSystem* time = TimeSystem::Get();
    const struct
    {
        uint32_t advance;
        std::vector<float> colour;
    } steps[] = {{0, {1, 0, 0, 1}}, {1000, {0.5f, 0, 0.5f, 1}}, {1500, {0, 0, 1, 1}}};
    for (const auto& step : steps)
    {
        // The count is unsigned, so each advance must be a multiple of 100; any other value would
        // wrap below zero and keep the loop going.
        for (uint32_t left = step.advance; left > 0; left -= 100)
            time->Advance(100);
        console()->Tick();
        ASSERT_FALSE(g_fadeColours.empty());
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(g_fadeColours.back()[i], step.colour[i], 1e-4f) << step.advance << " " << i;
    }
    // A start time of -1 marks that no fade is running, which is why the next Tick applies no
    // colour.
    EXPECT_EQ(console()->GetFade().startTime, -1.0f) << "over once the time is up";
    const size_t applied = g_fadeColours.size();
    console()->Tick();
    EXPECT_EQ(g_fadeColours.size(), applied) << "nothing more after the end";

    // With zero seconds there is no share of elapsed time to compute, so a single Tick must apply
    // the end colour once, exactly, and finish the fade.
    Submit("fade 0 1 0 1 1 1 0");
    console()->Tick();
    ASSERT_EQ(g_fadeColours.size(), applied + 1);
    EXPECT_EQ(g_fadeColours.back(), (std::vector<float>{1, 1, 1, 1})) << "no time: the end colour at once";
    EXPECT_EQ(console()->GetFade().startTime, -1.0f);
    // Three numbers are too few for two colours and a time, so the usage line is printed.
    Submit("fade 1 1 1");
    EXPECT_EQ(console()->GetOutput().back(), "Fade <red> <green> <blue> <red> <green> <blue> <seconds>");
    ConsoleSystem::SetFadeApplier(nullptr);
}
