/*
 * Runs the main menu: seven button slots whose meaning changes with the page, the screens opened
 * from them and the animated backdrop. ShowMenuPage fills the slots through SetSlot; a click finds
 * the slot's action in m_slotActions and RunAction carries it out. GoBack and HandleBack lead the
 * other way, guided by m_currentPage and by m_rootPage, the page the menu was opened on. Hiding
 * the menu leaves m_backdropUp set, and CloseBackdrop must run before the menu can open again.
 * Update moves the slide-in, hover, captions and title mists by real time.
 */
#include "screens/UIMainMenu.h"

#include <CEGUI/CEGUI.h>
#include <OgreResourceGroupManager.h>

#include <algorithm>
#include <cmath>

#include "app/GameSystem.h"
#include "app/LoadSaveSystem.h"
#include "core/GameRun.h"
#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "input/InputSystem.h"
#include "objects/Engine.h"
#include "objects/Ship.h"
#include "platform/os/Os.h"
#include "render/CameraSystem.h"
#include "render/GraphicsSystem.h"
#include "screens/UIControlEdit.h"
#include "screens/UIDialog.h"
#include "screens/UITextMessage.h"
#include "sound/SoundSystem.h"
#include "story/IntroSystem.h"
#include "story/TutorialSystem.h"
#include "sound/UISoundType.h"
#include "ui/UISystem.h"
#include "core/UIText.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
const char* const kMenuMusic = "soundtrack/AmbienceSciFi 8008_58.ogg";
// The time one button takes to grow, and the share of it after which the
// next one starts.
const float kSlideSeconds = 0.4f;
// The next button starts 0.6 * 0.4 = 0.24 seconds after the one above it. With seven buttons the
// last is full after 6 * 0.24 + 0.4 = 1.84 seconds.
const float kSlideStagger = 0.6f;
// Hover sounds closer together than this are one.
const float kHoverSoundGap = 0.125f;

// One row of kActions, which is indexed by the action's value: the rows must stay in the order of
// the Action constants. A page or screen of -1 means there is none, so such an action needs its
// own function and cannot go through OpenScreenOfAction.
struct ActionInfo
{
    // The stem of the picture's name; "main_menu/" goes before it and "_normal" or "_hover" after
    // it.
    const char* image;
    int page;
    int screen;
    const char* label;
};
// By action: its pictures, the page it shows and the screen it opens.
const ActionInfo kActions[] = {
    {"new_game", UIMainMenu::Page_NewGame, UIScreen_CharGen, "MAIN_MENU_NEW_GAME"},
    {"save", UIMainMenu::Page_Save, UIScreen_Save, "MAIN_MENU_SAVE"},
    {"load", UIMainMenu::Page_Load, UIScreen_Load, "MAIN_MENU_LOAD"},
    {"help", UIMainMenu::Page_Help, UIScreen_Help, "MAIN_MENU_HELP"},
    {"options", UIMainMenu::Page_Options, -1, "MAIN_MENU_OPTIONS"},
    {"credits", UIMainMenu::Page_Credits, UIScreen_Credits, "MAIN_MENU_CREDITS"},
    {"quit", -1, -1, "MAIN_MENU_QUIT"},
    {"controls", UIMainMenu::Page_Controls, UIScreen_ControlSelect, "MAIN_MENU_CONTROLS"},
    {"graphics", UIMainMenu::Page_Graphics, UIScreen_Graphics, "MAIN_MENU_GRAPHICS"},
    {"sound", UIMainMenu::Page_Sound, UIScreen_Sound, "MAIN_MENU_SOUND"},
    {"difficulty", UIMainMenu::Page_Difficulty, UIScreen_Difficulty, "MAIN_MENU_DIFFICULTY"}};

// The screens that a page above the options stands for.
const int kScreenOfPage[] = {-1,
                             -1,
                             -1,
                             UIScreen_CharGen,
                             UIScreen_Load,
                             UIScreen_Save,
                             UIScreen_Help,
                             UIScreen_Credits,
                             UIScreen_ControlSelect,
                             UIScreen_Graphics,
                             UIScreen_Sound,
                             UIScreen_Difficulty};

void PlayMenuSound(int type)
{
    SoundSystem::Get()->PlayUISound(type, false);
}

std::string MenuText(const std::string& id)
{
    return TextDirectory::Get()->LookupText(id);
}

// Folds a relative and an absolute part into one number, which the slide-in compares and writes
// back as a purely relative width: (0.25, 0) gives 0.25.
float Sum(const CEGUI::UDim& dim)
{
    return dim.d_scale + dim.d_offset;
}

CEGUI::Window* MenuWindow(const std::string& name)
{
    return UISystem::FindWindow("MainMenu/" + name);
}
}

