/*
 * Shows one spoken message at a time and keeps the others in a heap ordered by MessageLess.
 * AddMessage either fills the panel at once or queues the message; Update closes a finished one
 * and, while the panel is inactive, lets ShowNextMessage pop the next and pass it back to
 * AddMessage. m_currentStart tells whether a message is current: once it is cleared, the next
 * Update closes the panel. m_queue must remain a valid heap under ShowsAfter, as the standard heap
 * calls rely on it.
 */
#include "ui/UIMessage.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "objects/Mobile.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "objects/ObjectNames.h"
#include "world/UniverseSystem.h"
#include "objects/Action.h"
#include "objects/ActionDirectory.h"
#include "objects/Person.h"
#include "sound/SoundSystem.h"
#include "story/ConversationSystem.h"
#include "ui/SceneImage.h"
#include "ui/UISystem.h"
#include "core/UIText.h"
#include "world/CrewRoles.h"

namespace
{
constexpr float kMessageSlideTime = 0.3f;
// A message without a voice stays this long, and longer for each character.
constexpr float kReadBase = 6.0f;
constexpr float kReadPerCharacter = 0.13f;
const char* const kCommunicatorSound = "ui/Communicator 8005_87_3.ogg";

// Orders messages queued in the same frame; shared by the whole run.
int s_sequence = 0;

float GameTime()
{
    return TimeSystem::Get()->GetGameTime();
}

// Heap order: the greatest message is shown first.
struct ShowsAfter
{
    bool operator()(const UIMessage::QueuedMessage& a, const UIMessage::QueuedMessage& b) const
    {
        return UIMessage::MessageLess(a, b);
    }
};
}

UIMessage::UIMessage() : UIScreen(ScreenAlign_KeepRight, kType, "Message", false, false)
{
    m_name = LayoutWindow("Message/Speaker/Name");
    m_occupation = LayoutWindow("Message/Speaker/Occupation");
    m_location = LayoutWindow("Message/Speaker/Location");
    m_text = LayoutWindow("Message/MessageText");
    m_scanImage = LayoutWindow("Message/Speaker/ScanImage");
}

UIMessage::~UIMessage() = default;

// Without the image window there is no portrait object, which is why the other methods test
// m_portrait.
void UIMessage::Init()
{
    if (m_scanImage)
        m_portrait = std::make_unique<SceneImage>(m_scanImage);
}

// Priority 5 goes before priority 3 however long the latter has waited. Within one priority the
// earlier time wins, and at equal times the lower sequence number.
bool UIMessage::MessageLess(const QueuedMessage& a, const QueuedMessage& b)
{
    if (a.priority != b.priority)
        return a.priority < b.priority;
    if (a.queuedAt != b.queuedAt)
        return b.queuedAt < a.queuedAt;
    return a.sequence > b.sequence;
}

void UIMessage::QueueMessage(const QueuedMessage& message)
{
    m_queue.push_back(message);
    std::push_heap(m_queue.begin(), m_queue.end(), ShowsAfter());
}

UIMessage::QueuedMessage UIMessage::PopMessage()
{
    if (m_queue.empty())
    {
        GAME_ASSERT_FAIL();
        return QueuedMessage();
    }
    // pop_heap moves the greatest message to the back, where it can be taken off cheaply.
    std::pop_heap(m_queue.begin(), m_queue.end(), ShowsAfter());
    QueuedMessage top = m_queue.back();
    m_queue.pop_back();
    return top;
}

template <class Keep>
void UIMessage::FilterQueue(Keep keep)
{
    // Takes the messages out in showing order and queues the kept ones again. Their times and
    // sequence numbers go with them unchanged, so their order among themselves stays the same.
    std::vector<QueuedMessage> old;
    old.swap(m_queue);
    while (!old.empty())
    {
        std::pop_heap(old.begin(), old.end(), ShowsAfter());
        if (keep(old.back()))
            QueueMessage(old.back());
        old.pop_back();
    }
}

bool UIMessage::MustWait() const
{
    UISystem* ui = UISystem::Get();
    // An active panel also counts as busy, which is what limits the display to one message.
    return TimeSystem::Get()->IsPaused() || ui->IsFading() || m_holdUntil > GameTime() ||
           ui->IsScreenActive(UIScreen_Communicate) || !ConversationSystem::Get()->IsPlayerIdleInSpace() || m_active;
}

