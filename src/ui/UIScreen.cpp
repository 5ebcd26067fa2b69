/*
 * Provides the behaviour that UI screens share: switching on and off, re-anchoring to the aspect
 * ratio, gamepad focus and slides of the root window. The constructor captures the root window's
 * layout area and home position; FitToAspectRatio derives both the current area and a new home
 * from that area, and slides run between home and a screen edge. SlideIn and SlideOut only set a
 * slide up, so UpdateSlideIn and UpdateSlideOut have to be called repeatedly to move the window. A
 * start time of -1 means that no slide runs in that direction.
 */
#include "ui/UIScreen.h"

#include <CEGUI/CEGUI.h>

#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "input/InputSystem.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "ui/UISystem.h"

namespace
{
// HandleListNavigation compares these with the focused window's type, look prefix included. A list
// of another look would be treated as a plain window, and up and down would leave it.
const CEGUI::String kListboxType = "TaharezLook/Listbox";
const CEGUI::String kMultiColumnListType = "TaharezLook/MultiColumnList";

// Scale and offset are blended separately, so a position that mixes relative and pixel parts moves
// evenly in both.
CEGUI::UDim Lerp(const CEGUI::UDim& a, const CEGUI::UDim& b, float t)
{
    return CEGUI::UDim(a.d_scale * (1.0f - t) + b.d_scale * t, a.d_offset * (1.0f - t) + b.d_offset * t);
}

// The motion of a slide direction: x and y each -1, 0 or 1 (y grows down).
bool SlideMotion(int direction, int& dx, int& dy)
{
    // The row index is the SlideDirection value, and row 0 only fills the place below Slide_Up.
    // Slide_UpRight is 5 and gives {1, -1}: right and up.
    static const int kMotion[9][2] = {{0, 0}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}, {1, -1}, {-1, -1}, {1, 1}, {-1, 1}};
    if (direction < Slide_Up || direction > Slide_DownLeft)
        return false;
    dx = kMotion[direction][0];
    dy = kMotion[direction][1];
    return true;
}
}

UIScreen::UIScreen(int alignment, int type, const std::string& windowName, bool takesMouse, bool pausesGame)
    : m_type(type), m_alignment(alignment), m_takesMouse(takesMouse), m_pausesGame(pausesGame)
{
    m_window = UISystem::FindWindow(windowName);
    // A missing root window leaves m_window null, which is why the methods below test it before
    // use.
    if (!m_window)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // FitToAspectRatio starts from this untouched copy each time, so repeated resizes do not add
    // up.
    m_layoutArea = m_window->getArea();
    m_homePosition = m_window->getPosition();
}

UIScreen::~UIScreen() = default;

void UIScreen::SetWindowVisible(bool show)
{
    if (m_window)
        m_window->setVisible(show);
}

CEGUI::Window* UIScreen::LayoutWindow(const std::string& path)
{
    CEGUI::Window* window = UISystem::FindWindow(path);
    if (!window)
    {
        LogErr("UIScreen: the layout has no window \"" + path + "\"", 2);
        GAME_ASSERT_FAIL();
    }
    return window;
}

void UIScreen::SetActive(bool show, bool runHooks)
{
    // A repeated call must stop here: showing twice would push two pauses, and the single hide
    // that follows would pop only one.
    if (show == m_active)
        return;
    m_active = show;
    if (m_window)
        m_window->setEnabled(show);
    UISystem* ui = UISystem::Get();
    if (m_pausesGame)
    {
        if (show)
            ui->PushPause(m_pausesSound);
        else
            ui->PopPause();
    }
    if (m_takesMouse)
    {
        // A screen the player works in opens over the screens open already
        // (a page over the menu that was clicked last); the HUD stays below
        // and the notices, always on top, above.
        if (show && m_window)
            m_window->moveToFront();
        if (show)
            ui->AddInteractiveScreen(this);
        else
            ui->RemoveInteractiveScreen(this);
    }
    // Without the hooks the open and close sounds stay silent, but the pause and mouse bookkeeping
    // above has still been done.
    if (runHooks)
    {
        if (show)
            OnShow();
        else
            OnHide();
    }
}

void UIScreen::OnShow()
{
    PlayUISound(UISound_Open);
}

void UIScreen::OnHide()
{
    PlayUISound(UISound_Close);
}

// The base versions of these four answers only assert. A screen that opens the shared dialog has
// to override the one its kind of dialog calls.
void UIScreen::OnDialogOK()
{
    GAME_ASSERT_FAIL();
}

