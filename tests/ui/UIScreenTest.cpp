// The screen base: slides and their reversal, D-pad focus over hidden
// windows, and list navigation that wraps.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <string>

#include "core/TimeSystem.h"
#include "input/InputSystem.h"
#include "support/TestSystems.h"
#include "support/UITestWorld.h"
#include "ui/UIScanner.h"
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"
#include "ui/UISystem.h"

namespace
{
// Reads only the relative part of the horizontal position, as a fraction of the parent's width.
// The pixel offset is left out, so a test that needs the exact place compares the whole position
// instead.
float X(const UIScreen* screen)
{
    return screen->GetWindow()->getPosition().d_x.d_scale;
}

// Three buttons in a row on the scanner's root window, and a list below.
const std::vector<UITestWorld::Extra> kScannerWindows = {
    {"Scanner", "<Window type=\"TaharezLook/Button\" name=\"A\" />"
                "<Window type=\"TaharezLook/Button\" name=\"B\" />"
                "<Window type=\"TaharezLook/Button\" name=\"C\" />"
                "<Window type=\"TaharezLook/Listbox\" name=\"List\">"
                "<Property name=\"Area\" value=\"{{0,0},{0.5,0},{1,0},{1,0}}\" /></Window>"
                "<Window type=\"TaharezLook/MultiColumnList\" name=\"Rows\">"
                "<Property name=\"Area\" value=\"{{0.5,0},{0.1,0},{0.9,0},{0.3,0}}\" /></Window>"}};

// Finds a window by its path below the scanner's root, so the world must have been built with
// kScannerWindows for these names to exist.
CEGUI::Window* ScannerChild(const char* name)
{
    return UISystem::FindWindow(std::string("Scanner/") + name);
}
}

TEST(UIScreen, SlidesInFromTheEdgeAndHomeOnTime)
{
    UITestWorld world;
    UIScreen* meter = world.Screen(UIScreen_EnergyMeter);
    meter->SlideIn(Slide_Left, 1.0f);
    EXPECT_TRUE(meter->GetWindow()->isVisible());
    // The slide runs evenly from the start to the home place. With a start of 1.0 and a home of
    // 0.2, half the time gives 1.0 - 0.5 * 0.8 = 0.6, the value expected below.
    EXPECT_FLOAT_EQ(X(meter), 1.0f) << "it starts beyond the right edge";
    world.Advance(0.5f);
    meter->UpdateSlideIn();
    EXPECT_NEAR(X(meter), 0.6f, 1e-4f);
    world.Advance(0.5f);
    meter->UpdateSlideIn();
    EXPECT_FALSE(meter->IsSlidingIn());
    // Compares relative parts and pixel offsets together, so a slide that ended a rounding error
    // away from home would fail here.
    EXPECT_EQ(meter->GetWindow()->getPosition(), meter->GetHomePosition());
}

// The log tells when a screen stands in place (and its buttons can be
// clicked): once, at the end of the slide, not on its way.
TEST(UIScreen, TheLogTellsWhenASlideHasBroughtTheScreenHome)
{
    UITestWorld world;
    UIScreen* meter = world.Screen(UIScreen_EnergyMeter);
    // The line is built from the window's own name, so the test follows the layout if the window
    // is renamed there.
    const std::string line = "UIScreen: " + std::string(meter->GetWindow()->getName().c_str()) + " slid in";
    meter->SlideIn(Slide_Left, 1.0f);
    world.Advance(0.5f);
    meter->UpdateSlideIn();
    EXPECT_EQ(world.LogText().find(line), std::string::npos) << "halfway";
    world.Advance(0.5f);
    meter->UpdateSlideIn();
    // This extra update comes after the slide has ended. It must not write the line again, which
    // the search from just behind the first hit checks.
    meter->UpdateSlideIn();
    const std::string log = world.LogText();
    const size_t first = log.find(line);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "once";
}

