/*
 * Turns held keys and wheel time into smooth camera motion on the galaxy map, and switches the
 * map's icons, music, controller and hint as its side panel opens and closes. Presses and wheel
 * time both raise per-direction strengths in m_ramps through PressCameraKey. While the panel is
 * active, Update lets idle strengths fall and hands them to OnCameraInput, which moves the
 * GalaxyView3D. The galaxy's name shares the screen with the hint and fades according to whether
 * that shows.
 */
#include "screens/UIGalaxyViewControls.h"

#include <algorithm>

#include <CEGUI/CEGUI.h>

#include "core/GameRun.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/UIText.h"
#include "core/TimeSystem.h"
#include "input/InputSystem.h"
#include "screens/GalaxyView3D.h"
#include "screens/UIGalaxyView.h"
#include "screens/UIObservatory.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "strategy/CommandSystem.h"
#include "ui/UIHint.h"
#include "ui/UISystem.h"
#include "world/UniverseSystem.h"

namespace
{
// The map's music: the sound library's galaxy view stream on the UI group.
constexpr int kMapMusic = 55;
constexpr int kUIChannelGroup = 4;

}

// The layout's relative widths are kept because FitToAspectRatio scales from these originals;
// scaling the current width instead would compound at each call.
UIGalaxyViewControls::UIGalaxyViewControls() : UIScreen(ScreenAlign_Stretch, kType, "GalaxyViewControls", true, true)
{
    m_galaxyName = UISystem::FindWindow("GalaxyViewControls/GalaxyName");
    m_symbols = UISystem::FindWindow("GalaxyViewControls/Symbols");
    m_historyButton = UISystem::FindWindow("GalaxyViewControls/HistoryButton");
    m_closeButton = UISystem::FindWindow("GalaxyViewControls/CloseButton");
    if (m_symbols)
        m_symbolsWidth = m_symbols->getWidth().d_scale;
    if (m_closeButton)
        m_closeButtonWidth = m_closeButton->getWidth().d_scale;
}

// Each button is wired on its own, so a layout that lacks one still gets the other. The handlers
// return true to tell CEGUI that the event is handled.
void UIGalaxyViewControls::Init()
{
    if (m_historyButton)
    {
        m_historyButton->subscribeEvent(CEGUI::PushButton::EventClicked,
                                        CEGUI::Event::Subscriber(&UIGalaxyViewControls::OnHistoryClicked, this));
        m_historyButton->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                        CEGUI::Event::Subscriber(&UIGalaxyViewControls::OnButtonEnters, this));
    }
    if (m_closeButton)
    {
        m_closeButton->subscribeEvent(CEGUI::PushButton::EventClicked,
                                      CEGUI::Event::Subscriber(&UIGalaxyViewControls::OnCloseClicked, this));
        m_closeButton->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                      CEGUI::Event::Subscriber(&UIGalaxyViewControls::OnButtonEnters, this));
    }
}

bool UIGalaxyViewControls::OnHistoryClicked(const CEGUI::EventArgs&)
{
    UISystem::Get()->ToggleScreen(UIScreen_NewsHistory, false);
    return true;
}

bool UIGalaxyViewControls::OnCloseClicked(const CEGUI::EventArgs&)
{
    SetActive(false, true);
    return true;
}

bool UIGalaxyViewControls::OnButtonEnters(const CEGUI::EventArgs&)
{
    SoundSystem::Get()->PlayUISound(UISound_Hover, false);
    return true;
}

// Asking for the present state does nothing, so the music and the controller are not switched
// twice. The opening branch ends in its own return; everything after it is the closing.
void UIGalaxyViewControls::SetActive(bool show, bool runHooks)
{
    if (show == IsActive())
        return;
    UISystem* ui = UISystem::Get();
    UIGalaxyView* map = ui->GetScreen<UIGalaxyView>();
    InputSystem* input = InputSystem::Get();
    if (show)
    {
        // This return comes before the base class call, so for a map about to be destroyed the
        // panel stays inactive and no controller, sound or hint has changed yet.
        if (map && map->GetGalaxyView3D().IsDestroyRequested())
            return;
        UIScreen::SetActive(true, runHooks);
        SetWindowVisible(true);
        // The panel steers the map: the game's controller waits.
        input->SetController(InputSystem::ControllerGalaxyView);
        input->ActivateShipControlScheme();
        ui->CenterMouse();
        if (map)
        {
            map->ShowStationIcons(true);
            map->ShowColonyIcons(true);
            map->ShowWormholes(true);
            map->ShowPlayerLocation();
            map->ShowBountyLocation(true);
            map->EnableTooltips(true);
            if (map->IsActive())
                map->RebuildIcons();
        }
        SoundSystem::Get()->PlayLibrarySoundStream(kMapMusic, kUIChannelGroup, true, 0.2f);
        const Person* player = UniverseSystem::Get()->GetPlayerPerson();
        if (player && CommandSystem::Get()->CanCommandFaction(player))
            if (UIHint* hint = ui->GetScreen<UIHint>())
                hint->SetText(ToCEGUIString(TextDirectory::Get()->LookupText("GALAXY_VIEW_FACTION_COMMAND_HINT")),
                              12.0f);
        // Starting at 0 lets UpdateGalaxyNameFade bring the name in gradually; left at its last
        // alpha it could appear at once.
        if (m_galaxyName)
            m_galaxyName->setAlpha(0.0f);
        return;
    }
    UIScreen::SetActive(false, runHooks);
    // Update does nothing while the panel is inactive, so strengths and wheel time left over here
    // would move the camera at the next opening.
    StopCameraInput();
    // Only a run that is about to quit keeps the controller from being restored; with no run at
    // all it still is.
    const GameRun* run = GameRun::Get();
    if (!run || !run->ShouldQuit())
        input->RestoreControlledMobileController(InputSystem::ControllerGalaxyView, true);
    SetWindowVisible(false);
    ui->SetScreenActive(UIScreen_GalaxyView, false, false);
    if (UIHint* hint = ui->GetScreen<UIHint>())
        hint->ClearTimer();
    if (UIObservatory* observatory = ui->GetScreen<UIObservatory>())
        observatory->ClearDismissed();
    SoundSystem::Get()->StopLibrarySound(kMapMusic, 0.5f);
}

