// UISystem: Escape, back and confirm find the screen they mean; the pointer
// operations move the CEGUI cursor onto windows and list rows.
#include <CEGUI/CEGUI.h>

#include "app/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "world/UniverseSystem.h"
#include "render/CameraSystem.h"
#include "screens/UICommandStation.h"
#include "screens/UICommunicate.h"
#include "screens/UIControlEdit.h"
#include "screens/UICredits.h"
#include "screens/UIDialog.h"
#include "screens/UILanding.h"
#include "screens/UILoad.h"
#include "screens/UIMainMenu.h"
#include "screens/UIMissionBrief.h"
#include "screens/UISave.h"
#include "screens/UISlideShow.h"
#include "screens/UITextMessage.h"
#include "sound/SoundSystem.h"
#include "story/ConversationSystem.h"
#include "story/TutorialSystem.h"
#include "ui/UIHint.h"
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"
#include "sound/UISoundType.h"
#include "ui/UISystem.h"
#include "world/SceneSystem.h"

namespace
{
// Counts the holo simulator and the flight instructor alike. HandleEscape asks this for the
// response panel and again when no interactive screen is up.
bool TalkingToTutor()
{
    ConversationSystem* conversations = ConversationSystem::Get();
    return (conversations->IsTalkingToHoloSimulator() || conversations->IsTalkingToFlightInstructor());
}

// Leaves it to the communicate screen's own handler what Escape does there, instead of closing the
// screen outright. Without such a screen nothing happens.
void CommunicateEscape(UISystem& ui)
{
    if (UICommunicate* communicate = ui.GetScreen<UICommunicate>())
        communicate->HandleEscape();
}

// The highest item height of each row before the given one, summed.
float RowsAbove(const CEGUI::MultiColumnList& list, int row)
{
    // Rows may differ in height, so they are added one by one: with heights 20, 24 and 20, row 2
    // starts at 44 and row 0 at 0.
    float y = 0.0f;
    for (int i = 0; i < row; ++i)
        y += list.getHighestRowItemHeight(i);
    return y;
}
}

