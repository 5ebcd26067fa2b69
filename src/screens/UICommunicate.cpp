/*
 * Plays the conversee's side of a conversation: SetConversee fills the panel and the portrait,
 * UpdateConversation queues the dialog entries to be spoken, and PlayLines, run from Update, types
 * them one after another and paces them by their voices. The queue, the text still to type, the
 * name of the playing voice and two clock values are shared by these steps, and Clear resets them
 * together. Opening the screen clears it, so the conversee has to be set after that. The answers
 * belong to UICommunicateResponse, which waits until IsDone is true.
 */
#include "screens/UICommunicate.h"

#include <algorithm>
#include <random>

#include <CEGUI/CEGUI.h>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/PlayerControl.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UIText.h"
#include "objects/Action.h"
#include "objects/ActionDirectory.h"
#include "objects/ObjectNames.h"
#include "objects/Person.h"
#include "screens/UICommunicateResponse.h"
#include "screens/UIDialog.h"
#include "screens/UIMainMenu.h"
#include "screens/UITextMessage.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "story/Conversation.h"
#include "story/ConversationData.h"
#include "story/ConversationDialogDirectory.h"
#include "story/ConversationSystem.h"
#include "story/TutorialSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "strategy/StrategySystem.h"
#include "render/CameraSystem.h"
#include "ui/SceneImage.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/UniverseSystem.h"

namespace
{
constexpr float kTalkSlideTime = 0.6f;
constexpr float kTalkVoiceFade = 0.5f;
// A skipped voice fades faster than one that Clear or a new line stops.
constexpr float kSkipFade = 0.3f;
// After a voice ends the next line waits this long, and after a typed line
// with more to come, this much more.
constexpr float kAfterVoice = 1.0f;
constexpr float kBetweenLines = 3.0f;
constexpr float kAfterSkip = 0.3f;
constexpr float kNoResponseSeconds = 2.0f;
// A person with this occupation is located by its faction's name instead of its scene.
constexpr int kOccupationFactionLeader = 12;

// The leaders the player may call, in the order they are listed.
constexpr int kCallableFactions[] = {Faction_ZozarOvizo, Faction_DadeRuvizuz, Faction_Ostravine, Faction_Zid};

// LayoutWindow results are kept unchecked, so texts go through this null test.
void SetTalkText(CEGUI::Window* window, const CEGUI::String& text)
{
    if (window)
        window->setText(text);
}

// The type is tested before the cast; null in gives null out.
Person* AsPersonOrNull(Mobile* mobile)
{
    return mobile && mobile->IsMobileType(MobileType_Person) ? mobile->AsPerson() : nullptr;
}

// The person who speaks for the one the camera watches. 0 means that nobody can speak, and callers
// then leave the conversation alone.
MID PlayerSpeaker()
{
    const Person* watched = CameraSystem::Get()->GetWatchedPerson(false);
    return watched ? ConversationSystem::Get()->GetSpeakingPerson(watched->GetMID()) : 0;
}

UICommunicateResponse* ResponseScreen()
{
    return UISystem::Get()->GetScreen<UICommunicateResponse>();
}
}

UICommunicate::UICommunicate() : UIScreen(ScreenAlign_KeepRight, kType, "Communicate", false, false)
{
    m_name = LayoutWindow("Communicate/ConverseeName");
    m_occupation = LayoutWindow("Communicate/ConverseeOccupation");
    m_location = LayoutWindow("Communicate/ConverseeLocation");
    m_chatText = LayoutWindow("Communicate/ChatText");
}

// The header only declares SceneImage, and the unique_ptr needs the whole type to delete it, so
// the destructor stands here.
UICommunicate::~UICommunicate() = default;

void UICommunicate::Init()
{
    // Without the image window there is no portrait: the other methods test for it, while Update
    // asserts.
    if (CEGUI::Window* image = LayoutWindow("Communicate/ConverseeImage"))
        m_portrait = std::make_unique<SceneImage>(image);
}

