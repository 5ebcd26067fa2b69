// The story's time line: its two modes, the details of an event, stepping
// through a faction's shown events, the marker rows and the fade after
// closing, the loading text, the history row and the wide-screen layout.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <string>

#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UIScreenType.h"
#include "core/EnumMap.h"
#include "core/XML.h"
#include "items/Item.h"
#include "items/ItemFactory.h"
#include "screens/UIEquipment.h"
#include "screens/UITimeLine.h"
#include "story/CharacterOption.h"
#include "story/HistoryEntry.h"
#include "story/IntroSystem.h"
#include "story/StorySystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "strategy/TimeLine.h"
#include "strategy/TimeLineEvent.h"
#include "support/SampleStartUp.h"
#include "support/UITestWorld.h"
#include "ui/UIImageName.h"
#include "ui/UISystem.h"
#include "world/ScenePreload.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"

namespace
{
// Three events of the Zozar Ovizo, four of the Dade Ruvizuz, one alien rune.
const char* const kTimeLineStory =
    "<StorySystem>"
    "<time_line><faction>Zozar Ovizo</faction>"
    "<event><title>TL_ZOZAR_OVIZO_1_TITLE</title><subtitle>FACTION_TIMELINE_SUB_TITLE</subtitle>"
    "<date>TL_DATE</date><year>2338</year><details>TL_ZOZAR_OVIZO_1</details></event>"
    "<event><title>TL_ZOZAR_OVIZO_2_TITLE</title><subtitle>TL_SUBTITLE</subtitle><date>TL_DATE</date>"
    "<year>2500</year><details>TL_ZOZAR_OVIZO_2</details></event>"
    "<event><title>TL_ZOZAR_OVIZO_1_TITLE</title><subtitle>TL_SUBTITLE</subtitle><date>TL_DATE</date>"
    "<year>2510</year><details>TL_ZOZAR_OVIZO_1</details></event>"
    "<troop_summary>TL_ZOZAR_OVIZO_TROOPS</troop_summary></time_line>"
    "<time_line><faction>Dade Ruvizuz</faction>"
    "<event><title>TL_DADE_RUVIZUZ_1_TITLE</title><subtitle>TL_SUBTITLE</subtitle><date>TL_DATE</date>"
    "<year>2320</year><details>TL_DADE_RUVIZUZ_1</details></event>"
    "<event><title>TL_DADE_RUVIZUZ_2_TITLE</title><subtitle>TL_SUBTITLE</subtitle><date>TL_DATE</date>"
    "<year>2467</year><details>TL_DADE_RUVIZUZ_2</details></event>"
    "<event><title>TL_DADE_RUVIZUZ_1_TITLE</title><subtitle>TL_SUBTITLE</subtitle><date>TL_DATE</date>"
    "<year>2470</year><details>TL_DADE_RUVIZUZ_1</details></event>"
    "<event><title>TL_DADE_RUVIZUZ_2_TITLE</title><subtitle>TL_SUBTITLE</subtitle><date>TL_DATE</date>"
    "<year>2480</year><details>TL_DADE_RUVIZUZ_2</details></event>"
    "<troop_summary>TL_DADE_RUVIZUZ_TROOPS</troop_summary></time_line>"
    "<time_line><faction>Alien</faction>"
    "<event><title>TL_ALIEN_1_TITLE</title><subtitle>TL_SUBTITLE</subtitle><date>TL_DATE</date>"
    "<year>1200</year><details>TL_ALIEN_1</details></event></time_line>"
    "</StorySystem>";

// These ids have to match the numbers the game gives the faction names in the story above, because
// the tests hand them to StorySystem, FactionSystem, EnumMap and IntroSystem alike. Id 2 has no
// time line in this story, and the test of an event's details relies on that gap.
constexpr int kZozar = 4;
constexpr int kDade = 1;
constexpr int kAlien = 7;

// Every test starts from a new world with the sample data and the short story loaded, and no event
// shown yet. A test first shows events with Reveal, then opens the screen, then looks at the CEGUI
// windows by path.
class TimeLineScreen : public ::testing::Test
{
protected:
    TimeLineScreen()
    {
        // The path is relative, so the test program has to run two levels below the folder that
        // holds media.
        LoadSampleStartUp("../../media/spreadsheet/");
        xmlp::ParseError error;
        StorySystem::Get()->LoadXML(xmlp::ParseDocument(kTimeLineStory, error));
    }
    UITimeLine* Screen() const { return m_world.UI().GetScreen<UITimeLine>(); }
    // The path starts below the root window, so "Details/Title" finds "TimeLine/Details/Title".
    // ASSERT_NE needs a function returning void, so a missing window is reported with its path by
    // EXPECT_NE and the null pointer still goes back to the caller.
    static CEGUI::Window* Window(const std::string& path)
    {
        CEGUI::Window* window = UISystem::FindWindow("TimeLine/" + path);
        EXPECT_NE(window, nullptr) << path;
        return window;
    }
    static std::string Text(const std::string& path) { return Window(path)->getText().c_str(); }
    // Expected texts are looked up by id instead of being spelled out, so the wording in the
    // spreadsheet can change without breaking the tests.
    static std::string Looked(const char* id) { return TextDirectory::Get()->LookupText(id); }
    // The counts add up over a test: each AdvanceTimeLine shows one more event of the faction.
    // Reveal(kZozar, 2) followed by Reveal(kZozar, 1) leaves three Zozar events shown.
    static void Reveal(int faction, int count)
    {
        for (int i = 0; i < count; ++i)
            StorySystem::Get()->AdvanceTimeLine(faction);
    }
    // Fires the button's event straight at the window. No pointer moves and no hit test runs, so
    // this checks the handler alone; a test about which window lies on top has to inject real
    // mouse input.
    static void Click(const std::string& path)
    {
        CEGUI::Window* window = Window(path);
        CEGUI::WindowEventArgs args(window);
        window->fireEvent(CEGUI::PushButton::EventClicked, args);
    }
    // Opens the screen as the viewer of past events. The mode is set before the screen is
    // activated, and the event is picked last. Event indices count from 0, so this starts at the
    // faction's first event, which must have been shown with Reveal before.
    void OpenToView(int faction) const
    {
        Screen()->SetViewMode(true, false);
        m_world.UI().SetScreenActive(UIScreen_TimeLine, true, true);
        Screen()->ShowEvent(faction, 0);
    }

