/*
 * Runs conversations from hail to farewell. BeginConversation turns two mobiles into speaking
 * persons and stores a record under a new id, which both participants' ConversationData also note.
 * Tick then gives non-player speakers their turns: a topic is selected, its effects applied, its
 * responses gathered, and ApplyResponse records the lines and puts the player's choices on screen.
 * EndConversation undoes the notes and destroys the record. Since many steps can end a
 * conversation, code here keeps the id and looks the record up again instead of trusting an old
 * pointer.
 */
#include "story/ConversationSystem.h"

#include <algorithm>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/MobileType.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "missions/MissionWorld.h"
#include "story/ConversationData.h"
#include "story/ConversationScriptDirectory.h"
#include "story/ConversationWorld.h"
#include "story/StoryCamSystem.h"
#include "story/StorySystem.h"
#include "story/TutorialSystem.h"
#include "strategy/FactionSystem.h"

namespace
{
// Action requests a conversation cancels (ActionType values).
constexpr int kActionWalk = 1;
constexpr int kActionRun = 2;
constexpr int kActionTurnLeft = 4;
constexpr int kActionTurnRight = 5;
// Stories of the tutorial the player's flags set off.
constexpr int kFlagCombatTutorialComplete = 7;
constexpr int kFlagReportedPyroclastToCartographer = 53;

MissionWorld* Missions()
{
    return MissionWorld::Get();
}
ConversationWorld* World()
{
    return ConversationWorld::Get();
}
// Folds a missing world and a zero id into one null answer, so callers need a single check.
ConversationData* DataOf(MID mid)
{
    ConversationWorld* world = World();
    return world && mid != 0 ? world->GetConversationData(mid) : nullptr;
}
// A case-sensitive match of a pattern with "*" (any run) and "?" (any one).
bool WildcardMatch(const char* pattern, const char* text)
{
    // The pattern must use up the whole text, so without a trailing "*" it is anchored at the end.
    if (*pattern == '\0')
        return *text == '\0';
    // Tries the star as an empty run first, then lets it swallow one character and tries again.
    // For "*combat trainer" against "old combat trainer" it swallows the four characters of "old "
    // before the rest matches.
    if (*pattern == '*')
        return WildcardMatch(pattern + 1, text) || (*text != '\0' && WildcardMatch(pattern, text + 1));
    // The end of the text is tested first, so "?" cannot match the terminator and the recursion
    // never steps past it.
    return *text != '\0' && (*pattern == '?' || *pattern == *text) && WildcardMatch(pattern + 1, text + 1);
}
bool IsPerson(MID mid)
{
    return mid != 0 && Missions() && Missions()->GetMobileType(mid) == MobileType_Person;
}
}

ConversationSystem::ConversationSystem() = default;

ConversationSystem::~ConversationSystem() = default;

void ConversationSystem::Init()
{
    LogMsg("ConversationSystem::Init", 3);
}

// --- Who speaks ---------------------------------------------------------------

MID ConversationSystem::GetSpeakingPerson(MID mid) const
{
    MissionWorld* missions = Missions();
    ConversationWorld* world = World();
    if (mid == 0 || !missions || !world || !missions->Exists(mid))
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    // Maps a mobile to whoever answers for it. Zero from here on is an ordinary answer, nobody to
    // talk to, while the unknown mobile above is a caller's error and asserts.
    switch (missions->GetMobileType(mid))
    {
    case MobileType_Person:
        return mid;
    case MobileType_Ship:
        // A station is a ship as well, so it has to be told apart before the pilot is looked for.
        if (missions->IsStationShip(mid))
            return world->GetStationCommunicationsOfficer(mid);
        return world->GetPilotAboard(mid);
    case MobileType_DropShip:
        // A drop ship parked in a station interior has no speaker, even with a pilot aboard.
        return world->IsInStationInterior(mid) ? 0 : world->GetPilotAboard(mid);
    default:
        return 0;
    }
}

bool ConversationSystem::IsPlayerInConversation(const Conversation* conversation) const
{
    if (!conversation)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    ConversationWorld* world = World();
    // Goes by the watched mobile and not the controlled person, so watching a ship counts as
    // taking part through the one who speaks for it.
    const MID watched = world ? world->GetWatchedMID() : 0;
    // Existence is checked first because GetSpeakingPerson asserts on a mobile that is gone.
    if (watched == 0 || !Missions() || !Missions()->Exists(watched))
        return false;
    const MID speaker = GetSpeakingPerson(watched);
    return speaker != 0 && conversation->Involves(speaker);
}

