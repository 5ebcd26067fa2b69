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

private:
    float m_holdUntil = -1.0f;
};
