/*
 * Checks how localization files are read, how texts are found by id, and how layout texts reach
 * CEGUI windows. Most tests write small XML files into an ObjectWorld, load their folder and then
 * query the one TextDirectory. Reported errors are checked by comparing the world's assert count
 * before and after a call. The window tests start CEGUI with its null renderer and must build the
 * window tree before LocalizeUILayout runs. The last tests read the english_loc.xml of the source
 * tree, so editing that file can fail them.
 */
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Null/Renderer.h>
#include <map>

#include "core/EnumMap.h"
#include "core/XML.h"
#include "support/ObjectWorld.h"

namespace
{
class TextDirectoryTest : public ::testing::Test
{
protected:
    // Writes a language file with the given (id, text) pairs.
    void WriteTexts(const std::string& file, const std::vector<std::pair<std::string, std::string>>& texts)
    {
        // Ids and texts are siblings in one flat list, so a text belongs to its id by position
        // only. The strings go in unescaped: a text must not hold XML special characters, while
        // broken UTF-8 bytes pass through as the tests need.
        std::string xml = "<text>";
        for (const auto& text : texts)
            xml += "<ID>" + text.first + "</ID><english>" + text.second + "</english>";
        world.Write("media/texts/" + file, xml + "</text>");
    }

    void Load()
    {
        // Always written before loading, so a layout file made earlier by a test would be
        // overwritten; a test with its own layout has to call TextDirectory's Load itself.
        // Menu/Missing names a window that no test creates, and the font is not loaded either:
        // each costs one assert in LocalizeUILayout. The doubled backslash puts a backslash and an
        // n into the file, not a line break.
        world.Write("media/texts/layout_loc.xml",
                    "<widget_localization_data><widget><name>Menu/Title</name><english>Hello\\nthere</english>"
                    "<english_font>DejaVuSans-10</english_font></widget>"
                    "<widget><name>Menu/Missing</name><english>x</english></widget></widget_localization_data>");
        // Write returns the path of the file it made. Cutting the known name off its end leaves
        // the folder, with its closing slash, in the form Load is given.
        const std::string keep = world.Write("media/texts/keep.txt", "");
        texts().Load(keep.substr(0, keep.size() - std::string("keep.txt").size()));
    }

