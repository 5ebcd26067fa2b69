// Speaker messages on the game's layout: one at a time, the others queued
// by priority, then time of queueing, then the order of queueing; how long a
// message stays; holds, interruptions and the removal of groups of messages.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "core/TextDirectory.h"
#include "objects/ObjectNames.h"
#include "platform/audio/AudioTestSupport.h"
#include "sound/SoundSystem.h"
#include "support/LoopbackSound.h"
#include "support/PersonHudWorld.h"
#include "ui/UIMessage.h"
#include "world/CrewRoles.h"

namespace
{
// Fixture for unvoiced messages: Say queues a text, Shown reads it back from the window on the
// layout, and ShownInTurn plays time and collects what came up. SetUp fills in the pointers.
class Messages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_world.AddPlayer();
        m_speaker = m_world.Add(Faction_Ostravine, Ogre::Vector3(5, 0, 5));
        m_messages = m_world.GetScreen<UIMessage>();
        m_text = UISystem::FindWindow("Message/MessageText");
        // A failure here ends the test before its body, which reads m_text without checking it.
        ASSERT_TRUE(m_text);
    }

    // Without a speaker the fixture's own one is used, so a null speaker can only be tested
    // through AddMessage itself.
    void Say(const char* text, int priority, bool sceneBound = false, Mobile* speaker = nullptr)
    {
        m_messages->AddMessage(speaker ? speaker : m_speaker, text, "", priority, sceneBound);
    }
    std::string Shown() const { return m_messages->IsShowingMessage() ? m_text->getText().c_str() : ""; }

    // The messages that come up, in turn, within some seconds of play.
    std::vector<std::string> ShownInTurn(float seconds)
    {
        std::vector<std::string> shown;
        if (!Shown().empty())
            shown.push_back(Shown());
        for (float t = 0.0f; t < seconds; t += 0.1f)
        {
            m_world.Frames(1, 0.1f);
            // A text is noted only when it differs from the last one noted, so the same text twice
            // running counts once. Tests that use this need distinct texts.
            if (!Shown().empty() && (shown.empty() || shown.back() != Shown()))
                shown.push_back(Shown());
        }
        return shown;
    }

    PersonHudWorld m_world;
    Person* m_speaker = nullptr;
    UIMessage* m_messages = nullptr;
    CEGUI::Window* m_text = nullptr;
};
}

