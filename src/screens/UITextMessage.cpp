#include "screens/UITextMessage.h"

#include "ui/UIScreenType.h"
#include "ui/UISystem.h"

UITextMessage::UITextMessage() : UIScreen(UIScreen_TextMessage) {}

void UITextMessage::Show(const std::string& text, float seconds)
{
    UISystem* ui = UISystem::Get();
    auto* screen = ui ? static_cast<UITextMessage*>(ui->GetScreen(UIScreen_TextMessage)) : nullptr;
    if (!screen)
        return;
    screen->m_text = text;
    screen->m_secondsLeft = seconds;
    screen->SetActive(true, true);
}

void UITextMessage::Update(float dt)
{
    m_secondsLeft -= dt;
    if (m_secondsLeft <= 0.0f)
        SetActive(false, true);
}