TEST(UIScreen, ASlideOutHalfwayThroughASlideInReversesInHalfTheTime)
{
    UITestWorld world;
    UIScreen* meter = world.Screen(UIScreen_EnergyMeter);
    meter->SlideIn(Slide_Left, 1.0f);
    world.Advance(0.5f);
    meter->UpdateSlideIn();
    const float halfway = X(meter);
    // The opposite direction sends the window back the way it came. At 0.6 it has 0.4 of the full
    // 0.8 left to go, so a duration of 1 second shrinks to 0.5, and the two steps of 0.25 below
    // end it exactly.
    meter->SlideOut(Slide_Right, 1.0f);
    EXPECT_FALSE(meter->IsSlidingIn());
    EXPECT_TRUE(meter->IsSlidingOut());
    EXPECT_FLOAT_EQ(X(meter), halfway) << "it turns where it is";
    world.Advance(0.25f);
    meter->UpdateSlideOut();
    // A quarter of a second is only half of the shortened slide, so the window must still be
    // shown. It is hidden at the end of the slide, not at its start.
    EXPECT_TRUE(meter->GetWindow()->isVisible());
    world.Advance(0.25f);
    meter->UpdateSlideOut();
    EXPECT_FALSE(meter->GetWindow()->isVisible()) << "gone after half the duration";
    EXPECT_FLOAT_EQ(X(meter), 1.0f);
}

TEST(UIScreen, SlidingOutAHiddenWindowDoesNothingAndBadDirectionsAreReported)
{
    UITestWorld world;
    UIScreen* meter = world.Screen(UIScreen_ShieldMeter);
    // The screen has not been shown in this fresh world. Starting a slide out here would leave it
    // sliding with nothing to see, so the call must leave the state alone.
    meter->SlideOut(Slide_Down, 0.3f);
    EXPECT_FALSE(meter->IsSlidingOut());
    const int before = world.Asserts();
    // 9 is none of the slide directions. The call reports one assert and starts no slide; the
    // count is compared with the one taken just before, so earlier reports don't matter.
    meter->SlideIn(9, 0.3f);
    EXPECT_EQ(world.Asserts(), before + 1);
    EXPECT_FALSE(meter->IsSlidingIn());
}

TEST(UIScreen, TheEightDirectionsStartAndEndBeyondTheRightEdges)
{
    UITestWorld world;
    UIScreen* meter = world.Screen(UIScreen_SpeedMeter);
    // Home is (0.2, 7) by (0.1, 0) and the window is (0.4, -10) by 0.4 tall.
    const struct
    {
        int direction;
        // A start beyond the right or bottom edge is 1.0. Beyond the left or top it is minus the
        // sum of home and size: -(0.2 + 0.4) = -0.6 across and -(0.1 + 0.4) = -0.5 down.
        float startX, startY;  // relative parts where a slide-in starts
    } cases[] = {{Slide_Up, 0.2f, 1.0f},          {Slide_Down, 0.2f, -0.5f},    {Slide_Left, 1.0f, 0.1f},
                 {Slide_Right, -0.6f, 0.1f},      {Slide_UpRight, -0.6f, 1.0f}, {Slide_UpLeft, 1.0f, 1.0f},
                 {Slide_DownRight, -0.6f, -0.5f}, {Slide_DownLeft, 1.0f, -0.5f}};
    for (const auto& c : cases)
    {
        // The direction names the way the window moves, so Slide_Up starts below the screen. A
        // diagonal takes its x start from one straight slide and its y start from another.
        meter->SlideIn(c.direction, 1.0f);
        const CEGUI::UVector2 start = meter->GetWindow()->getPosition();
        EXPECT_NEAR(start.d_x.d_scale, c.startX, 1e-5f) << c.direction;
        EXPECT_NEAR(start.d_y.d_scale, c.startY, 1e-5f) << c.direction;
        world.Advance(1.0f);
        // Ends this slide before the next direction starts, so that no case begins in the middle
        // of another one's movement.
        meter->UpdateSlideIn();
    }
}