void UIMessage::AddMessage(Mobile* speaker, const CEGUI::String& text, const std::string& voice, int priority,
                           bool sceneBound)
{
    if (!speaker || text.empty())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (MustWait())
    {
        QueuedMessage message;
        // The speaker is stored by MID and looked up again when the turn comes, so the queue holds
        // no pointer to someone who may be gone by then.
        message.speaker = speaker->GetMID();
        message.text = text;
        message.voice = voice;
        message.priority = priority;
        message.sceneBound = sceneBound;
        message.queuedAt = GameTime();
        message.sequence = ++s_sequence;
        QueueMessage(message);
        return;
    }
    // This must come before SetPortrait, because activating the panel creates the scene into which
    // the portrait is put.
    SetActive(true, true);
    ConversationSystem* conversations = ConversationSystem::Get();
    if (m_occupation)
        m_occupation->setText(conversations->GetConversationTitle(speaker));
    if (m_name)
        m_name->setText(conversations->GetConversationName(speaker));
    // Faction leaders speak for their faction; everyone else speaks from
    // where he is.
    if (m_location)
    {
        const bool leader = speaker->IsMobileType(MobileType_Person) &&
                            speaker->AsPerson()->GetOccupation() == Occupation_FactionLeader;
        TextDirectory* texts = TextDirectory::Get();
        m_location->setText(
            ToCEGUIString(leader ? texts->LookupText(EnumMap::GetEnumName(EnumMap::Faction, speaker->GetFaction()))
                                 : GetSceneName(speaker->GetScene())));
    }
    if (m_text)
        m_text->setText(text);
    SetPortrait(speaker);
    SoundSystem* sound = SoundSystem::Get();
    sound->StopSound(m_currentVoice, 0.5f);
    if (!voice.empty())
        sound->PlaySoundStream(voice, SoundSystem::GroupVoice, false, 0.45f);
    // From here on IsShowingMessage answers true. The text must be in its window by now, since the
    // reading time is worked out from it.
    m_currentStart = RealNow();
    m_currentVoice = voice;
    m_currentSpeaker = speaker->GetMID();
    m_currentPriority = priority;
    m_currentSceneBound = sceneBound;
}

void UIMessage::SetPortrait(Mobile* speaker)
{
    if (!speaker || !m_portrait)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The last speaker's figure is removed first, so that only one stands in the portrait.
    m_portrait->ClearEntities();
    std::string animation;
    float speed = 1.0f;
    if (speaker->IsMobileType(MobileType_Person))
    {
        if (const Action* idle = ActionDirectory::Get()->GetAction(speaker->GetDescriptor(), ActionType_Idle))
        {
            // Any of its animations, as the action itself picks one.
            if (!idle->GetAnimations().empty())
                animation = idle->GetAnimationName(false, true);
            speed = idle->GetAnimationSpeed();
        }
    }
    else
        GAME_ASSERT_FAIL();
    // Without an idle action the figure is still added, with an empty animation name and speed 1.
    m_portrait->AddMobile(speaker, Ogre::Vector3::ZERO, animation, speed, true);
}

bool UIMessage::IsMessageFinished() const
{
    // A voiced message lasts as long as its stream plays, however long the text is.
    if (!m_currentVoice.empty())
        return !SoundSystem::Get()->IsSoundStreamActive(m_currentVoice);
    const size_t characters = m_text ? m_text->getText().length() : 0;
    // A text of 100 characters stays for 6 + 13 = 19 seconds of real time.
    return RealNow() > m_currentStart + kReadBase + kReadPerCharacter * characters;
}

void UIMessage::ShowNextMessage()
{
    if (m_active)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    UISystem* ui = UISystem::Get();
    // Waiting for the slide-out lets the old panel leave before the next message fills the same
    // windows.
    if (m_queue.empty() || ui->IsFading() || ui->IsScreenActive(UIScreen_MainMenu) || IsSlidingOut())
        return;
    // These conditions are tested before the pop because AddMessage would put the message back
    // with a new time and sequence number, behind others of its priority.
    if (m_holdUntil > GameTime() || ui->IsScreenActive(UIScreen_Communicate) ||
        !ConversationSystem::Get()->IsPlayerIdleInSpace())
        return;
    const QueuedMessage next = PopMessage();
    // A speaker who has gone since takes his message with him.
    if (Person* speaker = UniverseSystem::Get()->GetPerson(next.speaker))
        AddMessage(speaker, next.text, next.voice, next.priority, next.sceneBound);
}