// --- Beginning ------------------------------------------------------------------

int ConversationSystem::BeginConversation(MID first, MID second)
{
    // The first party is the one hailing and must be able to speak, or it asserts; an unreachable
    // second party is a normal refusal with a log line. Zero stands for no conversation. Every
    // refusal comes before the first change, so a failed hail leaves running conversations alone.
    MissionWorld* missions = Missions();
    ConversationWorld* world = World();
    if (!missions || !world || first == second)
        return 0;
    const MID firstSpeaker = GetSpeakingPerson(first);
    if (firstSpeaker == 0)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    const MID secondSpeaker = missions->Exists(second) ? GetSpeakingPerson(second) : 0;
    auto refuse = [&](const char* why) {
        LogMsg("ConversationSystem: " + missions->GetName(first) + " cannot talk to " + missions->GetName(second) +
                   ": " + why,
               2);
        return 0;
    };
    // Both can resolve to one person, for instance a pilot who hails the ship he is flying.
    if (secondSpeaker == 0 || secondSpeaker == firstSpeaker)
        return refuse("nobody speaks for it");
    if (world->IsAboardInStationInterior(secondSpeaker))
        return refuse("aboard in a station");
    const MID player = missions->GetControlledPersonMID();
    ConversationData* firstData = DataOf(firstSpeaker);
    ConversationData* secondData = DataOf(secondSpeaker);
    if (!firstData || !secondData)
        return refuse("no conversation part");
    // Everyone but the player needs a script, because SelectTopic draws his turns from it.
    if ((firstSpeaker != player && firstData->GetConversationScript().empty()) ||
        (secondSpeaker != player && secondData->GetConversationScript().empty()))
        return refuse("no conversation script");
    if (secondData->IsTalkDisabled())
        return refuse("talk disabled");
    if (StorySystem::Get()->IsContinuumActive())
        return refuse("the continuum holds time");
    // Hostility bars the talk unless the one being hailed is a faction leader.
    if (FactionSystem::Get()->AreMobilesHostile(missions->GetMobile(firstSpeaker),
                                                missions->GetMobile(secondSpeaker)) &&
        world->GetOccupation(secondSpeaker) != Occupation_FactionLeader)
        return refuse("hostile");
    if (secondData->IsRemoteHailDisabled())
    {
        // Distance matters only for those who refuse remote hails. The reach grows with the
        // partner's bounding radius, and squares are compared to spare a root.
        const float reach = world->GetBoundingRadius(secondSpeaker) + kRemoteHailMargin;
        if (world->GetPosition(firstSpeaker).squaredDistance(world->GetPosition(secondSpeaker)) > reach * reach)
            return refuse("out of reach");
    }
    // Each speaker is freed of earlier conversations before the new one is stored. The loop relies
    // on EndFor removing the record it found; otherwise it would find the same one again.
    for (MID speaker : {firstSpeaker, secondSpeaker})
        while (Conversation* old = FindConversation(speaker))
            EndFor(old->GetId(), speaker);

    const int id = static_cast<int>(m_conversationIdAllocator++);
    if (!AddConversation(std::make_unique<Conversation>(id, firstSpeaker, secondSpeaker, GameNow())))
        return 0;
    // Noted only after the record is stored, so neither participant holds an id without a
    // conversation behind it.
    firstData->SetCurrentConversation(id);
    secondData->SetCurrentConversation(id);
    Conversation* conversation = GetConversation(id);
    if (IsPlayerInConversation(conversation))
    {
        const MID watched = world->GetWatchedMID();
        const MID playerSpeaker = watched ? GetSpeakingPerson(watched) : 0;
        if (playerSpeaker == 0)
        {
            // Refused, so nothing of it may stay behind.
            GAME_ASSERT_FAIL();
            EndFor(id, firstSpeaker);
            return 0;
        }
        // The screen opens on the partner, whichever side the player is on, so being hailed works
        // like hailing.
        world->OpenCommunicate(conversation->GetOtherParticipant(playerSpeaker), id);
    }
    // Recognised by the exact script name, capitals included; reaching the officer makes the
    // docking message obsolete.
    if (secondData->GetConversationScript() == "Communications Officer")
        world->RemoveMessages(TextDirectory::Get()->LookupText("FLEET_DOCKING_INSTRUCTIONS"));
    LogMsg("ConversationSystem: conversation " + std::to_string(id) + " of " + missions->GetName(firstSpeaker) +
               " with " + missions->GetName(secondSpeaker),
           2);
    return id;
}