TEST(UIScreen, TheDPadJumpsOverAHiddenNeighbour)
{
    UITestWorld world(kScannerWindows);
    UIScreen* scanner = world.Screen(UIScreen_Scanner);
    CEGUI::Window* a = ScannerChild("A");
    CEGUI::Window* b = ScannerChild("B");
    CEGUI::Window* c = ScannerChild("C");
    scanner->AddDPadNeighbour(a, {{DPad_Right, b}});
    scanner->AddDPadNeighbour(b, {{DPad_Right, c}, {DPad_Left, a}});
    scanner->AddDPadNeighbour(c, {{DPad_Left, b}});
    scanner->SetFocusWindow(a);
    // B keeps its links while it is hidden. The search goes on through them in the same direction:
    // Right from A meets B, then takes B's own Right to C. Left from C comes back the same way.
    b->setVisible(false);
    scanner->HandleDPad(DPad_Right);
    EXPECT_EQ(scanner->GetFocusWindow(), c);
    scanner->HandleDPad(DPad_Left);
    EXPECT_EQ(scanner->GetFocusWindow(), a);

    // With no visible neighbour at all the focus stays.
    c->setVisible(false);
    // Now B and C are both hidden and C has no right neighbour, so the chain ends without a window
    // to take.
    scanner->HandleDPad(DPad_Right);
    EXPECT_EQ(scanner->GetFocusWindow(), a);
}

TEST(UIScreen, AWindowWithoutNeighboursIsReported)
{
    UITestWorld world(kScannerWindows);
    UIScreen* scanner = world.Screen(UIScreen_Scanner);
    scanner->SetFocusWindow(ScannerChild("A"));
    const int before = world.Asserts();
    // A is visible but was given no neighbours at all, which is different from having only hidden
    // ones: it counts as a setup mistake and is reported once, with the focus left in place.
    scanner->HandleDPad(DPad_Down);
    EXPECT_EQ(world.Asserts(), before + 1);
    EXPECT_EQ(scanner->GetFocusWindow(), ScannerChild("A"));
}

TEST(UIScreen, UpOnTheFirstListItemWrapsToTheLast)
{
    UITestWorld world(kScannerWindows);
    UIScreen* scanner = world.Screen(UIScreen_Scanner);
    auto* list = static_cast<CEGUI::Listbox*>(ScannerChild("List"));
    for (const char* text : {"one", "two", "three"})
        list->addItem(new CEGUI::ListboxTextItem(text));
    // The index is spelled as size_t because a plain 0 would fit the overload that takes an item
    // pointer just as well, and the call would be ambiguous.
    list->setItemSelectState(size_t(0), true);
    scanner->SetFocusWindow(list);
    // The selection runs from index 0 up to 2, then down to 0 and on to 1, so both ends and an
    // ordinary step are covered.
    scanner->HandleDPad(DPad_Up);
    EXPECT_EQ(list->getItemIndex(list->getFirstSelectedItem()), 2u);
    scanner->HandleDPad(DPad_Down);
    EXPECT_EQ(list->getItemIndex(list->getFirstSelectedItem()), 0u);
    scanner->HandleDPad(DPad_Down);
    EXPECT_EQ(list->getItemIndex(list->getFirstSelectedItem()), 1u);
    // Sideways is not the list's: the D-pad neighbours would take it.
    EXPECT_FALSE(scanner->HandleListNavigation(DPad_Left));
}

TEST(UIScreen, AGamepadFocusMovesTheCursorOntoTheWindow)
{
    UITestWorld world(kScannerWindows);
    UIScreen* scanner = world.Screen(UIScreen_Scanner);
    scanner->SetActive(true, false);
    // The cursor is compared in pixels below, so the panel must have stopped moving before the
    // button's rectangle is read.
    world.Step(UIScanner::kSlideTime);  // the panel has slid in
    world.UseGamepadAfterMouse();
    ASSERT_TRUE(InputSystem::Get()->IsDPadNewerThanMouse());
    CEGUI::Window* c = ScannerChild("C");
    // Gives the button an area of its own, a tenth of the parent wide and high, so that its centre
    // is a definite place on the screen.
    c->setArea(CEGUI::URect(CEGUI::UDim(0.5f, 0), CEGUI::UDim(0.2f, 0), CEGUI::UDim(0.6f, 0), CEGUI::UDim(0.3f, 0)));
    scanner->SetFocusWindow(c);
    const CEGUI::Rectf r = c->getUnclippedOuterRect().get();
    const CEGUI::Vector2f cursor = CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor().getPosition();
    EXPECT_NEAR(cursor.d_x, (r.left() + r.right()) * 0.5f, 0.5f);
    // The tolerance of half a pixel is smaller than the nudge of one, so a cursor placed on the
    // exact centre would fail.
    EXPECT_NEAR(cursor.d_y, (r.top() + r.bottom()) * 0.5f + 1.0f, 0.5f) << "nudged by a pixel for the hover";
}

