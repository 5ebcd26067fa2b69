#include "screens/UITextMessage.h"

#include <CEGUI/Window.h>

#include "core/TimeSystem.h"
#include "ui/UISystem.h"
#include "core/UIText.h"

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
    screen->SetActive(true, false);
    if (screen->m_text != text)
    {
        // The same notice again leaves the window as it is laid out.
        screen->m_text = text;
        if (screen->m_textWindow)
            screen->m_textWindow->setText(ToCEGUIString(text));
    }
    if (screen->m_textWindow)
        screen->m_textWindow->setAlpha(1.0f);
    screen->m_hideTime = TimeSystem::Get()->GetRealTime() + seconds;
}

void UITextMessage::Update(float dt)
{
    if (!IsActive())
        return;
    UIScreen* dialog = UISystem::Get()->GetScreen(UIScreen_Dialog);
    if (dialog && dialog->IsActive())
    {
        SetActive(false, false);
        return;
    }
    if (m_hideTime < 0.0f || m_hideTime >= TimeSystem::Get()->GetRealTime())
        return;
    // The fade runs on frame time and so also while the game is paused.
    const float alpha = (m_textWindow ? m_textWindow->getAlpha() : 0.0f) - dt;
    if (alpha < 0.0f)
        SetActive(false, false);
    else
        m_textWindow->setAlpha(alpha);
}

void UITextMessage::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    if (!show)
        m_hideTime = -1.0f;
    UIScreen::SetActive(show, runHooks);
}
