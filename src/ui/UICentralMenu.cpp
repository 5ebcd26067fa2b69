/*
 * Drives a radial menu of eight buttons. A press that passes the tutorial gate opens a game screen
 * or the galaxy map, or asks for a retreat. Closing takes two calls: the first SetActive(false)
 * only marks the close as pending, and the next Update repeats the call, which starts the closing
 * glide. The start times m_openStart and m_closeStart hold -1 when idle and tell Update which
 * glide to run; while either is set, toggles are dropped. Init must record the rest positions
 * before the first glide, since every placement is computed from them.
 */
#include "ui/UICentralMenu.h"

#include <algorithm>
#include <string>

#include <CEGUI/CEGUI.h>

#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "fleets/FleetSystem.h"
#include "input/InputSystem.h"
#include "missions/MissionData.h"
#include "missions/SkillSystem.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "objects/ShipComponent.h"
#include "objects/TeleportationDrive.h"
#include "render/CameraSystem.h"
#include "screens/UIDialog.h"
#include "screens/UIGalaxyView.h"
#include "screens/UIShip.h"
#include "screens/UITextMessage.h"
#include "sound/SoundSystem.h"
#include "story/ConversationSystem.h"
#include "story/TutorialFunction.h"
#include "story/TutorialSystem.h"
#include "travel/DropShipSystem.h"
#include "ui/UIHint.h"
#include "sound/UISoundType.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"

namespace
{
// The story flags that end the combat tutorial, after which the skill tree
// glows for a spare skill point.
constexpr int kCombatTutorialComplete = 7;
constexpr int kCombatTutorialAbandoned = 8;
const char* const kRefusalColour = "ff5493ff";

// Indexed by Direction and appended to the layout window names, so Dir_NE finds
// CentralMenu/ConnectorNE; the order here must follow the enum.
const char* const kDirectionNames[UICentralMenu::Dir_Count] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
// How far each direction's moving windows sit nearer the centre when the
// menu is collapsed (relative x, y; y grows down).
const float kCollapseOffsets[UICentralMenu::Dir_Count][2] = {{0.0f, 0.15f},    {-0.11f, 0.11f}, {-0.15f, 0.0f},
                                                             {-0.11f, -0.11f}, {0.0f, -0.15f},  {0.11f, -0.11f},
                                                             {0.15f, 0.0f},    {0.11f, 0.11f}};
// The screen each button opens (0: the button does something else).
const int kButtonScreens[UICentralMenu::Dir_Count] = {
    UIScreen_Mission, UIScreen_Bio, UIScreen_Equipment, 0, UIScreen_Ship, 0, UIScreen_Scanner, UIScreen_SkillTree};

void PlaySound(int type)
{
    SoundSystem::Get()->PlayUISound(type, false);
}

bool Active(int screen)
{
    return UISystem::Get()->IsScreenActive(screen);
}

// The error sound, and the hint of the step the tutorial waits for blinks.
void Refuse()
{
    PlaySound(UISound_Error);
    if (UIHint* hint = UISystem::Get()->GetScreen<UIHint>())
        hint->Blink();
}

// True while either id is set (not 0). Both gates let everything through when this is false.
bool TutorialRuns()
{
    const TutorialSystem* tutorial = TutorialSystem::Get();
    return (tutorial->GetActiveHoloChallenge() != 0 || tutorial->GetFlightInstructorMID() != 0);
}

int SolvedFunction()
{
    return TutorialSystem::Get()->GetSolvedFunction();
}

bool TalkingToTrainer()
{
    const ConversationSystem* talk = ConversationSystem::Get();
    return (talk->IsTalkingToHoloSimulator() || talk->IsTalkingToFlightInstructor());
}

void ShowRefusalBox(const std::string& text)
{
    PlaySound(UISound_Error);
    if (UIDialog* dialog = UISystem::Get()->GetScreen<UIDialog>())
        dialog->ShowOK(text, kRefusalColour, "OK");
}

// The object the active controller drives; null with none.
Mobile* ControlledMobile()
{
    const MID controlled = InputSystem::Get()->GetControlledMID();
    return controlled != 0 ? UniverseSystem::Get()->GetMobile(controlled) : nullptr;
}

// Asks for (query) or orders the retreat of a person's troops or a ship's
// fleet. Unknown (an object of another kind) leaves `known` false.
bool AskRetreat(const Mobile* mobile, bool query, std::string& text, bool& known)
{
    // Set before the type tests, so a false return with known true is a refusal with a text to
    // show, while known false means that no system was asked.
    known = true;
    if (mobile->GetMobileType() == MobileType_Person)
        return DropShipSystem::Get()->RequestRetreat(query, text);
    if (mobile->GetMobileType() == MobileType_Ship)
        return FleetSystem::Get()->RequestRetreat(query, text);
    known = false;
    return false;
}

// Finds the button an event came from by comparing pointers; -1 when it is none of the eight,
// which OnButtonDown ignores. The cast holds only for events that carry WindowEventArgs, as
// CEGUI's mouse events do.
int DirectionOf(const CEGUI::EventArgs& args, CEGUI::Window* const* buttons)
{
    const CEGUI::Window* window = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    for (int i = 0; i < UICentralMenu::Dir_Count; ++i)
        if (buttons[i] == window)
            return i;
    return -1;
}
}