// The gamepad's cursor on a table: a row below the visible part scrolls the
// table just far enough to show the whole row, and the cursor lands on it; a
// row back at the top scrolls back; a row past the end is reported.
TEST(UIScreen, TheCursorGoesOntoATableRowAndTheTableScrollsJustEnough)
{
    UITestWorld world(kScannerWindows);
    auto* table = static_cast<CEGUI::MultiColumnList*>(ScannerChild("Rows"));
    table->addColumn("Name", 0, CEGUI::UDim(1.0f, 0));
    constexpr int kRows = 20;
    // addRow runs as an argument and returns the index of the new row, into whose only column the
    // item goes. The row is therefore as high as its single item.
    for (int i = 0; i < kRows; ++i)
        table->setItem(new CEGUI::ListboxTextItem("row " + std::to_string(i)), 0, table->addRow());
    const float h = table->getItemAtGridReference(CEGUI::MCLGridRef(0, 0))->getPixelSize().d_height;
    // The render area is relative to the table, while the cursor is in screen pixels, so the
    // expectations below add the table's origin.
    const CEGUI::Rectf area = table->getListRenderArea();
    ASSERT_GT(h, 0.0f);
    ASSERT_LT(area.getHeight(), h * kRows) << "the table must not show every row";
    const CEGUI::Vector2f origin = table->getUnclippedOuterRect().get().getPosition();
    const auto cursor = [] {
        return CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor().getPosition();
    };

    UISystem::Get()->MoveMouseToListRow(kRows - 1, table);
    // All rows less the visible height is as far as the table can scroll. With rows of 20 pixels
    // and an area of 100, that would be 400 - 100 = 300.
    EXPECT_NEAR(table->getVertScrollbar()->getScrollPosition(), h * kRows - area.getHeight(), 0.5f);
    EXPECT_NEAR(cursor().d_y, origin.d_y + area.bottom() - h * 0.5f, 0.5f) << "the last row, at the bottom";
    EXPECT_NEAR(cursor().d_x, origin.d_x + (area.left() + area.right()) * 0.5f, 0.5f);

    UISystem::Get()->MoveMouseToListRow(1, table);
    // Scrolling by one row height hides exactly row 0, so row 1 is the first visible one and its
    // middle lies half a row below the top of the area.
    EXPECT_NEAR(table->getVertScrollbar()->getScrollPosition(), h, 0.5f);
    EXPECT_NEAR(cursor().d_y, origin.d_y + area.top() + h * 0.5f, 0.5f) << "the row, at the top";

    const int asserts = world.Asserts();
    const CEGUI::Vector2f before = cursor();
    // The indices run from 0 to kRows - 1, so this is the first one outside. The check comes
    // before any movement, and the cursor stays where it was.
    UISystem::Get()->MoveMouseToListRow(kRows, table);
    EXPECT_EQ(world.Asserts(), asserts + 1);
    EXPECT_EQ(cursor(), before);
}

// A screen that takes the mouse and pauses: shown twice it pauses the clock
// and holds the cursor once, and its root window takes input only while it is
// shown; one hide undoes it all.
TEST(UIScreen, ShowingTwiceCountsOnceAndHidingUndoesIt)
{
    UITestWorld world;
    UIScreen* load = world.Screen(UIScreen_Load);
    load->SetActive(true, false);
    // Showing an active screen again must add nothing to the counts. At 2 they would still be 1
    // after the single hide below, leaving the clock paused and the cursor held.
    load->SetActive(true, false);
    EXPECT_TRUE(load->IsActive());
    EXPECT_FALSE(load->GetWindow()->isDisabled());
    EXPECT_EQ(world.UI().GetPauseCount(), 1);
    EXPECT_EQ(world.UI().GetInteractiveScreenCount(), 1);
    EXPECT_TRUE(TimeSystem::Get()->IsPaused());

    load->SetActive(false, false);
    EXPECT_TRUE(load->GetWindow()->isDisabled());
    EXPECT_EQ(world.UI().GetPauseCount(), 0);
    EXPECT_EQ(world.UI().GetInteractiveScreenCount(), 0);
    EXPECT_FALSE(TimeSystem::Get()->IsPaused());
    EXPECT_FALSE(world.UI().IsMouseCursorVisible());
}