// Goes from the most specific claim on the key to the least, and nearly every branch returns, so
// that one press closes or refuses one thing. Only a press that nobody claims reaches the main
// menu at the end, which makes the order of the tests matter.
void UISystem::HandleEscape()
{
    // Character generation swallows Escape without a sound, and without opening the menu over it.
    if (IsScreenActive(UIScreen_CharGen))
        return;
    // The brief and the scan details are tested before the top interactive screen is looked up, so
    // they close first even if another screen counts as the top one.
    if (IsScreenActive(UIScreen_MissionBrief))
    {
        SetScreenActive(UIScreen_MissionBrief, false, true, false);
        return;
    }
    if (IsScreenActive(UIScreen_ScanDetails))
    {
        // The condition picks which screen to close: the command header if it is up, otherwise the
        // details panel itself. The false after it is the state being set.
        SetScreenActive(IsScreenActive(UIScreen_CommandHeader) ? UIScreen_CommandHeader : UIScreen_ScanDetails, false,
                        true, false);
        return;
    }
    if (UIScreen* top = GetTopInteractiveScreen())
    {
        // While a save is loading, the top screen closes directly. The landing, conversation and
        // tutorial rules below are skipped.
        if (LoadSaveSystem::Get()->IsLoadingSaveGame())
        {
            top->SetActive(false, true);
            return;
        }
        const int type = top->GetType();
        if (type == UIScreen_ControlEdit && static_cast<UIControlEdit*>(top)->IsChangeDialogVisible())
            return;  // the prompt takes Escape: it empties the waiting slot
        // Escape on the landing panel gets the pilot out; Launch is its
        // button.
        if (type == UIScreen_Landing)
        {
            static_cast<UILanding*>(top)->TriggerExitShip();
            return;
        }
        // Outside a tutor's conversation, Escape on the response panel closes the communicate
        // screen, not the panel that was found on top. With a tutor, the communicate screen
        // decides.
        if (type == UIScreen_CommunicateResponse)
        {
            if (TalkingToTutor())
                CommunicateEscape(*this);
            else
                SetScreenActive(UIScreen_Communicate, false, true, false);
            return;
        }
        // When the tutorial refuses the back key for this screen type, the screen stays open and
        // the key goes to the communicate screen instead.
        if (!TutorialSystem::Get()->AllowBackKey(type, true))
        {
            CommunicateEscape(*this);
            return;
        }
        top->SetActive(false, true);
        return;
    }

    // From here on no interactive screen is up.
    if (TalkingToTutor())
    {
        CommunicateEscape(*this);
        return;
    }
    TutorialSystem* tutorial = TutorialSystem::Get();
    // In a holo challenge or with an instructor's ship about, Escape is refused in two cases: a
    // step awaits its solution, where the hint blinks as a reminder, or the communicate screen is
    // up. Otherwise the press goes on towards the menu.
    if ((tutorial->GetActiveHoloChallenge() != 0 || tutorial->GetInstructorShipMID() != 0))
    {
        if (tutorial->IsStepWaitingForSolution())
        {
            UIScreen::PlayUISound(UISound_Error);
            if (UIHint* hint = GetScreen<UIHint>())
                hint->Blink();
            return;
        }
        if (IsScreenActive(UIScreen_Communicate))
        {
            UIScreen::PlayUISound(UISound_Error);
            return;
        }
    }
    // No menu opens while the scene is about to be dropped, the picture is faded out or the camera
    // intro plays; the player hears the error sound instead.
    if (SceneSystem::Get()->IsDeactivateCurrentSceneRequested() || IsFadedOut() ||
        CameraSystem::Get()->IsPersonCamIntroPlaying())
    {
        UIScreen::PlayUISound(UISound_Error);
        return;
    }
    // ToggleRootVisible may have hidden the whole UI, and the load question or the menu would then
    // open unseen.
    SetRootVisible(true);
    // With no player person but at least one save file, the player is asked about loading the
    // recent save. With no save either, the main menu opens as usual.
    if (!UniverseSystem::Get()->GetPlayerPerson() && !LoadSaveSystem::Get()->GetSaveFileList().empty())
    {
        if (UILoad* load = GetScreen<UILoad>())
            load->AskLoadRecentSave();
        return;
    }
    SetScreenActive(UIScreen_MainMenu, true, true, false);
    UIMainMenu* menu = GetScreen<UIMainMenu>();
    if (!menu)
        return;
    if (!menu->IsActive())
    {
        // The menu was closed in this very frame (on a slow machine a key
        // pressed right after Return or Escape lands there): it opens once
        // the frame is drawn. A menu that stays shut for any other reason
        // (a place still loading its assets) gets no page: showing one
        // would set up and log a page nobody sees.
        if (menu->IsBackdropUp())
            menu->AskAgainAfterBackdrop();
        return;
    }
    menu->ShowMenuPage(UIMainMenu::Page_InGame);
}

// The first active screen in the chain takes the key, and true tells the caller it was used.
// GetScreen's result is used unchecked, which relies on an active screen always existing.
bool UISystem::HandleBackKey()
{
    if (IsScreenActive(UIScreen_Dialog))
        GetScreen<UIDialog>()->HandleBack();
    else if (IsScreenActive(UIScreen_SlideShow))
        GetScreen<UISlideShow>()->HandleBack();
    else if (IsScreenActive(UIScreen_Landing))
        GetScreen<UILanding>()->TriggerExitShip();
    else if (IsScreenActive(UIScreen_Credits))
        GetScreen<UICredits>()->HandleBack();
    else if (IsScreenActive(UIScreen_MainMenu))
        GetScreen<UIMainMenu>()->HandleBack();
    else if (IsScreenActive(UIScreen_MissionBrief))
        GetScreen<UIMissionBrief>()->HandleBack();
    else if (IsScreenActive(UIScreen_CommandStation) && GetScreen<UICommandStation>()->IsPickingTarget())
    {
        // Back only cancels the picking of a target here. A command station that is open without a
        // pick under way does not use the key, and the method returns false.
        GetScreen<UICommandStation>()->EndTargetPick();
        UIScreen::PlayUISound(UISound_Cancel);
        UITextMessage::Show(TextDirectory::Get()->LookupText("UI_COMMAND_ATTACK_CANCELLED"), 2.0f);
    }
    else
        return false;
    return true;
}

