#include "screens/UIGalaxyViewControls.h"

#include <algorithm>

#include "core/LogSystem.h"
#include "input/InputSystem.h"
#include "screens/UIGalaxyView.h"
#include "ui/UISystem.h"

namespace
{
bool IsCameraInput(int input)
{
    switch (input)
    {
    case UIGalaxyViewControls::CameraInput_Left:
    case UIGalaxyViewControls::CameraInput_Right:
    case UIGalaxyViewControls::CameraInput_Up:
    case UIGalaxyViewControls::CameraInput_Down:
    case UIGalaxyViewControls::CameraInput_Forward:
    case UIGalaxyViewControls::CameraInput_Backward:
        return true;
    default:
        return false;
    }
}
}

UIGalaxyViewControls::UIGalaxyViewControls() : UIScreen(ScreenAlign_Stretch, kType, "GalaxyViewControls", true, true) {}

void UIGalaxyViewControls::Init() {}

void UIGalaxyViewControls::Update(float dt) {}

void UIGalaxyViewControls::SetActive(bool show, bool runHooks)
{
    const bool wasActive = IsActive();
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
    InputSystem* input = InputSystem::Get();
    if (show && !wasActive)
    {
        // The panel steers the map: the game's controller waits.
        input->SetController(InputSystem::ControllerGalaxyView);
        UISystem::Get()->CenterMouse();
    }
    else if (!show && wasActive)
    {
        UISystem::Get()->SetScreenActive(UIScreen_GalaxyView, false, false);
        input->RestoreControlledMobileController(InputSystem::ControllerGalaxyView);
    }
}

bool UIGalaxyViewControls::TakesInput()
{
    return !UISystem::Get()->IsScreenActive(UIScreen_Dialog);
}

void UIGalaxyViewControls::OnCameraInput(int input, float amount, float dt)
{
    if (!IsCameraInput(input))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    UIGalaxyView* map = UISystem::Get()->GetScreen<UIGalaxyView>();
    if (!map || !TakesInput())
        return;
    GalaxyView3D& view = map->GetView3D();
    const float sign =
        input == CameraInput_Left || input == CameraInput_Up || input == CameraInput_Forward ? -1.0f : 1.0f;
    if (input == CameraInput_Left || input == CameraInput_Right)
        view.RotateYaw(sign * 60.0f * amount * dt);
    else if (input == CameraInput_Up || input == CameraInput_Down)
        view.RotatePitch(sign * 30.0f * amount * dt);
    else
        view.Zoom(sign * 20.0f * amount * dt);
}

void UIGalaxyViewControls::HoldCameraInput(int input, float time)
{
    if (!IsCameraInput(input))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (TakesInput())
        m_inputSpeed[input] = std::min(1.0f, m_inputSpeed[input] + 1.5f * time);
}

float UIGalaxyViewControls::GetCameraInputSpeed(int input) const
{
    return IsCameraInput(input) ? m_inputSpeed[input] : 0.0f;
}

void UIGalaxyViewControls::PanHorizontal(float amount)
{
    if (!TakesInput())
        return;
    m_zoomInImpulse += amount;
    m_zoomOutImpulse = 0.0f;
}

void UIGalaxyViewControls::PanVertical(float amount)
{
    if (!TakesInput())
        return;
    m_zoomOutImpulse += amount;
    m_zoomInImpulse = 0.0f;
}