// Only the record of the message is reset. The panel stays up until the next Update, and with no
// current message SetActive then closes it without queueing anything again.
void UIMessage::ClearCurrentMessage()
{
    m_currentStart = -1.0f;
    m_currentVoice.clear();
    m_currentSpeaker = 0;
    m_currentPriority = 0;
    m_currentSceneBound = false;
}

void UIMessage::ClearQueue(bool alsoCurrent)
{
    m_queue.clear();
    m_holdUntil = -1.0f;
    if (alsoCurrent)
        ClearCurrentMessage();
}

void UIMessage::RemoveMessage(const CEGUI::String& text)
{
    // The window keeps its text after a message has ended; a match then merely clears fields that
    // are already clear.
    if (m_text && m_text->getText() == text)
        ClearCurrentMessage();
    if (m_queue.empty())
        return;
    std::vector<QueuedMessage> old = m_queue;
    // ClearQueue also lifts a hold, and the swap then puts the saved messages back in their heap
    // order. With an empty queue the return above leaves the hold as it was.
    ClearQueue(false);
    m_queue.swap(old);
    FilterQueue([&text](const QueuedMessage& message) { return message.text != text; });
}

void UIMessage::RemoveSceneBoundMessages()
{
    // Clearing the record keeps the message from returning to the queue when the panel closes.
    if (m_currentSceneBound)
        ClearCurrentMessage();
    FilterQueue([](const QueuedMessage& message) { return !message.sceneBound; });
}

void UIMessage::RemovePriority8Messages()
{
    FilterQueue([](const QueuedMessage& message) { return message.priority != 8; });
    if (m_currentPriority == 8)
        ClearCurrentMessage();
}

void UIMessage::SetQueueHold(float seconds)
{
    // A new hold replaces the old one, even a longer one. With 0 seconds nothing is held, as the
    // end must lie after the current time.
    m_holdUntil = GameTime() + seconds;
}

void UIMessage::Update(float dt)
{
    // Both slides are advanced before the active check, since a panel slides out after it has
    // become inactive.
    UpdateSlideIn();
    UpdateSlideOut();
    if (!m_active)
    {
        ShowNextMessage();
        return;
    }
    if (!IsShowingMessage() || IsMessageFinished())
    {
        SetActive(false, false);
        return;
    }
    // An opening conversation cuts the message short; SetActive then queues it again, to be told
    // in full later.
    if (UISystem::Get()->IsScreenActive(UIScreen_Communicate))
        SetActive(false, false);
    else if (m_portrait)
        m_portrait->Update(dt);
}

void UIMessage::SetActive(bool show, bool runHooks)
{
    // Repeated calls must stop here: a second hide would start another slide and destroy the scene
    // again.
    if (show == m_active)
        return;
    if (show)
    {
        if (m_portrait)
            m_portrait->CreateScene(Ogre::ColourValue::White, Ogre::ColourValue(0.2f, 0.2f, 0.2f, 1.0f));
        SlideIn(Slide_DownLeft, kMessageSlideTime);
    }
    else
    {
        if (m_portrait)
            m_portrait->DestroyScene();
        SlideOut(Slide_UpRight, kMessageSlideTime);
        // A message cut short comes back before the others of its priority.
        if (IsShowingMessage() && !IsMessageFinished())
        {
            // The copy has to be taken before ClearCurrentMessage wipes its source. A message of
            // priority 3 returns with 4, and it starts from the beginning.
            QueuedMessage message;
            message.speaker = m_currentSpeaker;
            message.text = m_text ? m_text->getText() : CEGUI::String();
            message.voice = m_currentVoice;
            message.priority = m_currentPriority + 1;
            message.sceneBound = m_currentSceneBound;
            message.queuedAt = GameTime();
            message.sequence = ++s_sequence;
            QueueMessage(message);
        }
        ClearCurrentMessage();
    }
    UIScreen::SetActive(show, runHooks);
}

void UIMessage::OnShow()
{
    SoundSystem::Get()->PlaySound2D(kCommunicatorSound, SoundSystem::GroupUI, 1.0f, 0.4f, 0.0f, true);
}