void UIScreen::OnDialogResult(bool accepted)
{
    GAME_ASSERT_FAIL();
}

void UIScreen::OnDialogText(const CEGUI::String& text, bool accepted)
{
    GAME_ASSERT_FAIL();
}

void UIScreen::OnDialogListSelection(const CEGUI::String& item, bool accepted)
{
    GAME_ASSERT_FAIL();
}

void UIScreen::FitToAspectRatio(float aspect)
{
    if (!m_window)
        return;
    const float reference = UISystem::kReferenceAspectRatio;
    // Only the relative part of the width is corrected. With a 4:3 reference and a 16:9 window the
    // factor is 0.75, so a width of 0.4 shrinks to 0.3 and change is -0.1.
    const float width = m_layoutArea.d_max.d_x.d_scale - m_layoutArea.d_min.d_x.d_scale;
    // At the reference ratio the factor is exactly 1, and the area is the
    // layout's own.
    const float change = width * (reference / aspect) - width;
    CEGUI::URect area = m_layoutArea;
    switch (m_alignment)
    {
    case ScreenAlign_KeepLeft:
        area.d_max.d_x.d_scale += change;
        break;
    case ScreenAlign_KeepRight:
        area.d_min.d_x.d_scale -= change;
        break;
    // Half of the change goes to each side, so the middle of the window stays where it was.
    case ScreenAlign_KeepCentre:
        area.d_max.d_x.d_scale += change * 0.5f;
        area.d_min.d_x.d_scale -= change * 0.5f;
        break;
    case ScreenAlign_Stretch:
        break;
    default:
        GAME_ASSERT_FAIL();
        break;
    }
    m_window->setArea(area);
    // Slides end at the home position, so it has to follow the new area.
    m_homePosition = m_window->getPosition();
}

// --- D-pad focus -------------------------------------------------------------

bool UIScreen::GamepadDrivesPointer()
{
    InputSystem* input = InputSystem::Get();
    return !input->ActiveSchemeUsesMouse() && input->IsDPadNewerThanMouse();
}

void UIScreen::SetFocusWindow(CEGUI::Window* window)
{
    if (!window)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The focus is recorded even while the mouse is in use; only the pointer move below depends on
    // the gamepad.
    m_focusWindow = window;
    UISystem* ui = UISystem::Get();
    if (GamepadDrivesPointer())
    {
        ui->MoveMouseToWindow(window);
        ui->InjectMouseMove(0.0f, 1.0f);
    }
}

void UIScreen::AddDPadNeighbour(CEGUI::Window* window, const Neighbours& neighbours)
{
    if (!window)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A second call for the same window replaces its whole set of neighbours instead of merging
    // the two.
    m_neighbours[window] = neighbours;
}

// The pointer leads into m_neighbours. Adding other windows leaves it valid, as a std::map does
// not move its entries.
const UIScreen::Neighbours* UIScreen::DPadNavigate(CEGUI::Window* window)
{
    if (!window)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    auto found = m_neighbours.find(window);
    if (found == m_neighbours.end())
    {
        GAME_ASSERT_FAIL();
        LogMsg("UIScreen::DPadNavigate error for: " + std::string(window->getName().c_str()), 2);
        return nullptr;
    }
    return &found->second;
}

CEGUI::Window* UIScreen::GetNeighbour(const Neighbours& entry, int direction)
{
    auto found = entry.find(direction);
    return found == entry.end() ? nullptr : found->second;
}

void UIScreen::HandleDPad(int direction)
{
    if (!m_focusWindow)
        return;
    // A focused list gets up and down first; the neighbours are asked only for a direction that
    // the list does not use.
    if (HandleListNavigation(direction))
        return;
    const Neighbours* entry = DPadNavigate(m_focusWindow);
    if (!entry)
        return;
    CEGUI::Window* next = GetNeighbour(*entry, direction);
    if (!next)
        return;
    if (!next->isVisible())
    {
        // One hidden window can be jumped over.
        auto behind = m_neighbours.find(next);
        CEGUI::Window* further = behind == m_neighbours.end() ? nullptr : GetNeighbour(behind->second, direction);
        if (further && further->isVisible())
        {
            next = further;
        }
        else
        {
            // Both the neighbour and the window behind it are out of reach. If another neighbour
            // is visible the focus stays put silently; if none is, the current window is focused
            // again, which brings the pointer back to it.
            for (const auto& neighbour : *entry)
                if (neighbour.second && neighbour.second->isVisible())
                    return;
            next = m_focusWindow;
        }
    }
    SetFocusWindow(next);
    PlayUISound(UISound_Hover);
}

