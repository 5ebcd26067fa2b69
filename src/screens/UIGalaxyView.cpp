#include "screens/UIGalaxyView.h"

#include "ui/UISystem.h"

UIGalaxyView::UIGalaxyView() : UIScreen(ScreenAlign_Stretch, kType, "GalaxyView", false, false) {}

void UIGalaxyView::Init() {}

void UIGalaxyView::Update(float dt) {}

void UIGalaxyView::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
    // Closing the map (with its hooks) closes its side panel.
    UISystem* ui = UISystem::Get();
    if (!show && runHooks && ui->IsScreenActive(UIScreen_GalaxyViewControls))
        ui->SetScreenActive(UIScreen_GalaxyViewControls, false, runHooks);
}
