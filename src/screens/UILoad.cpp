#include "screens/UILoad.h"

#include "core/LoadSaveSystem.h"
#include "core/TextDirectory.h"
#include "screens/UIDialog.h"
#include "screens/UIMainMenu.h"
#include "sound/SoundSystem.h"
#include "ui/UISoundType.h"
#include "ui/UISystem.h"

namespace
{
std::string Text(const std::string& id)
{
    return TextDirectory::Get()->LookupText(id);
}
}

UILoad::UILoad() : UIScreen(ScreenAlign_Stretch, kType, "Load", true, true) {}

void UILoad::Init() {}

void UILoad::Update(float dt) {}

void UILoad::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}

void UILoad::LoadSelectedFile()
{
    // The file list comes with the load screen itself; until then nothing
    // is ever selected.
    SoundSystem::Get()->PlayUISound(UISound_Error, false);
}

void UILoad::AskLoadRecentSave()
{
    UIDialog* dialog = UISystem::Get()->GetScreen<UIDialog>();
    if (!dialog)
        return;
    dialog->ShowOKCancel(this, Text("LOAD_RECENT_SAVE_FILE_DIALOG"), Text("YES"), Text("NO"), "");
    m_pendingQuestion = Question_RecentSave;
}

void UILoad::OnDialogResult(bool accepted)
{
    const int question = m_pendingQuestion;
    m_pendingQuestion = Question_None;
    if (question != Question_RecentSave)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (accepted)
    {
        LoadSaveSystem::Get()->LoadMostRecentGame();
        return;
    }
    UISystem* ui = UISystem::Get();
    ui->SetScreenActive(UIScreen_MainMenu, true, true);
    if (UIMainMenu* menu = ui->GetScreen<UIMainMenu>())
        menu->ShowMenuPage(UIMainMenu::Page_Start);
}