// Works like HandleBackKey: the first active screen wins, and false means nobody took the key. The
// time line has nothing to confirm, so it simply closes.
bool UISystem::HandleConfirmKey()
{
    if (IsScreenActive(UIScreen_Dialog))
        GetScreen<UIDialog>()->HandleConfirm();
    else if (IsScreenActive(UIScreen_Load))
        GetScreen<UILoad>()->LoadSelectedFile();
    else if (IsScreenActive(UIScreen_Save))
        GetScreen<UISave>()->HandleConfirm();
    else if (IsScreenActive(UIScreen_TimeLine))
        SetScreenActive(UIScreen_TimeLine, false, true, false);
    else
        return false;
    return true;
}

void UISystem::ToggleRootVisible()
{
    // Visibility must not flip while a pause is counted or a fade runs; the press is answered with
    // the error sound.
    if (m_pauseCount > 0 || IsFading())
    {
        UIScreen::PlayUISound(UISound_Error);
        return;
    }
    SetRootVisible(!IsRootVisible());
}

// --- Pointer -----------------------------------------------------------------

bool UISystem::GetDisplaySize(float& width, float& height) const
{
    // On false, width and height are left untouched, so callers must check the result before using
    // them.
    if (!m_guiSystem || !m_guiSystem->getRenderer())
        return false;
    const CEGUI::Sizef& size = m_guiSystem->getRenderer()->getDisplaySize();
    width = size.d_width;
    height = size.d_height;
    return true;
}

void UISystem::InjectMousePosition(float x, float y)
{
    if (m_guiSystem)
        m_guiSystem->getDefaultGUIContext().injectMousePosition(x, y);
}

void UISystem::InjectMouseMove(float dx, float dy)
{
    if (m_guiSystem)
        m_guiSystem->getDefaultGUIContext().injectMouseMove(dx, dy);
}

void UISystem::CenterMouse()
{
    float width = 0.0f;
    float height = 0.0f;
    if (GetDisplaySize(width, height))
        InjectMousePosition(width * 0.5f, height * 0.5f);
}

// Takes fractions of the display, not pixels: 0.25 and 0.5 on a 1920 by 1080 display put the
// pointer at 480, 540.
void UISystem::SetMousePosition(float x, float y)
{
    GAME_ASSERT(x >= 0.0f && x <= 1.0f && y >= 0.0f && y <= 1.0f);
    float width = 0.0f;
    float height = 0.0f;
    if (GetDisplaySize(width, height))
        InjectMousePosition(width * x, height * y);
}

