#pragma once
#include <string>

#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

namespace CEGUI
{
class Window;
}

// A short line of text in the middle of the screen: shown for a number of
// seconds of the play clock, then faded out over one second. It gives way to
// the dialog box: while a dialog is open no text message shows.
class UITextMessage : public UIScreen
{
public:
    static constexpr int kType = UIScreen_TextMessage;

    UITextMessage();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // Shows the text for the given number of seconds; a message already up is
    // replaced at once.
    static void Show(const std::string& text, float seconds);

    const std::string& GetText() const { return m_text; }

private:
    CEGUI::Window* m_textWindow = nullptr;
    std::string m_text;
    // Play time at which the fade-out begins; -1: none.
    float m_hideTime = -1.0f;
};