void UICommunicate::Update(float dt)
{
    // RequestClose only sets the flag, so the screen goes down here and not in the middle of the
    // caller's work.
    if (m_closeRequested)
    {
        m_closeRequested = false;
        SetActive(false, true);
    }
    // Both slides are stepped before the m_active test, because the slide out starts when the
    // screen has just been closed.
    UpdateSlideIn();
    UpdateSlideOut();
    if (!m_active)
        return;
    PlayLines(dt);
    if (m_portrait)
        m_portrait->Update(dt);
    else
        GAME_ASSERT_FAIL();
}

void UICommunicate::SetActive(bool show, bool runHooks)
{
    // A second hide stops here, so a conversation is not ended twice.
    if (show == m_active)
        return;
    if (show)
    {
        // This also sets the conversation ID to 0, so a conversee set before opening would be
        // lost.
        Clear();
        if (m_portrait)
            m_portrait->CreateScene(Ogre::ColourValue(0.8f, 0.8f, 1.0f, 1.0f),
                                    Ogre::ColourValue(0.1f, 0.1f, 0.1f, 1.0f));
        SlideIn(Slide_Left, kTalkSlideTime);
        UISystem* ui = UISystem::Get();
        for (int screen : {UIScreen_Bio, UIScreen_BountyList, UIScreen_CentralMenu, UIScreen_Equipment,
                           UIScreen_Mission, UIScreen_MissionSummary, UIScreen_Scanner, UIScreen_ScanDetails,
                           UIScreen_Ship, UIScreen_Shop, UIScreen_TimeLine})
            ui->SetScreenActive(screen, false, false);
        UIScreen::SetActive(true, runHooks);
        return;
    }
    // ID 0 means that no conversation was set, and there is nothing to end.
    if (m_conversationId != 0)
    {
        ConversationSystem* conversations = ConversationSystem::Get();
        const MID player = PlayerSpeaker();
        if (Conversation* conversation = player ? conversations->GetConversation(m_conversationId) : nullptr)
            conversations->EndConversation(conversation, player);
        // Clear wipes m_conversationId, so it must follow the lookup above.
        Clear();
    }
    // A request that is still waiting is dropped; otherwise the next opening would close again at
    // its first update.
    m_closeRequested = false;
    if (m_portrait)
        m_portrait->DestroyScene();
    SlideOut(Slide_Right, kTalkSlideTime);
    UIScreen::SetActive(false, runHooks);
}

void UICommunicate::Clear()
{
    for (CEGUI::Window* window : {m_chatText, m_name, m_occupation, m_location})
        SetTalkText(window, "");
    m_conversee = 0;
    m_conversationId = 0;
    m_pendingText.clear();
    m_lineQueue.clear();
    StopVoice(kTalkVoiceFade);
    // With -1 in both clocks nothing waits: PlayLines compares the time with -1 and with -1 + 1 =
    // 0, so the first line starts at once.
    m_nextTypeTime = -1.0f;
    m_voiceEndTime = -1.0f;
    if (UICommunicateResponse* responses = ResponseScreen())
        responses->ClearOptions();
}

// Forgets the voice along with stopping it. PlayLines then no longer notices its end, so the
// caller has to set m_voiceEndTime itself.
void UICommunicate::StopVoice(float fade)
{
    if (!m_voice.empty())
        SoundSystem::Get()->StopSound(m_voice, fade);
    m_voice.clear();
}

