/*
 * Shows one caption at a time and fades it by the text window's own alpha. Show sets the text,
 * place and end time; Update then raises the alpha to 1, waits for the end time, lowers it and
 * deactivates the screen.
 */
#include "ui/UIStoryText.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>

#include "core/TimeSystem.h"
#include "ui/UISystem.h"

UIStoryText::UIStoryText() : UIScreen(ScreenAlign_Stretch, kType, "StoryText", false, false)
{
    m_text = LayoutWindow("StoryText/Text");
    m_shadow = LayoutWindow("StoryText/TextShadow");
}

void UIStoryText::Init() {}

void UIStoryText::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    if (!show)
        m_endTime = -1.0f;
    UIScreen::SetActive(show, runHooks);
}

CEGUI::String UIStoryText::GetText() const
{
    return m_text ? m_text->getText() : CEGUI::String();
}

void UIStoryText::SetAlpha(float alpha)
{
    for (CEGUI::Window* window : {m_text, m_shadow})
        if (window)
            window->setAlpha(alpha);
}

void UIStoryText::Show(const CEGUI::String& text, float duration, float verticalPosition)
{
    SetActive(true, false);
    m_endTime = TimeSystem::Get()->GetRealTime() + duration;
    if (text == GetText())
        return;
    for (CEGUI::Window* window : {m_text, m_shadow})
        if (window)
            window->setText(text);
    if (m_window)
    {
        CEGUI::UVector2 position = m_window->getPosition();
        // Scales by the free height so that the window stays on screen: a height of 0.2 at
        // position 0.5 puts the top at 0.4.
        position.d_y.d_scale = (1.0f - m_window->getHeight().d_scale) * verticalPosition;
        m_window->setPosition(position);
    }
    SetAlpha(0.0f);
    m_fadedIn = false;
}

void UIStoryText::Update(float dt)
{
    if (!m_active)
        return;
    // An open dialog ends the caption at once, without a fade.
    if (UISystem::Get()->IsScreenActive(UIScreen_Dialog))
    {
        SetActive(false, false);
        return;
    }
    const float a = m_text ? m_text->getAlpha() : 1.0f;
    // A caption is always seen: one whose time ended while it faded in
    // fades in fully first.
    if (a >= 1.0f)
        m_fadedIn = true;
    // m_fadedIn stays true as the alpha drops below 1, which keeps the fade-out from turning back
    // into a fade-in.
    if (m_fadedIn && m_endTime < TimeSystem::Get()->GetRealTime())
    {
        if (a - dt < 0.0f)
            SetActive(false, false);
        else
            SetAlpha(a - dt);
    }
    else if (a < 1.0f)
        SetAlpha(std::min(a + dt, 1.0f));
}