UICentralMenu::UICentralMenu() : UIScreen(ScreenAlign_KeepCentre, kType, "CentralMenu", true, false)
{
    for (int i = 0; i < Dir_Count; ++i)
    {
        const std::string name = kDirectionNames[i];
        Button& button = m_buttons[i];
        button.connector = LayoutWindow("CentralMenu/Connector" + name);
        button.bracket = LayoutWindow("CentralMenu/Bracket" + name);
        button.background = LayoutWindow("CentralMenu/ButtonBackground" + name);
        button.button = LayoutWindow("CentralMenu/Button" + name);
    }
    m_glow = LayoutWindow("CentralMenu/ButtonNW/Glow");
    m_closeButton = LayoutWindow("CentralMenu/CloseButton");
}

// Hooks up the input and records where the gliding windows rest. The positions are read once, so
// the layout must be in its open state when this runs. The button windows that take the input get
// no offset; only connector, bracket and background are moved.
void UICentralMenu::Init()
{
    for (int i = 0; i < Dir_Count; ++i)
    {
        const Button& button = m_buttons[i];
        if (button.button)
        {
            // Mouse down, not a full click, triggers a direction button; the close button below
            // waits for the click.
            button.button->subscribeEvent(CEGUI::Window::EventMouseButtonDown,
                                          CEGUI::Event::Subscriber(&UICentralMenu::OnButtonDown, this));
            button.button->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                          CEGUI::Event::Subscriber(&UICentralMenu::OnHover, this));
        }
        const CEGUI::UVector2 offset(CEGUI::UDim(kCollapseOffsets[i][0], 0.0f),
                                     CEGUI::UDim(kCollapseOffsets[i][1], 0.0f));
        for (CEGUI::Window* moving : {button.connector, button.bracket, button.background})
            if (moving)
            {
                // Both maps get the same keys together. PlaceMovingWindows looks up a rest
                // position for each offset and would insert a default-built one for a missing key.
                m_collapseOffsets[moving] = offset;
                m_restPositions[moving] = moving->getPosition();
            }
    }
    if (m_closeButton)
    {
        m_closeButton->subscribeEvent(CEGUI::PushButton::EventClicked,
                                      CEGUI::Event::Subscriber(&UICentralMenu::OnClose, this));
        m_closeButton->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                      CEGUI::Event::Subscriber(&UICentralMenu::OnHover, this));
    }
}

bool UICentralMenu::OnButtonDown(const CEGUI::EventArgs& args)
{
    CEGUI::Window* buttons[Dir_Count];
    for (int i = 0; i < Dir_Count; ++i)
        buttons[i] = m_buttons[i].button;
    const int direction = DirectionOf(args, buttons);
    if (direction >= 0)
        Press(direction);
    return true;
}

bool UICentralMenu::OnClose(const CEGUI::EventArgs&)
{
    // This close asks for the hooks to run, unlike the closes that follow a direction button.
    SetActive(false, true);
    return true;
}

bool UICentralMenu::OnHover(const CEGUI::EventArgs&)
{
    if (!IsAnimating())
        PlaySound(UISound_Hover);
    return true;
}

// Decides whether a press may act during the tutorial. While a step waits for a function, only the
// equipment and scanner buttons can pass, and just at the steps named below; Rule_Common is
// refused at each such step. A refusal has already made its sound here, so Press simply returns.
bool UICentralMenu::PassesButtonGate(int rule) const
{
    if (!TutorialRuns())
        return true;
    const int step = SolvedFunction();
    if (step == TutorialFunction_None)
    {
        // Between steps the buttons stay shut while the trainer talks.
        if (Active(UIScreen_Communicate))
        {
            PlaySound(UISound_Error);
            return false;
        }
        return true;
    }
    bool allowed = false;
    if (rule == Rule_Equipment)
    {
        // The opening step needs the panel shut at the moment of the press, the closing step needs
        // it open.
        if (step == TutorialFunction_EquipmentPanelOpened)
            allowed = !Active(UIScreen_Equipment);
        else if (step == TutorialFunction_EquipmentPanelClosed)
            allowed = Active(UIScreen_Equipment);
    }
    else if (rule == Rule_Scanner)
    {
        if (step == TutorialFunction_ScannerPanelOpened)
            allowed = !Active(UIScreen_Scanner);
        else if (step == TutorialFunction_AsteroidJumpEngaged || step == TutorialFunction_StationJumpEngaged)
        {
            // The two jump steps need the scanner up and a jump pending on the player's ship;
            // without a ship the press is refused.
            const Ship* ship = UniverseSystem::Get()->GetPlayerShip();
            allowed = Active(UIScreen_Scanner) && ship && ship->IsJumpPending();
        }
    }
    if (!allowed)
        Refuse();
    return allowed;
}