// --- The records ---------------------------------------------------------------

Conversation* ConversationSystem::GetConversation(int id) const
{
    // For ids that ought to exist: a miss asserts. Where a conversation may already have ended,
    // the code here searches the map itself or uses EndFor. The map keeps ownership, so the
    // pointer is good only until the record is removed.
    auto found = m_conversations.find(id);
    if (found == m_conversations.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return found->second.get();
}

Conversation* ConversationSystem::FindConversation(MID mid) const
{
    // A linear search that answers null quietly, since having no conversation is normal.
    for (const auto& entry : m_conversations)
        if (entry.second->Involves(mid))
            return entry.second.get();
    return nullptr;
}

bool ConversationSystem::AddConversation(std::unique_ptr<Conversation> conversation)
{
    if (!conversation || m_conversations.count(conversation->GetId()) != 0)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Read before the move, which leaves the pointer empty.
    const int id = conversation->GetId();
    m_conversations.emplace(id, std::move(conversation));
    return true;
}

void ConversationSystem::RemoveConversation(int id)
{
    // Erasing destroys the Conversation, so pointers to it are dead from here on.
    if (m_conversations.erase(id) == 0)
        GAME_ASSERT_FAIL();
}

// --- The non-player turn -------------------------------------------------------

void ConversationSystem::Tick()
{
    // Ids first: a turn may end its conversation (or others).
    std::vector<int> ids;
    ids.reserve(m_conversations.size());
    for (const auto& entry : m_conversations)
        ids.push_back(entry.first);
    // An id whose conversation ended during an earlier turn is skipped. A false answer from
    // TakeNpcTurn stops the round, and the remaining conversations wait for the next Tick.
    for (int id : ids)
        if (m_conversations.count(id) != 0 && !TakeNpcTurn(id))
            return;
}

// True means the round may go on, whether or not anything was said; false comes only after this
// conversation was ended for want of a topic. The id must be in the map, as at() throws otherwise.
bool ConversationSystem::TakeNpcTurn(int id)
{
    Conversation* conversation = m_conversations.at(id).get();
    // Leaves a pause after the last line, so answers do not arrive at once.
    if (GameNow() < conversation->GetTimeOfLastLine() + kTurnDelay)
        return true;
    if (TutorialSystem::Get()->IsTutorialStepActive(true))
        return true;
    const MID turn = conversation->GetTurn();
    if (!IsPerson(turn))
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    ConversationWorld* world = World();
    const MID watched = world->GetWatchedMID();
    // The turn belongs to the player, either as the watched person or as someone aboard the
    // watched ship, so nothing is said for him.
    if (watched != 0 && (turn == watched || world->IsAboard(turn, watched)))
        return true;
    const ConversationTopic* topic = SelectTopic(turn, conversation);
    // A script with no fitting topic cannot go on. With the player present only the screen is
    // asked to close and the record stays for now; between others it is ended on the spot.
    if (!topic)
    {
        GAME_ASSERT_FAIL();
        if (IsPlayerInConversation(conversation))
        {
            world->RequestCommunicateClose();
            return true;
        }
        EndFor(id, turn);
        return false;
    }
    // Comes before the responses are gathered, so a flag the topic gives counts at once: a topic
    // that adds flag 12 to the player can offer a response that requires flag 12.
    ApplyTopicEffects(turn, conversation, *topic);
    // The effects reach into the story and tutorial systems, so the pointer is used again only if
    // the record is still there.
    if (m_conversations.count(id) == 0)
        return true;
    // The topic's own dialogs are not recorded yet, so a lastResponse condition on a response is
    // compared with the line before them.
    const std::vector<ConversationResponse> responses = GetAvailableResponses(turn, conversation, topic);
    ApplyResponse(conversation, turn, topic->dialogs, responses, false);
    return true;
}

void ConversationSystem::ApplyTopicEffects(MID npc, Conversation* conversation, const ConversationTopic& topic)
{
    if (MissionData* data = MissionSystem::GetMissionDataOf(npc))
    {
        // Zero means no flag. Adding precedes removing, so a flag named in both ends up removed.
        if (topic.addStoryFlagToNPC != 0)
            data->AddStoryFlag(topic.addStoryFlagToNPC);
        if (topic.removeStoryFlagFromNpc != 0)
            data->RemoveStoryFlag(topic.removeStoryFlagFromNpc);
    }
    ChangePlayerStoryFlags(topic.addStoryFlagToPlayer, topic.removeStoryFlagFromPlayer);
    // The conversation's id goes along because OnTutorialStepSolved needs it to find its way back
    // here.
    if (topic.tutorialSolved != 0)
        TutorialSystem::Get()->SetTutorialStep(topic, conversation->GetId());
}

// --- Saying lines ----------------------------------------------------------------

bool ConversationSystem::ApplyResponse(Conversation* conversation, MID speaker, const std::vector<int>& dialogs,
                                       const std::vector<ConversationResponse>& responses, bool end)
{
    // Only the one whose turn it is may speak; a call out of turn changes nothing and returns
    // false.
    if (!conversation || !IsPerson(speaker) || conversation->GetTurn() != speaker)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // An action may end the conversation: it is looked up again by id after
    // each one and never touched once it is gone.
    const int id = conversation->GetId();
    // Set when any dialog's action claims the conversation for itself. The remaining actions still
    // run, but no line is recorded and no response offered afterwards.
    bool takenOver = false;
    for (int dialog : dialogs)
    {
        Conversation* current = m_conversations.count(id) ? m_conversations.at(id).get() : nullptr;
        // Ended by an action, which counts as success: the response was carried out.
        if (!current)
            return true;
        if (DoDialogAction(speaker, current, dialog))
            takenOver = true;
    }
    if (takenOver || m_conversations.count(id) == 0)
        return true;
    conversation = m_conversations.at(id).get();
    if (!end)
    {
        // All lines of one turn share this time. Dialogs {12, 15} become two lines by the same
        // speaker, and an empty list still leaves one DialogType_None line. The trailing 0 is the
        // place where OnTutorialStepSolved puts its tutorial function.
        const float now = GameNow();
        if (dialogs.empty())
            conversation->AddLine({speaker, DialogType_None, 0}, now);
        for (int dialog : dialogs)
            conversation->AddLine({speaker, dialog, 0}, now);
        // Must be stored before PresentPlayerTurn, which reads the choices back from the
        // conversation.
        conversation->SetResponses(responses);
        PresentPlayerTurn(conversation, speaker, dialogs);
        return true;
    }
    // A closing response records no lines. The player's conversation is closed by way of the
    // screen, while one between others has no screen and is ended directly.
    if (IsPlayerInConversation(conversation))
        World()->RequestCommunicateClose();
    else
        EndFor(id, speaker);
    return true;
}

void ConversationSystem::PresentPlayerTurn(Conversation* conversation, MID speaker, const std::vector<int>& dialogs)
{
    if (!conversation || speaker == 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Talk between others goes on unseen, so leaving here is the normal case and not an error.
    if (!IsPlayerInConversation(conversation))
        return;
    ConversationWorld* world = World();
    const MID player = GetSpeakingPerson(world->GetWatchedMID());
    // Checked after the lines were added: choices appear only when the turn has come to the
    // player's speaker.
    if (conversation->GetTurn() != player)
        return;
    world->ShowConversationLines(conversation->GetId(), speaker, dialogs);
    // Taken from the conversation, where ApplyResponse has just put them.
    world->OfferResponses(conversation->GetResponses());
}

// --- Ending ------------------------------------------------------------------------

bool ConversationSystem::EndConversation(Conversation* conversation, MID person)
{
    if (!conversation || !IsPerson(person) || !conversation->Involves(person))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Both are fetched now because the conversation is destroyed further down and must not be
    // touched after that.
    const int id = conversation->GetId();
    const MID other = conversation->GetOtherParticipant(person);
    for (MID mid : {person, other})
        if (ConversationData* data = DataOf(mid))
        {
            const std::vector<int>& current = data->GetCurrentConversation();
            // Clears the id only where it is listed, since a participant may not have noted it.
            if (std::find(current.begin(), current.end(), id) != current.end())
                data->ClearCurrentConversation(id);
        }
    // Done after the notes are cleared, so no participant keeps an id whose record is gone.
    RemoveConversation(id);
    ConversationWorld* world = World();
    for (MID mid : {person, other})
    {
        ConversationData* data = DataOf(mid);
        // Stops the turning that was asked for to face the partner; those who do not face their
        // partner, or are outside the current scene, are left alone.
        if (data && data->GetFaceConversee() && Missions()->IsInCurrentScene(mid))
        {
            world->CancelActionRequest(mid, kActionTurnLeft);
            world->CancelActionRequest(mid, kActionTurnRight);
        }
    }
    LogMsg("ConversationSystem: conversation " + std::to_string(id) + " ended", 2);
    return true;
}

void ConversationSystem::EndFor(int id, MID person)
{
    // The forgiving way to end: an id that is already gone is ignored, where GetConversation would
    // assert.
    auto found = m_conversations.find(id);
    if (found != m_conversations.end())
        EndConversation(found->second.get(), person);
}

// --- Tutorial steps and the player's flags -----------------------------------------

void ConversationSystem::OnTutorialStepSolved(MID person, int tutorialFunction, int conversationId)
{
    auto found = m_conversations.find(conversationId);
    if (found == m_conversations.end())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Conversation* conversation = found->second.get();
    GAME_ASSERT(conversation->GetTurn() == person);
    // Records the solved step as a line without dialog. A topic with a matching lastTutorialSolved
    // can then be chosen, which is how the script goes on after the step.
    conversation->AddLine({person, DialogType_None, tutorialFunction}, GameNow());
}

void ConversationSystem::ChangePlayerStoryFlag(int add, int remove)
{
    std::vector<int> removed;
    // A zero is left out of the list, so a call with 0 and 0 returns early below instead of
    // demanding a player.
    if (remove != 0)
        removed.push_back(remove);
    ChangePlayerStoryFlags(add, removed);
}

void ConversationSystem::ChangePlayerStoryFlags(int add, const std::vector<int>& remove)
{
    // Stands before the player is looked up, so topics without player effects raise no assertion
    // when nobody is controlled.
    if (add == 0 && remove.empty())
        return;
    const MID player = Missions() ? Missions()->GetControlledPersonMID() : 0;
    MissionData* data = player ? MissionSystem::GetMissionDataOf(player) : nullptr;
    if (!data)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (add != 0)
    {
        data->AddStoryFlag(add);
        // These two flags also start something elsewhere, and they do so each time they are added,
        // even if the player holds them already.
        if (add == kFlagCombatTutorialComplete)
            TutorialSystem::Get()->OnCombatTutorialFinished(false);
        else if (add == kFlagReportedPyroclastToCartographer)
            StorySystem::Get()->QueuePathToAlienStellar();
    }
    // Runs after the addition, so a flag that is both added and removed is gone at the end.
    for (int flag : remove)
        if (flag != 0)
            data->RemoveStoryFlag(flag);
}

// --- Facing the partner ------------------------------------------------------------

bool ConversationSystem::FaceConversationPartner(MID person, float dt)
{
    // True means the person was turned this frame; false covers having nobody to face, being too
    // far away and not being in the current scene.
    ConversationWorld* world = World();
    MissionWorld* missions = Missions();
    ConversationData* data = DataOf(person);
    if (!world || !missions || !data)
        return false;
    MID partner = 0;
    if (data->HasCurrentConversation() && data->GetFaceConversee())
    {
        // With several conversations noted, the first one decides whom to face.
        const int id = data->GetCurrentConversation().front();
        auto found = m_conversations.find(id);
        if (found == m_conversations.end())
        {
            GAME_ASSERT_FAIL();
            // The note has outlived its record; dropping it keeps this from being reported again
            // every frame.
            data->ClearCurrentConversation(id);
            return false;
        }
        partner = found->second->GetOtherParticipant(person);
    }
    else if (const MID vendor = world->GetShopVendor())
    {
        // Without a partner to face from a conversation, an open shop pairs the vendor with the
        // controlled person, each facing the other. Anyone else stays without a partner.
        const MID controlled = missions->GetControlledPersonMID();
        if (person == vendor)
            partner = controlled;
        else if (person == controlled)
            partner = vendor;
    }
    if (partner == 0)
    {
        // Only the controlled person's leftover turn requests are cancelled; others may be turning
        // for reasons of their own.
        if (person == missions->GetControlledPersonMID())
        {
            world->CancelActionRequest(person, kActionTurnLeft);
            world->CancelActionRequest(person, kActionTurnRight);
        }
        return false;
    }
    if (!missions->IsInScene(person))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (!missions->IsInCurrentScene(person))
        return false;
    if (!IsPerson(partner) || !missions->IsInCurrentScene(partner))
        return false;
    // Both persons are in the current scene by now, so their positions can be compared.
    const Ogre::Vector3 own = world->GetPosition(person);
    Ogre::Vector3 target = world->GetPosition(partner);
    if (own.squaredDistance(target) > kFaceDistance * kFaceDistance)
        return false;
    // Raises the aim by a quarter of the partner's height, 0.45 for a height of 1.8, so the look
    // does not rest on the bare position.
    target.y += world->GetHeight(partner) * 0.25f;
    world->TurnTowardPoint(person, target, dt);
    // Walking and running are stopped because the person would otherwise move on while being
    // turned.
    world->CancelActionRequest(person, kActionWalk);
    world->CancelActionRequest(person, kActionRun);
    world->TrackPointWithPersonCamera(person, target);
    return true;
}

// --- Queries -----------------------------------------------------------------------

bool ConversationSystem::IsCommunicatingWith(MID mid) const
{
    ConversationWorld* world = World();
    if (!world)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The active test comes first, so a conversee left from a closed screen does not count.
    return world->IsCommunicateActive() && world->GetCommunicateConversee() == mid;
}

bool ConversationSystem::IsTalkingToHoloSimulator() const
{
    ConversationWorld* world = World();
    if (!world || !world->IsCommunicateActive())
        return false;
    // The screen talks to persons only.
    const MID conversee = world->GetCommunicateConversee();
    if (!IsPerson(conversee))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Compares the whole name exactly, so any prefix or capital letter makes it fail.
    return Missions()->GetName(conversee) == "holo simulator";
}

bool ConversationSystem::IsTalkingToCombatTrainer() const
{
    ConversationWorld* world = World();
    if (!world || !world->IsCommunicateActive())
        return false;
    const MID conversee = world->GetCommunicateConversee();
    // Unlike the holo simulator test, this takes any name that ends in "combat trainer", asks for
    // the current scene, and lets a conversee who is no person fail without an assertion.
    return IsPerson(conversee) && Missions()->IsInCurrentScene(conversee) &&
           WildcardMatch("*combat trainer", Missions()->GetName(conversee).c_str());
}

bool ConversationSystem::IsTalkingToFlightInstructor() const
{
    ConversationWorld* world = World();
    if (!world || !world->IsCommunicateActive())
        return false;
    const MID instructor = TutorialSystem::Get()->GetFlightInstructorMID();
    // The zero test keeps a missing instructor from matching a missing conversee.
    return instructor != 0 && world->GetCommunicateConversee() == instructor;
}

bool ConversationSystem::IsPlayerIdleInSpace() const
{
    // A dream or a camera sequence rules out being idle, whatever the world says. Without a world
    // nothing else can hold the player, so the answer is true.
    if (StorySystem::Get()->IsDreamSequenceActive() || StoryCamSystem::Get()->IsSequenceRunning())
        return false;
    ConversationWorld* world = World();
    return !world || world->IsPlayerFreeForMessages();
}

// --- The save --------------------------------------------------------------------

XmlElement ConversationSystem::SaveState()
{
    // Only the id counter is saved; running conversations are not written.
    XmlElement e = XmlElement::Create("ConversationSystem");
    WriteUInt(e, "conversation_id_allocator", m_conversationIdAllocator);
    return e;
}

void ConversationSystem::LoadState(const XmlElement& e)
{
    ReadUInt(e, "conversation_id_allocator", m_conversationIdAllocator, false);
    // Ids must start at 1, because BeginConversation uses 0 to report that nothing began.
    if (m_conversationIdAllocator == 0)
        m_conversationIdAllocator = 1;
    // The save holds no conversations, so ids noted by participants would lead nowhere and are
    // wiped.
    if (ConversationWorld* world = World())
        for (ConversationData* data : world->GetAllConversationData())
            data->ClearAllConversations();
}

void ConversationSystem::ResetState()
{
    // Drops the records directly and not through EndConversation, so no participant is visited and
    // no action request cancelled.
    m_conversations.clear();
    m_conversationIdAllocator = 1;
}