    // Members are built before the constructor's body runs, so the world is already up when the
    // fixture loads its data into the game's systems.
    UITestWorld m_world;
};
}

TEST_F(TimeLineScreen, ViewModeIsOpaqueAndPausesLoadingModeIsNeither)
{
    Reveal(kZozar, 2);
    OpenToView(kZozar);
    // CEGUI writes colours as alpha, red, green, blue. The leading FF makes all four corners
    // opaque here; the 88 of the loading mode is 136 of 255, a little over half, so the game shows
    // through behind the same dark grey.
    EXPECT_EQ(std::string(Window("Background")->getProperty("ImageColours").c_str()),
              "tl:FF101010 tr:FF101010 bl:FF101010 br:FF101010");
    EXPECT_EQ(Text("Continue"), Looked("UITIMELINE_BUTTON_EXIT"));
    EXPECT_TRUE(Screen()->PausesGame());
    // Closed before the mode changes, so that the second opening has to replace the look, the
    // button text and the pausing left by the first one.
    m_world.UI().SetScreenActive(UIScreen_TimeLine, false, true);

    Screen()->SetViewMode(false, true);
    m_world.UI().SetScreenActive(UIScreen_TimeLine, true, false);
    EXPECT_EQ(std::string(Window("Background")->getProperty("ImageColours").c_str()),
              "tl:88101010 tr:88101010 bl:88101010 br:88101010");
    EXPECT_EQ(Text("Continue"), Looked("UITIMELINE_BUTTON_CONTINUE"));
    EXPECT_FALSE(Screen()->PausesGame());
    EXPECT_EQ(std::string(Window("Continue")->getTooltipText().c_str()), Looked("UITIMELINE_CONTINUE_BUTTON_TOOLTIP"));
    m_world.UI().SetScreenActive(UIScreen_TimeLine, false, true);
    EXPECT_EQ(std::string(Window("Continue")->getTooltipText().c_str()), "") << "hiding empties the tooltip";
}

