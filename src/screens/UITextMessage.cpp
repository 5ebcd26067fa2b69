#include "screens/UITextMessage.h"

#include <CEGUI/Window.h>

#include "ui/UISystem.h"
#include "ui/UIText.h"

UITextMessage::UITextMessage() : UIScreen(ScreenAlign_Stretch, kType, "TextMessage", false, false)
{
    m_textWindow = UISystem::FindWindow("TextMessage/Text");
}

void UITextMessage::Init() {}

void UITextMessage::Show(const std::string& text, float seconds)
{
    // Nothing is shown before the UI has made its screens.
    UITextMessage* screen = UISystem::Get()->GetScreen<UITextMessage>();
    if (!screen)
        return;
    screen->m_text = text;
    if (screen->m_textWindow)
        screen->m_textWindow->setText(ToCEGUIString(text));
    screen->m_secondsLeft = seconds;
    screen->SetActive(true, true);
}

void UITextMessage::Update(float dt)
{
    if (!IsActive())
        return;
    m_secondsLeft -= dt;
    if (m_secondsLeft <= 0.0f)
        SetActive(false, true);
}

void UITextMessage::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}
