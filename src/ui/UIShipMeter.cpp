/*
 * Runs the shared show, hide and update steps of the ship meters and hands the watched ship to
 * UpdateMeter only while the meter is active.
 */
#include "ui/UIShipMeter.h"

#include <CEGUI/Window.h>

#include "render/CameraSystem.h"

namespace
{
constexpr float kSlideTime = 0.3f;
}

UIShipMeter::UIShipMeter(int alignment, int type, const std::string& windowName, int slideIn, int slideOut)
    : UIScreen(alignment, type, windowName, false, false), m_slideIn(slideIn), m_slideOut(slideOut)
{
}

void UIShipMeter::SetActive(bool show, bool runHooks)
{
    // Setting the same state again neither restarts the slide nor calls OnShown or OnHidden.
    if (show == m_active)
        return;
    if (show)
    {
        SlideIn(m_slideIn, kSlideTime);
        OnShown();
    }
    else
    {
        SlideOut(m_slideOut, kSlideTime);
        OnHidden();
    }
    UIScreen::SetActive(show, runHooks);
}

void UIShipMeter::Update(float dt)
{
    // The slides advance before the active check because a hidden meter still has to slide out.
    UpdateSlideIn();
    UpdateSlideOut();
    if (!m_active)
        return;
    if (Ship* ship = CameraSystem::Get()->GetWatchedShip())
        UpdateMeter(ship, dt);
}

void UIShipMeter::SetAlphaIfChanged(CEGUI::Window* window, float alpha, float& shown)
{
    if (!window || alpha == shown)
        return;
    shown = alpha;
    window->setAlpha(alpha);
}