TEST_F(TimeLineScreen, AnEventShowsItsTextsItsTroopAndTheYearsSince)
{
    Reveal(kZozar, 2);
    OpenToView(kZozar);
    // Index 1 is the second Zozar event, of the year 2500. The present is 2527, so the date text
    // has to say 27 years ago.
    Screen()->ShowEvent(kZozar, 1);
    std::string date = Looked("TL_DATE");
    TextDirectory::InsertVar(date, "$YEAR$", 2500);
    // The date text may or may not mention the years since. The value is filled in only where the
    // placeholder occurs, so the expectation fits either wording.
    if (date.find("$YEARS_AGO$") != std::string::npos)
        TextDirectory::InsertVar(date, "$YEARS_AGO$", 27);
    EXPECT_EQ(Text("Details/Date"), date);
    EXPECT_EQ(Text("Details/Title"), Looked("TL_ZOZAR_OVIZO_2_TITLE"));
    EXPECT_TRUE(Window("Details/TroopIcon")->isVisible());
    EXPECT_EQ(std::string(Window("Details/TroopIcon")->getProperty("Image").c_str()),
              FactionSystem::Get()->GetFaction(kZozar)->GetImagesetName() + "/troop");
    EXPECT_NE(Text("Details/TroopLabel").find(Looked("Zozar Ovizo")), std::string::npos);
    // Among the Zozar events only this first one has FACTION_TIMELINE_SUB_TITLE as its subtitle, a
    // text with the placeholders $FACTION$ and $NUM$. A dollar sign left over would mean that one
    // of them was not replaced.
    Screen()->ShowEvent(kZozar, 0);
    EXPECT_EQ(Text("Details/SubTitle").find("$"), std::string::npos) << "faction and number filled in";

    // The alien rune has no troop: its text moves into their place.
    Reveal(kAlien, 1);
    // Read while a Zozar event is still on show, since showing the alien event moves this window.
    // Read after the call, it would give no place to compare with.
    const float textY = Window("Details/Text")->getYPosition().d_scale;
    Screen()->ShowEvent(kAlien, 0);
    EXPECT_EQ(std::string(Window("Details/FactionIcon")->getProperty("Image").c_str()),
              "icon/artifact_rune_no_background");
    for (const char* hidden : {"Details/TroopIcon", "Details/TroopLabel", "Details/TroopSummary",
                               "Details/WeaponsLabel", "Details/Weapons/Frame"})
        EXPECT_FALSE(Window(hidden)->isVisible()) << hidden;
    // The scale part of a CEGUI position is a share of the parent's size and y grows downwards, so
    // the text sits a tenth of the panel's height lower than it does for a faction with a troop.
    EXPECT_NEAR(Window("Details/Text")->getYPosition().d_scale, textY + 0.1f, 1e-5);

    // A faction without time line: reported, the screen runs on.
    Screen()->ShowEvent(2, 0);
    // The failed request is logged with the event and the faction, and the windows stay untouched:
    // the alien title shown before is still there.
    EXPECT_NE(m_world.LogText().find("no time line event 0 of faction 2"), std::string::npos);
    EXPECT_EQ(Text("Details/Title"), Looked("TL_ALIEN_1_TITLE"));
}

TEST_F(TimeLineScreen, PrevAndNextWrapThroughTheShownEvents)
{
    // The story holds four Dade events, but only one is shown so far. The arrows go by the number
    // of shown events, not by the number in the story.
    Reveal(kDade, 1);
    OpenToView(kDade);
    EXPECT_FALSE(Window("Details/Prev")->isVisible()) << "one shown event: nothing to step to";
    EXPECT_FALSE(Window("Details/Next")->isVisible());
    m_world.UI().SetScreenActive(UIScreen_TimeLine, false, true);

    // Two more make three shown events, indices 0 to 2. Prev from 0 therefore lands on 2 and Next
    // from 2 returns to 0, while the story's fourth event, index 3, stays out of reach.
    Reveal(kDade, 2);
    OpenToView(kDade);
    EXPECT_TRUE(Window("Details/Next")->isVisible());
    Click("Details/Prev");
    EXPECT_EQ(Screen()->GetShownEvent(), 2) << "before the first comes the last shown";
    Click("Details/Next");
    EXPECT_EQ(Screen()->GetShownEvent(), 0);
    // Marker windows are numbered from 1 and events from 0, so the second marker selects event 1.
    // The selected marker wears the pushed image even as its normal one, which sets it apart from
    // its neighbours.
    Click("Events/FreeNations2");
    EXPECT_EQ(Screen()->GetShownFaction(), kDade);
    EXPECT_EQ(Screen()->GetShownEvent(), 1);
    EXPECT_EQ(std::string(Window("Events/FreeNations2")->getProperty("NormalImage").c_str()),
              "TaharezLook/MarkerButtonPush");
    EXPECT_EQ(std::string(Window("Events/FreeNations1")->getProperty("NormalImage").c_str()),
              "TaharezLook/MarkerButtonNormal");
    EXPECT_TRUE(Window("Events/FreeNations3")->isVisible());
    EXPECT_FALSE(Window("Events/FreeNations4")->isVisible()) << "only shown events have markers";
}