UIMainMenu::UIMainMenu() : UIScreen(ScreenAlign_Stretch, kType, "MainMenu", true, true)
{
    // A window missing from the layout leaves a null entry, which is why the code below tests
    // buttons and pictures before it uses them.
    for (int i = 0; i < kSlotCount; ++i)
    {
        const std::string number = std::to_string(i + 1);
        m_buttons[i] = MenuWindow("Button" + number);
        // A slot's picture is the first child of its button.
        if (m_buttons[i] && m_buttons[i]->getChildCount() > 0)
            m_pictures[i] = m_buttons[i]->getChildAtIdx(0);
    }
    m_slider = MenuWindow("Slider");
    m_backButton = MenuWindow("BackButton");
    m_returnButton = MenuWindow("ReturnToGameButton");
    m_greenlightButton = MenuWindow("SteamGreenlightButton");
    m_kelvarothButton = MenuWindow("KelvarothGamesButton");
    // The full size must be read here, from the first slot, before SetSlot shrinks the buttons to
    // no width. The slide-in grows the slots to this one width.
    if (m_buttons[0])
    {
        m_buttonWidth = m_buttons[0]->getWidth();
        m_buttonHeight = m_buttons[0]->getHeight();
    }
}

void UIMainMenu::Init()
{
    SubscribeEvents();
    if (m_greenlightButton)
        m_greenlightButton->setTooltipText(ToCEGUIString(MenuText("STEAM_GREENLIGHT_BUTTON_TOOLTIP")));
    if (m_kelvarothButton)
        m_kelvarothButton->setTooltipText(ToCEGUIString(MenuText("KELVAROTH_GAMES_BUTTON_TOOLTIP")));
}

void UIMainMenu::SubscribeEvents()
{
    // The seven slots share one click handler, which works out the slot from the window that was
    // clicked. What a slot does can therefore change with the page without subscribing again.
    for (CEGUI::Window* button : m_buttons)
        if (button)
        {
            button->subscribeEvent(CEGUI::PushButton::EventClicked,
                                   CEGUI::Event::Subscriber(&UIMainMenu::OnMenuButtonClicked, this));
            button->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                   CEGUI::Event::Subscriber(&UIMainMenu::OnSlotButtonHover, this));
        }
    const std::pair<CEGUI::Window*, bool (UIMainMenu::*)(const CEGUI::EventArgs&)> extras[] = {
        {m_backButton, &UIMainMenu::OnBackButtonClicked},
        {m_returnButton, &UIMainMenu::OnReturnToGameClicked},
        {m_greenlightButton, &UIMainMenu::OnGreenlightClicked},
        {m_kelvarothButton, &UIMainMenu::OnKelvarothGamesClicked}};
    for (const auto& [button, handler] : extras)
        if (button)
        {
            button->subscribeEvent(CEGUI::PushButton::EventClicked, CEGUI::Event::Subscriber(handler, this));
            button->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                   CEGUI::Event::Subscriber(&UIMainMenu::OnExtraButtonHover, this));
        }
}

// --- Pages -----------------------------------------------------------------------

void UIMainMenu::StopWatchedShipEngine()
{
    // Also called by the load screen before it starts a game, so there may be no watched ship, or
    // one without an engine.
    Ship* watched = CameraSystem::Get()->GetWatchedShip();
    if (!watched || !watched->HasComponent(ShipComponent_Engine))
        return;
    watched->GetEngine()->StopEngineHum(0.0f);
    watched->GetEngine()->StopSpeedBoostSound(false);
}

void UIMainMenu::SetSlot(int slot, int action)
{
    // The action is stored even when the button is missing, since the click and hover code read it
    // by slot number.
    m_slotActions[slot] = action;
    CEGUI::Window* button = m_buttons[slot];
    if (!button)
        return;
    // An empty slot is hidden and left at that: Action_None has no row in kActions, so the return
    // below must come before the table is read.
    button->setVisible(action != Action_None);
    if (action == Action_None)
        return;
    // The slide-in grows the button again.
    button->setWidth(CEGUI::UDim(0.0f, 0.0f));
    button->setText(ToCEGUIString(MenuText(kActions[action].label)));
    if (m_pictures[slot])
        m_pictures[slot]->setProperty("Image", std::string("main_menu/") + kActions[action].image + "_normal");
}

