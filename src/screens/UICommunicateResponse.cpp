#include "screens/UICommunicateResponse.h"

#include <string>

#include <CEGUI/CEGUI.h>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/UIText.h"
#include "render/CameraSystem.h"
#include "screens/UICommunicate.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "story/ConversationData.h"
#include "story/ConversationDialogDirectory.h"
#include "story/ConversationSystem.h"
#include "story/ConversationWorld.h"
#include "ui/UISystem.h"

UICommunicateResponse::UICommunicateResponse()
    : UIScreen(ScreenAlign_KeepCentre, kType, "CommunicateResponse", true, false)
{
    for (int i = 0; i < kMaxResponses; ++i)
        m_buttons[i] = LayoutWindow("CommunicateResponse/Response" + std::to_string(i + 1));
}

void UICommunicateResponse::Init()
{
    for (CEGUI::Window* button : m_buttons)
        if (button)
        {
            button->subscribeEvent(CEGUI::PushButton::EventClicked,
                                   CEGUI::Event::Subscriber(&UICommunicateResponse::OnResponseClicked, this));
            button->setVisible(false);
        }
}

void UICommunicateResponse::Update(float dt)
{
    UISystem* ui = UISystem::Get();
    const bool talking = ui->IsScreenActive(UIScreen_Communicate);
    if (talking && !m_responses.empty() && !IsActive())
        ui->SetScreenActive(kType, true, true);
    else if (!talking && IsActive())
        ui->SetScreenActive(kType, false, true);
}

void UICommunicateResponse::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
    if (!show)
        ClearResponses();
}

void UICommunicateResponse::ClearResponses()
{
    m_responses.clear();
    for (CEGUI::Window* button : m_buttons)
        if (button)
            button->setVisible(false);
}

void UICommunicateResponse::AddResponse(const ConversationResponse& response)
{
    const int index = static_cast<int>(m_responses.size());
    if (index >= kMaxResponses)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_responses.push_back(response);
    ConversationSystem* conversations = ConversationSystem::Get();
    const UICommunicate* communicate = UISystem::Get()->GetScreen<UICommunicate>();
    const int conversationId = communicate ? communicate->GetConversationId() : 0;
    const Conversation* conversation =
        conversationId ? conversations->FindConversation(communicate->GetConversee()) : nullptr;
    const MID watched = CameraSystem::Get()->GetWatchedMID();
    const MID player = watched ? conversations->GetSpeakingPerson(watched) : 0;
    const ConversationData* data =
        ConversationWorld::Get() ? ConversationWorld::Get()->GetConversationData(player) : nullptr;
    std::string text = ConversationDialogDirectory::Get()->GetDialogText(
        data && data->GetPersonality() != 0 ? data->GetPersonality() : Personality_Standard, response.dialog);
    if (conversation)
        conversations->SubstituteText(text, player, conversation);
    std::string where;
    if (CEGUI::Window* button = m_buttons[index])
    {
        button->setText(ToCEGUIString(text));
        button->setVisible(true);
        const CEGUI::Rectf area = button->getUnclippedOuterRect().get();
        where = " at " + std::to_string(static_cast<int>(area.getPosition().d_x + area.getWidth() / 2)) + " " +
                std::to_string(static_cast<int>(area.getPosition().d_y + area.getHeight() / 2));
    }
    LogMsg("UICommunicateResponse: " + std::to_string(index + 1) + " \"" + text + "\"" + where, 2);
}

bool UICommunicateResponse::OnResponseClicked(const CEGUI::EventArgs& args)
{
    const CEGUI::Window* clicked = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    for (int i = 0; i < kMaxResponses; ++i)
        if (m_buttons[i] == clicked)
        {
            PickResponse(i);
            return true;
        }
    return false;
}

void UICommunicateResponse::PickResponse(int index)
{
    if (index < 0 || index >= static_cast<int>(m_responses.size()))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const ConversationResponse response = m_responses[index];
    ConversationSystem* conversations = ConversationSystem::Get();
    const UICommunicate* communicate = UISystem::Get()->GetScreen<UICommunicate>();
    Conversation* conversation = communicate && communicate->GetConversationId()
                                     ? conversations->FindConversation(communicate->GetConversee())
                                     : nullptr;
    const MID watched = CameraSystem::Get()->GetWatchedMID();
    const MID player = watched ? conversations->GetSpeakingPerson(watched) : 0;
    LogMsg("UICommunicateResponse: picked " + std::to_string(index + 1), 2);
    conversations->ChangePlayerStoryFlag(response.addStoryFlagToPlayer, response.removeStoryFlagFromPlayer);
    if (conversation)
        conversations->ApplyResponse(conversation, player, {response.dialog}, {}, response.endConversation);
    UISystem::Get()->SetScreenActive(kType, false, true);
    SoundSystem::Get()->PlayUISound(UISound_Accept, false);
}