// Clicked with the mouse, the arrows leave the exit in sight and under the
// pointer: the details panel they sit on does not rise over it.
TEST_F(TimeLineScreen, SteppingWithTheMouseLeavesTheExitOnTop)
{
    Reveal(kDade, 2);
    OpenToView(kDade);
    // The input goes through the GUI context, since CEGUI raises a window when the mouse button
    // goes down on it. Firing the click event directly would skip that step, and the panel could
    // never be seen to cover the exit.
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    // Gives the middle of a window in screen pixels, the unit in which the context takes mouse
    // positions.
    const auto centre = [](const std::string& path) {
        const CEGUI::Rectf area = Window(path)->getUnclippedOuterRect().get();
        return CEGUI::Vector2f(area.left() + area.getWidth() / 2, area.top() + area.getHeight() / 2);
    };
    // Next goes from event 0 to 1 and Prev back to 0. The text is no button, but a click on it
    // also lands in the details panel and must not raise that panel either.
    for (const char* arrow : {"Details/Next", "Details/Prev", "Details/Text"})
    {
        const CEGUI::Vector2f at = centre(arrow);
        context.injectMousePosition(at.d_x, at.d_y);
        context.injectMouseButtonDown(CEGUI::LeftButton);
        context.injectMouseButtonUp(CEGUI::LeftButton);
        const CEGUI::Vector2f exit = centre("Continue");
        // The pointer has to move onto the exit first, because the context then works out anew
        // which window lies under it. A covered exit would give the covering window instead.
        context.injectMousePosition(exit.d_x, exit.d_y);
        EXPECT_EQ(context.getWindowContainingMouse(), Window("Continue")) << "after a click on " << arrow;
        // Checks the stacking itself as well, so the test also fails if the panel rises without
        // covering the exact middle of the button.
        EXPECT_TRUE(Window("Details")->isBehind(*Window("Continue"))) << "after a click on " << arrow;
    }
    EXPECT_EQ(Screen()->GetShownEvent(), 0) << "one step on and one back";
}

// The fourth Dade marker and the third Zozar marker compete for the same places. Which of the two
// stands further left, and which has its child at index 1 visible, depends on how many Zozar
// events are shown, so the test compares both states.
TEST_F(TimeLineScreen, TheSharedMarkerPlacesGoToTheFactionShownLater)
{
    Reveal(kDade, 4);
    Reveal(kZozar, 2);
    OpenToView(kDade);
    // Both pointers are fetched once and used again after the screen was closed and reopened, so
    // the test also counts on the windows living on while the screen is closed.
    CEGUI::Window* zozarThird = Window("Events/DroneUnity3");
    CEGUI::Window* dadeFourth = Window("Events/FreeNations4");
    EXPECT_LT(dadeFourth->getXPosition().d_scale, zozarThird->getXPosition().d_scale) << "two Zozar events";
    EXPECT_TRUE(dadeFourth->getChildAtIdx(1)->isVisible());
    EXPECT_FALSE(zozarThird->getChildAtIdx(1)->isVisible());
    m_world.UI().SetScreenActive(UIScreen_TimeLine, false, true);

    // Brings the Zozar events from two to three, all that the story has. Now the third Zozar
    // marker belongs to a shown event, and the order found above turns round.
    Reveal(kZozar, 1);
    OpenToView(kDade);
    EXPECT_LT(zozarThird->getXPosition().d_scale, dadeFourth->getXPosition().d_scale) << "three Zozar events";
    EXPECT_TRUE(zozarThird->getChildAtIdx(1)->isVisible());
    EXPECT_FALSE(dadeFourth->getChildAtIdx(1)->isVisible());
}

