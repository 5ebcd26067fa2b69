#include "screens/UIDialog.h"

#include <CEGUI/Window.h>

#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "sound/SoundSystem.h"
#include "ui/UISoundType.h"
#include "ui/UISystem.h"
#include "ui/UIText.h"

namespace
{
void PlayUISound(int type)
{
    SoundSystem::Get()->PlayUISound(type, false);
}

// The layouts' message windows, by layout.
const char* const kMessageWindows[] = {"", "Dialog/OK", "Dialog/OKCancel"};
}

UIDialog::UIDialog() : UIScreen(ScreenAlign_Stretch, kType, "Dialog", true, true) {}

void UIDialog::Init() {}

void UIDialog::Update(float dt)
{
    if (IsActive() && m_window)
        m_window->moveToFront();
}

void UIDialog::SetActive(bool show, bool runHooks)
{
    if (show)
    {
        SetWindowVisible(true);
        if (m_window)
            m_window->moveToFront();
        m_opener = nullptr;
        m_openedTime = TimeSystem::Get()->GetRealTime();
        UIScreen::SetActive(true, runHooks);
        return;
    }
    SetWindowVisible(false);
    if (m_window)
        m_window->moveToBack();
    m_openedTime = -1.0f;
    UIScreen::SetActive(false, runHooks);
    // A gamepad user goes on where the dialog interrupted.
    UIScreen* top = UISystem::Get()->GetTopInteractiveScreen();
    if (top && top->GetFocusWindow())
        top->SetFocusWindow(top->GetFocusWindow());
}

void UIDialog::Open(int layout, UIScreen* opener, const std::string& text)
{
    SetActive(true, true);
    m_layout = layout;
    m_message = text;
    for (int i = Layout_OK; i <= Layout_OKCancel; ++i)
        if (CEGUI::Window* window = UISystem::FindWindow(kMessageWindows[i]))
        {
            window->setVisible(i == layout);
            if (i == layout)
                window->setText(ToCEGUIString(text));
        }
    m_opener = opener;
}

void UIDialog::ShowOK(const std::string& text, const std::string& colour, const std::string& caption)
{
    Open(Layout_OK, nullptr, text);
    if (CEGUI::Window* window = UISystem::FindWindow(kMessageWindows[Layout_OK]))
        window->setProperty("TextColours",
                            ("tl:" + colour + " tr:" + colour + " bl:" + colour + " br:" + colour).c_str());
}

void UIDialog::ShowOKCancel(UIScreen* opener, const std::string& text, const std::string& okCaption,
                            const std::string& cancelCaption, const std::string& image)
{
    Open(Layout_OKCancel, opener, text);
}

void UIDialog::Answer(bool accepted)
{
    UIScreen* opener = m_opener;
    const int layout = m_layout;
    SetActive(false, false);
    PlayUISound(accepted ? UISound_Accept : UISound_Cancel);
    // The opener hears the answer once the dialog has closed, so that it may
    // open the dialog again.
    if (opener && layout == Layout_OKCancel)
        opener->OnDialogResult(accepted);
}

void UIDialog::HandleBack()
{
    if (!IsActive())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Answer(false);
}

void UIDialog::HandleConfirm()
{
    if (!IsActive())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (m_layout == Layout_OK)
    {
        // The confirm key only closes a message.
        SetActive(false, false);
        return;
    }
    Answer(true);
}