void UICentralMenu::Press(int direction)
{
    if (!m_active)
        return;
    const int rule = direction == Dir_E ? Rule_Equipment : direction == Dir_W ? Rule_Scanner : Rule_Common;
    if (!PassesButtonGate(rule))
        return;
    if (direction == Dir_SW)
    {
        OpenGalaxyMap();
        return;
    }
    if (direction == Dir_SE)
    {
        // The close is asked for first, so IsActive already reports false when the dialog or list
        // comes up. If the menu is still gliding open, this close is dropped and the request goes
        // ahead all the same.
        SetActive(false, false);
        RequestRetreat();
        return;
    }
    UISystem* ui = UISystem::Get();
    const int screen = kButtonScreens[direction];
    // The screen opens before the menu closes: at the step that waits for the equipment or scanner
    // panel, PassesToggleGate lets the close through only once that panel is active. The 0 entries
    // are not reached, because SW and SE have returned above.
    if (ui->GetScreen(screen))
        ui->SetScreenActive(screen, true, true);
    else
        GAME_ASSERT_FAIL();
    SetActive(false, false);
}

void UICentralMenu::OpenGalaxyMap()
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (scene && scene->GetKind() == Scene::KindStellar && scene->AsStellar()->HasStablePoints())
    {
        UITextMessage::Show(TextDirectory::Get()->LookupText("NO_GAL_MAP_IN_WORMHOLE"), 3.0f);
        PlaySound(UISound_Error);
        return;
    }
    UISystem* ui = UISystem::Get();
    // A press during a fade is swallowed without a sound, and the menu stays open.
    if (ui->IsFadingIn() || ui->IsFadingOut())
        return;
    ui->SetScreenActive(UIScreen_GalaxyView, true, false);
    ui->SetScreenActive(UIScreen_GalaxyViewControls, true, true);
    if (UIGalaxyView* map = ui->GetScreen<UIGalaxyView>())
        map->SelectCurrentGalaxy();
    // While the map is up only its own screens are ticked: the menu closes
    // at once rather than on a next frame that would never come, even when
    // it is still opening (a close dropped then would leave it open behind
    // the map, its window hidden and the mouse held).
    m_openStart = -1.0f;
    // Normally this call only marks the close as pending and the next one completes it. If a close
    // was pending already, this call completes it and the test skips the second.
    SetActive(false, false);
    if (m_closePending)
        SetActive(false, false);
    // The completed close has just started the closing glide; it is cut off here, and the window
    // is hidden by hand as Update would do at the glide's end.
    m_closeStart = -1.0f;
    SetWindowVisible(false);
    if (CEGUI::Window* button = m_buttons[Dir_SW].button)
        button->releaseInput();
}

void UICentralMenu::RequestRetreat()
{
    // Asks first without giving the order; only OnDialogResult sends it, once the player accepts.
    // With no controlled object the call is skipped and known stays false, which ends in the error
    // sound. Past that check mobile is therefore not null.
    Mobile* mobile = ControlledMobile();
    std::string text;
    bool known = false;
    const bool granted = mobile && AskRetreat(mobile, true, text, known);
    if (!known)
    {
        PlaySound(UISound_Error);
        return;
    }
    if (granted)
    {
        if (UIDialog* dialog = UISystem::Get()->GetScreen<UIDialog>())
            dialog->ShowOKCancel(this, text, "OK", "Cancel", "");
        return;
    }
    // A refused retreat has one fallback: a ship outside any fleet that has a teleportation drive
    // goes on to that drive. A person, a fleet ship or a ship without the drive gets the refusal
    // text.
    Ship* ship = mobile->GetMobileType() == MobileType_Ship ? static_cast<Ship*>(mobile) : nullptr;
    if (!ship || ship->GetFleetId() != 0 || !ship->HasComponent(ShipComponent_TeleportationDrive))
    {
        ShowRefusalBox(text);
        return;
    }
    // With another kind of controller active the press ends here, without text or sound.
    if (InputSystem::Get()->GetActiveControllerKind() == InputSystem::ControllerShip)
        OpenTeleportList(ship);
}