bool UIScreen::PressListUnderPointer(CEGUI::Window* list)
{
    if (!list || m_focusWindow != list)
        return false;
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    // The pointer must be over the list itself. Over a child window, such as a scrollbar, CEGUI
    // names the child and nothing is pressed.
    if (context.getWindowContainingMouse() != list)
        return false;
    context.injectMouseButtonDown(CEGUI::LeftButton);
    return true;
}

bool UIScreen::HandleListNavigation(int direction)
{
    if ((direction != DPad_Up && direction != DPad_Down) || !m_focusWindow)
        return false;
    const CEGUI::String& type = m_focusWindow->getType();
    if (type == kListboxType)
    {
        auto* list = static_cast<CEGUI::Listbox*>(m_focusWindow);
        const int count = static_cast<int>(list->getItemCount());
        // With one item or none there is nothing to step to, so the direction is left to the
        // neighbours.
        if (count <= 1)
            return false;
        CEGUI::ListboxItem* selected = list->getFirstSelectedItem();
        int index = selected ? static_cast<int>(list->getItemIndex(selected)) : 0;
        // Steps wrap at both ends, and no selection counts as item 0. In a list of 5, Up from 0
        // selects 4 and Down from 4 selects 0.
        index = direction == DPad_Up ? (index == 0 ? count - 1 : index - 1) : (index == count - 1 ? 0 : index + 1);
        list->clearAllSelections();
        list->setItemSelectState(static_cast<size_t>(index), true);
        UISystem::Get()->MoveMouseToListItem(index, list);
        return true;
    }
    if (type == kMultiColumnListType)
    {
        auto* list = static_cast<CEGUI::MultiColumnList*>(m_focusWindow);
        const int count = static_cast<int>(list->getRowCount());
        // Unlike the list box above, an empty table still uses up the direction, so up and down do
        // not leave it.
        if (count == 0)
            return true;
        CEGUI::ListboxItem* selected = list->getFirstSelectedItem();
        int row = selected ? static_cast<int>(list->getItemRowIndex(selected)) : 0;
        row = direction == DPad_Up ? (row == 0 ? count - 1 : row - 1) : (row == count - 1 ? 0 : row + 1);
        list->clearAllSelections();
        list->setItemSelectState(CEGUI::MCLGridRef(row, 0), true);
        UISystem::Get()->MoveMouseToListRow(row, list);
        return true;
    }
    return false;
}

// --- Slides ------------------------------------------------------------------

CEGUI::UVector2 UIScreen::EdgePosition(int direction, bool entering, bool& valid) const
{
    int dx = 0;
    int dy = 0;
    valid = SlideMotion(direction, dx, dy);
    // A direction names the motion, not the edge. Entering with Slide_Right therefore starts
    // beyond the left edge: with home x 0.1 and width 0.3 that is -0.4. An axis without motion
    // keeps its home coordinate.
    if (entering)
    {
        dx = -dx;
        dy = -dy;
    }
    // Leaving towards +1 ends at the far edge (relative 1); towards -1 just
    // outside the near edge, at minus (home + size).
    const CEGUI::UDim zero(0.0f, 0.0f);
    const CEGUI::UDim edge(1.0f, 0.0f);
    const CEGUI::UDim width = m_window ? m_window->getWidth() : zero;
    const CEGUI::UDim height = m_window ? m_window->getHeight() : zero;
    const CEGUI::UDim x = dx > 0 ? edge : dx < 0 ? zero - (m_homePosition.d_x + width) : m_homePosition.d_x;
    const CEGUI::UDim y = dy > 0 ? edge : dy < 0 ? zero - (m_homePosition.d_y + height) : m_homePosition.d_y;
    return CEGUI::UVector2(x, y);
}