// The fade is linear over two seconds: after 1.0 s the alpha is 1 - 1.0 / 2 = 0.5, after 1.5 s it
// is 1 - 1.5 / 2 = 0.25. The window has to stay visible until the fade ends, though the screen has
// been switched off.
TEST_F(TimeLineScreen, ClosingFadesItOutOverTwoSeconds)
{
    Reveal(kZozar, 1);
    OpenToView(kZozar);
    m_world.UI().SetScreenActive(UIScreen_TimeLine, false, true);
    CEGUI::Window* root = UISystem::FindWindow("TimeLine");
    m_world.Step(1.0f);
    EXPECT_TRUE(root->isVisible());
    EXPECT_NEAR(root->getAlpha(), 0.5f, 0.01f);
    m_world.Step(0.5f);
    EXPECT_NEAR(root->getAlpha(), 0.25f, 0.01f);
    // Goes to 2.1 s in all, a little past the end, so that rounding in the summed steps cannot
    // leave the window visible.
    m_world.Step(0.6f);
    EXPECT_FALSE(root->isVisible());
}

// Closes the screen by the key instead of the button, in the mode used while loading. The queued
// time line must go with it, or the same event would come up again.
TEST_F(TimeLineScreen, TheConfirmKeyClosesItAndClearsThePendingEvent)
{
    Reveal(kZozar, 1);
    StorySystem::Get()->QueueTimeLine(kZozar);
    Screen()->SetViewMode(false, true);
    m_world.UI().SetScreenActive(UIScreen_TimeLine, true, false);
    m_world.UI().HandleConfirmKey();
    EXPECT_FALSE(Screen()->IsActive());
    EXPECT_FALSE(StorySystem::Get()->HasQueuedTimeLine()) << "not shown a second time";
}

// While the place behind the time line still loads, the screen names it and
// keeps Continue and the cursor away; once loaded both are offered. Viewed
// from the biography, the exit is offered at once.
TEST_F(TimeLineScreen, WhileThePlaceLoadsItIsNamedAndContinueComesOnceItHasLoaded)
{
    Reveal(kZozar, 1);
    // The scene system keeps a pointer to this local object, while the world, a member of the
    // fixture, outlives it. That is why the test ends by setting the current scene back to null.
    Stellar place;
    place.SetName("Velmora");
    SceneSystem::Get()->SetCurrentScene(&place);
    // The flag is set by hand in place of real loading, so the test decides when the place counts
    // as loaded.
    place.Preload().SetPreloading(true);
    Screen()->SetViewMode(false, false);
    m_world.UI().SetScreenActive(UIScreen_TimeLine, true, false);
    Screen()->ShowEvent(kZozar, 0);
    // The screen looks at the loading state as time passes, so a step is needed after each change
    // of the flag before the windows can be checked.
    m_world.Step(0.1f);
    std::string loading = Looked("LOADING_SCENE");
    TextDirectory::InsertVar(loading, "$SCENE$", SceneSystem::Get()->GetSceneDisplayName(&place));
    // Makes sure that the expected text really holds the place's name. Without this, a loading
    // text that lost its placeholder could match on both sides and prove nothing.
    EXPECT_NE(loading.find("Velmora"), std::string::npos) << loading;
    EXPECT_TRUE(Window("LoadingText")->isVisible());
    EXPECT_EQ(Text("LoadingText"), loading);
    EXPECT_FALSE(Window("Continue")->isVisible());
    EXPECT_FALSE(m_world.UI().IsMouseCursorVisible());

    place.Preload().SetPreloading(false);
    m_world.Step(0.1f);
    EXPECT_FALSE(Window("LoadingText")->isVisible());
    EXPECT_TRUE(Window("Continue")->isVisible());
    EXPECT_TRUE(m_world.UI().IsMouseCursorVisible());
    m_world.UI().SetScreenActive(UIScreen_TimeLine, false, true);

    // The place counts as loading once more, but now the screen is opened in view mode. That mode
    // must ignore the flag, so this part differs from the first one only in the mode.
    place.Preload().SetPreloading(true);
    OpenToView(kZozar);
    m_world.Step(0.1f);
    EXPECT_FALSE(Window("LoadingText")->isVisible());
    EXPECT_TRUE(Window("Continue")->isVisible()) << "viewing: the exit at once";
    m_world.UI().SetScreenActive(UIScreen_TimeLine, false, true);
    // Has to come before the function ends, since the place is destroyed there and the scene
    // system would be left with a dangling pointer.
    SceneSystem::Get()->SetCurrentScene(nullptr);
}