void UICentralMenu::OpenTeleportList(Ship* ship)
{
    if (!ship->GetScene())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!TutorialSystem::Get()->CanSelectShipComponent(ShipComponent_TeleportationDrive, ship))
        return;
    TeleportationDrive* drive = ship->GetTeleportationDrive();
    if (!drive)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Pressing again while the drive is active cancels it instead of opening its menu.
    if (drive->IsActive())
        drive->Cancel();
    else if (UIShip* shipScreen = UISystem::Get()->GetScreen<UIShip>())
        shipScreen->OpenTeleportationDriveMenu(shipScreen);
}

void UICentralMenu::OnDialogResult(bool accepted)
{
    if (!accepted)
        return;
    // Looked up afresh rather than kept from the query, so the order goes to whatever is
    // controlled when the player accepts. The answer may have changed since the query, hence the
    // second check of granted.
    const Mobile* mobile = ControlledMobile();
    std::string text;
    bool known = false;
    const bool granted = mobile && AskRetreat(mobile, false, text, known);
    if (!known)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!granted)
    {
        GAME_ASSERT_FAIL();
        ShowRefusalBox(text);
    }
}

bool UICentralMenu::PassesToggleGate(bool show) const
{
    // A pending close was gated when it was first asked for, so its second call passes at once;
    // otherwise a step that changed in between could hold the menu open.
    if (m_closePending || !TutorialRuns())
        return true;
    switch (SolvedFunction())
    {
    case TutorialFunction_None:
        if (Active(UIScreen_Communicate))
        {
            PlaySound(UISound_Error);
            return false;
        }
        return true;
    case TutorialFunction_CentralMenuOpened:
        if (show)
            return true;
        break;
    case TutorialFunction_EquipmentPanelOpened:
        // SetActive has already dropped calls that change nothing, so m_active true means that
        // this is a close. It passes only after the awaited panel is up.
        if (Active(UIScreen_Equipment) && m_active)
            return true;
        break;
    case TutorialFunction_ScannerPanelOpened:
        if (Active(UIScreen_Scanner) && m_active)
            return true;
        break;
    default:
        break;
    }
    Refuse();
    return false;
}

// The tests run in order: a call that changes nothing ends silently, the tutorial gate may sound a
// refusal, and a running glide then drops the call. An opening asked for while a close is pending
// ends at the first test, since m_active is still true, and does not cancel the close.
void UICentralMenu::SetActive(bool show, bool runHooks)
{
    if (show == m_active)
        return;
    if (!PassesToggleGate(show))
        return;
    if (IsAnimating())
        return;
    UISystem* ui = UISystem::Get();
    if (show)
    {
        // A trainer's conversation may stay up beside the menu; another one blocks the opening
        // with the error sound.
        const bool trainer = TalkingToTrainer();
        if (Active(UIScreen_Communicate) && !trainer)
        {
            PlaySound(UISound_Error);
            return;
        }
        m_openStart = RealNow();
        m_closeStart = -1.0f;
        SetWindowVisible(true);
        ui->SetScreensActive({UIScreen_Bio, UIScreen_BountyList, UIScreen_Equipment, UIScreen_Mission,
                              UIScreen_MissionSummary, UIScreen_Scanner, UIScreen_Shop, UIScreen_Ship,
                              UIScreen_SkillTree, UIScreen_TimeLine},
                             false);
        if (!trainer)
            ui->SetScreenActive(UIScreen_Communicate, false, false);
    }
    else
    {
        // First call: keep the close and its hook choice, then wait. m_active stays true until the
        // call is repeated.
        if (!m_closePending)
        {
            m_closePending = true;
            m_closeRunHooks = runHooks;
            return;
        }
        m_openStart = -1.0f;
        m_closePending = false;
        m_closeRunHooks = false;
        // The window stays visible for the glide that starts here; Update hides it once
        // kAnimationTime has passed.
        m_closeStart = RealNow();
        ReleaseButtons();
    }
    UIScreen::SetActive(show, runHooks);
    if (show)
    {
        const InputSystem* input = InputSystem::Get();
        if (!input->IsMouseSchemeActive())
            TutorialSystem::Get()->ShowDPadNavHint();
    }
}

// Frees the input capture a pressed button may still hold, so that a closing menu does not keep
// the mouse.
void UICentralMenu::ReleaseButtons()
{
    for (const Button& button : m_buttons)
        if (button.button)
            button.button->releaseInput();
}

