#include "ui/UISystem.h"

#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "screens/UICommunicate.h"
#include "screens/UIDialog.h"
#include "screens/UIShop.h"
#include "screens/UISlideShow.h"
#include "screens/UITextMessage.h"
#include "ui/UIChargeUp.h"
#include "ui/UIScanDetails.h"
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"
#include "ui/UISelection.h"

UISystem::UISystem() = default;

UISystem::~UISystem() = default;

void UISystem::Init()
{
    LogMsg("UISystem::Init", 3);
    m_screens.clear();
    m_screens.push_back(std::make_unique<UICommunicate>());
    m_screens.push_back(std::make_unique<UIScanDetails>());
    m_screens.push_back(std::make_unique<UIChargeUp>());
    m_screens.push_back(std::make_unique<UISelection>());
    m_screens.push_back(std::make_unique<UIShop>());
    m_screens.push_back(std::make_unique<UIDialog>());
    m_screens.push_back(std::make_unique<UITextMessage>());
    m_screens.push_back(std::make_unique<UISlideShow>());
    for (auto& screen : m_screens)
        screen->Init();
}

void UISystem::Update(float dt)
{
    for (auto& screen : m_screens)
        if (screen->IsActive())
            screen->Update(dt);
}

void UISystem::PostRender() {}

UIScreen* UISystem::GetScreen(int type) const
{
    for (const auto& screen : m_screens)
        if (screen->GetType() == type)
            return screen.get();
    return nullptr;
}

void UISystem::StartIntroSlideShow()
{
    LogMsg("UISystem::StartIntroSlideShow", 2);
}

void UISystem::StartFadeOut()
{
    m_fadingOut = true;
}

void UISystem::SetFadeState(bool fadingOut, bool fadedOut)
{
    m_fadingOut = fadingOut;
    m_fadedOut = fadedOut;
}

void UISystem::PushPause()
{
    if (++m_pauseCount == 1 && TimeSystem::Get())
        TimeSystem::Get()->SetPaused(true, true);
}

void UISystem::PopPause()
{
    GAME_ASSERT(m_pauseCount > 0);
    if (m_pauseCount > 0 && --m_pauseCount == 0 && TimeSystem::Get())
        TimeSystem::Get()->SetPaused(false, true);
}
