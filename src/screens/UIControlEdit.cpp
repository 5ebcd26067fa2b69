#include "screens/UIControlEdit.h"

#include <CEGUI/Window.h>

#include "ui/UISystem.h"

UIControlEdit::UIControlEdit() : UIScreen(ScreenAlign_Stretch, kType, "ControlEdit", true, true) {}

void UIControlEdit::Init() {}

void UIControlEdit::Update(float dt) {}

void UIControlEdit::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}

bool UIControlEdit::IsKeyCaptureVisible() const
{
    CEGUI::Window* capture = UISystem::FindWindow("ControlEdit/KeyCapture");
    return capture && capture->isVisible();
}