void UIMainMenu::ShowMenuPage(int page)
{
    LogMsg("UIMainMenu::ShowMenuPage " + std::to_string(page), 2);
    // The first page shown after CloseBackdrop becomes the root, the page that Back returns to.
    // Later pages leave it alone until the backdrop is closed again.
    if (m_rootPage == Page_None)
        m_rootPage = page;
    m_currentPage = page;
    if (page > Page_Last || page < 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    auto show = [](CEGUI::Window* window, bool visible) {
        if (window)
            window->setVisible(visible);
    };
    switch (page)
    {
    case Page_Start:
    {
        // The count runs from the bottom slot upwards: six means slots 2 to 7, and slot 1 stays
        // empty on this page.
        m_animatedSlots = 6;
        const int actions[] = {Action_None,    Action_NewGame, Action_Load, Action_Help,
                               Action_Options, Action_Credits, Action_Quit};
        for (int i = 0; i < kSlotCount; ++i)
            SetSlot(i, actions[i]);
        show(m_slider, true);
        show(m_backButton, false);
        show(m_returnButton, false);
        // A ring over slots 2 to 7.
        m_neighbours.clear();
        for (int i = 1; i < kSlotCount; ++i)
            if (m_buttons[i])
                AddDPadNeighbour(m_buttons[i], {{DPad_Up, m_buttons[i == 1 ? kSlotCount - 1 : i - 1]},
                                                {DPad_Down, m_buttons[i == kSlotCount - 1 ? 1 : i + 1]}});
        FocusSecondSlot();
        break;
    }
    case Page_InGame:
    {
        m_animatedSlots = 7;
        const int actions[] = {Action_NewGame, Action_Save,    Action_Load, Action_Help,
                               Action_Options, Action_Credits, Action_Quit};
        for (int i = 0; i < kSlotCount; ++i)
            SetSlot(i, actions[i]);
        show(m_slider, true);
        show(m_backButton, false);
        show(m_returnButton, true);
        // All seven slots are used here, and the Return button closes the ring between the last
        // and the first.
        SetDPadNeighbours(0, 6, false, true);
        break;
    }
    case Page_Options:
    {
        // The two hidden slots at the bottom are counted as well. UpdateSlideIn takes the width of
        // slot 7 as the sign that the entrance is over, so that slot has to grow with the others
        // even when nobody sees it.
        m_animatedSlots = 6;
        const int actions[] = {Action_None,       Action_Controls, Action_Graphics, Action_Sound,
                               Action_Difficulty, Action_None,     Action_None};
        for (int i = 0; i < kSlotCount; ++i)
            SetSlot(i, actions[i]);
        show(m_slider, true);
        show(m_backButton, true);
        show(m_returnButton, false);
        m_neighbours.clear();
        // The four options form a ring that passes through the Back button: up from the first and
        // down from the fourth both lead to it, and left reaches it from each of them.
        for (int i = 1; i <= 4; ++i)
            if (m_buttons[i])
                AddDPadNeighbour(m_buttons[i], {{DPad_Up, i == 1 ? m_backButton : m_buttons[i - 1]},
                                                {DPad_Down, i == 4 ? m_backButton : m_buttons[i + 1]},
                                                {DPad_Left, m_backButton}});
        if (m_backButton)
            AddDPadNeighbour(m_backButton,
                             {{DPad_Up, m_buttons[4]}, {DPad_Down, m_buttons[1]}, {DPad_Right, m_buttons[1]}});
        FocusSecondSlot();
        break;
    }
    // The remaining pages belong to a screen of their own: the slots and the slider make room for
    // it, and Back is the one menu button left.
    default:
        m_animatedSlots = 0;
        for (int i = 0; i < kSlotCount; ++i)
            SetSlot(i, Action_None);
        show(m_slider, false);
        show(m_backButton, true);
        show(m_returnButton, false);
        break;
    }
}

void UIMainMenu::SetDPadNeighbours(int first, int last, bool withBack, bool withReturn)
{
    m_neighbours.clear();
    if (withBack && withReturn)
        GAME_ASSERT_FAIL();
    // The range must contain index 1, because FocusSecondSlot puts the focus there at the end. So
    // first is 0 or 1, and last lies between 1 and the last slot.
    if (first >= last || first > 1 || last < 1 || first < 0 || last >= kSlotCount)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The extra button joins the ring between its two ends. Without one, the ends lead straight to
    // each other.
    CEGUI::Window* extra = withBack ? m_backButton : withReturn ? m_returnButton : nullptr;
    for (int i = first; i <= last; ++i)
    {
        if (!m_buttons[i])
            continue;
        Neighbours entry;
        // With first 0, last 6 and the Return button, up from button 0 and down from button 6 both
        // reach Return. Without an extra button, up from 0 would reach 6.
        entry[DPad_Up] = i > first ? m_buttons[i - 1] : extra ? extra : m_buttons[last];
        entry[DPad_Down] = i < last ? m_buttons[i + 1] : extra ? extra : m_buttons[first];
        if (extra)
            entry[DPad_Left] = extra;
        AddDPadNeighbour(m_buttons[i], entry);
    }
    if (extra)
        AddDPadNeighbour(extra,
                         {{DPad_Up, m_buttons[last]}, {DPad_Down, m_buttons[first]}, {DPad_Right, m_buttons[first]}});
    FocusSecondSlot();
}

void UIMainMenu::FocusSecondSlot()
{
    // Slot 2 is the topmost one filled on each page that has buttons; slot 1 is empty on the start
    // and options pages.
    CEGUI::Window* second = m_buttons[1];
    if (!second)
        return;
    SetFocusWindow(second);
    // The slot may still be sliding in: the gamepad's pointer goes to the
    // centre of the button at its full width.
    UISystem* ui = UISystem::Get();
    float width = 0.0f;
    float height = 0.0f;
    const CEGUI::Window* parent = second->getParent();
    // The pointer is moved only when the gamepad drives it, so a mouse user's pointer stays where
    // it is. The size test also guards the division at the end.
    if (!GamepadDrivesPointer() || !parent || !ui->GetDisplaySize(width, height) || width <= 0.0f || height <= 0.0f)
        return;
    const CEGUI::Rectf area = parent->getUnclippedInnerRect().get();
    const CEGUI::Sizef size = area.getSize();
    const CEGUI::UVector2 position = second->getPosition();
    // The full width is used, not the present one, which may still be zero. With the parent's left
    // edge at 100 and 1000 pixels wide, a button at 0.1 with a width of 0.3 has its centre at 100
    // + 100 + 150 = 350.
    const float x = area.left() + CEGUI::CoordConverter::asAbsolute(position.d_x, size.d_width) +
                    CEGUI::CoordConverter::asAbsolute(m_buttonWidth, size.d_width) * 0.5f;
    const float y = area.top() + CEGUI::CoordConverter::asAbsolute(position.d_y, size.d_height) +
                    CEGUI::CoordConverter::asAbsolute(second->getHeight(), size.d_height) * 0.5f;
    // The position is given as a share of the display: 350 pixels on a display 1400 wide become
    // 0.25.
    ui->SetMousePosition(x / width, y / height);
}

// --- Actions ---------------------------------------------------------------------

bool UIMainMenu::OnMenuButtonClicked(const CEGUI::EventArgs& args)
{
    // During a fade out the menu is already giving way to something else, so the click is used up
    // without starting a second action.
    if (UISystem::Get()->IsFadingOut())
        return true;
    const CEGUI::Window* clicked = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    const auto slot = std::find(std::begin(m_buttons), std::end(m_buttons), clicked);
    if (slot == std::end(m_buttons))
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    RunAction(m_slotActions[slot - std::begin(m_buttons)]);
    return true;
}

// Load, Help, Credits and the four settings just turn the page and open their screen. The others
// come first through a function of their own, because they may ask, refuse or have no screen to
// open.
void UIMainMenu::RunAction(int action)
{
    switch (action)
    {
    case Action_NewGame:
        StartNewGame();
        break;
    case Action_Save:
        OpenSave();
        break;
    case Action_Quit:
        ConfirmQuit();
        break;
    case Action_Options:
        OpenOptions();
        break;
    case Action_Load:
    case Action_Help:
    case Action_Credits:
    case Action_Controls:
    case Action_Graphics:
    case Action_Sound:
    case Action_Difficulty:
        OpenScreenOfAction(action);
        break;
    default:
        GAME_ASSERT_FAIL();
        break;
    }
}

void UIMainMenu::OpenScreenOfAction(int action)
{
    // Turning the page clears the slots and also records where the player is: GoBack later finds
    // the screen to close from m_currentPage.
    ShowMenuPage(kActions[action].page);
    UIScreen* screen = UISystem::Get()->GetScreen(kActions[action].screen);
    if (!screen)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    screen->SetActive(true, true);
}

void UIMainMenu::StartNewGame()
{
    // With a game running the player is asked first, and the work goes on in OnDialogResult. The
    // two pending flags are set as a pair, so that a quit question asked earlier cannot be taken
    // for this one.
    if (m_rootPage == Page_InGame)
    {
        m_newGamePending = true;
        m_quitPending = false;
        UISystem::Get()->GetScreen<UIDialog>()->ShowOKCancel(this, MenuText("START_NEW_GAME"), MenuText("YES"),
                                                             MenuText("CANCEL"), "");
        return;
    }
    OptionSystem* options = OptionSystem::Get();
    // With this option set, no character is made: a new game is simply the loading of a prepared
    // save.
    if (options->m_skipCharGen)
    {
        LoadSaveSystem::Get()->LoadGame(kSpreadsheetFolder + options->m_initialGameSavefile, false);
        return;
    }
    OpenScreenOfAction(Action_NewGame);
}

void UIMainMenu::OpenSave()
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || !scene->IsActive())
    {
        // Only a running game can be saved.
        GAME_ASSERT_FAIL();
        return;
    }
    // No saving inside the simulator, nor in space while the flight
    // instructor is teaching.
    const TutorialSystem* tutorial = TutorialSystem::Get();
    // The simulator refuses saving in whatever scene the player is; the flight instructor refuses
    // it only in a stellar scene, so a lesson does not prevent saving elsewhere.
    const char* refusal = tutorial->IsInHoloRoom() ? "NO_SAVING_IN_SIMULATOR"
                          : tutorial->GetFlightInstructorMID() != 0 && scene->GetKind() == Scene::KindStellar
                              ? "NO_SAVING_FLIGHT_INSTRUCTION"
                              : nullptr;
    if (refusal)
    {
        UITextMessage::Show(MenuText(refusal), 3.0f);
        PlayMenuSound(UISound_Error);
        return;
    }
    OpenScreenOfAction(Action_Save);
}

