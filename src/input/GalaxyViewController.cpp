/*
 * Steers the galaxy map from both held and newly pressed input. Update works on what is held: it
 * asks IsDraggingView once, then passes the stick, the wheel, the dragged mouse and the held
 * controls to the side panel or to the map's 3D view. The handlers for keys, buttons, D-pad and
 * axes turn their event into a control number through the active scheme and hand it to DoControl,
 * which may close the map. The input system asks IsDraggingView too, so that a drag turns the map
 * while the cursor stands still.
 */
#include "input/GalaxyViewController.h"

#include <CEGUI/GUIContext.h>
#include <CEGUI/MouseCursor.h>
#include <CEGUI/System.h>
#include <CEGUI/Window.h>

#include <cmath>

#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "input/ControlScheme.h"
#include "input/InputControl.h"
#include "input/InputSystem.h"
#include "screens/UIGalaxyView.h"
#include "screens/UIGalaxyViewControls.h"
#include "ui/UISystem.h"

namespace
{
// Gives null for a panel that exists but is not active, so callers need one test for both cases.
UIGalaxyViewControls* ActivePanel()
{
    UIGalaxyViewControls* panel = UISystem::Get()->GetScreen<UIGalaxyViewControls>();
    return panel && panel->IsActive() ? panel : nullptr;
}

// Whether the cursor lies over the window of an active screen of that kind.
bool CursorOverScreen(int type, const CEGUI::Vector2f& cursor)
{
    const UIScreen* screen = UISystem::Get()->GetScreen(type);
    return screen && screen->IsActive() && screen->GetWindow() && screen->GetWindow()->isHit(cursor);
}
}

// The value starts near 0 at the edge of the dead zone: 6553 gives 0 and 6554 gives 1/32768. Full
// deflection stays at about 0.8, (32767 - 6553) / 32768, because the divisor is the whole range
// and not what the dead zone leaves of it.
float GalaxyViewController::StickValue(float raw)
{
    if (std::abs(raw) <= kStickDeadZone)
        return 0.0f;
    return (raw > 0.0f ? raw - kStickDeadZone : raw + kStickDeadZone) / 32768.0f;
}

bool GalaxyViewController::IsDraggingView()
{
    UISystem* ui = UISystem::Get();
    const UIGalaxyViewControls* panel = ui->GetScreen<UIGalaxyViewControls>();
    if (!panel)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    InputSystem* input = InputSystem::Get();
    // Holding Aim or Fire is what makes a drag; the tests below can only take it back.
    if (!panel->IsActive() || !(input->IsControlPressed(Control_Aim) || input->IsControlPressed(Control_Fire)))
        return false;
    // Without a GUI there is no cursor and no window that could hold the drag back.
    if (!CEGUI::System::getSingletonPtr())
        return true;
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    const CEGUI::Vector2f cursor = context.getMouseCursor().getPosition();
    // The windows that the map shows over itself keep the mouse.
    for (const int type : {UIScreen_NewsHistory, UIScreen_Observatory, UIScreen_ScanDetails})
        if (CursorOverScreen(type, cursor))
            return false;
    // With the mouse scheme a visible window under the cursor also stops the drag; the root window
    // does not count as one. Other schemes are stopped by the three screens above alone.
    if (input->IsMouseSchemeActive())
    {
        const CEGUI::Window* under = context.getWindowContainingMouse();
        if (under && under->isEffectiveVisible() && under != context.getRootWindow())
            return false;
    }
    return true;
}

