#include "screens/UICommunicate.h"

#include "screens/UIMainMenu.h"
#include "story/ConversationSystem.h"
#include "ui/UISystem.h"

UICommunicate::UICommunicate() : UIScreen(ScreenAlign_KeepRight, kType, "Communicate", false, false) {}

void UICommunicate::Init() {}

void UICommunicate::Update(float dt) {}

void UICommunicate::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}

void UICommunicate::HandleEscape()
{
    ConversationSystem* conversations = ConversationSystem::Get();
    UISystem* ui = UISystem::Get();
    if (!(conversations->IsTalkingToHoloSimulator() || conversations->IsTalkingToFlightInstructor()))
        return;
    ui->SetScreenActive(UIScreen_MainMenu, true, true);
    if (UIMainMenu* menu = ui->GetScreen<UIMainMenu>())
        menu->ShowMenuPage(UIMainMenu::Page_InGame);
}