// MessageLess is true when its first message comes up after its second. Each rule is tried in both
// directions, with the lesser rules pulling the other way: a message queued at 1 with sequence 9
// still precedes one queued at 2 with sequence 1.
TEST(MessageOrder, HigherPriorityThenEarlierThenQueuedFirst)
{
    using Q = UIMessage::QueuedMessage;
    const auto make = [](int priority, float at, int sequence) {
        Q q;
        q.priority = priority;
        q.queuedAt = at;
        q.sequence = sequence;
        return q;
    };
    const struct
    {
        const char* what;
        Q a, b;
        bool aAfterB;
    } cases[] = {
        {"lower priority", make(8, 1, 1), make(10, 5, 9), true},
        {"higher priority", make(10, 5, 9), make(8, 1, 1), false},
        {"queued later", make(8, 2, 1), make(8, 1, 9), true},
        {"queued earlier", make(8, 1, 9), make(8, 2, 1), false},
        {"same frame, queued after", make(8, 1, 3), make(8, 1, 2), true},
        {"same frame, queued before", make(8, 1, 2), make(8, 1, 3), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UIMessage::MessageLess(c.a, c.b), c.aAfterB) << c.what;
}

TEST_F(Messages, QueuedMessagesComeUpByPriorityThenInTheOrderQueued)
{
    Say("Docking clearance granted.", 6);
    EXPECT_EQ(Shown(), "Docking clearance granted.") << "the panel was free";
    EXPECT_TRUE(m_messages->IsActive());
    // While it shows, three more wait: 8a, 8b (same frame) and 10.
    Say("Wait for launch.", 8);
    Say("Hurry to launch.", 8);
    // The highest priority of all, yet it waits: priority orders the queue and does not push out
    // the message already shown.
    Say("Target destroyed.", 10);
    EXPECT_EQ(Shown(), "Docking clearance granted.");
    const std::vector<std::string> expected = {"Docking clearance granted.", "Target destroyed.", "Wait for launch.",
                                               "Hurry to launch."};
    // At 6 s and 0.13 s per character the four texts (26, 17, 16 and 16 long) need about 33.8 s
    // together, so 60 s empties the queue.
    EXPECT_EQ(ShownInTurn(60.0f), expected);
    EXPECT_FALSE(m_messages->IsActive()) << "all read";
}

TEST_F(Messages, AMessageStaysSixSecondsAndMoreForEachCharacterAlsoWhilePaused)
{
    // 6 + 0.13 x 20 = 8.6 s of play time, which runs while the game is
    // paused.
    Say("Exactly twenty chars", 6);
    ASSERT_EQ(Shown(), "Exactly twenty chars");
    TimeSystem::Get()->SetPaused(true, false);
    const struct
    {
        // Seconds since the message came up, not the length of a step: the loop steps by the
        // difference, 8.4, 0.15 and 0.15, so that 8.6 lies between the last two checks.
        float after;
        bool shown;
    } steps[] = {{8.4f, true}, {8.55f, true}, {8.7f, false}};
    float now = 0.0f;
    for (const auto& step : steps)
    {
        m_world.UI().Step(step.after - now);
        now = step.after;
        EXPECT_EQ(m_messages->IsShowingMessage(), step.shown) << step.after;
    }
    EXPECT_FALSE(m_messages->IsActive());
    TimeSystem::Get()->SetPaused(false, false);
}

TEST_F(Messages, AnInterruptedMessageComesBackBeforeOthersOfItsPriority)
{
    Say("Report to the medic.", 6);
    Say("Your fleet is ready.", 6);
    UISystem::Get()->SetScreenActive(UIScreen_Communicate, true, false);
    m_world.Frames(1, 0.1f);
    // IsActive is false though both messages are still waiting: it speaks of the panel, not of the
    // queue.
    EXPECT_FALSE(m_messages->IsActive()) << "a conversation covers it";
    EXPECT_FALSE(m_messages->IsShowingMessage());
    m_world.Frames(10, 0.1f);
    EXPECT_EQ(Shown(), "") << "nothing comes up during the conversation";
    UISystem::Get()->SetScreenActive(UIScreen_Communicate, false, false);
    // Both have priority 6, so only the place the interrupted one keeps in the queue brings it up
    // first again.
    const std::vector<std::string> expected = {"Report to the medic.", "Your fleet is ready."};
    EXPECT_EQ(ShownInTurn(60.0f), expected);
}

TEST_F(Messages, AHoldQueuesEvenAFreePanelUntilItEnds)
{
    m_messages->SetQueueHold(3.0f);
    Say("Engage the jump.", 8);
    EXPECT_EQ(Shown(), "");
    m_world.Frames(10, 0.1f);
    EXPECT_EQ(Shown(), "") << "held";
    // One second has passed; 25 more frames make 3.5 s, just beyond the hold of 3.
    m_world.Frames(25, 0.1f);
    EXPECT_EQ(Shown(), "Engage the jump.");
}

TEST_F(Messages, GroupsOfMessagesAreDroppedAndTheOthersKeepTheirOrder)
{
    // Shown at once on the free panel despite its low priority, while the other five wait.
    // Removing priority 8 takes three of those, removing the scene-bound ones takes this and the
    // colony's thanks, and only "Betrayal!" is left.
    Say("We are under attack.", 5, true);
    Say("Wait for launch.", 8);
    Say("The colony thanks you.", 6, true);
    Say("Going home.", 8);
    Say("Betrayal!", 5);
    Say("Hurry up.", 8);
    // A jump drops the fleet's coordination; leaving the scene its news.
    m_messages->RemovePriority8Messages();
    m_messages->RemoveSceneBoundMessages();
    EXPECT_FALSE(m_messages->IsShowingMessage()) << "the shown one was about the scene";
    m_world.Frames(5, 0.1f);
    const std::vector<std::string> expected = {"Betrayal!"};
    EXPECT_EQ(ShownInTurn(30.0f), expected);

    // Removing a text that is neither shown nor queued keeps the queue but
    // lifts a hold.
    Say("One.", 6);
    Say("Two.", 6);
    Say("Three.", 7);
    // The hold is longer than the 60 s played below, so the two waiting texts can come up only if
    // RemoveMessage lifts it.
    m_messages->SetQueueHold(100.0f);
    m_messages->RemoveMessage("Nobody said this.");
    const std::vector<std::string> order = {"One.", "Three.", "Two."};
    EXPECT_EQ(ShownInTurn(60.0f), order);
}

TEST_F(Messages, ASpeakerGoneWhenHisMessageComesUpIsDropped)
{
    Say("First.", 6);
    auto visitor = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
    auto leaving = std::make_unique<Person>(*visitor);
    leaving->SetTemplate(false);
    Say("From one who leaves.", 9, false, leaving.get());
    Say("Last.", 6);
    // The speaker is destroyed while his message waits, so the pointer given to AddMessage no
    // longer leads to a person when its turn comes. With priority 9 that is right after "First."
    leaving.reset();
    const std::vector<std::string> expected = {"First.", "Last."};
    EXPECT_EQ(ShownInTurn(40.0f), expected);

    // A message needs a speaker and a text.
    const int asserts = m_world.UI().Asserts();
    m_messages->AddMessage(nullptr, "Who?", "", 6, false);
    Say("", 6);
    EXPECT_EQ(m_world.UI().Asserts(), asserts + 2);
    EXPECT_TRUE(ShownInTurn(10.0f).empty());
}

TEST_F(Messages, AFactionLeaderSpeaksForHisFactionOthersFromWhereTheyAre)
{
    CEGUI::Window* location = UISystem::FindWindow("Message/Speaker/Location");
    ASSERT_TRUE(location);
    Person* leader = m_world.Add(Faction_Zid, Ogre::Vector3(-5, 0, 5));
    leader->SetOccupation(Occupation_FactionLeader);
    Person* medic = m_world.Add(Faction_Zid, Ogre::Vector3(-5, 0, -5));
    medic->SetOccupation(Occupation_Medic);
    const struct
    {
        Person* speaker;
        std::string location;
    } rows[] = {
        {leader, TextDirectory::Get()->LookupText("Zid")},
        {medic, GetSceneName(medic->GetScene())},
    };
    for (const auto& row : rows)
    {
        // Clears the previous row's message, so that Say meets a free panel and its text shows at
        // once.
        m_messages->ClearQueue(true);
        m_world.Frames(1, 0.1f);
        m_world.Frames(5, 0.1f);
        ASSERT_FALSE(m_messages->IsActive());
        Say("Hear me.", 6, false, row.speaker);
        ASSERT_EQ(Shown(), "Hear me.");
        EXPECT_EQ(std::string(location->getText().c_str()), row.location);
    }
    // Were both texts equal, the rows could not tell the two rules apart.
    EXPECT_NE(rows[0].location, rows[1].location);
}

namespace
{
// Two pitches, so that the level measured at one of them tells which voice is heard.
constexpr double kShortVoiceHz = 700.0;
constexpr double kLongVoiceHz = 1000.0;

// Voiced messages heard on OpenAL's loopback device: a voice of 2 s and one
// of 9 s.
class VoicedMessages : public ::testing::Test
{
protected:
    // The voice files are written before the loopback sound starts on their folder. The voice
    // group is then unmuted, as the tests measure what is heard of it.
    VoicedMessages()
    {
        const std::vector<char> shortVoice = audiotest::MakeToneFile(kShortVoiceHz, 2.0, 0.5f);
        m_files.Write("media/sound/voice/msg/short.wav", std::string(shortVoice.begin(), shortVoice.end()));
        const std::vector<char> longVoice = audiotest::MakeToneFile(kLongVoiceHz, 9.0, 0.5f);
        m_files.Write("media/sound/voice/msg/long.wav", std::string(longVoice.begin(), longVoice.end()));
        m_oldCwd = StartLoopbackSound(m_files);
        SoundSystem::Get()->MuteChannelGroup(false, SoundSystem::GroupVoice);
        m_world.AddPlayer();
        m_speaker = m_world.Add(Faction_Ostravine, Ogre::Vector3(5, 0, 5));
        m_messages = m_world.GetScreen<UIMessage>();
    }
    ~VoicedMessages() override
    {
        // This body runs before the members are destroyed, so the old working directory is
        // restored while m_files still exists.
        if (!m_oldCwd.empty())
        {
            EXPECT_EQ(0, chdir(m_oldCwd.c_str()));
        }
    }
    // A frame of a twentieth of a second: its sound, then the sound system
    // and the interface; the level of the tone in that sound.
    double Frame(double hz)
    {
        // 2205 samples are 0.05 s at 44100 a second, matching the ticks below. The sound is
        // rendered first, so what a tick starts is heard from the next frame on.
        const std::vector<float> sound = audiotest::Render(*SoundSystem::Get()->GetDevice(), 2205);
        SoundSystem::Get()->Tick(0.05f);
        m_world.Frames(1, 0.05f);
        return audiotest::ToneLevel(sound, hz);
    }
    // Frames while the message shows (at most 30 s); how long it showed and
    // the loudest its voice was heard.
    std::pair<float, double> WhileShown(double hz)
    {
        float shown = 0.0f;
        double loudest = 0.0;
        // The limit ends the loop for a message that never goes away; the 30 s returned then
        // exceed the upper bounds the test checks.
        while (m_messages->IsShowingMessage() && shown < 30.0f)
        {
            loudest = std::max(loudest, Frame(hz));
            shown += 0.05f;
        }
        return {shown, loudest};
    }

    PersonHudWorld m_world;
    TempDir m_files;
    std::string m_oldCwd;
    Person* m_speaker = nullptr;
    UIMessage* m_messages = nullptr;
};
}

TEST_F(VoicedMessages, AVoicedMessageIsHeardAndEndsWithItsVoiceNotItsText)
{
    // A hundred letters would stay 19 s unvoiced; the voice ends it in 2.
    m_messages->AddMessage(m_speaker, std::string(100, 'a').c_str(), "voice/msg/short.wav", 6, false);
    ASSERT_TRUE(m_messages->IsShowingMessage());
    const auto [shortShown, shortHeard] = WhileShown(kShortVoiceHz);
    EXPECT_GT(shortHeard, 0.01) << "its voice";
    // Two seconds of voice are about 40 frames of 0.05 s. The bounds leave room for some frames of
    // delay but none for the 19 s the text alone would take.
    EXPECT_GT(shortShown, 1.9f);
    EXPECT_LT(shortShown, 3.0f);

    // Five letters would stay 6.65 s; the voice keeps it for its 9 s.
    m_world.Frames(10, 0.05f);
    m_messages->AddMessage(m_speaker, "Hold.", "voice/msg/long.wav", 6, false);
    ASSERT_TRUE(m_messages->IsShowingMessage());
    const auto [longShown, longHeard] = WhileShown(kLongVoiceHz);
    EXPECT_GT(longHeard, 0.01);
    // The 6.65 s of the text alone cannot reach this bound, so the voice must have kept the
    // message up.
    EXPECT_GT(longShown, 8.9f);
    EXPECT_LT(longShown, 10.0f);
}