void UIMainMenu::OpenOptions()
{
    ShowMenuPage(Page_Options);
    PlayMenuSound(UISound_Open);
    // SetSlot has just given the slots their normal pictures. Forgetting the hovered button makes
    // UpdateHover see a change and light up the one that is under the resting pointer.
    m_hoveredButton = nullptr;
    m_slideInStart = RealNow();
}

void UIMainMenu::ConfirmQuit()
{
    // Both flags are written, because a new game question that was refused leaves its flag set and
    // OnDialogResult tests that flag first.
    m_quitPending = true;
    m_newGamePending = false;
    UISystem::Get()->GetScreen<UIDialog>()->ShowOKCancel(this, MenuText("TERMINATE_PROGRAM"), MenuText("YES"),
                                                         MenuText("CANCEL"), "");
}

void UIMainMenu::OnDialogResult(bool accepted)
{
    if (!accepted)
    {
        PlayMenuSound(UISound_Cancel);
        return;
    }
    // The dialog passes on just yes or no; the flag set before it was shown says what the yes is
    // for.
    if (m_newGamePending)
        OpenScreenOfAction(Action_NewGame);
    else if (m_quitPending)
        GameSystem::Get()->RequestShutdown();
    else
        GAME_ASSERT_FAIL();
}

// --- Back ------------------------------------------------------------------------

