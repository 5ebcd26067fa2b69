#pragma once
#include <string>

#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The shared dialog box. It pauses the game and takes the mouse while open,
// and answers the screen that opened it once it has closed.
class UIDialog : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Dialog;
    enum Layout
    {
        Layout_None = 0,
        Layout_OK = 1,
        Layout_OKCancel = 2
    };

    UIDialog();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    // Closing sounds come from the answer paths.
    void OnHide() override {}

    // A message with one button; colour is an ARGB text such as "ff5493ff".
    // The captions "OK", "Cancel" and "Select" are looked up as texts.
    void ShowOK(const std::string& text, const std::string& colour, const std::string& caption);
    // A question answered to the opener's OnDialogResult.
    void ShowOKCancel(UIScreen* opener, const std::string& text, const std::string& okCaption,
                      const std::string& cancelCaption, const std::string& image);
    // The back key (cancel) and the confirm key (accept) while open.
    void HandleBack();
    void HandleConfirm();

    int GetLayout() const { return m_layout; }
    UIScreen* GetOpener() const { return m_opener; }
    const std::string& GetMessage() const { return m_message; }

private:
    void Open(int layout, UIScreen* opener, const std::string& text);
    void Answer(bool accepted);

    int m_layout = Layout_None;
    UIScreen* m_opener = nullptr;
    std::string m_message;
    float m_openedTime = -1.0f;
};
