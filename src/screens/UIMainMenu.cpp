#include "screens/UIMainMenu.h"

#include "core/LogSystem.h"
#include "core/UniverseSystem.h"
#include "input/InputSystem.h"
#include "sound/SoundSystem.h"
#include "ui/UISoundType.h"
#include "ui/UISystem.h"

UIMainMenu::UIMainMenu() : UIScreen(ScreenAlign_Stretch, kType, "MainMenu", true, true) {}

void UIMainMenu::Init() {}

void UIMainMenu::Update(float dt) {}

void UIMainMenu::SetActive(bool show, bool runHooks)
{
    if (show == IsActive())
        return;
    if (show)
    {
        // The menu opens again only once its last backdrop is closed.
        if (m_backdropUp)
            return;
        UIScreen::SetActive(true, runHooks);
        UISystem::Get()->SetRootVisible(true);
        SetWindowVisible(true);
        return;
    }
    m_backdropUp = true;
    SetWindowVisible(false);
    UIScreen::SetActive(false, runHooks);
}

void UIMainMenu::ShowMenuPage(int page)
{
    if (m_rootPage == Page_None)
        m_rootPage = page;
    m_currentPage = page;
    if (page > Page_Last)
        GAME_ASSERT_FAIL();
}

void UIMainMenu::HandleBack()
{
    if (m_backdropUp)
    {
        SoundSystem::Get()->PlayUISound(UISound_Error, false);
        return;
    }
    const bool gameRuns = m_rootPage != Page_Start && UniverseSystem::Get()->GetPlayerPerson() &&
                          InputSystem::Get()->GetControlledMID() != 0;
    if (!gameRuns)
        return;
    SetActive(false, true);
    UISystem::Get()->SetScreensActive({UIScreen_CharGen, UIScreen_Load, UIScreen_Save, UIScreen_Help, UIScreen_Credits,
                                       UIScreen_ControlSelect, UIScreen_ControlEdit, UIScreen_Graphics, UIScreen_Sound,
                                       UIScreen_Difficulty},
                                      false);
}

void UIMainMenu::CloseBackdrop()
{
    if (!m_backdropUp)
        return;
    m_backdropUp = false;
    m_rootPage = Page_None;
    m_currentPage = Page_None;
    UISystem::Get()->ClearFade();
}
