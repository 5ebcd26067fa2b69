#include "screens/UITimeLine.h"

#include <CEGUI/Window.h>

#include "ui/UISystem.h"
#include "core/UIText.h"

UITimeLine::UITimeLine() : UIScreen(ScreenAlign_Stretch, kType, "TimeLine", true, false) {}

void UITimeLine::Init() {}

void UITimeLine::Update(float dt) {}

void UITimeLine::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}

void UITimeLine::SetViewMode(bool viewMode, bool showTooltip)
{
    m_viewMode = viewMode;
    m_showTooltip = showTooltip;
}

void UITimeLine::ShowEvent(int factionKey, int eventIndex)
{
    // The entries' panels come with the time line itself.
    m_shownFaction = factionKey;
    m_shownEvent = eventIndex;
}

void UITimeLine::ShowHint(const std::string& text)
{
    m_hint = text;
    if (CEGUI::Window* window = UISystem::FindWindow("TimeLine/GameHintText"))
    {
        window->setText(ToCEGUIString(text));
        window->setVisible(true);
    }
}

void UITimeLine::ClearHint()
{
    m_hint.clear();
    if (CEGUI::Window* window = UISystem::FindWindow("TimeLine/GameHintText"))
    {
        window->setText("");
        window->setVisible(false);
    }
}