// A list with a selection gets the pointer on its first selected row or item. A list without one
// falls through and is treated like a plain window.
void UISystem::MoveMouseToWindow(CEGUI::Window* window)
{
    if (!window || !m_guiSystem)
        return;
    if (auto* list = dynamic_cast<CEGUI::MultiColumnList*>(window))
        if (CEGUI::ListboxItem* selected = list->getFirstSelectedItem())
        {
            MoveMouseToListRow(static_cast<int>(list->getItemRowIndex(selected)), list);
            return;
        }
    if (auto* listbox = dynamic_cast<CEGUI::Listbox*>(window))
        if (CEGUI::ListboxItem* selected = listbox->getFirstSelectedItem())
        {
            MoveMouseToListItem(static_cast<int>(listbox->getItemIndex(selected)), listbox);
            return;
        }
    const CEGUI::Rectf r = window->getUnclippedOuterRect().get();
    const float centreX = (r.left() + r.right()) * 0.5f;
    const float centreY = (r.top() + r.bottom()) * 0.5f;
    // A combobox's rectangle can take in its drop-down list, so the pointer goes just under the
    // top edge, and on a toggle button near the left edge. For a rectangle from 100, 50 to 300,
    // 250 that gives 200, 51 for a combobox, 103, 150 for a toggle button and 200, 150 for the
    // rest.
    if (dynamic_cast<CEGUI::Combobox*>(window))
        InjectMousePosition(centreX, r.top() + 1.0f);
    else if (dynamic_cast<CEGUI::ToggleButton*>(window))
        InjectMousePosition(r.left() + 3.0f, centreY);
    else
        InjectMousePosition(centreX, centreY);
}

void UISystem::MoveMouseToListRow(int row, CEGUI::MultiColumnList* list)
{
    if (!list || !m_guiSystem)
        return;
    if (row < 0 || row >= static_cast<int>(list->getRowCount()))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The item in column 0 stands for the row and supplies the height used for scrolling, so that
    // cell must be filled.
    CEGUI::ListboxItem* item = list->getItemAtGridReference(CEGUI::MCLGridRef(row, 0));
    if (!item)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const float height = item->getPixelSize().d_height;
    const float top = height * row;
    CEGUI::Scrollbar* scroll = list->getVertScrollbar();
    const CEGUI::Rectf area = list->getListRenderArea();
    const float position = scroll->getScrollPosition();
    // Just far enough to show the whole row (both tests use the position
    // from before scrolling).
    if (position > top)
        scroll->setScrollPosition(top);
    // With rows of 20 pixels, an area 200 high and the position at 0, row 12 has its top at 240;
    // 200 is less than 260, so the list scrolls to 60.
    if (position + area.getHeight() < top + height)
        scroll->setScrollPosition(top + height - area.getHeight());
    const CEGUI::Vector2f origin = list->getUnclippedOuterRect().get().getPosition();
    // The scroll position is read afresh because the lines above may have changed it. Going on
    // with row 12, an origin at 100 and an area top of 5 give 100 + 5 - 60 + 240 + 10 = 295, the
    // middle of the row.
    const float y = origin.d_y + area.top() - scroll->getScrollPosition() + RowsAbove(*list, row) +
                    list->getHighestRowItemHeight(row) * 0.5f;
    const float x = origin.d_x + (area.left() + area.right()) * 0.5f;
    InjectMousePosition(x, y);
}

void UISystem::MoveMouseToListItem(int index, CEGUI::Listbox* listbox)
{
    if (!listbox || !m_guiSystem)
        return;
    if (index < 0 || index >= static_cast<int>(listbox->getItemCount()))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Must come before the scroll position is read below, or the pointer would land where the item
    // used to be.
    listbox->ensureItemIsVisible(static_cast<size_t>(index));
    float above = 0.0f;
    for (int i = 0; i < index; ++i)
        above += listbox->getListboxItemFromIndex(i)->getPixelSize().d_height;
    const float own = listbox->getListboxItemFromIndex(index)->getPixelSize().d_height;
    const CEGUI::Rectf area = listbox->getListRenderArea();
    const CEGUI::Vector2f origin = listbox->getUnclippedOuterRect().get().getPosition();
    // With item heights 16, 16 and 20, index 2 has 32 above it and its middle 42 below the start
    // of the content, less whatever is scrolled away.
    const float y = origin.d_y + area.top() - listbox->getVertScrollbar()->getScrollPosition() + above + own * 0.5f;
    const float x = origin.d_x + (area.left() + area.right()) * 0.5f;
    InjectMousePosition(x, y);
}