    static TextDirectory& texts() { return *TextDirectory::Get(); }
    ObjectWorld world;
};

TEST_F(TextDirectoryTest, LooksUpTextsWithItsFallbacks)
{
    WriteTexts("a_loc.xml", {{"GREETING", "Hi"}, {"SHARED", "from a"}});
    // The ending is matched with its case, so this file is passed over and its id stays unknown.
    WriteTexts("b_LOC.XML", {{"IGNORED", "never"}});
    WriteTexts("c_loc.xml", {{"ONE", "1"}, {"TWO", "2"}, {"SHARED", "from c"}});
    // Two ids and one text cannot be paired, so the file is rejected as a whole: even X, which has
    // a text after the second id, is not found.
    world.Write("media/texts/d_loc.xml", "<text><ID>X</ID><ID>Y</ID><english>only one</english></text>");
    Load();
    EXPECT_EQ(texts().LookupText("GREETING"), "Hi");
    EXPECT_EQ(texts().LookupText(""), "");
    const std::string shared = texts().LookupText("SHARED");
    // Either answer is accepted because the order in which the files of a folder are read is not
    // fixed.
    EXPECT_TRUE(shared == "from a" || shared == "from c");
    // Taken after Load, so asserts from the bad file are not counted, only one for each of the two
    // failed lookups.
    const int before = world.Asserts();
    EXPECT_EQ(texts().LookupText("IGNORED"), "INVALID");
    EXPECT_EQ(texts().LookupText("X"), "INVALID");
    EXPECT_EQ(world.Asserts(), before + 2);
    EXPECT_NE(world.LogText().find("Failed LookupText on StringID: IGNORED"), std::string::npos);
    EXPECT_NE(world.LogText().find("bad localization file"), std::string::npos);

    // The quiet lookup gives the id back for words that are no text id, and
    // neither asserts nor logs.
    const int quietBefore = world.Asserts();
    EXPECT_EQ(texts().LookupTextOrSame("GREETING"), "Hi");
    EXPECT_EQ(texts().LookupTextOrSame("A light scout ship."), "A light scout ship.");
    EXPECT_EQ(texts().LookupTextOrSame("IGNORED"), "IGNORED");
    EXPECT_EQ(world.Asserts(), quietBefore);
    EXPECT_EQ(world.LogText().find("StringID: A light"), std::string::npos);
}

// Unlike the other systems, the text directory is never made twice: the
// texts already read stay where the windows find them.
TEST_F(TextDirectoryTest, ASecondCreationIsReportedAndKeepsTheDirectoryAndItsTexts)
{
    WriteTexts("a_loc.xml", {{"GREETING", "Hi"}});
    Load();
    TextDirectory* first = TextDirectory::Get();
    const int before = world.Asserts();
    EXPECT_EQ(TextDirectory::Create(), first);
    EXPECT_EQ(world.Asserts(), before + 1);
    EXPECT_EQ(TextDirectory::Get(), first);
    EXPECT_EQ(texts().LookupText("GREETING"), "Hi");
}

TEST_F(TextDirectoryTest, EscapesAndUpperCaseOutsideMarkup)
{
    // Only a backslash followed by n or N is replaced. A backslash does not escape another one: in
    // the last case the first stays and the second joins the n to make the line break.
    const std::pair<const char*, const char*> escapes[] = {
        {"a\\nb", "a\nb"}, {"a\\Nb", "a\nb"}, {"a\\tb", "a\\tb"}, {"end\\", "end\\"}, {"\\\\n", "\\\n"}};
    for (const auto& c : escapes)
        EXPECT_EQ(TextDirectory::UnescapeNewlines(c.first), c.second) << c.first;
    // Tags in square brackets keep their case, since font names and colours would no longer match
    // otherwise. Only ASCII letters are raised, so the é is left whole.
    EXPECT_EQ(TextDirectory::UpperCaseOutsideMarkup("[font='Big']ready [colour='ff00ff00']go é"),
              "[font='Big']READY [colour='ff00ff00']GO é");

    // Has to be set before Load. The text comes out in capitals with a real line break, which
    // holds even if the capitals come first, because \N is accepted as well as \n.
    OptionSystem::Get()->m_textLocalizationUpperCase = true;
    WriteTexts("a_loc.xml", {{"T", "[font='Big']start\\nnow"}});
    Load();
    EXPECT_EQ(texts().LookupText("T"), "[font='Big']START\nNOW");
}

TEST_F(TextDirectoryTest, BrokenUtf8IsReplacedBeforeItReachesAWindow)
{
    WriteTexts("a_loc.xml", {{"CUT", "go\xF0"}, {"STRAY", "\x80ok"}});
    // Written and loaded by hand because the fixture's Load would replace this layout file with
    // its own.
    world.Write("media/texts/layout_loc.xml",
                "<widget_localization_data><widget><name>Title</name><english>hi\xF0</english></widget>"
                "</widget_localization_data>");
    const std::string keep = world.Write("media/texts/keep.txt", "");
    texts().Load(keep.substr(0, keep.size() - std::string("keep.txt").size()));
    EXPECT_EQ(texts().LookupText("CUT"), "go\xEF\xBF\xBD");
    EXPECT_EQ(texts().LookupText("STRAY"), "\xEF\xBF\xBDok");

    CEGUI::NullRenderer& renderer = CEGUI::NullRenderer::bootstrapSystem();
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    CEGUI::Window* root = windows.createWindow("DefaultWindow", "Root");
    CEGUI::Window* title = windows.createWindow("DefaultWindow", "Title");
    root->addChild(title);
    CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(root);
    texts().LocalizeUILayout();
    // CEGUI counts code points, so the text is h, i and one replacement character, although that
    // character takes three bytes in UTF-8.
    ASSERT_EQ(title->getText().length(), 3u);
    EXPECT_EQ(title->getText()[2], 0xFFFDu);
    windows.destroyWindow(root);
    CEGUI::NullRenderer::destroySystem();
    (void)renderer;
}

// Numbers are inserted in their short form, 0.5 and 1 without trailing zeros. A token that is not
// in the text raises one assert and leaves the text as it was.
TEST_F(TextDirectoryTest, InsertVarReplacesTheFirstTokenOnly)
{
    std::string text = "$A$ and $A$";
    TextDirectory::InsertVar(text, "$A$", std::string("x"));
    EXPECT_EQ(text, "x and $A$");
    TextDirectory::InsertVar(text, "$A$", 0.5f);
    EXPECT_EQ(text, "x and 0.5");
    std::string number = "$N$ $F$";
    TextDirectory::InsertVar(number, "$N$", 42);
    TextDirectory::InsertVar(number, "$F$", 1.0f);
    EXPECT_EQ(number, "42 1");
    const int before = world.Asserts();
    TextDirectory::InsertVar(number, "$MISSING$", 1);
    EXPECT_EQ(number, "42 1");
    EXPECT_EQ(world.Asserts(), before + 1);
}

// Layout entries are named by the path below the root window, so Menu/Title needs a Title inside
// Menu and no Root in front.
TEST_F(TextDirectoryTest, LayoutTextsAreSetOnceOnTheirWindows)
{
    WriteTexts("a_loc.xml", {{"A", "a"}});
    Load();
    CEGUI::NullRenderer& renderer = CEGUI::NullRenderer::bootstrapSystem();
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    CEGUI::Window* root = windows.createWindow("DefaultWindow", "Root");
    CEGUI::Window* menu = windows.createWindow("DefaultWindow", "Menu");
    CEGUI::Window* title = windows.createWindow("DefaultWindow", "Title");
    root->addChild(menu);
    menu->addChild(title);
    CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(root);

    ASSERT_EQ(texts().GetPendingWidgetCount(), 2u);
    const int before = world.Asserts();
    texts().LocalizeUILayout();
    EXPECT_EQ(world.Asserts(), before + 2);  // Menu/Missing and the unknown font
    EXPECT_EQ(title->getText(), "Hello\nthere");
    // The entry whose window was not found is dropped as well, so the second call has nothing left
    // to apply and the changed title survives.
    EXPECT_EQ(texts().GetPendingWidgetCount(), 0u);
    title->setText("changed");
    texts().LocalizeUILayout();
    EXPECT_EQ(title->getText(), "changed");

    // The windows are destroyed while the CEGUI system that manages them still exists.
    windows.destroyWindow(root);
    CEGUI::NullRenderer::destroySystem();
    (void)renderer;
}
}

