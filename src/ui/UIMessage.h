#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// Speaker messages with portraits.
class UIMessage : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Message;

    UIMessage();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // Empties the queue of speaker messages and lifts any hold; with
    // alsoCurrent the message on screen ends too.
    void ClearQueue(bool alsoCurrent);
    // Whether a speaker's message is on screen.
    bool IsShowingMessage() const { return m_currentStart != -1.0f; }

private:
    float m_holdUntil = -1.0f;
    // When the message on screen came up; -1 while none is shown.
    float m_currentStart = -1.0f;
};
