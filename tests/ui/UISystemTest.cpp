// The UI system on CEGUI's Null renderer: the screen registry, showing and
// hiding with the pause and mouse counters, the root window and the HUD
// groups, the galaxy-map mode and the aspect correction.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <set>

#include "core/TimeSystem.h"
#include "input/InputSystem.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/Person.h"
#include "platform/xml/XmlDocument.h"
#include "screens/SlideShowFrame.h"
#include "screens/UISlideShow.h"
#include "screens/UITextMessage.h"
#include "story/StorySystem.h"
#include "support/TestSupport.h"
#include "support/UITestWorld.h"
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"
#include "ui/UISystem.h"
#include "ui/UISystemLogger.h"
#include "world/UniverseSystem.h"

namespace
{
// Gives the position in display pixels, read from the same default GUI context that
// injectMousePosition moves, so tests compare it with fractions of the display size.
CEGUI::Vector2f Cursor()
{
    return CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor().getPosition();
}

// Looks the window up anew at each call and uses it without a check, so a UITestWorld with its
// layout loaded must be alive.
bool RootVisible()
{
    return UISystem::FindWindow("root")->isVisible();
}
}

// The UI's log keeps what CEGUI's own logger keeps: the events within its
// level, those told before the file was named included, and nothing above.
TEST(UISystemLog, KeepsTheEventsWithinItsLevelAndThoseToldBeforeTheFileWasNamed)
{
    TempDir dir;
    const std::string file = dir.Path() + "/CEGUI.log";
    {
        UISystemLogger logger;
        // At this level CEGUI lets errors, warnings and standard events through; Informative and
        // Insane lie above it.
        logger.setLoggingLevel(CEGUI::Standard);
        // No file is named yet, so the logger has to hold this event back itself until
        // setLogFilename gives it a place to go.
        logger.logEvent("early standard", CEGUI::Standard);
        logger.logEvent("early detail", CEGUI::Informative);
        // The false asks for a fresh file instead of appending to an old one.
        logger.setLogFilename(file.c_str(), false);
        logger.logEvent("an error", CEGUI::Errors);
        logger.logEvent("a window made", CEGUI::Informative);
        logger.logEvent("a scheme loaded", CEGUI::Standard);
        // Raising the level works only forwards: "in detail now" is kept, while the two
        // informative events told earlier stay out of the file.
        logger.setLoggingLevel(CEGUI::Informative);
        logger.logEvent("in detail now", CEGUI::Informative);
        logger.logEvent("too fine", CEGUI::Insane);
    }
    // Read only after the block above has destroyed the logger, so the check does not depend on
    // when buffered output reaches the disk.
    const std::string text = ReadTextFile(file);
    // The error is looked for with its level and the tab, which pins the line format as well as
    // the text.
    for (const char* kept : {"early standard", "(Error)\tan error", "a scheme loaded", "in detail now"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << " in:\n" << text;
    for (const char* dropped : {"early detail", "a window made", "too fine"})
        EXPECT_EQ(text.find(dropped), std::string::npos) << dropped << " in:\n" << text;
}

TEST(UISystem, EveryScreenExistsOnceUnderItsTypeWithItsWindow)
{
    UITestWorld world;
    // Counts from here, so that reports made while the world was built do not fail the test.
    const int before = world.Asserts();
    // A fixed number: adding or removing a screen means changing it here and in the German
    // fallback test below.
    EXPECT_EQ(world.UI().GetScreens().size(), 64u);
    for (int type = 1; type < UIScreen_Count; ++type)
    {
        if (type == UIScreen_Dock)
            continue;
        UIScreen* screen = world.UI().GetScreen(type);
        // Must stop the test on null, because the next lines use the pointer.
        ASSERT_NE(screen, nullptr) << type;
        EXPECT_EQ(screen->GetType(), type);
        EXPECT_NE(screen->GetWindow(), nullptr) << type;
        EXPECT_FALSE(screen->IsActive()) << type;
    }
    EXPECT_EQ(world.Asserts(), before);
}

TEST(UISystem, TypesWithoutAScreenAreReportedAndGiveNothing)
{
    UITestWorld world;
    for (int type : {UIScreen_None, UIScreen_Dock})
    {
        const int before = world.Asserts();
        EXPECT_EQ(world.UI().GetScreen(type), nullptr) << type;
        EXPECT_FALSE(world.UI().IsScreenActive(type)) << type;
        // Two reports for each type: one from GetScreen and one from IsScreenActive.
        EXPECT_EQ(world.Asserts(), before + 2) << type;
    }
}

TEST(UISystem, AGuardedShowHappensOncePerClockValue)
{
    UITestWorld world;
    // The clock moves once, and both guarded shows below then fall on the same value. The fourth
    // argument is the guard.
    world.Advance(0.1f);
    world.UI().SetScreenActive(UIScreen_Scanner, true, true, true);
    world.UI().SetScreenActive(UIScreen_Communicate, true, true, true);
    EXPECT_TRUE(world.UI().IsScreenActive(UIScreen_Scanner));
    EXPECT_FALSE(world.UI().IsScreenActive(UIScreen_Communicate)) << "the same key press opens one screen";

    // Unguarded shows and later clock values are not held back.
    world.UI().SetScreenActive(UIScreen_CentralMenu, true, true, false);
    EXPECT_TRUE(world.UI().IsScreenActive(UIScreen_CentralMenu));
    // One short frame is enough for a new clock value, and the very show that was refused above
    // now passes.
    world.Advance(0.016f);
    world.UI().SetScreenActive(UIScreen_Communicate, true, true, true);
    EXPECT_TRUE(world.UI().IsScreenActive(UIScreen_Communicate));
}

// Load opens first and closes before the credits, so the clock has to be released by a count and
// not by the order of opening. The count must be back at zero at the end, or the game would stay
// paused with no screen up.
TEST(UISystem, NestedPausingScreensHoldTheClockUntilTheLastCloses)
{
    UITestWorld world;
    TimeSystem* clock = TimeSystem::Get();
    world.UI().SetScreenActive(UIScreen_Load, true, true);
    EXPECT_TRUE(clock->IsPaused());
    world.UI().SetScreenActive(UIScreen_Credits, true, true);
    world.UI().SetScreenActive(UIScreen_Scanner, true, true);
    world.UI().SetScreenActive(UIScreen_Scanner, false, true);
    world.UI().SetScreenActive(UIScreen_Load, false, true);
    EXPECT_TRUE(clock->IsPaused()) << "the credits still pause";
    world.UI().SetScreenActive(UIScreen_Credits, false, true);
    EXPECT_FALSE(clock->IsPaused());
    EXPECT_EQ(world.UI().GetPauseCount(), 0);

    // Showing twice pushes once.
    world.UI().SetScreenActive(UIScreen_Dialog, true, true);
    world.UI().SetScreenActive(UIScreen_Dialog, true, true);
    world.UI().SetScreenActive(UIScreen_Dialog, false, true);
    // If the second show had pushed again, the single hide would leave one pause behind and the
    // clock would still stand.
    EXPECT_FALSE(clock->IsPaused());
}

TEST(UISystem, CharacterCreationAndTheSlideShowPauseWithoutSound)
{
    UITestWorld world;
    for (int type = 1; type < UIScreen_Count; ++type)
    {
        // Screens that do not pause the game are passed over; nothing is checked about their
        // sound.
        if (type == UIScreen_Dock || !world.Screen(type)->PausesGame())
            continue;
        const bool silent = type == UIScreen_CharGen || type == UIScreen_SlideShow;
        // Expects false for the two silent screens and true for every other pausing screen.
        EXPECT_EQ(world.Screen(type)->PausesSound(), !silent) << type;
    }
}

TEST(UISystem, OnlyTheFirstInteractiveScreenCentresTheCursor)
{
    UITestWorld world;
    // Taken from the renderer, so the expected positions hold at whatever display size the Null
    // renderer uses.
    const CEGUI::Sizef display = CEGUI::System::getSingleton().getRenderer()->getDisplaySize();
    EXPECT_FALSE(world.UI().IsMouseCursorVisible());
    world.UI().SetScreenActive(UIScreen_Scanner, true, true);
    EXPECT_TRUE(world.UI().IsMouseCursorVisible());
    EXPECT_FLOAT_EQ(Cursor().d_x, display.d_width * 0.5f);
    EXPECT_FLOAT_EQ(Cursor().d_y, display.d_height * 0.5f);
    EXPECT_EQ(world.UI().GetTopInteractiveScreen(), world.Screen(UIScreen_Scanner));

    // Moves the cursor well off the centre first. Otherwise a second centring would go unseen,
    // since the cursor would already be at half the width.
    CEGUI::System::getSingleton().getDefaultGUIContext().injectMousePosition(display.d_width * 0.1f,
                                                                             display.d_height * 0.2f);
    world.UI().SetScreenActive(UIScreen_Help, true, true);
    EXPECT_FLOAT_EQ(Cursor().d_x, display.d_width * 0.1f) << "a second screen leaves the cursor";
    EXPECT_EQ(world.UI().GetTopInteractiveScreen(), world.Screen(UIScreen_Help));

    // Closing the upper screen leaves one interactive screen open, so the cursor stays; it goes
    // only when the count falls from one to zero.
    world.UI().SetScreenActive(UIScreen_Help, false, true);
    EXPECT_TRUE(world.UI().IsMouseCursorVisible());
    world.UI().SetScreenActive(UIScreen_Scanner, false, true);
    EXPECT_FALSE(world.UI().IsMouseCursorVisible());
    EXPECT_EQ(world.UI().GetInteractiveScreenCount(), 0);
}

// A character the player steers stops walking and firing when a screen that
// takes the mouse opens over it, on every such screen; a HUD screen leaves
// its orders alone.
TEST(UISystem, AScreenTakingTheMouseCancelsTheSteeredCharactersOrders)
{
    UITestWorld world;
    // Lives on the stack and is destroyed before the world declared above it, so it has to be
    // taken out of UniverseSystem before the test ends.
    Person player;
    xmlp::ParseError error;
    player.LoadXML(xmlp::ParseDocument("<person><MID>901</MID><name>Walker</name></person>", error));
    UniverseSystem::Get()->AddMobile(&player);
    // This makes the person the steered one; the orders of the controlled MID are the ones a
    // screen may cancel.
    InputSystem::Get()->SetControlledMID(player.GetMID());
    // A reference to the live set and not a copy: assigning to it gives orders, and reading it
    // shows what the UI did to them.
    std::set<int>& orders = player.GetActionData()->GetRequested();
    const std::set<int> walkAndFire = {ActionType_Walk, ActionType_FastAttack};

    orders = walkAndFire;
    world.UI().SetScreenActive(UIScreen_Radar, true, false);
    EXPECT_EQ(orders, walkAndFire) << "a screen without the mouse";
    world.UI().SetScreenActive(UIScreen_Scanner, true, true);
    EXPECT_TRUE(orders.empty()) << "the first screen with the mouse";
    // The first screen emptied the set, so it is filled again; otherwise the check on the second
    // screen would pass without any work being done.
    orders = walkAndFire;
    world.UI().SetScreenActive(UIScreen_Help, true, true);
    EXPECT_TRUE(orders.empty()) << "a second screen with the mouse";

    // Control is given up before the person goes, so that the input system no longer names a MID
    // that has left.
    InputSystem::Get()->SetControlledMID(0);
    UniverseSystem::Get()->RemoveMobile(&player);
}

// The scanner stays open throughout: the brief hides the cursor in spite of it, and closing the
// brief brings the cursor back because the scanner still wants it.
TEST(UISystem, TheMissionBriefKeepsTheCursorHidden)
{
    UITestWorld world;
    world.UI().SetScreenActive(UIScreen_Scanner, true, true);
    world.UI().SetScreenActive(UIScreen_MissionBrief, true, true);
    EXPECT_FALSE(world.UI().IsMouseCursorVisible());
    world.UI().SetScreenActive(UIScreen_MissionBrief, false, true);
    EXPECT_TRUE(world.UI().IsMouseCursorVisible());
}

TEST(UISystem, TheRootStaysShownUnderTheMainMenuAndTheSlideShow)
{
    UITestWorld world;
    // Shows first that the call does hide the root when neither screen is up, so the later checks
    // prove a refusal and not a call without effect.
    world.UI().SetRootVisible(false);
    EXPECT_FALSE(RootVisible());
    world.UI().SetRootVisible(true);

    world.UI().SetScreenActive(UIScreen_MainMenu, true, true);
    world.UI().SetRootVisible(false);
    EXPECT_TRUE(RootVisible()) << "the main menu";
    world.UI().SetScreenActive(UIScreen_MainMenu, false, true);

    world.UI().StartIntroSlideShow();
    world.UI().SetScreenActive(UIScreen_SlideShow, true, false);
    world.UI().SetRootVisible(false);
    EXPECT_TRUE(RootVisible()) << "the slide show";
}

TEST(UISystem, TheHUDStaysHiddenDuringADreamButAlwaysHides)
{
    UITestWorld world;
    // The screens SetHUDVisible(true) would bring up for a person; all four must stay down during
    // the dream.
    const int hud[] = {UIScreen_Radar, UIScreen_Selection, UIScreen_Weapon, UIScreen_NameTag};
    // A dream runs, as a save brings it back.
    xmlp::ParseError error;
    StorySystem::Get()->LoadXML(xmlp::ParseDocument(
        "<StorySystem><dream_sequence><planet>Nightmare</planet><duration>60</duration><start_position>0 0 "
        "0</start_position><start_rotation>1 0 0 0</start_rotation>"
        "<creature>c</creature><creature_dam_mult>1</creature_dam_mult><creature_health_mult>1</"
        "creature_health_mult><intro_text>IN</intro_text><exit_text>OUT</exit_text><begin_story_flag>RevealPyroclast</"
        "begin_story_flag></dream_sequence></StorySystem>",
        error));
    // The state is loaded after the definition and picks the dream by its planet name, so
    // "Nightmare" must match in both texts.
    StorySystem::Get()->LoadState(
        xmlp::ParseDocument("<StorySystem><cur_dream_sequence>Nightmare</cur_dream_sequence></StorySystem>", error));
    // Without a running dream the checks below would test nothing, so the test stops here.
    ASSERT_TRUE(StorySystem::Get()->IsDreamSequenceActive());
    world.UI().SetHUDVisible(true);
    for (int type : hud)
        EXPECT_FALSE(world.UI().IsScreenActive(type)) << type;

    // These are shown one by one, since the group call just refused to show the HUD and hiding
    // needs something to hide.
    world.UI().SetScreenActive(UIScreen_Radar, true, false);
    world.UI().SetScreenActive(UIScreen_Equipment, true, false);
    world.UI().SetScreenActive(UIScreen_Distortion, true, false);
    world.UI().SetHUDVisible(false);
    EXPECT_FALSE(world.UI().IsScreenActive(UIScreen_Radar));
    EXPECT_FALSE(world.UI().IsScreenActive(UIScreen_Equipment));
    EXPECT_TRUE(world.UI().IsScreenActive(UIScreen_Distortion)) << "only the ship HUD hides the distortion";
    world.UI().SetShipHUDVisible(false);
    EXPECT_FALSE(world.UI().IsScreenActive(UIScreen_Distortion));
    // The story system outlives this test, so the dream is ended here to keep it from holding back
    // the HUD in later ones.
    StorySystem::Get()->Reset();
}

// The selection is shared with the HUD on foot, but the radar is not, so it must stay down here.
TEST(UISystem, TheShipHUDShowsItsSevenScreens)
{
    UITestWorld world;
    world.UI().SetShipHUDVisible(true);
    for (int type : {UIScreen_EnergyMeter, UIScreen_ShieldMeter, UIScreen_SpeedMeter, UIScreen_ShipSlots,
                     UIScreen_IncomingMissile, UIScreen_Selection, UIScreen_LensFlare})
        EXPECT_TRUE(world.UI().IsScreenActive(type)) << type;
    EXPECT_FALSE(world.UI().IsScreenActive(UIScreen_Radar));
}

TEST(UISystem, TheGalaxyMapTicksOnlyItsOwnScreens)
{
    UITestWorld world;
    // A slide show waits on its slide while the map is up; a text message
    // (one of the map's screens) still times out.
    world.UI().StartIntroSlideShow();
    world.UI().SetScreenActive(UIScreen_SlideShow, true, false);
    auto* slideShow = world.UI().GetScreen<UISlideShow>();
    world.UI().SetScreenActive(UIScreen_GalaxyView, true, false);
    UITextMessage::Show("hello", 1.0f);
    // The loop below runs two seconds past the first slide's own time. For a slide of 5 s it makes
    // 28 steps of 0.25 s, 7 s in all, so a ticking slide show would have begun to change slides.
    const float shown = world.UI().GetIntroSlides()[0].m_secDisplay + 1.0f;
    for (float t = 0.0f; t < shown + 1.0f; t += 0.25f)
        world.Step(0.25f);
    EXPECT_FALSE(world.UI().IsScreenActive(UIScreen_TextMessage));
    EXPECT_EQ(slideShow->GetCurrentSlide(), 0);
    EXPECT_FALSE(world.UI().IsFadingOut()) << "the slide's own fade never started";

    world.UI().SetScreenActive(UIScreen_GalaxyView, false, false);
    // Twenty steps make 5 s, which has to be enough to get past the first slide; a longer first
    // slide would need more steps here.
    for (int i = 0; i < 20; ++i)
        world.Step(0.25f);
    EXPECT_GT(slideShow->GetCurrentSlide(), 0);
}

TEST(UISystem, WideScreensNarrowTheirAnchoredWindowsAndFourThreeRestoresThem)
{
    UITestWorld world;
    // The expected edges follow from the layout's 0.2 to 0.6. At 16:9 the width shrinks by (4/3) /
    // (16/9) = 0.75, from 0.4 to 0.3. The kept left edge gives 0.2 to 0.5, the kept right edge 0.3
    // to 0.6 and the kept centre of 0.4 gives 0.25 to 0.55. The stretching window keeps its 0.4.
    const struct
    {
        int type;
        float left;
        float right;
    } cases[] = {{UIScreen_SpeedMeter, 0.2f, 0.5f},     // keeps its left edge
                 {UIScreen_EnergyMeter, 0.3f, 0.6f},    // keeps its right edge
                 {UIScreen_ShieldMeter, 0.25f, 0.55f},  // keeps its centre
                 {UIScreen_Selection, 0.2f, 0.6f}};     // stretches
    world.UI().FitScreensToAspectRatio(16.0f / 9.0f);
    EXPECT_FLOAT_EQ(world.UI().GetAspectRatio(), 16.0f / 9.0f);
    for (const auto& c : cases)
    {
        const CEGUI::URect area = world.Screen(c.type)->GetWindow()->getArea();
        EXPECT_NEAR(area.d_min.d_x.d_scale, c.left, 1e-5f) << c.type;
        EXPECT_NEAR(area.d_max.d_x.d_scale, c.right, 1e-5f) << c.type;
        EXPECT_FLOAT_EQ(area.d_min.d_x.d_offset, 7.0f) << "pixel offsets stay";
        EXPECT_FLOAT_EQ(area.d_max.d_x.d_offset, -3.0f);
        EXPECT_FLOAT_EQ(area.d_min.d_y.d_scale, 0.1f) << "the vertical axis stays";
    }
    // Fitting a second time must start from the layout's area and not from the narrowed one, or
    // the width of 0.3 would shrink again to 0.225 and 4:3 could not restore it.
    world.UI().FitScreensToAspectRatio(16.0f / 9.0f);
    world.UI().FitScreensToAspectRatio(4.0f / 3.0f);
    // Compares the whole area exactly, offsets and vertical edges included, so no rounding may be
    // left behind by the fits before.
    for (const auto& c : cases)
        EXPECT_EQ(world.Screen(c.type)->GetWindow()->getArea(), world.Screen(c.type)->GetLayoutArea()) << c.type;
}

TEST(UISystem, ALanguageWithoutItsOwnFilesFallsBackToTheCommonOnes)
{
    UITestWorld world("german", {});
    EXPECT_NE(UISystem::FindWindow("root"), nullptr);
    EXPECT_NE(UISystem::FindWindow("Fade"), nullptr);
    // The layout and the scheme are found separately, so the mapped window type is checked besides
    // the windows.
    EXPECT_TRUE(CEGUI::WindowFactoryManager::getSingleton().isFalagardMappedType("TaharezLook/FadePanel"));
    EXPECT_EQ(world.UI().GetScreens().size(), 64u);
}

TEST(UISystem, ALanguageLayoutIsPreferredWhenItExists)
{
    // The extra child window is a marker: only this layout has it, so finding it proves which file
    // was loaded.
    std::string layout = UITestWorld::SmallLayout({{"MainMenu", "<Window type=\"DefaultWindow\" name=\"German\" />"}});
    // The language is given with a capital while the file name has a small letter, so the name has
    // to be lowered before the file is looked for.
    UITestWorld world("German", {{"Main_german.layout", layout}});
    EXPECT_NE(UISystem::FindWindow("MainMenu/German"), nullptr);
}