void UIMainMenu::GoBack()
{
    UISystem* ui = UISystem::Get();
    // Goes up one level. The screens opened from the first page return to the root page, the four
    // settings screens to the options page, and the options page to the root.
    switch (m_currentPage)
    {
    case Page_Options:
        ShowMenuPage(m_rootPage);
        PlayMenuSound(UISound_Close);
        break;
    case Page_NewGame:
    case Page_Load:
    case Page_Save:
    case Page_Help:
    case Page_Credits:
        ui->SetScreenActive(kScreenOfPage[m_currentPage], false, true);
        ShowMenuPage(m_rootPage);
        break;
    case Page_Controls:
        // The editing screen lies on top of the control selection under the same page. The first
        // Back closes the editor alone, and the next one leaves the page.
        if (ui->IsScreenActive(UIScreen_ControlEdit))
            ui->SetScreenActive(UIScreen_ControlEdit, false, true);
        else
        {
            ui->SetScreenActive(UIScreen_ControlSelect, false, true);
            ShowMenuPage(Page_Options);
        }
        break;
    case Page_Graphics:
    case Page_Sound:
    case Page_Difficulty:
        ui->SetScreenActive(kScreenOfPage[m_currentPage], false, true);
        ShowMenuPage(Page_Options);
        break;
    default:
        GAME_ASSERT_FAIL();
        return;
    }
    m_hoveredButton = nullptr;
    // SetSlot left the filled slots with no width, so the clock starts again to let them grow.
    // With the old start time they would appear at full width at once.
    m_slideInStart = RealNow();
}

bool UIMainMenu::OnBackButtonClicked(const CEGUI::EventArgs&)
{
    if (!UISystem::Get()->IsFadingOut())
        GoBack();
    return true;
}

bool UIMainMenu::OnReturnToGameClicked(const CEGUI::EventArgs&)
{
    HandleBack();
    return true;
}

void UIMainMenu::HandleBack()
{
    UISystem* ui = UISystem::Get();
    if (ui->IsFadingOut())
        return;
    // The menu has been closed but its backdrop has not been taken down yet, so there is nothing
    // to go back to, and the key is answered with the error sound.
    if (m_backdropUp)
    {
        PlayMenuSound(UISound_Error);
        return;
    }
    // Back while the control editing screen waits for a binding empties
    // that slot and leaves nothing.
    UIControlEdit* edit = ui->GetScreen<UIControlEdit>();
    if (edit && edit->IsActive() && edit->IsChangeDialogVisible())
    {
        edit->ClearEditedBinding();
        return;
    }
    if (m_currentPage != Page_Start && m_currentPage != Page_InGame)
    {
        GoBack();
        return;
    }
    // There is a game to return to only when the menu was not opened on its start page, a player
    // exists and he controls something. Otherwise Back on the first page means leaving the
    // program.
    const bool gameRuns = m_rootPage != Page_Start && UniverseSystem::Get()->GetPlayerPerson() &&
                          InputSystem::Get()->GetControlledMID() != 0;
    if (!gameRuns)
    {
        ConfirmQuit();
        return;
    }
    // The menu goes first, and then the screens that could be open beside it are switched off
    // without their hooks.
    SetActive(false, true);
    for (int type :
         {UIScreen_CharGen, UIScreen_Load, UIScreen_Save, UIScreen_Help, UIScreen_Credits, UIScreen_ControlSelect,
          UIScreen_ControlEdit, UIScreen_Graphics, UIScreen_Sound, UIScreen_Difficulty})
        ui->SetScreenActive(type, false, false);
}

// --- Web links -------------------------------------------------------------------

bool UIMainMenu::OnGreenlightClicked(const CEGUI::EventArgs&)
{
    OpenWebAddress("greenlight_url", OptionSystem::Get()->m_greenlightUrl);
    return true;
}

bool UIMainMenu::OnKelvarothGamesClicked(const CEGUI::EventArgs&)
{
    OpenWebAddress("kelvaroth_games_url", OptionSystem::Get()->m_kelvarothGamesUrl);
    return true;
}

void UIMainMenu::OpenWebAddress(const std::string& settingName, const std::string& address)
{
    // The addresses are settings without a default: a game that has none
    // says so and opens nothing.
    // The sample game has no web site of its own (a made-up address would
    // open a stranger's page), so a click on the button is normal play: it
    // is answered with the error sound and a line in the log, not reported
    // as a fault.
    if (address.empty())
    {
        LogMsg("UIMainMenu: no web address set (developer setting \"" + settingName + "\"); nothing opened", 2);
        PlayMenuSound(UISound_Error);
        return;
    }
    if (!os::OpenWebAddress(address))
    {
        LogErr("UIMainMenu: cannot open \"" + address + "\" (setting \"" + settingName +
                   "\"): only http and https addresses are opened, with xdg-open",
               2);
        PlayMenuSound(UISound_Error);
        return;
    }
    PlayMenuSound(UISound_Accept);
}