void UIGalaxyViewControls::Update(float dt)
{
    if (!IsActive())
        return;
    // A dialog freezes the held input rather than clearing it: strengths and wheel time go on from
    // where they were once it closes.
    if (!DialogOpen())
        UpdateCameraInput(dt);
    UpdateGalaxyNameFade(dt);
    // The panel steps aside for the command screens, from the moment one is
    // asked for.
    UISystem* ui = UISystem::Get();
    const CommandSystem* commands = CommandSystem::Get();
    const bool commanding = ui->IsScreenActive(UIScreen_CommandColony) || ui->IsScreenActive(UIScreen_CommandPlanet) ||
                            ui->IsScreenActive(UIScreen_CommandStation) ||
                            (commands && commands->GetPendingCommandScreen() != 0);
    // Only the window's visibility changes. The screen stays active, so Update keeps running and
    // can show the panel again when no command screen is left.
    SetHidden(commanding);
}

// Makes the two windows relatively narrower on wider screens. At 16:9 the factor is (4/3) / (16/9)
// = 0.75, so a stored width of 0.2 becomes 0.15; at 4:3 it is 1. A ratio of 0 or less is refused
// before the division.
void UIGalaxyViewControls::FitToAspectRatio(float aspect)
{
    if (aspect <= 0.0f)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const float factor = (4.0f / 3.0f) / aspect;
    if (m_closeButton)
        m_closeButton->setWidth(CEGUI::UDim(m_closeButtonWidth * factor, 0));
    if (m_symbols)
        m_symbols->setWidth(CEGUI::UDim(m_symbolsWidth * factor, 0));
}

// Maps the sparse command numbers to slots shared by m_ramps and m_lastPressTimes. An unknown
// input gives -1, which must be tested before it is used as an index, as PressCameraKey does.
int UIGalaxyViewControls::RampIndex(int input)
{
    switch (input)
    {
    case CameraInput_Up:
        return 0;
    case CameraInput_Down:
        return 1;
    case CameraInput_Left:
        return 2;
    case CameraInput_Right:
        return 3;
    case CameraInput_Forward:
        return 4;
    case CameraInput_Backward:
        return 5;
    default:
        return -1;
    }
}

GalaxyView3D* UIGalaxyViewControls::MapView()
{
    UIGalaxyView* map = UISystem::Get()->GetScreen<UIGalaxyView>();
    return map ? &map->GetGalaxyView3D() : nullptr;
}

// A missing dialog screen asserts and then counts as closed.
bool UIGalaxyViewControls::DialogOpen()
{
    const UIScreen* dialog = UISystem::Get()->GetScreen(UIScreen_Dialog);
    if (!dialog)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return dialog->IsActive();
}

void UIGalaxyViewControls::OnCameraInput(int input, float amount, float dt)
{
    GalaxyView3D* view = MapView();
    if (!view)
        return;
    // This test comes before the one for a zero amount, so even an idle input's call clears
    // everything held once the camera is gliding.
    if (view->IsCameraMoving())
    {
        StopCameraInput();
        return;
    }
    if (DialogOpen() || amount == 0.0f)
        return;
    // At half strength and a frame of 0.1 seconds the step is 0.05, which turns the yaw by 3
    // degrees, the pitch by 1.5, or zooms by 1.
    const float step = amount * dt;
    switch (input)
    {
    case CameraInput_Left:
        view->RotateYaw(-60.0f * step);
        break;
    case CameraInput_Right:
        view->RotateYaw(60.0f * step);
        break;
    case CameraInput_Up:
        view->RotatePitch(-30.0f * step);
        break;
    case CameraInput_Down:
        view->RotatePitch(30.0f * step);
        break;
    case CameraInput_Forward:
        view->Zoom(-20.0f * step);
        break;
    case CameraInput_Backward:
        view->Zoom(20.0f * step);
        break;
    default:
        GAME_ASSERT_FAIL();
        break;
    }
}

