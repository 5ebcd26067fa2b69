#pragma once
#include <string>

#include "ui/UIScreen.h"

// A short text shown for a while in the middle of the screen.
class UITextMessage : public UIScreen
{
public:
    UITextMessage();

    // Shows the text for the given number of seconds.
    static void Show(const std::string& text, float seconds);

    void Update(float dt) override;
    const std::string& GetText() const { return m_text; }

private:
    std::string m_text;
    float m_secondsLeft = 0.0f;
};
