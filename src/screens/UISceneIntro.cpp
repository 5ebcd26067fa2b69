#include "screens/UISceneIntro.h"

#include "core/LogSystem.h"
#include "story/StoryCamSystem.h"
#include "ui/UIScreenType.h"
#include "ui/UISystem.h"

namespace
{
UISceneIntro* Screen()
{
    UISystem* ui = UISystem::Get();
    return ui ? static_cast<UISceneIntro*>(ui->GetScreen(UIScreen_SceneIntro)) : nullptr;
}
}

UISceneIntro::UISceneIntro() : UIScreen(UIScreen_SceneIntro) {}

void UISceneIntro::Clear()
{
    if (UISceneIntro* screen = Screen())
        screen->m_lines.clear();
}

void UISceneIntro::ShowCaption(const std::string& text)
{
    UISceneIntro* screen = Screen();
    if (!screen)
        return;
    screen->m_lines.push_back(text);
    LogMsg("UISceneIntro::ShowCaption: " + text, 2);
    const StoryCamSystem* story = StoryCamSystem::Get();
    if (!story || story->GetCurrentSequence() == 0)
        screen->SetActive(true, true);
}
