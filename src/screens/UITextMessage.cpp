#include "screens/UITextMessage.h"

#include "ui/UIScreenType.h"
#include "ui/UISystem.h"

UITextMessage::UITextMessage() : UIScreen(UIScreen_TextMessage) {}

void UITextMessage::Show(const std::string& text, float seconds)
{
    // Nothing is shown before the UI has made its screens.
    auto* screen = static_cast<UITextMessage*>(UISystem::Get()->GetScreen(UIScreen_TextMessage));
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