// k is 0 when fully open and 1 when fully collapsed. At k 0.5 the north windows, with an offset of
// 0.15, sit 0.075 below their rest position and the menu's alpha is 0.5. Each placement starts
// from the rest position, so errors do not add up over many glides.
void UICentralMenu::PlaceMovingWindows(float k)
{
    for (const auto& [window, offset] : m_collapseOffsets)
    {
        const CEGUI::UVector2& rest = m_restPositions[window];
        window->setPosition(CEGUI::UVector2(rest.d_x + CEGUI::UDim(offset.d_x.d_scale * k, offset.d_x.d_offset * k),
                                            rest.d_y + CEGUI::UDim(offset.d_y.d_scale * k, offset.d_y.d_offset * k)));
    }
    if (m_window)
        m_window->setAlpha(1.0f - k);
}

void UICentralMenu::Update(float dt)
{
    // Completes a close asked for since the last tick. The time is read after this, so that it is
    // not earlier than the m_closeStart set here.
    if (m_closePending)
        SetActive(false, m_closeRunHooks);
    const float now = RealNow();
    if (m_active)
    {
        if (m_openStart != -1.0f)
        {
            // Falls from 1 to 0: 0.1 seconds after opening, k is 1 - 0.1 / 0.4 = 0.75. The clamp
            // gives exactly 0 at the end, so the windows are placed at rest before m_openStart is
            // cleared.
            const float k = std::max(0.0f, 1.0f - (now - m_openStart) / kAnimationTime);
            PlaceMovingWindows(k);
            if (k == 0.0f)
                m_openStart = -1.0f;
        }
        UpdateGlow(dt);
    }
    else if (m_closeStart != -1.0f)
    {
        // Closing runs the same path from 0 to 1 after m_active has gone false, so the menu must
        // still be updated while inactive.
        const float t = (now - m_closeStart) / kAnimationTime;
        if (t >= 1.0f)
        {
            SetWindowVisible(false);
            m_closeStart = -1.0f;
        }
        else
            PlaceMovingWindows(t);
    }
}

void UICentralMenu::UpdateGlow(float dt)
{
    if (!m_glow)
        return;
    const CameraSystem* camera = CameraSystem::Get();
    Person* person = camera->GetWatchedPerson(true);
    const MissionData* missions = person ? person->GetMissionData() : nullptr;
    bool pulses = false;
    if (missions &&
        (missions->HasStoryFlag(kCombatTutorialComplete) || missions->HasStoryFlag(kCombatTutorialAbandoned)))
    {
        const Ship* watchedShip = camera->GetWatchedShip();
        const bool inFleet = watchedShip && watchedShip->GetFleetId() != 0;
        const ConversationSystem* talk = ConversationSystem::Get();
        const SkillSystem* skills = SkillSystem::Get();
        // The skill queries come last and run only when the tutorial awaits nothing, the
        // instructor is silent and the ship is in no fleet. person is not null here, since
        // missions came from it.
        pulses = SolvedFunction() == TutorialFunction_None && !talk->IsTalkingToFlightInstructor() && !inFleet &&
                 skills->HasSkillPoint(person) && skills->HasLearnableSkill(person);
    }
    if (!pulses)
    {
        m_glow->setVisible(false);
        return;
    }
    // Alpha moves by 2 a second, so one rise and fall takes about a second. Alpha and direction
    // are kept while the glow is hidden, and the pulse resumes where it stopped.
    if (m_glowFalling)
    {
        m_glowAlpha -= 2.0f * dt;
        if (m_glowAlpha <= 0.0f)
        {
            m_glowAlpha = 0.0f;
            m_glowFalling = false;
        }
    }
    else
    {
        m_glowAlpha += 2.0f * dt;
        if (m_glowAlpha >= 1.0f)
        {
            m_glowAlpha = 1.0f;
            m_glowFalling = true;
        }
    }
    m_glow->setAlpha(m_glowAlpha);
    m_glow->setVisible(true);
}

void UICentralMenu::HandleDPad(int direction)
{
    if (direction < DPad_Up || direction > DPad_UpLeft)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // DPad_Up gives index 0, Dir_N, and the rest follow clockwise, so both enums must keep the
    // same order.
    CEGUI::Window* button = m_buttons[direction - DPad_Up].button;
    if (!button)
        return;
    UISystem::Get()->MoveMouseToWindow(button);
    // The sound plays when the focus moves to another button; repeating the same direction stays
    // quiet.
    if (m_focusWindow != button)
    {
        PlaySound(UISound_Hover);
        m_focusWindow = button;
    }
}