void UIScreen::SlideIn(int direction, float duration)
{
    if (!m_window)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A finished slide-out hides the window, so it has to be made visible again before it moves.
    m_window->setVisible(true);
    const float now = RealNow();
    if (!IsSlidingOut())
    {
        bool valid = false;
        const CEGUI::UVector2 start = EdgePosition(direction, true, valid);
        if (!valid)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        m_slideInStart = now;
        m_slideDuration = duration;
        m_slideStart = start + m_slideOffset;
        m_window->setPosition(m_slideStart);
        m_slideTarget = m_homePosition + m_slideOffset;
        return;
    }
    // Reverses the running slide-out from where the window is now, taking the
    // part of the duration that the slide-out had used.
    m_slideInStart = now;
    m_slideStart = m_window->getPosition() + m_slideOffset;
    m_slideTarget = m_homePosition + m_slideOffset;
    // This must be read before m_slideDuration is overwritten below. A 0.5 second slide-out
    // reversed after 0.2 seconds gives 0.4, so a slide-in of 0.5 seconds takes 0.2.
    const float fraction = m_slideDuration > 0.0f ? (now - m_slideOutStart) / m_slideDuration : 0.0f;
    m_slideDuration = duration * fraction;
    m_slideOutStart = -1.0f;
    // Nothing had elapsed, so there is no way back to travel. Leaving the slide running with a
    // duration of 0 would trip the assertion in SlideProgress.
    if (fraction == 0.0f)
        m_slideInStart = -1.0f;
}

void UIScreen::SlideOut(int direction, float duration)
{
    if (!m_window)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!m_window->isVisible())
        return;
    bool valid = false;
    const CEGUI::UVector2 target = EdgePosition(direction, false, valid);
    if (!valid)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const float now = RealNow();
    // A fresh slide starts from home whatever the window's present position; only a running
    // slide-in is reversed from where it has got to.
    if (!IsSlidingIn())
    {
        m_slideStart = m_homePosition + m_slideOffset;
        m_slideDuration = duration;
    }
    else
    {
        m_slideStart = m_window->getPosition() + m_slideOffset;
        const float fraction = m_slideDuration > 0.0f ? (now - m_slideInStart) / m_slideDuration : 0.0f;
        m_slideDuration = duration * fraction;
        m_slideInStart = -1.0f;
        // The slide-in had used no time, so the window is hidden at once instead of sliding for a
        // duration of 0.
        if (fraction == 0.0f)
        {
            m_slideOutStart = -1.0f;
            m_window->setVisible(false);
            return;
        }
    }
    m_slideOutStart = now;
    m_slideTarget = target + m_slideOffset;
    m_window->setPosition(m_slideStart);
}

float UIScreen::SlideProgress(float start) const
{
    if (m_slideDuration == 0.0f)
        GAME_ASSERT_FAIL();
    // Without a positive duration the slide counts as done, which avoids a division by zero and
    // ends it at the next update.
    return m_slideDuration > 0.0f ? (RealNow() - start) / m_slideDuration : 1.0f;
}

void UIScreen::UpdateSlideIn()
{
    if (!IsSlidingIn() || !m_window)
        return;
    const float t = SlideProgress(m_slideInStart);
    // A frame seldom falls exactly on the end, so the window is set on the target itself instead
    // of a point past it.
    if (t >= 1.0f)
    {
        m_slideInStart = -1.0f;
        m_window->setPosition(m_slideTarget);
        LogMsg("UIScreen: " + std::string(m_window->getName().c_str()) + " slid in", 2);
        // The focused window has moved along with its root, so the pointer is brought to its final
        // place.
        if (m_focusWindow && GamepadDrivesPointer())
            UISystem::Get()->MoveMouseToWindow(m_focusWindow);
        return;
    }
    MoveAlongSlide(t);
}

void UIScreen::UpdateSlideOut()
{
    if (!IsSlidingOut() || !m_window)
        return;
    const float t = SlideProgress(m_slideOutStart);
    if (t >= 1.0f)
    {
        m_slideOutStart = -1.0f;
        m_window->setPosition(m_slideTarget);
        // Hiding waits until the slide is over, or the motion would not be seen.
        m_window->setVisible(false);
        return;
    }
    MoveAlongSlide(t);
}

void UIScreen::MoveAlongSlide(float t)
{
    m_window->setPosition(
        CEGUI::UVector2(Lerp(m_slideStart.d_x, m_slideTarget.d_x, t), Lerp(m_slideStart.d_y, m_slideTarget.d_y, t)));
}

void UIScreen::SetSlideOffset(const CEGUI::UVector2& offset)
{
    m_slideOffset = offset;
    if (m_active && m_window)
        m_window->setPosition(m_window->getPosition() + offset);
}

void UIScreen::PlayUISound(int type)
{
    SoundSystem::Get()->PlayUISound(type, false);
}