// The history row of the intro, the markers' tooltips and the faction's
// starting weapons with their icons and item tooltips.
TEST_F(TimeLineScreen, TheHistoryRowMarkersAndWeaponsAreFilledFromTheStory)
{
    Reveal(kDade, 2);
    OpenToView(kDade);
    const IntroSystem* intro = IntroSystem::Get();
    // An empty history would let the loop below pass without checking a single row.
    ASSERT_GT(intro->GetHistoryEntryCount(), 0);
    for (int i = 0; i < intro->GetHistoryEntryCount(); ++i)
    {
        SCOPED_TRACE(i);
        const HistoryEntry* entry = intro->GetHistoryEntry(i);
        const std::string date = Looked(entry->GetDate().c_str());
        const std::string title = Looked(entry->GetTitle().c_str());
        // History entries count from 0, their windows from 1: entry 0 fills "Events/Event1".
        CEGUI::Window* window = Window("Events/Event" + std::to_string(i + 1));
        // The window's text keeps its CEGUI markup, so the font and colour tags belong to the
        // expected string: a grey date on the first line, the lighter title on the second. The
        // tooltip puts both on one line, in black, with the description below.
        EXPECT_EQ(Text("Events/Event" + std::to_string(i + 1)),
                  "[font='FontSmall'][colour='FFAAAAAA']" + date + "\n[font='FontSmall'][colour='FFe5e5e5']" + title);
        EXPECT_EQ(std::string(window->getTooltipText().c_str()), "[font='FontSmall'][colour='FF000000']" + date + ": " +
                                                                     title + "\n" +
                                                                     Looked(entry->GetDescription().c_str()));
    }
    // The tooltip of a marker uses the subtitle text with the faction's name and the event's
    // number counted from 1, so marker 2 says 2 although its event has index 1.
    std::string marker = Looked("FACTION_TIMELINE_SUB_TITLE");
    TextDirectory::InsertVar(marker, "$FACTION$", EnumMap::GetEnumText(EnumMap::Faction, kDade));
    TextDirectory::InsertVar(marker, "$NUM$", 2);
    EXPECT_EQ(std::string(Window("Events/FreeNations2")->getTooltipText().c_str()),
              "[font='FontSmall'][colour='FF000000']" + marker);

    const CharacterOption* option = intro->GetCharacterOption(kDade);
    ASSERT_NE(option, nullptr);
    // The first weapon is read below, so an empty list has to end the test here.
    ASSERT_FALSE(option->GetCharGenWeapons().empty());
    const Item* gun = ItemFactory::Get()->FindGun(option->GetCharGenWeapons()[0], true);
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(std::string(Window("Details/Weapons/Weapon1")->getTooltipText().c_str()),
              UIEquipment::GetItemTooltip(gun, ""));
    // Two empty tooltips would also be equal, so the comparison above only means something if the
    // gun has a tooltip text.
    EXPECT_FALSE(UIEquipment::GetItemTooltip(gun, "").empty());
    // An item may come without an icon. Its image is then left unchecked, while the tooltip is
    // compared in any case.
    if (!gun->GetIcon().empty())
    {
        EXPECT_EQ(std::string(Window("Details/Weapons/Weapon1")->getProperty("Image").c_str()),
                  ToCeguiImageName(gun->GetIcon()));
    }
}