// Only writes a log line. The sound and the picture of a slot are looked after by UpdateHover,
// which checks the pointer each frame and limits how often it sounds.
bool UIMainMenu::OnSlotButtonHover(const CEGUI::EventArgs& args)
{
    const CEGUI::Window* entered = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    const auto slot = std::find(std::begin(m_buttons), std::end(m_buttons), entered);
    if (slot != std::end(m_buttons))
        LogMsg("UIMainMenu: pointer on button " + std::to_string(slot - std::begin(m_buttons) + 1), 2);
    return true;
}

// UpdateHover looks at the seven slots alone, so the other buttons play their hover sound from
// this event.
bool UIMainMenu::OnExtraButtonHover(const CEGUI::EventArgs&)
{
    PlayMenuSound(UISound_Hover);
    return true;
}

// --- Showing and hiding ------------------------------------------------------------

void UIMainMenu::SetActive(bool show, bool runHooks)
{
    if (show == IsActive())
        return;
    if (show)
    {
        // The menu opens again only once its last backdrop is closed, and
        // never over a scene that is still loading its assets.
        Scene* scene = SceneSystem::Get()->GetCurrentScene();
        if (m_backdropUp || (scene && scene->Preload().IsPreloading()))
            return;
        UIScreen::SetActive(true, runHooks);
        m_slideInStart = RealNow();
        UISystem* ui = UISystem::Get();
        ui->SetRootVisible(true);
        HideOtherScreens();
        if (CEGUI::Window* pointer = UISystem::FindWindow("OffscreenTargetIndicator/Pointer"))
            pointer->setVisible(false);
        SetWindowVisible(true);
        CreateBackdrop();
        // The caption's clock starts anew, so the entry shown last time fades in again from
        // nothing and gets its full eight seconds.
        m_historyShownAt = RealNow();
        ShowHistoryEntry(m_historyIndex);
        m_hoveredButton = nullptr;
        StartMenuMusic();
        ui->InjectMouseMove(1.0f, 1.0f);
        FocusSecondSlot();
        m_preloadCounter = 0;
    }
    else
    {
        // Hiding takes away the window but not the backdrop. The flag keeps SetActive from opening
        // the menu again and tells CloseBackdrop that there is something to take down.
        m_backdropUp = true;
        SetWindowVisible(false);
        UIScreen::SetActive(false, runHooks);
    }
    UpdateExtraButtons();
}

// The two link buttons exclude each other: the option shows one and hides the other.
void UIMainMenu::UpdateExtraButtons()
{
    const bool greenlight = OptionSystem::Get()->m_greenlightButton;
    if (m_greenlightButton)
        m_greenlightButton->setVisible(greenlight);
    if (m_kelvarothButton)
        m_kelvarothButton->setVisible(!greenlight);
}

void UIMainMenu::HideOtherScreens()
{
    m_hiddenScreens.clear();
    for (const auto& [type, screen] : UISystem::Get()->GetScreens())
    {
        // Only the windows are hidden; the screens stay active. That lets RestoreHiddenScreens
        // tell later which of them are still wanted.
        if (screen == this || !screen->GetWindow() || !screen->GetWindow()->isVisible())
            continue;
        screen->GetWindow()->setVisible(false);
        // A screen that was sliding out was on its way off, so it is not remembered and does not
        // come back when the menu closes.
        if (!screen->IsSlidingOut())
            m_hiddenScreens.push_back(screen);
    }
}

void UIMainMenu::RestoreHiddenScreens()
{
    // A screen may have been switched off while the menu was up, for example by a game being
    // loaded, and such a screen stays hidden.
    for (UIScreen* screen : m_hiddenScreens)
        if (screen->IsActive() && screen->GetWindow())
            screen->GetWindow()->setVisible(true);
}

void UIMainMenu::StartMenuMusic()
{
    SoundSystem* sound = SoundSystem::Get();
    // The music may still be playing from the last time the menu was open; starting it again would
    // put a second stream on top.
    if (!sound->IsSoundStreamActive(kMenuMusic))
        sound->PlaySoundStream(kMenuMusic, SoundSystem::GroupUI, true, 0.25f);
}

void UIMainMenu::StopMenuMusic()
{
    SoundSystem::Get()->StopSound(kMenuMusic, 3.0f);
}

