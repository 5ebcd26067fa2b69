#include "screens/UICommunicate.h"

#include <CEGUI/CEGUI.h>

#include "core/LogSystem.h"
#include "core/UIText.h"
#include "render/CameraSystem.h"
#include "screens/UIMainMenu.h"
#include "sound/SoundSystem.h"
#include "story/ConversationData.h"
#include "story/ConversationDialogDirectory.h"
#include "story/ConversationSystem.h"
#include "story/ConversationWorld.h"
#include "ui/UISystem.h"

UICommunicate::UICommunicate() : UIScreen(ScreenAlign_KeepRight, kType, "Communicate", false, false)
{
    m_name = LayoutWindow("Communicate/Name");
    m_role = LayoutWindow("Communicate/Role");
    m_chatText = LayoutWindow("Communicate/ChatText");
}

void UICommunicate::Init() {}

void UICommunicate::Update(float dt)
{
    if (!m_closeRequested)
        return;
    m_closeRequested = false;
    if (IsActive())
        UISystem::Get()->SetScreenActive(UIScreen_Communicate, false, true);
}

void UICommunicate::SetActive(bool show, bool runHooks)
{
    const bool wasActive = IsActive();
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
    if (show || !wasActive)
        return;
    m_closeRequested = false;
    UISystem* ui = UISystem::Get();
    if (ui->IsScreenActive(UIScreen_CommunicateResponse))
        ui->SetScreenActive(UIScreen_CommunicateResponse, false, true);
    ConversationSystem* conversations = ConversationSystem::Get();
    const MID watched = CameraSystem::Get()->GetWatchedMID();
    const MID player = watched ? conversations->GetSpeakingPerson(watched) : 0;
    if (Conversation* conversation = player ? conversations->FindConversation(player) : nullptr)
        conversations->EndConversation(conversation, player);
    m_conversee = 0;
    m_conversationId = 0;
}

void UICommunicate::SetConversee(MID conversee, int conversationId)
{
    m_conversee = conversee;
    m_conversationId = conversationId;
    m_closeRequested = false;
    ConversationSystem* conversations = ConversationSystem::Get();
    if (m_name)
        m_name->setText(ToCEGUIString(conversations->GetConversationName(conversee)));
    if (m_role)
        m_role->setText(ToCEGUIString(conversations->GetConversationTitle(conversee)));
    if (m_chatText)
        m_chatText->setText("");
    ConversationData* data =
        ConversationWorld::Get() ? ConversationWorld::Get()->GetConversationData(conversee) : nullptr;
    if (data && data->HasGreetingVoiceOver())
        PlayVoice(data->GetNextGreetingVoiceOver(), conversee);
}

void UICommunicate::UpdateConversation(int conversationId, MID speaker, const std::vector<int>& dialogs)
{
    ConversationSystem* conversations = ConversationSystem::Get();
    const Conversation* conversation = conversations->GetConversation(conversationId);
    const ConversationData* data =
        ConversationWorld::Get() ? ConversationWorld::Get()->GetConversationData(speaker) : nullptr;
    if (!conversation || !data)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const ConversationDialogDirectory* dialogsDirectory = ConversationDialogDirectory::Get();
    std::string shown;
    for (int dialog : dialogs)
    {
        std::string line = dialogsDirectory->GetDialogText(data->GetPersonality(), dialog);
        conversations->SubstituteText(line, speaker, conversation);
        shown += (shown.empty() ? "" : "\n") + line;
        LogMsg("UICommunicate: " + conversations->GetConversationName(speaker) + " says \"" + line + "\"", 2);
        const std::string voice = dialogsDirectory->GetDialogVoiceOver(data->GetPersonality(), dialog);
        if (!voice.empty())
            PlayVoice(voice, speaker);
    }
    if (m_chatText)
        m_chatText->setText(ToCEGUIString(shown));
}

void UICommunicate::PlayVoice(const std::string& file, MID speaker) const
{
    const ConversationData* data =
        ConversationWorld::Get() ? ConversationWorld::Get()->GetConversationData(speaker) : nullptr;
    const float volume = data ? data->GetVoiceOverVolume() : 0.5f;
    LogMsg("UICommunicate: voice " + file, 2);
    SoundSystem::Get()->PlaySoundStream(file, SoundSystem::GroupVoice, false, volume);
}

void UICommunicate::HandleEscape()
{
    ConversationSystem* conversations = ConversationSystem::Get();
    UISystem* ui = UISystem::Get();
    if (!(conversations->IsTalkingToHoloSimulator() || conversations->IsTalkingToFlightInstructor()))
        return;
    ui->SetScreenActive(UIScreen_MainMenu, true, true);
    if (UIMainMenu* menu = ui->GetScreen<UIMainMenu>())
        menu->ShowMenuPage(UIMainMenu::Page_InGame);
}