// On any shape of screen the panels keep their 4:3 shape, the events at
// the left edge and the details at the right, and what each shows moves and
// narrows with its frame: the button and the loading text stay in the
// details' frame, the hint in the events' frame.
TEST_F(TimeLineScreen, OnWideScreensThePanelsNarrowAndTheDetailsKeepToTheRightEdge)
{
    // Returns the window's place in pixels as a copy, so the values taken before a fit stay as
    // they were when the layout changes.
    const auto rect = [](const char* path) { return Window(path)->getUnclippedOuterRect().get(); };
    // Half a pixel of slack on each side allows for rounding when shares of the screen are turned
    // into pixels.
    const auto inside = [](const CEGUI::Rectf& inner, const CEGUI::Rectf& outer) {
        return inner.left() >= outer.left() - 0.5f && inner.right() <= outer.right() + 0.5f &&
               inner.top() >= outer.top() - 0.5f && inner.bottom() <= outer.bottom() + 0.5f;
    };
    const CEGUI::Rectf screen = UISystem::FindWindow("TimeLine")->getUnclippedOuterRect().get();
    const CEGUI::Rectf events = rect("Events/Frame");
    const CEGUI::Rectf details = rect("Details/Frame");
    const CEGUI::Rectf title = rect("Details/Title");
    const CEGUI::Rectf event1 = rect("Events/Event1");
    const CEGUI::Rectf continueButton = rect("Continue");
    // The panels are laid out for 4:3, so at 16:9 their widths shrink by (4/3) / (16/9) = 0.75.
    // The test window itself keeps its size; only the ratio passed in decides, which is why the
    // screen's rectangle can be reused afterwards.
    Screen()->FitToAspectRatio(16.0f / 9.0f);
    const CEGUI::Rectf wideEvents = rect("Events/Frame");
    const CEGUI::Rectf wideDetails = rect("Details/Frame");
    EXPECT_NEAR(wideEvents.getWidth(), events.getWidth() * 0.75f, 0.5f);
    EXPECT_NEAR(wideEvents.left() - screen.left(), (events.left() - screen.left()) * 0.75f, 0.5f) << "at the left edge";
    EXPECT_NEAR(wideDetails.getWidth(), details.getWidth() * 0.75f, 0.5f);
    // The gap to the right edge shrinks by the same factor as the width. Were only the width
    // scaled, the panel would drift away from the edge.
    EXPECT_NEAR(screen.right() - wideDetails.right(), (screen.right() - details.right()) * 0.75f, 0.5f)
        << "at the right edge";
    // Only the horizontal direction is fitted, so top and bottom must stay exactly equal, without
    // any tolerance.
    EXPECT_EQ(wideDetails.top(), details.top());
    EXPECT_EQ(wideDetails.bottom(), details.bottom());
    EXPECT_NEAR(rect("Details/Title").getWidth(), title.getWidth() * 0.75f, 0.5f) << "the details narrow too";
    EXPECT_NEAR(rect("Events/Event1").getWidth(), event1.getWidth() * 0.75f, 0.5f) << "the history too";
    for (const char* path : {"Details/Title", "Details/Text", "Details/Next", "Continue", "LoadingText"})
        EXPECT_TRUE(inside(rect(path), wideDetails)) << path << " in the details' frame";
    for (const char* path : {"Events/Event1", "Events/Event21", "Events/AlienRune5", "GameHintText"})
        EXPECT_TRUE(inside(rect(path), wideEvents)) << path << " in the events' frame";
    // A ratio of zero cannot be divided by. It has to raise exactly one assert, which the world
    // counts, and leave the panels as the 16:9 fit made them.
    const int asserts = m_world.Asserts();
    Screen()->FitToAspectRatio(0.0f);
    EXPECT_EQ(m_world.Asserts(), asserts + 1);
    EXPECT_NEAR(rect("Details/Frame").getWidth(), wideDetails.getWidth(), 0.5f) << "unchanged";
    // For 4:3 the factor is 1. If each fit started from the present sizes, the panels would now
    // stay at 0.75 of their width; getting the full width back shows that it starts from the
    // stored layout.
    Screen()->FitToAspectRatio(4.0f / 3.0f);
    EXPECT_NEAR(rect("Events/Frame").getWidth(), events.getWidth(), 0.5f) << "always from the laid-out shape";
    EXPECT_NEAR(rect("Continue").left(), continueButton.left(), 0.5f) << "the button back in its place";
}