// Takes any mobile, not just a person: the others have a title, a name and a portrait, but no
// greeting and no idle animation.
void UICommunicate::SetConversee(MID conversee, int conversationId)
{
    // A repeated call for the same conversee must not restart the greeting or wipe lines already
    // queued.
    if (conversee == m_conversee)
        return;
    Clear();
    m_conversee = conversee;
    m_conversationId = conversationId;
    Mobile* mobile = UniverseSystem::Get()->GetMobile(conversee);
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    ConversationSystem* conversations = ConversationSystem::Get();
    SetTalkText(m_occupation, ToCEGUIString(conversations->GetConversationTitle(mobile)));
    SetTalkText(m_name, ToCEGUIString(conversations->GetConversationName(mobile)));
    Person* person = AsPersonOrNull(mobile);
    Scene* scene = mobile->GetScene();
    // A faction leader shows the faction, others their scene. With neither, the field stays blank
    // from Clear.
    if (person && person->GetOccupation() == kOccupationFactionLeader)
        SetTalkText(m_location, ToCEGUIString(EnumMap::GetEnumText(EnumMap::Faction, person->GetFaction())));
    else if (scene)
        SetTalkText(m_location, ToCEGUIString(GetSceneName(scene)));

    // The greeting is heard over the lines; it neither holds them back nor
    // can be cut short.
    ConversationData* data = person ? person->GetConversationData() : nullptr;
    if (data && data->HasGreetingVoiceOver())
    {
        // The scene decides whether the greeting is heard: the "Communications Officer" script is
        // silent in a stellar scene and greets elsewhere.
        if (!scene)
            GAME_ASSERT_FAIL();
        else if (!(scene->IsStellar() && data->GetConversationScript() == "Communications Officer"))
        {
            // The name is not stored in m_voice, and that is what keeps PlayLines, IsDone and
            // SkipSpeech from following this sound.
            const std::string greeting = data->GetNextGreetingVoiceOver();
            LogMsg("UICommunicate: voice " + greeting, 2);
            SoundSystem::Get()->PlaySoundStream(greeting, SoundSystem::GroupVoice, false, data->GetVoiceOverVolume());
        }
    }

    if (!m_portrait)
        return;
    m_portrait->ClearEntities();
    // An override picture stands in for the model, and the early return keeps the mobile itself
    // out of the portrait.
    if (data && data->HasConversationImageOverride())
    {
        m_portrait->AddEntity("SceneImagePlane.mesh", data->GetConversationImageOverride(), MobileType_Device,
                              Ogre::Vector3(0.0f, 0.0f, -5.0f), 0.0f, 1.0f, "", 0.0f, Ogre::Vector3::ZERO, false, true);
        m_portrait->SetTurningStopped(true);
        return;
    }
    std::string animation;
    float speed = 1.0f;
    if (const Action* idle = person ? ActionDirectory::Get()->GetAction(person, ActionType_Idle) : nullptr)
    {
        animation = idle->GetAnimationName(false, true);
        speed = idle->GetAnimationSpeed();
    }
    m_portrait->AddMobile(mobile, Ogre::Vector3::ZERO, animation, speed, person != nullptr);
    // Set again each time, because the portrait is reused and the conversee before may have had an
    // override picture that stopped the turning.
    m_portrait->SetTurningStopped(false);
}

void UICommunicate::UpdateConversation(int conversationId, const std::vector<int>& dialogs)
{
    ConversationSystem* conversations = ConversationSystem::Get();
    const MID player = PlayerSpeaker();
    if (player == 0)
        return;
    // Opening has to come before the ID test: it resets the ID to 0, and the branch below then
    // sets the conversee up from the conversation.
    if (!m_active)
        SetActive(true, true);
    if (conversationId != m_conversationId)
    {
        GAME_ASSERT_FAIL();
        Clear();
        const Conversation* conversation = conversations->GetConversation(conversationId);
        if (!conversation)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        SetConversee(conversation->GetOtherParticipant(player), conversationId);
    }
    // Replaces lines not yet begun, while the line being typed goes on. It stands after
    // SetConversee, whose Clear would empty the queue again.
    m_lineQueue.assign(dialogs.begin(), dialogs.end());
}

// The stream is asked directly, since m_voice keeps its name until PlayLines sees the end. The
// pause between two lines does not count as done, because the queue still holds the next one.
bool UICommunicate::IsDone() const
{
    return m_pendingText.empty() && m_lineQueue.empty() &&
           (m_voice.empty() || !SoundSystem::Get()->IsSoundStreamActive(m_voice));
}