void GalaxyViewController::Update(OIS::Keyboard*, OIS::Mouse* mouse, OIS::JoyStick* joystick, float dt)
{
    // This return comes before the panel is looked up, so a panel that is inactive behind these
    // two screens is not asserted.
    UISystem* ui = UISystem::Get();
    if (ui->IsScreenActive(UIScreen_GalacticNews) || ui->IsScreenActive(UIScreen_MissionBrief))
        return;
    InputSystem* input = InputSystem::Get();
    ControlScheme* scheme = input->GetActiveControlScheme();
    UIGalaxyViewControls* panel = ActivePanel();
    if (!scheme || !panel)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Asked once, so that the stick and the mouse below act on the same answer.
    const bool dragging = IsDraggingView();
    if (dragging && joystick && !scheme->UsesMouse())
    {
        // Each stick axis moves the camera one way or the other by its sign.
        const struct
        {
            const JoyStickSteerInput& axis;
            int negative;
            int positive;
        } sticks[] = {
            {scheme->GetTurnAxis(), UIGalaxyViewControls::CameraInput_Left, UIGalaxyViewControls::CameraInput_Right},
            {scheme->GetPitchAxis(), UIGalaxyViewControls::CameraInput_Up, UIGalaxyViewControls::CameraInput_Down},
            {scheme->GetForwardAxis(), UIGalaxyViewControls::CameraInput_Forward,
             UIGalaxyViewControls::CameraInput_Backward},
        };
        for (const auto& stick : sticks)
        {
            if (!stick.axis.IsValid())
                continue;
            // The sign picks the direction and the strength is passed as a positive number: a raw
            // turn of -22937 gives -0.5, which becomes CameraInput_Left with 0.5.
            const float v = StickValue(input->GetRawAxisValue(stick.axis));
            if (v < 0.0f)
                panel->OnCameraInput(stick.negative, -v, dt);
            else if (v > 0.0f)
                panel->OnCameraInput(stick.positive, v, dt);
        }
    }
    if (mouse)
    {
        const OIS::MouseState& state = mouse->getMouseState();
        // A wheel motion of 120 zooms by 120 / 720, about 0.17; the negation below keeps the
        // amount positive when zooming out.
        if (state.Z.rel > 0)
            panel->WheelZoomIn(static_cast<float>(state.Z.rel) / 720.0f);
        else if (state.Z.rel < 0)
            panel->WheelZoomOut(static_cast<float>(-state.Z.rel) / 720.0f);
        UIGalaxyView* map = ui->GetScreen<UIGalaxyView>();
        if (dragging && map)
        {
            // The factor runs from 0.5 at sensitivity 0 upwards. At sensitivity 0.5 it is 1.5, so
            // a motion of 3 gives 4.5, is cut to 4 and turns the map by 0.4.
            const float m = 2.0f * scheme->GetMouseSensitivity() + 0.5f;
            const int x = static_cast<int>(static_cast<float>(state.X.rel) * m);
            const int y = static_cast<int>(static_cast<float>(state.Y.rel) * m);
            map->GetGalaxyView3D().RotateYaw(static_cast<float>(x) * 0.1f);
            map->GetGalaxyView3D().RotatePitch(static_cast<float>(y) * 0.1f);
        }
    }
    // The Forward and Backward controls act as Up and Down here, while the zoom controls give the
    // Forward and Backward moves that the stick's forward axis gives above.
    const struct
    {
        int control;
        int camera;
    } held[] = {
        {Control_StrafeLeft, UIGalaxyViewControls::CameraInput_Left},
        {Control_StrafeRight, UIGalaxyViewControls::CameraInput_Right},
        {Control_Forward, UIGalaxyViewControls::CameraInput_Up},
        {Control_Backward, UIGalaxyViewControls::CameraInput_Down},
        {Control_ZoomIn, UIGalaxyViewControls::CameraInput_Forward},
        {Control_ZoomOut, UIGalaxyViewControls::CameraInput_Backward},
    };
    const float frame = TimeSystem::Get()->GetFrameTime();
    for (const auto& h : held)
        if (input->IsControlPressed(h.control))
            panel->PressCameraKey(h.camera, frame);
}

void GalaxyViewController::DoControl(int control)
{
    if (!ActivePanel())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (control == Control_GalaxyMapPanel)
        UISystem::Get()->SetScreenActive(UIScreen_GalaxyView, false, true);
}

namespace
{
ControlScheme* Scheme()
{
    // The assertion reports a missing scheme; callers still test the pointer before they use it.
    ControlScheme* scheme = InputSystem::Get()->GetActiveControlScheme();
    GAME_ASSERT(scheme);
    return scheme;
}
}

void GalaxyViewController::OnKey(const OIS::KeyEvent& event)
{
    if (ControlScheme* scheme = Scheme())
        DoControl(scheme->GetControlForKey(event.key));
}

void GalaxyViewController::OnMouseButton(const OIS::MouseEvent&, OIS::MouseButtonID button)
{
    if (ControlScheme* scheme = Scheme())
        DoControl(scheme->GetControlForMouseButton(button));
}

void GalaxyViewController::OnJoyStickButton(const OIS::JoyStickEvent&, int button)
{
    if (ControlScheme* scheme = Scheme())
        DoControl(scheme->GetControlForJoyStickButton(button));
}

void GalaxyViewController::OnDPad(const OIS::JoyStickEvent& event, int pov)
{
    ControlScheme* scheme = Scheme();
    // The OIS joystick state has four hats, so pov must lie in 0 to 3 before it indexes mPOV.
    if (scheme && pov >= 0 && pov < 4)
        DoControl(scheme->GetControlForDPad(event.state.mPOV[pov].direction));
}

void GalaxyViewController::OnJoyStickAxis(int axis)
{
    if (ControlScheme* scheme = Scheme())
        DoControl(scheme->GetControlForJoyStickAxis(axis));
}