// The time line's loading view is translucent: the HUD under it stays as it
// is, also a part of it the arriving place puts up meanwhile.
TEST_F(TimeLineScreen, TheHudStaysAsItIsUnderTheTimeLine)
{
    Reveal(kZozar, 1);
    Stellar place;
    place.SetName("Velmora");
    SceneSystem::Get()->SetCurrentScene(&place);
    UISystem& ui = m_world.UI();
    // Asks the window itself whether it is visible, since a screen could still count as active
    // while something else had hidden its window.
    const auto shown = [&](int type) { return m_world.Screen(type)->GetWindow()->isVisible(); };
    ui.SetScreenActive(UIScreen_ShipSlots, true, false);
    ui.SetScreenActive(UIScreen_StimBelt, true, false);
    m_world.Step(0.1f);
    // Without these two checks, a HUD that never came up could be mistaken for one hidden by the
    // time line.
    ASSERT_TRUE(shown(UIScreen_ShipSlots));
    ASSERT_TRUE(shown(UIScreen_StimBelt));

    Screen()->SetViewMode(false, false);
    ui.SetScreenActive(UIScreen_TimeLine, true, false);
    Screen()->ShowEvent(kZozar, 0);
    m_world.Step(0.1f);
    EXPECT_TRUE(Screen()->GetWindow()->isVisible());
    EXPECT_TRUE(shown(UIScreen_ShipSlots));
    EXPECT_TRUE(shown(UIScreen_StimBelt));
    // Switched on while the time line is already open, the case of a place that sets up its HUD
    // during loading. It must appear at once and still be there after the time line closes.
    ui.SetScreenActive(UIScreen_EnergyMeter, true, false);
    m_world.Step(0.1f);
    EXPECT_TRUE(shown(UIScreen_EnergyMeter)) << "put up under the time line";

    ui.SetScreenActive(UIScreen_TimeLine, false, true);
    m_world.Step(0.1f);
    EXPECT_TRUE(shown(UIScreen_ShipSlots));
    EXPECT_TRUE(shown(UIScreen_EnergyMeter));
    SceneSystem::Get()->SetCurrentScene(nullptr);
}

// The sample's chronicles agree with the history row above them: each
// faction's events come in the order of their years, all before the
// present, and no fleet crosses the gates before the history opens them.
TEST(SampleTimeLines, TheChroniclesKeepToTheHistorysYears)
{
    // A plain test with its own world, because the fixture would load the short story written at
    // the top and this one needs the sample's own story file.
    UITestWorld world;
    LoadSampleStartUp("../../media/spreadsheet/");
    StorySystem::Get()->LoadXML(XML::OpenDocument("../../media/spreadsheet/story.xml", "StorySystem"));
    const IntroSystem* intro = IntroSystem::Get();
    ASSERT_GT(intro->GetHistoryEntryCount(), 0);
    const TextDirectory* texts = TextDirectory::Get();
    int gateOpens = 0;
    // The search is case-sensitive and the last entry with "gate" in its title wins. That entry's
    // date text must begin with a number, since std::stoi throws otherwise.
    for (int i = 0; i < intro->GetHistoryEntryCount(); ++i)
        if (texts->LookupText(intro->GetHistoryEntry(i)->GetTitle()).find("gate") != std::string::npos)
            gateOpens = std::stoi(texts->LookupText(intro->GetHistoryEntry(i)->GetDate()));
    ASSERT_GT(gateOpens, 0) << "the history tells when the gate opened";
    int crossings = 0;
    for (int faction : {kDade, 2, 3, kZozar, kAlien})
    {
        const TimeLine* line = StorySystem::Get()->GetTimeLine(faction);
        ASSERT_NE(line, nullptr) << faction;
        // Starts anew for every faction. The comparison is strict, so two events of one faction in
        // the same year fail, and so does a first event with the year 0.
        int before = 0;
        for (const TimeLineEvent& event : line->GetEvents())
        {
            const std::string details = texts->LookupText(event.GetDetails());
            EXPECT_GT(event.GetYear(), before) << details;
            // 2527 is the present, so 2526 is the latest year an event may have.
            EXPECT_LT(event.GetYear(), 2527) << details;
            before = event.GetYear();
            // Crossings are recognised by this exact phrase in the details. A crossing in the very
            // year the gate opens is allowed.
            if (details.find("crossed the gates") == std::string::npos)
                continue;
            ++crossings;
            EXPECT_GE(event.GetYear(), gateOpens) << details;
        }
    }
    // Also guards the phrase itself: if the texts were reworded, no event would match and the
    // check of the years would be skipped without a word.
    EXPECT_EQ(crossings, 4) << "each faction's fleets crossed the gates";
    // The story system is shared by the whole program, so the sample's story is dropped before
    // another test runs.
    StorySystem::Get()->Reset();
}