void UIMainMenu::CloseBackdrop()
{
    if (!m_backdropUp)
        return;
    m_backdropUp = false;
    SetWindowVisible(false);
    DestroyBackdrop();
    RestoreHiddenScreens();
    StopMenuMusic();
    // With no root page set, the next ShowMenuPage decides anew whether Back leads to the start
    // page or to the page of a running game.
    m_rootPage = Page_None;
    m_currentPage = Page_None;
    // A place still loading its assets stays behind the fade, which clears
    // once the load is done; a place being left for another (a new game or
    // a load started from the menu) stays black, for the switch to go on
    // behind it; otherwise the menu's fade goes with it.
    UISystem* ui = UISystem::Get();
    SceneSystem* scenes = SceneSystem::Get();
    const Scene* scene = scenes->GetCurrentScene();
    // A scene that is being left is tested before one that is loading: if both hold, the screen
    // has to stay dark for the switch instead of fading in.
    if (scene && (scenes->IsDeactivateCurrentSceneRequested() || LoadSaveSystem::Get()->IsLoadPending()))
    {
        if (!ui->IsFadedOut() && !ui->IsFadingOut())
            ui->StartFadeOut(Ogre::ColourValue::Black, SceneSystem::kFadeOutSeconds);
    }
    else if (scene && scene->Preload().IsPreloading())
    {
        if (!ui->IsFadingOut())
            ui->StartFadeIn(SceneSystem::kFadeInSeconds, Ogre::ColourValue::Black);
    }
    else
        ui->ClearFade();
    // Back to the game: its camera takes the window again and the menu's
    // unused resources go, unless the game ends or another one is about to
    // load.
    const GameRun* run = GameRun::Get();
    // The backdrop, the music and the fade have been dealt with above, so returning here skips
    // just the camera and the unloading.
    if ((run && run->ShouldQuit()) || GraphicsSystem::Get()->IsWindowClosed() || LoadSaveSystem::Get()->IsLoadPending())
        return;
    if (SceneSystem::Get()->GetCurrentScene())
    {
        CameraSystem* camera = CameraSystem::Get();
        camera->AttachCameraToWatched();
        camera->Tick(0.01f);
    }
    // The pointer is null once Ogre has been shut down. The second argument limits the unloading
    // to resources that Ogre can load again when they are needed.
    if (Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr())
        groups->unloadUnreferencedResourcesInGroup("General", true);
}

// --- Per frame -----------------------------------------------------------------------

void UIMainMenu::Update(float dt)
{
    if (!IsActive())
        return;
    // While this returns true the frame ends here, so none of the animation below runs during the
    // preloading.
    if (PreloadCharacters())
        return;
    UpdateSlideIn();
    UpdateCharacter(dt);
    UpdateHover();
    UpdateHistory();
    RotateStation(dt);
    // The three title overlays pulse at their own rates.
    const float a = 2.0f * RealNow();
    const float pi = 3.14159265f;
    // Half of cosine plus one swings between 0 and 1, and the factor in front lowers the peak to
    // 0.66 and 0.5 for the second and third overlay. Their angles grow by 2, 3 and 4 each second,
    // giving periods of about 3.1, 2.1 and 1.6 seconds, and the added thirds of a turn keep them
    // out of step.
    const std::pair<const char*, float> mists[] = {
        {"TitleMist1", (std::cos(a) + 1.0f) * 0.5f},
        {"TitleMist2", 0.66f * (std::cos(2.0f * pi / 3.0f + 1.5f * a) + 1.0f) * 0.5f},
        {"TitleMist3", 0.5f * (std::cos(4.0f * pi / 3.0f + 2.0f * a) + 1.0f) * 0.5f}};
    for (const auto& [name, alpha] : mists)
        if (CEGUI::Window* mist = MenuWindow(name))
            mist->setAlpha(alpha);
}

void UIMainMenu::UpdateSlideIn()
{
    UISystem* ui = UISystem::Get();
    UIScreen* charGen = ui->GetScreen(UIScreen_CharGen);
    GAME_ASSERT(charGen);
    // While a character is being made the slots are not shown and no showcase character may
    // appear, so the slide-in rests.
    if (charGen && charGen->IsActive())
        return;
    const bool dialogUp = ui->IsScreenActive(UIScreen_Dialog);
    // The buttons are switched off while a question is up, so that the player answers it before he
    // starts anything else.
    for (CEGUI::Window* button : m_buttons)
        if (button)
            button->setEnabled(!dialogUp);
    const float t = (RealNow() - m_slideInStart) / kSlideSeconds;
    // Time alone does not show that the entrance is over, since t passes 1 when the first button
    // is full and the last has not started. The last button's width must have reached its full
    // value too.
    if (t >= 1.0f && m_buttons[kSlotCount - 1] && Sum(m_buttons[kSlotCount - 1]->getWidth()) >= Sum(m_buttonWidth))
    {
        // The entrance is complete: the showcase character teleports in.
        if (!m_characterEntity && !dialogUp && m_menuSceneManager)
        {
            // The option at the index comes first; the rotation skips locked ones.
            if (const CharacterOption* option = IntroSystem::Get()->GetCharacterOptionAt(m_characterOptionIndex))
            {
                CreateMenuCharacter(option, true, -1);
                // The time of the last change is set together with the character, so that the
                // first one is counted from its own arrival.
                m_lastCharacterChange = RealNow();
            }
        }
        return;
    }
    // Each button grows and fades in, a little after the one above it.
    for (int k = 0; k < m_animatedSlots; ++k)
    {
        // Counts from the topmost animated slot downwards: with six of seven slots animated, k = 0
        // is index 1 and k = 5 is index 6.
        CEGUI::Window* button = m_buttons[kSlotCount - m_animatedSlots + k];
        if (!button)
            continue;
        // At t = 1, which is 0.4 seconds in, the first button is at 1, the second at 1 - 0.6 = 0.4
        // and the third is still held at 0.
        const float f = std::clamp(t - kSlideStagger * k, 0.0f, 1.0f);
        button->setWidth(CEGUI::UDim(f * Sum(m_buttonWidth), 0.0f));
        button->setAlpha(f);
    }
}