void UICommunicate::PlayLines(float dt)
{
    const float now = GameNow();
    SoundSystem* sound = SoundSystem::Get();
    // Checked before the early returns, so the end of the voice is noted even while the typing
    // pauses.
    if (!m_voice.empty() && !sound->IsSoundStreamActive(m_voice))
    {
        m_voiceEndTime = now;
        m_voice.clear();
    }
    // One clock serves both waits: the gap between letters and the pause before the next line.
    if (now < m_nextTypeTime)
        return;
    if (!m_pendingText.empty())
    {
        if (IsSlidingIn())
            return;
        // A long frame types several letters: at 0.1 s, 0.1 / 0.03 gives 3, and the clock moves on
        // by 0.09. At 0.016 s the division gives 0, which is raised to 1, and the clock moves by
        // 0.03, so the next frame may wait.
        const size_t letters =
            std::min<size_t>(m_pendingText.length(), std::max<size_t>(1, static_cast<size_t>(dt / kTypeInterval)));
        if (m_chatText)
            m_chatText->appendText(m_pendingText.substr(0, letters));
        m_pendingText.erase(0, letters);
        m_nextTypeTime += static_cast<float>(letters) * kTypeInterval;
        // At frame times between two letters the typing clock falls behind
        // the game's; the pause before the next line counts from now.
        if (m_pendingText.empty() && !m_lineQueue.empty())
            m_nextTypeTime = std::max(m_nextTypeTime, now) + kBetweenLines;
        return;
    }
    // The later of two pauses decides. If typing ends at 18 the clock allows the next line at 21,
    // but with a voice ending at 22 it starts at 23.
    if (m_lineQueue.empty() || !m_voice.empty() || now < m_voiceEndTime + kAfterVoice)
        return;
    StartNextLine();
}

// Needs a line in the queue. The entry is removed before the checks, so a line that cannot be
// spoken is dropped and not tried again every frame.
void UICommunicate::StartNextLine()
{
    const int dialog = m_lineQueue.front();
    m_lineQueue.pop_front();
    SetTalkText(m_chatText, "");
    ConversationSystem* conversations = ConversationSystem::Get();
    const Conversation* conversation = conversations->GetConversation(m_conversationId);
    const Person* conversee = AsPersonOrNull(UniverseSystem::Get()->GetMobile(m_conversee));
    ConversationData* data = conversee ? conversee->GetConversationData() : nullptr;
    if (!conversation || !PlayerSpeaker() || !data)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const ConversationDialogDirectory* directory = ConversationDialogDirectory::Get();
    // A character without a personality of its own speaks the standard one.
    const int personality = data->GetPersonality() != 0 ? data->GetPersonality() : Personality_Standard;
    std::string line = directory->GetDialogText(personality, dialog);
    // The text is completed before the typing starts, so the letters are counted on the final
    // line.
    conversations->SubstituteText(line, m_conversee, conversation);
    LogMsg("UICommunicate: " + conversations->GetConversationName(m_conversee) + " says \"" + line + "\"", 2);
    m_pendingText = ToCEGUIString(line);
    m_nextTypeTime = GameNow();
    const std::string voice = directory->GetDialogVoiceOver(personality, dialog);
    // A line without a voice leaves m_voice empty, and only the typing clock paces what follows.
    if (voice.empty())
        return;
    StopVoice(kTalkVoiceFade);
    LogMsg("UICommunicate: voice " + voice, 2);
    SoundSystem::Get()->PlaySoundStream(voice, SoundSystem::GroupVoice, false, data->GetVoiceOverVolume());
    // The name is the handle by which PlayLines, IsDone and SkipSpeech follow the stream.
    m_voice = voice;
    m_voiceEndTime = -1.0f;
}

bool UICommunicate::SkipSpeech()
{
    if (!UISystem::Get()->IsMouseCaptured() || (m_voice.empty() && m_pendingText.empty()))
        return false;
    if (!m_voice.empty() && SoundSystem::Get()->IsSoundStreamActive(m_voice))
    {
        SoundSystem::Get()->StopSound(m_voice, kSkipFade);
        // Noted here because the name is cleared next and PlayLines would not see the voice end.
        m_voiceEndTime = GameNow();
        m_voice.clear();
    }
    // The window already holds the letters typed so far, so only the rest is added.
    if (m_chatText)
        m_chatText->appendText(m_pendingText);
    m_pendingText.clear();
    LogMsg("UICommunicate: the line shows whole", 2);
    // A skip at 50.0 allows the next line at 50.3, but after a stopped voice it waits until 51.0.
    // The max keeps a longer pause that is already running.
    if (!m_lineQueue.empty())
        m_nextTypeTime = std::max(m_nextTypeTime, GameNow()) + kAfterSkip;
    return true;
}