void UIGalaxyViewControls::PressCameraKey(int input, float dt)
{
    GalaxyView3D* view = MapView();
    if (view && view->IsCameraMoving())
    {
        StopWheelZoom();
        return;
    }
    const int index = RampIndex(input);
    if (DialogOpen() || index < 0)
        return;
    // The time stamp lets UpdateCameraInput tell a held key from a released one. With frames of
    // 0.1 seconds each press adds 0.15, so from rest the seventh in a row reaches 1.05 and is cut
    // to 1.
    m_lastPressTimes[index] = RealNow();
    m_ramps[index] = std::clamp(m_ramps[index] + kRampRate * dt, 0.0f, 1.0f);
}

// Calls add up: two of 0.2 seconds before an update leave 0.4. Strength already built up in the
// other direction is not cleared, but falls off by itself.
void UIGalaxyViewControls::WheelZoomIn(float seconds)
{
    GalaxyView3D* view = MapView();
    if (view && view->IsCameraMoving())
        StopCameraInput();
    else if (!DialogOpen())
    {
        m_zoomInTime += seconds;
        m_zoomOutTime = 0.0f;
    }
}

void UIGalaxyViewControls::WheelZoomOut(float seconds)
{
    GalaxyView3D* view = MapView();
    if (view && view->IsCameraMoving())
        StopCameraInput();
    else if (!DialogOpen())
    {
        m_zoomOutTime += seconds;
        m_zoomInTime = 0.0f;
    }
}

void UIGalaxyViewControls::StopWheelZoom()
{
    m_zoomInTime = 0.0f;
    m_zoomOutTime = 0.0f;
}

void UIGalaxyViewControls::StopCameraInput()
{
    StopWheelZoom();
    m_ramps.fill(0.0f);
}

// The wheel acts as a held key for as long as its time lasts. With 0.25 seconds left and frames of
// 0.1, the time runs 0.15, 0.05, 0, which makes three presses.
void UIGalaxyViewControls::UpdateCameraInput(float dt)
{
    if (m_zoomInTime > 0.0f)
    {
        PressCameraKey(CameraInput_Forward, dt);
        m_zoomInTime = std::max(0.0f, m_zoomInTime - dt);
    }
    if (m_zoomOutTime > 0.0f)
    {
        PressCameraKey(CameraInput_Backward, dt);
        m_zoomOutTime = std::max(0.0f, m_zoomOutTime - dt);
    }
    const float now = RealNow();
    // All six go to OnCameraInput even at strength 0, so a glide is noticed with nothing held.
    // Opposite inputs of equal strength cancel out.
    for (const int input : {CameraInput_Left, CameraInput_Right, CameraInput_Up, CameraInput_Down, CameraInput_Forward,
                            CameraInput_Backward})
    {
        const int index = RampIndex(input);
        // A press stamped with this same time keeps its strength for the frame; an older one lets
        // it fall.
        if (now > m_lastPressTimes[index])
            m_ramps[index] = std::max(0.0f, m_ramps[index] - kRampRate * dt);
        OnCameraInput(input, m_ramps[index], dt);
    }
}

// The name gives way to a visible hint in about 0.67 seconds and comes back over 3 seconds. A
// missing hint screen asserts and counts as not showing, so the name fades in.
void UIGalaxyViewControls::UpdateGalaxyNameFade(float dt)
{
    if (!m_galaxyName)
        return;
    const UIScreen* hint = UISystem::Get()->GetScreen(UIScreen_Hint);
    if (!hint)
        GAME_ASSERT_FAIL();
    const bool hintShows = hint && hint->IsActive() && hint->GetWindow() && hint->GetWindow()->isVisible();
    const float alpha = m_galaxyName->getAlpha();
    if (hintShows)
    {
        if (alpha > 0.0f)
            m_galaxyName->setAlpha(std::clamp(alpha - 1.5f * dt, 0.0f, 1.0f));
    }
    else if (alpha < 1.0f)
        m_galaxyName->setAlpha(std::clamp(alpha + dt / 3.0f, 0.0f, 1.0f));
}

void UIGalaxyViewControls::SetGalaxyName(const std::string& text)
{
    if (!m_galaxyName)
        return;
    std::string name = TextDirectory::Get()->LookupText("GALAXY_NAME");
    TextDirectory::InsertVar(name, "$NAME$", text);
    m_galaxyName->setText(ToCEGUIString(name));
}

void UIGalaxyViewControls::SetHidden(bool hidden)
{
    if (m_window)
        m_window->setVisible(!hidden);
}
