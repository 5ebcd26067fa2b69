#include "screens/UISceneIntro.h"

#include <CEGUI/Window.h>

#include "core/LogSystem.h"
#include "story/StoryCamSystem.h"
#include "ui/UISystem.h"
#include "core/UIText.h"

UISceneIntro::UISceneIntro() : UIScreen(ScreenAlign_KeepCentre, kType, "SceneIntro", false, false)
{
    m_textWindow = UISystem::FindWindow("SceneIntro/Text");
}

void UISceneIntro::Init() {}

void UISceneIntro::Update(float dt) {}

void UISceneIntro::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}

void UISceneIntro::ShowLines()
{
    if (!m_textWindow)
        return;
    std::string text;
    for (const std::string& line : m_lines)
        text += (text.empty() ? "" : "\n") + line;
    m_textWindow->setText(ToCEGUIString(text));
}

void UISceneIntro::Clear()
{
    UISystem* ui = UISystem::Get();
    if (UISceneIntro* screen = ui->HasScreens() ? ui->GetScreen<UISceneIntro>() : nullptr)
    {
        screen->m_lines.clear();
        screen->ShowLines();
    }
}

void UISceneIntro::ShowCaption(const std::string& text)
{
    LogMsg("UISceneIntro::ShowCaption: " + text, 2);
    // Nothing is shown before the UI has made its screens.
    UISystem* ui = UISystem::Get();
    UISceneIntro* screen = ui->HasScreens() ? ui->GetScreen<UISceneIntro>() : nullptr;
    if (!screen)
        return;
    screen->m_lines.push_back(text);
    screen->ShowLines();
    const StoryCamSystem* story = StoryCamSystem::Get();
    if (story->GetCurrentSequence() == 0)
        screen->SetActive(true, true);
}