void UICommunicate::HandleDPad(int direction)
{
    if (UICommunicateResponse* responses = ResponseScreen())
        responses->HandleDPad(direction);
}

void UICommunicate::OpenTargetList()
{
    std::vector<std::string> names;
    const int own = FactionSystem::Get()->GetPlayerFaction();
    // The player's own faction and defeated ones are left out, so the list may end up empty.
    for (int faction : kCallableFactions)
        if (faction != own && !StrategySystem::Get()->IsFactionDefeated(faction))
            names.push_back(EnumMap::GetEnumText(EnumMap::Faction, faction));
    UIDialog* dialog = UISystem::Get()->GetScreen<UIDialog>();
    if (!dialog)
        return;
    if (names.empty())
        dialog->ShowOK(TextDirectory::Get()->LookupText("NO_COMMUNICATION_TARGETS"), "ff5493ff", "OK");
    else
        dialog->ShowList(this, TextDirectory::Get()->LookupText("SELECT_COMMUNICATION_TARGET"), names, "Select",
                         "Cancel");
}

void UICommunicate::OnDialogListSelection(const CEGUI::String& item, bool accepted)
{
    if (!accepted)
        return;
    for (int faction : kCallableFactions)
    {
        // The dialog returns only the text, so it is compared with the same EnumMap names that
        // OpenTargetList put in the list.
        if (ToUTF8(item) != EnumMap::GetEnumText(EnumMap::Faction, faction))
            continue;
        const MID leader = FactionSystem::Get()->GetFactionLeader(faction);
        if (leader == 0)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        const MID caller = PlayerControl::Get() ? PlayerControl::Get()->GetControlledMID() : 0;
        // A result of 0 means that no conversation began: the player hears the error sound and
        // reads the message for two seconds.
        if (ConversationSystem::Get()->BeginConversation(caller, leader) == 0)
        {
            SoundSystem::Get()->PlayUISound(UISound_Error, false);
            UITextMessage::Show(TextDirectory::Get()->LookupText("COMMUNICATION_TARGET_NO_RESPONSE"),
                                kNoResponseSeconds);
        }
        return;
    }
}

// Answers the question asked by HandleEscape; a no changes nothing. Who the partner is gets asked
// before the screen closes, because closing ends the conversation.
void UICommunicate::OnDialogResult(bool accepted)
{
    if (!accepted)
        return;
    ConversationSystem* conversations = ConversationSystem::Get();
    if (conversations->IsTalkingToHoloSimulator())
        TutorialSystem::Get()->AbandonHoloRoom();
    else if (conversations->IsTalkingToFlightInstructor())
        TutorialSystem::Get()->AbandonFlightInstruction();
    else
        GAME_ASSERT_FAIL();
    SetActive(false, false);
}

// True tells that the menu has opened. When the menu is missing or does not become active, the
// result is false and nothing is asked.
bool UICommunicate::HandleEscape()
{
    ConversationSystem* conversations = ConversationSystem::Get();
    if (!(conversations->IsTalkingToHoloSimulator() || conversations->IsTalkingToFlightInstructor()))
        return false;
    UISystem* ui = UISystem::Get();
    ui->SetScreenActive(UIScreen_MainMenu, true, true);
    UIMainMenu* menu = ui->GetScreen<UIMainMenu>();
    if (!menu)
        return false;
    menu->ShowMenuPage(UIMainMenu::Page_InGame);
    if (!menu->IsActive())
        return false;
    // Over the menu, the question whether to leave the training: its yes
    // comes back to OnDialogResult, which ends the lesson.
    if (UIDialog* dialog = ui->GetScreen<UIDialog>())
    {
        const TextDirectory* texts = TextDirectory::Get();
        dialog->ShowOKCancel(this, texts->LookupText("CONFIRM_ABANDON_TRAINING"), texts->LookupText("YES"),
                             texts->LookupText("NO"), "");
    }
    return true;
}