// A place's captions name the faction holding it ("Held by no one" for an
// unclaimed planet): every faction, none included, has its text.
TEST_F(TextDirectoryTest, TheShippedTextsNameEveryFaction)
{
    texts().LoadXML(XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/english_loc.xml", "text"));
    // Runs from 0, the value for no faction, to the end of the enum, so a faction added there
    // needs a text under its enum name.
    for (int faction = 0; faction < EnumMap::Count(EnumMap::Faction); ++faction)
    {
        const std::string name = EnumMap::GetEnumName(EnumMap::Faction, faction);
        EXPECT_NE(texts().LookupText(name), "INVALID") << name;
    }
}

// Each shipped text id is given once: a second entry of an id silently
// replaces the first (the factions' names once lost theirs to the relations'
// labels, and an unclaimed planet was "Held by None").
TEST_F(TextDirectoryTest, TheShippedTextsGiveEachIdOneText)
{
    const std::string file = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/english_loc.xml";
    const XmlElement document = XML::OpenDocument(file, "text");
    std::vector<std::string> ids;
    XML::ReadStringVector(document, "ID", ids, true);
    // The ids are counted from the document itself, because after loading a repeated id could no
    // longer be told from a single one.
    std::map<std::string, int> seen;
    for (const std::string& id : ids)
        ++seen[id];
    for (const auto& [id, count] : seen)
        EXPECT_EQ(count, 1) << id;
    texts().LoadXML(document);
    std::string caption = texts().LookupText("FACTION_NAME");
    // Faction 0 is looked up by its enum name, which gives "no one", and that replaces the token
    // in the caption.
    TextDirectory::InsertVar(caption, "$FACTION$", texts().LookupText(EnumMap::GetEnumName(EnumMap::Faction, 0)));
    EXPECT_EQ(caption, "Held by no one");
    EXPECT_EQ(texts().LookupText("Wild"), "the wild");
}

// The name of the backslash key is the backslash itself (a backslash stays,
// also one that ends the text).
TEST_F(TextDirectoryTest, TheBackslashKeyIsNamedByItsSign)
{
    texts().LoadXML(XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/english_loc.xml", "text"));
    // The expected text is a single backslash: with no n after it, the unescaping leaves it alone.
    EXPECT_EQ(texts().LookupText("KEYBOARD_BACKSLASH"), "\\");
}
