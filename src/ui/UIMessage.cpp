#include "ui/UIMessage.h"

UIMessage::UIMessage() : UIScreen(ScreenAlign_KeepRight, kType, "Message", false, false) {}

void UIMessage::Init() {}

void UIMessage::Update(float dt) {}

void UIMessage::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}

void UIMessage::ClearQueue(bool alsoCurrent)
{
    // The queue comes with the speaker messages; what is kept now is the hold.
    m_holdUntil = -1.0f;
}