void UIMainMenu::UpdateHover()
{
    // The value from the start of the frame is kept, to find out at the end whether the pictures
    // have to change.
    CEGUI::Window* before = m_hoveredButton;
    CEGUI::Window* under = nullptr;
    if (m_window)
    {
        const CEGUI::Vector2f pointer =
            CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor().getPosition();
        under = m_window->getTargetChildAtPosition(pointer);
    }
    bool onSlot = false;
    for (CEGUI::Window* button : m_buttons)
    {
        if (!button || button != under)
            continue;
        onSlot = true;
        // The bar is centred on the button under the pointer.
        if (m_slider)
        {
            const CEGUI::UDim y = button->getYPosition();
            // Half the difference in height brings both centres together. A slider 0.10 high and a
            // button 0.06 high give 0.02, so for a button at 0.40 the slider goes to 0.38, and
            // both centres lie at 0.43.
            const float lift = 0.5f * (m_slider->getHeight().d_scale - button->getHeight().d_scale);
            m_slider->setYPosition(CEGUI::UDim(y.d_scale - lift, y.d_offset));
        }
        if (button != m_hoveredButton)
        {
            m_hoveredButton = button;
            // A quick sweep over several buttons sounds once.
            const float now = RealNow();
            // The button counts as hovered even when its sound is left out, so a button reached
            // too quickly stays silent for as long as the pointer rests on it.
            if (now > m_lastHoverSound + kHoverSoundGap)
            {
                m_lastHoverSound = now;
                PlayMenuSound(UISound_Hover);
            }
        }
        break;
    }
    if (m_slider)
        m_slider->setProperty("Image", onSlot ? "main_menu/slider_hover" : "main_menu/slider_normal");
    if (!onSlot)
    {
        // Off the slots the sound gap is forgotten, so coming back onto a button sounds at once.
        m_lastHoverSound = -1.0f;
        m_hoveredButton = nullptr;
    }
    // The pictures are set only when the hovered button has changed, not in each frame.
    if (m_hoveredButton == before)
        return;
    for (int i = 0; i < kSlotCount; ++i)
        if (m_slotActions[i] != Action_None && m_pictures[i])
            m_pictures[i]->setProperty("Image", std::string("main_menu/") + kActions[m_slotActions[i]].image +
                                                    (m_buttons[i] == m_hoveredButton ? "_hover" : "_normal"));
}

void UIMainMenu::ShowHistoryEntry(int index)
{
    IntroSystem* intro = IntroSystem::Get();
    // An index outside the list is ignored without a report, which covers a history with no
    // entries: opening the menu shows index 0 in that case too.
    if (index < 0 || index >= intro->GetHistoryEntryCount())
        return;
    const HistoryEntry* entry = intro->GetHistoryEntry(index);
    if (!entry)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (CEGUI::Window* title = MenuWindow("HistoryDateTitle/Text"))
        title->setText(ToCEGUIString(MenuText(entry->GetDate()) + ".  " + MenuText(entry->GetTitle())));
    if (CEGUI::Window* description = MenuWindow("HistoryDescription/Text"))
        description->setText(ToCEGUIString(MenuText(entry->GetDescription())));
}

void UIMainMenu::UpdateHistory()
{
    // The history waits while a new character is made; under every other
    // page it goes on.
    const UIScreen* charGen = UISystem::Get()->GetScreen(UIScreen_CharGen);
    GAME_ASSERT(charGen);
    if (charGen && charGen->IsActive())
        return;
    const int count = IntroSystem::Get()->GetHistoryEntryCount();
    const float now = RealNow();
    // The count is tested first because the modulo below would divide by zero with an empty
    // history. With five entries, index 4 is followed by 0. The clock is not stopped while a
    // character is made, so after a longer stay there the next entry comes at once.
    if (count > 0 && now >= m_historyShownAt + 8.0f)
    {
        m_historyShownAt = now;
        m_historyIndex = (m_historyIndex + 1) % count;
        ShowHistoryEntry(m_historyIndex);
    }
    // Each caption fades in over its first second and out over its last.
    const float age = now - m_historyShownAt;
    // At an age of 0.25 the alpha is 0.25, at 4 it is 1, and at 7.5 it is 8 - 7.5 = 0.5. An age
    // beyond 8, possible when there are no entries, gives a negative value, which the clamp turns
    // into 0.
    const float alpha = age < 1.0f ? age : age > 7.0f ? 8.0f - age : 1.0f;
    for (const char* name : {"HistoryDateTitle/Text", "HistoryDescription/Text"})
        if (CEGUI::Window* window = MenuWindow(name))
            window->setAlpha(std::clamp(alpha, 0.0f, 1.0f));
}
