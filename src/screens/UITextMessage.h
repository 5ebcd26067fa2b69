#pragma once
#include <string>

#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

namespace CEGUI
{
class Window;
}

// A short text shown for a while in the middle of the screen.
class UITextMessage : public UIScreen
{
public:
    static constexpr int kType = UIScreen_TextMessage;

    UITextMessage();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // Shows the text for the given number of seconds.
    static void Show(const std::string& text, float seconds);

    const std::string& GetText() const { return m_text; }

private:
    CEGUI::Window* m_textWindow = nullptr;
    std::string m_text;
    float m_secondsLeft = 0.0f;
};
