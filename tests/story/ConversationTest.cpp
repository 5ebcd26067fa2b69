// Conversations in a game with its interface (CEGUI on the Null renderer
// over the game's layout) inside a station: who may talk to whom, the turns
// a second apart, the conditions of the scripts, the lines that act, the
// texts with their tokens and the voices on the Voice group.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UIScreenType.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "fleets/NewsSystem.h"
#include "fleets/SpaceBattleNewsItem.h"
#include "fleets/PirateBand.h"
#include "fleets/PirateSystem.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "items/ItemFactory.h"
#include "items/Kit.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "objects/ObjectNames.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "platform/audio/AudioTestSupport.h"
#include "screens/UIBountyList.h"
#include "screens/UICommunicate.h"
#include "screens/UIDialog.h"
#include "screens/UICommunicateResponse.h"
#include "input/InputSystem.h"
#include "sound/SoundSystem.h"
#include "story/ConversationData.h"
#include "story/ConversationDialogDirectory.h"
#include "story/ConversationScriptDirectory.h"
#include "story/ConversationSystem.h"
#include "story/EventSystem.h"
#include "story/IntroSystem.h"
#include "story/TutorialFunction.h"
#include "story/StoryCamSystem.h"
#include "story/HoloChallenge.h"
#include "story/TutorialSystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/FactionResources.h"
#include "strategy/FactionSystem.h"
#include "strategy/StrategySystem.h"
#include "support/ConversationAnswers.h"
#include "support/LoopbackSound.h"
#include "support/ObjectWorld.h"
#include "support/PersonHudWorld.h"
#include "support/TestSupport.h"
#include "ui/UISystem.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
// The scripts of these tests' characters.
const char* const kTalkScripts = R"(<scripts>
  <conversation_script><script_name>Officer</script_name>
    <topic><dialog>ComAdviceWhereResponse</dialog>
      <condition><last_response>ComAdviceWhere</last_response></condition>
      <response><dialog>Goodbye</dialog><end_conversation>true</end_conversation></response></topic>
    <topic><dialog>ComAdvice</dialog>
      <response><dialog>ComAdviceWhere</dialog><add_story_flag_to_player>LeaderComAccess</add_story_flag_to_player></response>
      <response><dialog>ComAdvicePeace</dialog><condition><min_rank>5</min_rank></condition></response></topic>
  </conversation_script>
  <conversation_script><script_name>Silent</script_name>
    <topic><dialog>BusyWorking</dialog><condition><npc_story_flag>RevealPyroclast</npc_story_flag></condition></topic>
  </conversation_script>
  <conversation_script><script_name>Chatter</script_name>
    <topic><dialog>NothingToSay</dialog><add_story_flag_to_NPC>RevealPyroclast</add_story_flag_to_NPC></topic>
  </conversation_script>
  <conversation_script><script_name>Leavetaker</script_name><topic><dialog>Goodbye</dialog></topic></conversation_script>
  <conversation_script><script_name>Tutor</script_name>
    <topic><dialog>Trainer_Introduction_Understood</dialog>
      <condition><last_tutorial_solved>CentralMenuOpened</last_tutorial_solved></condition></topic>
    <topic><dialog>Trainer_Introduction</dialog>
      <condition><no_previous_response>Trainer_Introduction</no_previous_response></condition>
      <tutorial_solved>CentralMenuOpened</tutorial_solved></topic>
  </conversation_script>
</scripts>)";

// The greeting and the line get tones far apart in pitch, so that one rendered stretch of sound
// tells which of the two is playing.
constexpr double kGreetingHz = 600.0;
constexpr double kLineHz = 1100.0;

// The systems are singletons that outlive a test, so the constructor loads what the tests read and
// the destructor puts back what they may leave behind. Tests make persons with Npc, pass time with
// Later and compare Asserts before and after a call to see whether it was reported. The player is
// of Ostravine, and persons made without a faction are too, so they may talk at once.
class Talk : public ::testing::Test
{
protected:
    Talk()
    {
        // The log goes to a directory of this test before anything else runs, so LogText finds
        // this test's messages there.
        LogSystem::Get()->OpenLog(m_logDir.Path(), false);
        m_world.LoadGameTemplates();
        m_world.GetScene().SetActive(true);
        m_player = m_world.AddPlayer(Faction_Ostravine);
        // The dialogs are the game's own, so the tests can name real lines such as ComAdvice,
        // while the scripts are the short ones above. A test that needs other dialogs or scripts
        // loads them itself later.
        ConversationDialogDirectory::Get()->LoadXML(XML::OpenDocument(
            std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/conversation_dialog.xml", "dialog_sets"));
        ConversationScriptDirectory::Get()->LoadXML(ParseElement(kTalkScripts));
        std::string resources = "<FactionSystem>";
        // Just these two factions get a purse, at zero. The bribe tests rest on it: Ostravine
        // pays, Zid can be paid, and Faction_DadeRuvizuz has no resources object at all.
        for (const char* faction : {"Ostravine", "Zid"})
            resources += std::string("<faction_resource><name>") + faction +
                         "</name><resources>0</resources>"
                         "</faction_resource>";
        FactionSystem::Get()->LoadState(ParseElement(resources + "</FactionSystem>"));
    }
    // The body runs before the members are destroyed, so the world and the temporary directories
    // still exist while the shared systems are put back.
    ~Talk() override
    {
        UISystem* ui = UISystem::Get();
        // A screen still open would reach into the next test. Each is asked first whether it is
        // active, since most tests leave some of them shut.
        for (int screen : {UIScreen_Communicate, UIScreen_CommunicateResponse, UIScreen_BountyList})
            if (ui->IsScreenActive(screen))
                ui->SetScreenActive(screen, false, false);
        // The tests count on ids that start at 1: the first expects id 1, the next expects 2 for
        // its second conversation.
        Sys()->ResetState();
        MissionSystem::Get()->DeleteAllMissions();
        TutorialSystem::Get()->SetSolvedFunction(0);
        // Empty unless a test started the loopback sound, which hands back the directory to return
        // to. Returning happens here, before m_files is destroyed with the directory it holds.
        if (!m_oldCwd.empty())
        {
            EXPECT_EQ(0, chdir(m_oldCwd.c_str()));
        }
    }

    static ConversationSystem* Sys() { return ConversationSystem::Get(); }
    // A person of the faction with the script, standing at the point.
    Person* Npc(const std::string& script, const Ogre::Vector3& at = Ogre::Vector3(2.0f, 0.0f, 0.0f),
                int faction = Faction_Ostravine)
    {
        // An empty script name is allowed and makes a person with no script, as the refusal cases
        // need. The world keeps the person; callers hold a plain pointer.
        Person* person = m_world.Add(faction, at);
        person->GetConversationData()->SetConversationScript(script);
        return person;
    }
    // Null when the person is in no conversation, which is how the tests see that one has ended. A
    // Conversation pointer taken earlier must not be used after that.
    Conversation* Of(const Person* person) const { return Sys()->FindConversation(person->GetMID()); }
    static std::vector<int> Said(const Conversation* conversation)
    {
        // Gives the dialogs in the order they were said, whoever said them, so a whole exchange
        // compares with one vector.
        std::vector<int> dialogs;
        for (const ConversationLine& line : conversation->GetLines())
            dialogs.push_back(line.dialog);
        return dialogs;
    }
    // Game time passes, a frame at a time, with the interface and the
    // conversations ticked.
    void Later(float seconds, float dt = 0.05f)
    {
        // Adding 0.05 again and again in floats does not land exactly on the target. The margin of
        // 1e-4 keeps a rounding error from adding a frame: 0.95 seconds are 19 frames, not 20,
        // which matters where a test stops just short of the second a speaker waits.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt)
        {
            // The clock moves first so that the tick sees the new time, and the interface steps
            // last, after the conversations have changed what it shows.
            TimeSystem::Get()->AddGameTime(dt);
            Sys()->Tick();
            m_world.UI().Step(dt);
        }
    }
    static UICommunicateResponse* Answers() { return UISystem::Get()->GetScreen<UICommunicateResponse>(); }
    bool HasFlag(const Person* person, const char* flag) const
    {
        // The flag is given by its name and turned into its number through the enum map, so the
        // tests use the same spelling as the scripts.
        return person->GetMissionData()->HasStoryFlag(GetEnum(EnumMap::StoryFlag, flag));
    }
    // A conversation of the player with the person, the player's turn next,
    // made without the script's first topic.
    Conversation* PlayersTurnWith(const Person* npc)
    {
        // The person addressed has the first turn. Adding an empty line in that person's name
        // passes the turn to the player without a tick, so no topic is chosen and no answers are
        // offered. The id is not checked, so the person must be one the player may talk to. Any
        // conversation either of them was in ends here, and pointers to it with it.
        const int id = Sys()->BeginConversation(m_player->GetMID(), npc->GetMID());
        Conversation* conversation = Sys()->GetConversation(id);
        conversation->AddLine({npc->GetMID(), DialogType_None, 0}, TimeSystem::Get()->GetGameTime());
        return conversation;
    }
    // The count grows over the test, so a test keeps the value from before a call and compares. An
    // equal count means that nothing was reported in between.
    int Asserts() const { return m_world.NewAsserts(); }
    // An object of the kind read from the element, registered under its MID.
    template <class Kind>
    static std::unique_ptr<Kind> Registered(const std::string& xml)
    {
        // The caller owns the object and must hold it for as long as a system may look it up by
        // its MID. Dropping the result at once would leave missions and fleets with a MID that
        // leads nowhere.
        auto made = std::make_unique<Kind>();
        made->LoadXML(ParseElement(xml));
        return made;
    }
    std::string LogText() const { return ReadLogFile(m_logDir.Path()); }

    // Members are destroyed in reverse order, so the world goes before the two directories, and
    // the log and sound files outlast everything in it.
    TempDir m_logDir;
    TempDir m_files;
    std::string m_oldCwd;
    PersonHudWorld m_world{Scene::KindStation};
    Person* m_player = nullptr;
};

// Walks one whole exchange through the Officer script. The first topic needs ComAdviceWhere as the
// last response, so the opening falls to the second topic, ComAdvice. Once the player has answered
// with ComAdviceWhere, the first topic holds and its answer is Goodbye.
TEST_F(Talk, TheAddressedSpeaksASecondLaterThePlayerAnswersAndGoodbyeClosesTheWindow)
{
    Person* officer = Npc("Officer");
    const int id = Sys()->BeginConversation(m_player->GetMID(), officer->GetMID());
    ASSERT_EQ(1, id);
    Conversation* conversation = Sys()->GetConversation(id);
    EXPECT_EQ(officer->GetMID(), conversation->GetTurn()) << "the one addressed speaks first";
    EXPECT_EQ(std::vector<int>{id}, officer->GetConversationData()->GetCurrentConversation());
    EXPECT_EQ(std::vector<int>{id}, m_player->GetConversationData()->GetCurrentConversation());
    EXPECT_TRUE(UISystem::Get()->IsScreenActive(UIScreen_Communicate));
    EXPECT_TRUE(Sys()->IsCommunicatingWith(officer->GetMID()));

    // 19 frames of 0.05 make 0.95 seconds, and two more make 1.05. Both checks keep away from
    // exactly 1.0, where float rounding would decide whether the officer has spoken.
    Later(0.95f);
    EXPECT_TRUE(conversation->GetLines().empty()) << "silent within the second";
    Later(0.1f);
    ASSERT_EQ(std::vector<int>{GetEnum(EnumMap::DialogType, "ComAdvice")}, Said(conversation));
    EXPECT_EQ(m_player->GetMID(), conversation->GetTurn());
    // The answer for rank 5 is not offered to the player of rank 1.
    ASSERT_EQ(1u, conversation->GetResponses().size());
    // The window must offer the same answers as the conversation holds, since the player picks
    // from the window.
    ASSERT_EQ(1u, Answers()->GetResponses().size());
    EXPECT_TRUE(Answers()->IsActive());
    EXPECT_EQ(GetEnum(EnumMap::DialogType, "ComAdviceWhere"), Answers()->GetResponses()[0].dialog);

    // The helper needs time to pass while it presses the answer, so it is given Later, which steps
    // both the interface and the conversations.
    PressConversationAnswer(GetEnum(EnumMap::DialogType, "ComAdviceWhere"), [this](float seconds) { Later(seconds); });
    EXPECT_TRUE(HasFlag(m_player, "LeaderComAccess")) << "the answer's story flag";
    EXPECT_EQ(officer->GetMID(), conversation->GetTurn());
    EXPECT_TRUE(Answers()->GetResponses().empty()) << "the answers go with the pick";
    // A second answer in the same turn is refused.
    const int before = Asserts();
    // The turn is the officer's now. The call returns false, counts one assert and adds no line:
    // the two lines are still ComAdvice and the player's answer.
    EXPECT_FALSE(Sys()->ApplyResponse(conversation, m_player->GetMID(), {DialogType_Goodbye}, {}, true));
    EXPECT_EQ(before + 1, Asserts());
    EXPECT_EQ(2u, conversation->GetLines().size());

    // The officer's reply is the third line. It comes a second after the player's answer, so 1.05
    // seconds are needed again.
    Later(1.05f);
    ASSERT_EQ(3u, conversation->GetLines().size());
    ASSERT_EQ(1u, Answers()->GetResponses().size());
    EXPECT_EQ(DialogType_Goodbye, Answers()->GetResponses()[0].dialog);
    PressConversationAnswer(DialogType_Goodbye, [this](float seconds) { Later(seconds); });
    // This is exactly one frame, in which the closing of the window and the end of the
    // conversation can take effect.
    Later(0.05f);
    EXPECT_EQ(nullptr, Of(m_player)) << "Goodbye closes the window, which ends the conversation";
    EXPECT_FALSE(UISystem::Get()->IsScreenActive(UIScreen_Communicate));
    EXPECT_FALSE(officer->GetConversationData()->HasCurrentConversation());
    EXPECT_FALSE(m_player->GetConversationData()->HasCurrentConversation());
    EXPECT_NE(std::string::npos, LogText().find("ConversationSystem: conversation 1 ended"));
}

// The player is the speaker both conversations share, so the second beginning must end the first
// and also take its id off the person left behind. The second id is 2: the number of an ended
// conversation is not given out again.
TEST_F(Talk, BeginningEndsTheConversationsEitherSpeakerIsIn)
{
    Person* first = Npc("Officer");
    Person* second = Npc("Officer", Ogre::Vector3(-2.0f, 0.0f, 0.0f));
    Sys()->BeginConversation(m_player->GetMID(), first->GetMID());
    const int id = Sys()->BeginConversation(m_player->GetMID(), second->GetMID());
    EXPECT_EQ(2, id);
    EXPECT_EQ(nullptr, Of(first));
    EXPECT_FALSE(first->GetConversationData()->HasCurrentConversation());
    EXPECT_EQ(std::vector<int>{id}, m_player->GetConversationData()->GetCurrentConversation());
}

// BeginConversation returns 0 when it refuses. A refusal must leave nothing behind either, so each
// case also checks that the person holds no conversation.
TEST_F(Talk, RefusalsByReachTalkScriptAndHostility)
{
    struct Case
    {
        const char* what;
        int faction;
        int occupation;
        // A negative value places the person just inside the limit. With -0.01 the row called
        // exact stays clear of float rounding, and 0.5 is plainly outside.
        float beyondReach;  // distance beyond the radius + 10 of a remote-hail-disabled person; 0 for none
        bool talkDisabled;
        const char* script;
        bool begins;
    };
    // The first row shows that the setting itself works, and the refusals after it change one
    // thing each. The last two rows differ in the occupation alone: hostility silences a soldier
    // but not a faction's leader.
    const Case cases[] = {
        {"a friend", Faction_Ostravine, Occupation_None, 0.0f, false, "Officer", true},
        {"at radius + 10 exactly", Faction_Ostravine, Occupation_None, -0.01f, false, "Officer", true},
        {"a little farther", Faction_Ostravine, Occupation_None, 0.5f, false, "Officer", false},
        {"talk disabled", Faction_Ostravine, Occupation_None, 0.0f, true, "Officer", false},
        {"no script", Faction_Ostravine, Occupation_None, 0.0f, false, "", false},
        {"a hostile soldier", Faction_Zid, Occupation_None, 0.0f, false, "Officer", false},
        {"a hostile faction's leader", Faction_Zid, Occupation_FactionLeader, 0.0f, false, "Officer", true},
    };
    for (const Case& c : cases)
    {
        // Each case makes a new person, so a flag such as talk disabled cannot carry over into the
        // next row.
        Person* npc = Npc(c.script, Ogre::Vector3(0.0f, 0.0f, 3.0f), c.faction);
        npc->SetOccupation(c.occupation);
        if (c.beyondReach != 0.0f)
        {
            npc->GetConversationData()->SetRemoteHailDisabled(true);
            // The reach is measured from the person's own bounding radius, so the test computes it
            // in the same way and does not write a distance down. The person is then set that far
            // from wherever the player stands.
            const float reach = npc->GetBoundingRadius() + ConversationSystem::kRemoteHailMargin + c.beyondReach;
            npc->SetPosition(m_player->GetPosition() + Ogre::Vector3(reach, 0.0f, 0.0f));
        }
        if (c.talkDisabled)
            npc->GetConversationData()->SetTalkDisabled(true);
        const int id = Sys()->BeginConversation(m_player->GetMID(), npc->GetMID());
        EXPECT_EQ(c.begins, id != 0) << c.what;
        EXPECT_EQ(c.begins, npc->GetConversationData()->HasCurrentConversation()) << c.what;
        // Of gives null for a refused case, so only a conversation that began is ended, and the
        // player is free again for the next row.
        if (Conversation* conversation = Of(npc))
            Sys()->EndConversation(conversation, npc->GetMID());
    }
}

// The Tutor script's first topic needs CentralMenuOpened as the last tutorial step solved, which
// does not hold yet, so the second topic opens. That topic names the same step as the one to be
// solved and thereby makes the tutor wait.
TEST_F(Talk, WhileATutorialStepWaitsTheCharacterIsSilentAndGoesOnOnceItIsDone)
{
    Person* tutor = Npc("Tutor");
    const int id = Sys()->BeginConversation(m_player->GetMID(), tutor->GetMID());
    Conversation* conversation = Sys()->GetConversation(id);
    Later(1.05f);
    ASSERT_EQ(std::vector<int>{GetEnum(EnumMap::DialogType, "Trainer_Introduction")}, Said(conversation));
    EXPECT_EQ(GetEnum(TutorialFunctionName, "CentralMenuOpened"), TutorialSystem::Get()->GetSolvedFunction());
    EXPECT_TRUE(conversation->GetResponses().empty()) << "a topic with a tutorial step offers no Goodbye";

    // The player opens the menu some seconds later.
    Later(3.0f);
    EXPECT_EQ(1u, conversation->GetLines().size()) << "silent while the step waits";
    // Stands in for the tutorial: the awaited step is cleared first, and then the conversation is
    // told by its id that the player has solved it. That gives the turn to the tutor, who still
    // waits his second before he speaks.
    TutorialSystem::Get()->SetSolvedFunction(0);
    Sys()->OnTutorialStepSolved(m_player->GetMID(), GetEnum(TutorialFunctionName, "CentralMenuOpened"), id);
    EXPECT_EQ(tutor->GetMID(), conversation->GetTurn());
    Later(1.05f);
    // The step just solved now meets the condition of the script's first topic, so the tutor goes
    // on and does not repeat the introduction.
    EXPECT_EQ(GetEnum(EnumMap::DialogType, "Trainer_Introduction_Understood"), conversation->GetLines().back().dialog);
}

// The person addressed speaks first, here Silent, whose one topic needs the flag RevealPyroclast
// on himself. He lacks it, so there is no topic, and without a player there is nobody to wait for.
TEST_F(Talk, WithoutThePlayerATopiclessCharacterEndsItsConversationAndTheTickStopsForTheFrame)
{
    Person* chatter = Npc("Chatter");
    Person* silent = Npc("Silent", Ogre::Vector3(-2.0f, 0.0f, 0.0f));
    Person* third = Npc("Chatter", Ogre::Vector3(0.0f, 0.0f, 3.0f));
    Person* fourth = Npc("Chatter", Ogre::Vector3(0.0f, 0.0f, -3.0f));
    Sys()->BeginConversation(chatter->GetMID(), silent->GetMID());
    const int later = Sys()->BeginConversation(third->GetMID(), fourth->GetMID());
    // The clock jumps the full second at once and Tick is called by hand, because the test counts
    // single ticks. Later would run many of them and hide that the first tick stops early.
    TimeSystem::Get()->AddGameTime(1.0f);
    const int before = Asserts();
    Sys()->Tick();
    EXPECT_EQ(before + 1, Asserts()) << "no topic";
    EXPECT_EQ(nullptr, Of(silent));
    EXPECT_FALSE(chatter->GetConversationData()->HasCurrentConversation());
    EXPECT_TRUE(Sys()->GetConversation(later)->GetLines().empty()) << "not ticked in that frame";
    // No time has passed since the last tick. The second conversation's wait was already over, so
    // it speaks as soon as a tick reaches it.
    Sys()->Tick();
    EXPECT_EQ(1u, Sys()->GetConversation(later)->GetLines().size());
    // The fourth person was the one addressed and so the speaker, and add_story_flag_to_NPC marks
    // the speaker, not the partner.
    EXPECT_TRUE(HasFlag(fourth, "RevealPyroclast")) << "the topic's flag for the one who said it";
}

// With the player, Goodbye closes a window and the window ends the conversation. Two characters
// have no window, so the line itself must end it, or the same topic would be chosen again.
TEST_F(Talk, ACharacterSayingGoodbyeWithoutThePlayerEndsTheConversation)
{
    Person* chatter = Npc("Chatter");
    Person* leaving = Npc("Leavetaker", Ogre::Vector3(-2.0f, 0.0f, 0.0f));
    Sys()->BeginConversation(chatter->GetMID(), leaving->GetMID());
    Later(1.05f);
    EXPECT_EQ(nullptr, Of(leaving)) << "ended, not said again every frame";
    EXPECT_FALSE(chatter->GetConversationData()->HasCurrentConversation());
}

// The two beginnings use up ids 1 and 2, so the saved counter stands at 3, the next id to give
// out. The running conversations themselves are not restored.
TEST_F(Talk, TheSaveHoldsTheCounterAndALoadForgetsEveryRunningConversation)
{
    Person* officer = Npc("Officer");
    Person* other = Npc("Chatter", Ogre::Vector3(-2.0f, 0.0f, 0.0f));
    Sys()->BeginConversation(m_player->GetMID(), officer->GetMID());
    Sys()->BeginConversation(other->GetMID(), officer->GetMID());
    const XmlElement saved = Sys()->SaveState();
    EXPECT_EQ("ConversationSystem", saved.GetName());
    uint32_t allocator = 0;
    ASSERT_TRUE(XML::ReadUInt(saved, "conversation_id_allocator", allocator, true));
    EXPECT_EQ(3u, allocator);

    Sys()->ResetState();
    EXPECT_TRUE(Sys()->GetConversations().empty());
    // Plants the id of a conversation that no longer exists, as a person read from a save could
    // carry it. LoadState must clear it.
    other->GetConversationData()->SetCurrentConversation(2);
    Sys()->LoadState(saved);
    EXPECT_FALSE(other->GetConversationData()->HasCurrentConversation()) << "no conversation runs after a load";
    // The counter goes on from the save, so an id from before the save is not used for a new
    // conversation.
    EXPECT_EQ(3, Sys()->BeginConversation(m_player->GetMID(), officer->GetMID()));
}

// Each phase is pinned by an assertion on the interface before the answer is checked, so a false
// from IsPlayerIdleInSpace is known to belong to that phase and not to a neighbouring one.
TEST_F(Talk, MessagesWaitWhileAStoryCameraSequenceRunsOrTheScreenFades)
{
    ASSERT_TRUE(Sys()->IsPlayerIdleInSpace()) << "on foot in the station with nothing running";
    StoryCamSystem::Get()->SetCurrentSequence(3);
    EXPECT_FALSE(Sys()->IsPlayerIdleInSpace());
    StoryCamSystem::Get()->SetCurrentSequence(0);
    EXPECT_TRUE(Sys()->IsPlayerIdleInSpace());

    // A fade either way, before the screen is black or once it clears.
    UISystem* ui = UISystem::Get();
    // The fade takes 2 seconds. One frame of 0.5 leaves it under way, and four more bring 2.5
    // seconds, past its end, so the screen is black.
    ui->StartFadeOut(Ogre::ColourValue::Black, 2.0f);
    m_world.Frames(1, 0.5f);
    ASSERT_FALSE(ui->IsFadedOut());
    EXPECT_FALSE(Sys()->IsPlayerIdleInSpace()) << "fading out";
    m_world.Frames(4, 0.5f);
    ASSERT_TRUE(ui->IsFadedOut());
    EXPECT_FALSE(Sys()->IsPlayerIdleInSpace()) << "black";
    // The way back takes 2 seconds as well: after three frames, 1.5 seconds, it is still running,
    // and after four more, 3.5 seconds, it is over and messages may come again.
    ui->StartFadeIn(2.0f, Ogre::ColourValue::Black);
    m_world.Frames(3, 0.5f);
    ASSERT_TRUE(ui->IsFadingIn());
    ASSERT_FALSE(ui->IsFadedOut());
    EXPECT_FALSE(Sys()->IsPlayerIdleInSpace()) << "fading in";
    m_world.Frames(4, 0.5f);
    ASSERT_FALSE(ui->IsFading());
    EXPECT_TRUE(Sys()->IsPlayerIdleInSpace());
}

// The tutors are known by their names on the Communicate screen: the holo
// simulator by the whole name, a combat trainer by its ending. The screen
// talks to persons only; anything else there is reported.
TEST_F(Talk, TheTutorsAreKnownByNameOnTheCommunicateScreen)
{
    // The near misses show the rule: a capital letter or an added 2 is not the holo simulator, and
    // a trainer's name followed by more words no longer ends as a trainer's does.
    struct Case
    {
        const char* name;
        bool holo;
        bool trainer;
    } cases[] = {{"holo simulator", true, false},
                 {"Holo simulator", false, false},
                 {"holo simulator 2", false, false},
                 {"arena combat trainer", false, true},
                 {"combat trainer aide", false, false}};
    for (const Case& c : cases)
    {
        // Every name gets a new person. Beginning with that person ends the talk with the one
        // before, so the screen shows the current one.
        Person* tutor = Npc("Officer");
        tutor->SetName(c.name);
        ASSERT_NE(0, Sys()->BeginConversation(m_player->GetMID(), tutor->GetMID())) << c.name;
        ASSERT_TRUE(UISystem::Get()->IsScreenActive(UIScreen_Communicate));
        EXPECT_EQ(c.holo, Sys()->IsTalkingToHoloSimulator()) << c.name;
        EXPECT_EQ(c.trainer, Sys()->IsTalkingToCombatTrainer()) << c.name;
    }
    // No person in this test is given this MID. The question is then answered with false and
    // exactly one assert is counted, read here from the log system itself.
    UISystem::Get()->GetScreen<UICommunicate>()->SetConversee(987654, 0);
    const int before = LogSystem::Get()->GetCountedAssertTotal();
    EXPECT_FALSE(Sys()->IsTalkingToHoloSimulator());
    EXPECT_EQ(before + 1, LogSystem::Get()->GetCountedAssertTotal());
}

// The officer stands at z -5 first and is then moved to z -23, past the limit of 22. The
// conversation goes on at that distance; just the turning towards the partner is refused.
TEST_F(Talk, TheFacingPersonTurnsToItsPartnerWithin22Units)
{
    Person* officer = Npc("Officer", Ogre::Vector3(0.0f, 0.0f, -5.0f));
    Sys()->BeginConversation(m_player->GetMID(), officer->GetMID());
    EXPECT_TRUE(Sys()->FaceConversationPartner(officer->GetMID(), 0.1f));
    officer->SetPosition(Ogre::Vector3(0.0f, 0.0f, -23.0f));
    EXPECT_FALSE(Sys()->FaceConversationPartner(officer->GetMID(), 0.1f)) << "too far to face";
    // A person whose conversation is gone forgets it.
    Sys()->ResetState();
    EXPECT_FALSE(Sys()->FaceConversationPartner(officer->GetMID(), 0.1f));
    EXPECT_FALSE(officer->GetConversationData()->HasCurrentConversation());
}

// --- Conditions ------------------------------------------------------------------

TEST_F(Talk, ConditionsHoldByTheirKeysAndAListWhenAnyOfItsConditionsDoes)
{
    Person* npc = Npc("Officer");
    Person* neutral = Npc("Officer", Ogre::Vector3(-2.0f, 0.0f, 0.0f), Faction_Neutral);
    const int id = Sys()->BeginConversation(m_player->GetMID(), npc->GetMID());
    // With no line in it, last_response and previous_response cannot hold and no_previous_response
    // must. The pointer serves up to the talk with the neutral person, whose beginning ends this
    // conversation.
    const Conversation* fresh = Sys()->GetConversation(id);
    FactionResources* purse = FactionSystem::Get()->GetFactionResources(Faction_Ostravine);
    ASSERT_TRUE(purse);
    // Adds the difference, so the purse holds exactly 100 whatever it held before. That is just
    // enough for the bribe.
    purse->AddResources(100 - purse->GetResources());
    struct Case
    {
        const char* conditions;
        bool met;
    };
    // The player's rank is 1, so min_rank 1 holds and 2 fails. The rows with min_rank 2 and a
    // second condition hold through npc_faction Ostravine and fail with Zid. With min_rank 1 and
    // Zid inside one condition the rank cannot save it.
    const Case cases[] = {
        {"", true},
        {"<condition/>", true},
        {"<condition><last_response>ComAdvice</last_response></condition>", false},
        {"<condition><last_tutorial_solved>CentralMenuOpened</last_tutorial_solved></condition>", false},
        {"<condition><no_previous_response>ComAdvice</no_previous_response></condition>", true},
        {"<condition><previous_response>ComAdvice</previous_response></condition>", false},
        {"<condition><min_rank>-999</min_rank></condition>", true},
        {"<condition><min_rank>1</min_rank></condition>", true},
        {"<condition><min_rank>2</min_rank></condition>", false},
        {"<condition><min_rank>2</min_rank></condition><condition><npc_faction>Ostravine</npc_faction></condition>",
         true},
        {"<condition><min_rank>2</min_rank></condition><condition><npc_faction>Zid</npc_faction></condition>", false},
        {"<condition><min_rank>1</min_rank><npc_faction>Zid</npc_faction></condition>", false},
        {"<condition><player_faction>Ostravine</player_faction><not_npc_faction>Zid</not_npc_faction></condition>",
         true},
        {"<condition><story_flag>LeaderComAccess</story_flag></condition>", false},
        {"<condition><no_story_flag>LeaderComAccess</no_story_flag></condition>", true},
        {"<condition><in_same_room>true</in_same_room></condition>", true},
        {"<condition><in_different_room>true</in_different_room></condition>", false},
        {"<condition><in_same_scene>true</in_same_scene></condition>", true},
        {"<condition><in_different_scene>true</in_different_scene></condition>", false},
        {"<condition><faction_relation>Same</faction_relation></condition>", true},
        {"<condition><can_afford_common_enemy_bribe>true</can_afford_common_enemy_bribe></condition>", true},
        {"<condition><unsolved_mission>true</unsolved_mission></condition>", false},
        {"<condition><need_ship>true</need_ship></condition>", false},
    };
    for (const Case& c : cases)
    {
        ConversationTopic topic;
        // The conditions go through the topic's own reading of the element, so a key that is read
        // wrongly fails here as well as one that is judged wrongly.
        topic.LoadXML(ParseElement(std::string("<topic>") + c.conditions + "</topic>"));
        EXPECT_EQ(c.met, Sys()->IsConditionListMet(topic.conditions, fresh)) << c.conditions;
    }
    // One resource short of the bribe.
    purse->AddResources(-1);
    // Built in code with a single key set; the other keys stay at their defaults and demand
    // nothing. With 99 resources the same question that held at 100 fails, so the limit is
    // inclusive.
    ConversationCondition bribe;
    bribe.canAffordCommonEnemyBribe = true;
    EXPECT_FALSE(Sys()->IsConditionMet(fresh, bribe)) << "99 resources";
    // A Neutral NPC counts as of relation Neutral.
    const Conversation* withNeutral =
        Sys()->GetConversation(Sys()->BeginConversation(m_player->GetMID(), neutral->GetMID()));
    ConversationCondition relation;
    relation.factionRelation = Relation_Neutral;
    EXPECT_TRUE(Sys()->IsConditionMet(withNeutral, relation));
    // Without any player the rank is 1: min_rank 0 holds.
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
    // The player can be known through the intro system and through the controlled MID, so both are
    // cleared to leave the game without one.
    InputSystem::Get()->SetControlledMID(0);
    ConversationCondition rank;
    rank.minRank = 0;
    EXPECT_TRUE(Sys()->IsConditionMet(withNeutral, rank));
}

// The conditions on the NPC's faction and on the player's missions, each
// checked before and after the state it asks about changes: talking to a Zid
// leader, who takes a mission contact's part.
TEST_F(Talk, FactionAndMissionConditionsFollowTheStateTheyAskAbout)
{
    Person* zid = Npc("Officer", Ogre::Vector3(2.0f, 0.0f, 0.0f), Faction_Zid);
    // Zid is hostile to the player, and a hostile person without an occupation refuses to talk, as
    // the refusal cases show. The occupation has to be set before the conversation begins.
    zid->SetOccupation(12);
    // A second contact in the same scene who takes no part in the talk. A mission that waits for
    // him makes the Zid person the wrong one to report to.
    Person* elsewhere = Npc("Officer", Ogre::Vector3(-6.0f, 0.0f, 0.0f));
    const Conversation* talk = Sys()->GetConversation(Sys()->BeginConversation(m_player->GetMID(), zid->GetMID()));
    ASSERT_TRUE(talk);
    FactionSystem* factions = FactionSystem::Get();
    // The limits below are built around the values found here, so the test does not depend on what
    // the factions start with. The two readings take their factions in opposite order.
    const int fear = factions->GetFear(Faction_Zid, Faction_Ostravine);
    const int hostility = factions->GetHostility(Faction_Ostravine, Faction_Zid);
    struct Case
    {
        std::string conditions;
        bool met;
    };
    // Unlike the test before, all keys of a case go into one condition. The stage is printed with
    // a failure, because the same key is asked at several stages.
    const auto check = [&](const char* stage, const std::vector<Case>& cases) {
        for (const Case& c : cases)
        {
            ConversationTopic topic;
            topic.LoadXML(ParseElement("<topic><condition>" + c.conditions + "</condition></topic>"));
            EXPECT_EQ(c.met, Sys()->IsConditionListMet(topic.conditions, talk)) << stage << ": " << c.conditions;
        }
    };
    // Writes a number as an element: key("min_hostile_factions", 3) gives
    // <min_hostile_factions>3</min_hostile_factions>.
    const auto key = [](const char* name, int value) {
        return std::string("<") + name + ">" + std::to_string(value) + "</" + name + ">";
    };
    // The plain keys mean at least and the less_than keys mean strictly below. With fear f,
    // faction_fear holds at f and fails at f + 1, and faction_fear_less_than does the reverse.
    // Three factions are hostile at the start, so 3 holds and 4 fails.
    check("at first", {{key("faction_fear", fear), true},
                       {key("faction_fear", fear + 1), false},
                       {key("faction_fear_less_than", fear + 1), true},
                       {key("faction_fear_less_than", fear), false},
                       {key("faction_hostility", hostility), true},
                       {key("faction_hostility", hostility + 1), false},
                       {key("faction_hostility_less_than", hostility + 1), true},
                       {key("faction_hostility_less_than", hostility), false},
                       {"<faction_betrayed>true</faction_betrayed>", false},
                       {"<has_common_enemy_target>true</has_common_enemy_target>", false},
                       {key("min_hostile_factions", 3), true},
                       {key("min_hostile_factions", 4), false},
                       {"<needs_com_access>true</needs_com_access>", false},
                       {"<mission_available>SurveyPlanet</mission_available>", false},
                       {"<mission_assigned_report_to_contact>SurveyPlanet</mission_assigned_report_to_contact>", false},
                       {"<wrong_contact_same_scene>true</wrong_contact_same_scene>", false},
                       {"<faction_recent_attack>true</faction_recent_attack>", false},
                       {"<assigned_faction_mission>true</assigned_faction_mission>", false},
                       {"<no_assigned_faction_mission>true</no_assigned_faction_mission>", true},
                       {"<no_assigned_planet_battle_mission>true</no_assigned_planet_battle_mission>", true},
                       {"<no_assigned_space_battle_mission>true</no_assigned_space_battle_mission>", true},
                       {"<solved_mission>true</solved_mission>", false},
                       {"<not_at_peace_with>Zid</not_at_peace_with>", true},
                       {"<not_at_peace_with>Ostravine</not_at_peace_with>", false},
                       {"<faction_alive>Zid</faction_alive>", true}});

    factions->SetPlayerBetrayedFaction(Faction_Zid, true);
    factions->SetFactionTarget(Faction_Zid, Faction_DadeRuvizuz);
    // Takes one faction from the hostile ones, leaving two: min_hostile_factions 3 now fails and 2
    // holds.
    factions->SetRelation(Relation_Friendly, Faction_Ostravine, Faction_ZozarOvizo);
    CommandSystem::Get()->GrantComAccess();
    MissionSystem* missions = MissionSystem::Get();
    // An offer that nobody has taken, with the Zid person as contact. That makes SurveyPlanet
    // available from him, while the invasion below is assigned and has another contact, so it is
    // not.
    Mission* offered = missions->RegisterMission(std::make_unique<Mission>(MissionType_SurveyPlanet, Faction_Zid));
    offered->SetContact(zid->GetMID());
    // This one mission answers several keys at once. It is assigned to the player by his own
    // faction, it is a planet battle and no space battle, and it waits for its report to somebody
    // else in this scene.
    Mission* waiting = missions->RegisterMission(std::make_unique<Mission>(MissionType_Invasion, Faction_Ostravine));
    waiting->SetContact(elsewhere->GetMID());
    waiting->SetAssignedTo(m_player->GetMID());
    waiting->SetStage(MissionStage_AssignedReportToContact);
    // The mission system keeps the mission, and the player's mission data lists it as one of his.
    // Setting the assignee alone would not put it on that list.
    m_player->GetMissionData()->AddMission(waiting);
    check("then", {{"<faction_betrayed>true</faction_betrayed>", true},
                   {"<has_common_enemy_target>true</has_common_enemy_target>", true},
                   {key("min_hostile_factions", 3), false},
                   {key("min_hostile_factions", 2), true},
                   {"<needs_com_access>true</needs_com_access>", true},
                   {"<mission_available>SurveyPlanet</mission_available>", true},
                   {"<mission_available>Invasion</mission_available>", false},
                   {"<wrong_contact_same_scene>true</wrong_contact_same_scene>", true},
                   {"<wrong_contact_different_scene>true</wrong_contact_different_scene>", false},
                   {"<assigned_faction_mission>true</assigned_faction_mission>", true},
                   {"<no_assigned_faction_mission>true</no_assigned_faction_mission>", false},
                   {"<no_assigned_planet_battle_mission>true</no_assigned_planet_battle_mission>", false},
                   {"<no_assigned_space_battle_mission>true</no_assigned_space_battle_mission>", true},
                   {"<solved_mission>true</solved_mission>", false},
                   {"<unsolved_mission>true</unsolved_mission>", false}});

    // A station of Zid's won by the player's side a moment ago is a recent
    // attack; Zid beaten in the strategy game is no longer alive.
    NewsSystem::Get()->AddSpaceBattleNews("Velmora", Faction_Ostravine, "Velmora Station", {}, Faction_Zid,
                                          "Zid Station", {UnitKind_Station}, 900, Faction_Zid, "Zid Prime");
    // Defeating Zid touches faction_alive for Zid and leaves Ostravine alive. The recent attack
    // comes from the news entry, so it can be asked in the same stage.
    StrategySystem::Get()->DefeatFaction(Faction_Zid);
    check("after a battle", {{"<faction_recent_attack>true</faction_recent_attack>", true},
                             {"<faction_alive>Zid</faction_alive>", false},
                             {"<faction_alive>Ostravine</faction_alive>", true}});
    // Nothing but the clock changes here. The same news is 21 seconds old now and no longer counts
    // as recent.
    TimeSystem::Get()->AddGameTime(21.0f);
    check("later", {{"<faction_recent_attack>true</faction_recent_attack>", false}});
    // Takes Zid's defeat back before the last stage, which goes on with a Zid contact.
    StrategySystem::Get()->ResetState();

    // Once the player has heard of his command access, it is no longer news;
    // a mission the Zid leader gave that waits for its report is no wrong
    // contact, and is his to report.
    CommandSystem::Get()->SetReceivedComAccessMessage(true);
    // The waiting invasion is still on the player's list, yet wrong_contact_same_scene must fail
    // now, because this person has a report of his own to take. At this stage the mission meets
    // both solved_mission and unsolved_mission.
    Mission* report = missions->RegisterMission(std::make_unique<Mission>(MissionType_SurveyPlanet, Faction_Zid));
    report->SetContact(zid->GetMID());
    report->SetAssignedTo(m_player->GetMID());
    report->SetStage(MissionStage_AssignedReportToContact);
    m_player->GetMissionData()->AddMission(report);
    check("last", {{"<needs_com_access>true</needs_com_access>", false},
                   {"<wrong_contact_same_scene>true</wrong_contact_same_scene>", false},
                   {"<mission_assigned_report_to_contact>SurveyPlanet</mission_assigned_report_to_contact>", true},
                   {"<mission_assigned_report_to_contact>Invasion</mission_assigned_report_to_contact>", false},
                   {"<solved_mission>true</solved_mission>", true},
                   {"<unsolved_mission>true</unsolved_mission>", true}});
}

// The topic's one answer needs rank 5 and the player has rank 1, so nothing of it is left. The
// Goodbye put in its place carries endConversation, so the player always has a way out of such a
// topic.
TEST_F(Talk, AtopicWhoseAnswersAllFailOffersGoodbyeUnlessItWaitsForATutorialStep)
{
    Person* npc = Npc("Officer");
    const Conversation* conversation =
        Sys()->GetConversation(Sys()->BeginConversation(m_player->GetMID(), npc->GetMID()));
    ConversationTopic topic;
    topic.LoadXML(ParseElement("<topic><dialog>ComAdvice</dialog><response><dialog>ComAdvicePeace</dialog>"
                               "<condition><min_rank>5</min_rank></condition></response></topic>"));
    const std::vector<ConversationResponse> offered = Sys()->GetAvailableResponses(npc->GetMID(), conversation, &topic);
    ASSERT_EQ(1u, offered.size());
    EXPECT_EQ(DialogType_Goodbye, offered[0].dialog);
    EXPECT_TRUE(offered[0].endConversation);
    // The same topic with a step to wait for offers nothing at all: a Goodbye here would let the
    // player leave before the step is done.
    topic.tutorialSolved = GetEnum(TutorialFunctionName, "CentralMenuOpened");
    EXPECT_TRUE(Sys()->GetAvailableResponses(npc->GetMID(), conversation, &topic).empty());
    // A script name differing in case is no script.
    npc->GetConversationData()->SetConversationScript("officer");
    const int before = Asserts();
    EXPECT_EQ(nullptr, Sys()->SelectTopic(npc->GetMID(), conversation));
    EXPECT_LT(before, Asserts());
}

// --- Lines that act ----------------------------------------------------------------

// The lines that take on the story's missions give the first mission of
// their kind to the one who says them, with the partner as its contact:
// under way at once, or to be reported first for the survey. The alien
// invasion declined is gone, and the answer to the command access brings its
// picture three seconds later.
TEST_F(Talk, TheStoryMissionLinesHandTheirMissionOutAndTheComAccessAnswerQueuesItsPicture)
{
    Person* npc = Npc("Officer");
    Conversation* conversation = PlayersTurnWith(npc);
    MissionSystem* missions = MissionSystem::Get();
    const struct
    {
        const char* line;
        int type;
        int stage;
    } cases[] = {
        {"Mission_AlienInvasion_Accept", MissionType_AlienPlanetInvasion, MissionStage_AssignedUnderway},
        {"Cartographer_UnstableWormhole_AcceptMission", MissionType_UnstableWormhole, MissionStage_AssignedUnderway},
        {"Cartographer_PathToAlienStellar_Goodbye", MissionType_PathToAlienStellar, MissionStage_AssignedUnderway},
        {"Cartographer_SurveyPlanetIntro_Affirmative", MissionType_SurveyPlanet, MissionStage_AssignedReportToContact},
    };
    for (const auto& c : cases)
    {
        // Registered without contact or assignee, so both values checked below must have come from
        // the line.
        Mission* mission = missions->RegisterMission(std::make_unique<Mission>(c.type, Faction_Ostravine));
        const int before = Asserts();
        EXPECT_FALSE(Sys()->DoDialogAction(m_player->GetMID(), conversation, GetEnum(EnumMap::DialogType, c.line)))
            << c.line;
        EXPECT_EQ(mission->GetAssignedTo(), m_player->GetMID()) << c.line;
        EXPECT_EQ(mission->GetContact(), npc->GetMID()) << c.line;
        EXPECT_EQ(mission->GetStage(), c.stage) << c.line;
        EXPECT_EQ(Asserts(), before) << c.line;
    }
    // With no such mission the line fails, reported.
    missions->DeleteAllMissions();
    const int before = Asserts();
    Sys()->DoDialogAction(m_player->GetMID(), conversation,
                          GetEnum(EnumMap::DialogType, "Mission_AlienInvasion_Accept"));
    EXPECT_EQ(Asserts(), before + 1) << "no invasion to take";
    // Keeps the id and not the pointer, because declining deletes the mission and a pointer would
    // dangle.
    const int declined =
        missions->RegisterMission(std::make_unique<Mission>(MissionType_AlienPlanetInvasion, Faction_Ostravine))
            ->GetMissionId();
    Sys()->DoDialogAction(m_player->GetMID(), conversation,
                          GetEnum(EnumMap::DialogType, "Mission_AlienInvasion_Decline"));
    EXPECT_EQ(missions->GetMission(declined, true), nullptr);

    const float now = TimeSystem::Get()->GetGameTime();
    Sys()->DoDialogAction(npc->GetMID(), conversation,
                          GetEnum(EnumMap::DialogType, "FactionComAccessUnlockedResponse"));
    EXPECT_TRUE(CommandSystem::Get()->HasReceivedComAccessMessage());
    // The queue of events is read through its saved form, and just the events of the wanted type
    // are counted, so anything else that is queued does no harm.
    std::vector<XmlElement> pictures;
    for (const XmlElement& event : EventSystem::Get()->SaveState().Children("event"))
        if (ChildText(event, "type") == "UnlockComAccessDialog")
            pictures.push_back(event);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(ChildText(pictures[0], "trigger"), "GameTime");
    // The time has been through text and back, so it is compared with a small tolerance.
    EXPECT_NEAR(std::stof(ChildText(pictures[0], "game_time")), now + 3.0f, 1e-3f);
    // The picture is still queued for a time to come. Without the reset it could go off in a later
    // test.
    EventSystem::Get()->ResetState();
}

// The holo simulator's lines move the holo room on: a start line to the
// challenge's beginning (said at another stage too, reported), a closing line
// out of the room; without a challenge they are reported and change nothing.
TEST_F(Talk, TheHoloSimulatorsLinesMoveTheHoloRoomToTheirStage)
{
    Person* simulator = Npc("Officer");
    Conversation* conversation = PlayersTurnWith(simulator);
    TutorialSystem* tutorial = TutorialSystem::Get();
    const struct
    {
        int challenge;
        int stage;
        const char* line;
        int after;
        bool reported;
    } cases[] = {
        {1, HoloStage_TalkSimulatorIntro, "HoloRoom_StartRaceChallenge", HoloStage_ChallengeBegin, false},
        {2, HoloStage_TalkSimulatorFailed, "HoloRoom_RestartShootChallenge", HoloStage_ChallengeBegin, false},
        {3, HoloStage_ChallengeUnderway, "HoloRoom_StartMeleeChallenge", HoloStage_ChallengeBegin, true},
        {1, HoloStage_TalkSimulatorComplete, "HoloRoom_NextSim_Affirmative", HoloStage_ExitHoloRoom, false},
        {3, HoloStage_TalkSimulatorComplete, "HoloRoom_MeleeComplete_Done", HoloStage_ExitHoloRoom, false},
        {0, HoloStage_TalkSimulatorIntro, "HoloRoom_StartRaceChallenge", HoloStage_TalkSimulatorIntro, true},
    };
    for (const auto& c : cases)
    {
        // The room as a save leaves it at that stage.
        tutorial->LoadState(ParseElement(std::string("<TutorialSystem><holo_stage>") + HoloStageName[c.stage] +
                                         "</holo_stage></TutorialSystem>"));
        // Set after the load, so that the row's challenge is the one in force. The assertion below
        // makes sure the stage from the load is still there.
        tutorial->SetActiveHoloChallenge(c.challenge);
        ASSERT_EQ(tutorial->GetHoloStage(), c.stage);
        const int before = Asserts();
        Sys()->DoDialogAction(simulator->GetMID(), conversation, GetEnum(EnumMap::DialogType, c.line));
        EXPECT_EQ(tutorial->GetHoloStage(), c.after) << c.line;
        // Asks whether anything was reported, not how often, so a row may count more than one
        // assert.
        EXPECT_EQ(Asserts() > before, c.reported) << c.line;
    }
    // Leaves no challenge active for the tests that follow.
    tutorial->SetActiveHoloChallenge(0);
}

// The engineer's shop of experimental technology opens, or, with nothing to
// sell, the dialog that says so. The view lines report the player's troop or
// fleet mission to its contact; a mission of the other kind is no report, and
// that is reported.
TEST_F(Talk, TheEngineersShopOrItsRefusalOpensAndTheViewLinesReportTheMission)
{
    Person* npc = Npc("Officer");
    Conversation* conversation = PlayersTurnWith(npc);
    UISystem* ui = UISystem::Get();
    Sys()->DoDialogAction(m_player->GetMID(), conversation,
                          GetEnum(EnumMap::DialogType, "Engineer_ExperimentalTechShop"));
    EXPECT_FALSE(ui->IsScreenActive(UIScreen_Shop)) << "nothing to sell here";
    ASSERT_TRUE(ui->IsScreenActive(UIScreen_Dialog));
    EXPECT_EQ(ui->GetScreen<UIDialog>()->GetLayout(), UIDialog::Layout_OK);
    // The refusal's dialog is closed before the mission lines, which have nothing to do with it.
    ui->CloseScreen(UIScreen_Dialog, false);

    MissionSystem* missions = MissionSystem::Get();
    // Builds by hand the state of a mission that is taken but not yet reported: contact, assignee,
    // stage and the entry in the player's own list all have to agree.
    Mission* troops = missions->RegisterMission(std::make_unique<Mission>(MissionType_Invasion, Faction_Ostravine));
    troops->SetContact(npc->GetMID());
    troops->SetAssignedTo(m_player->GetMID());
    troops->SetStage(MissionStage_AssignedReportToContact);
    m_player->GetMissionData()->AddMission(troops);
    int before = Asserts();
    Sys()->DoDialogAction(m_player->GetMID(), conversation, GetEnum(EnumMap::DialogType, "Mission_Fleet_View"));
    EXPECT_EQ(Asserts(), before + 1) << "a troop mission is no fleet mission";
    EXPECT_EQ(troops->GetStage(), MissionStage_AssignedReportToContact);
    // The right kind of line for this mission: the report to the contact moves it from waiting to
    // under way.
    Sys()->DoDialogAction(m_player->GetMID(), conversation, GetEnum(EnumMap::DialogType, "Mission_Troop_View"));
    EXPECT_EQ(troops->GetStage(), MissionStage_AssignedUnderway);
}

// A line and its action are separate things. ApplyResponse returns true and records the line even
// when the action finds no mission, and the failure shows in the count of asserts and the empty
// mission list.
TEST_F(Talk, AcceptingATroopMissionNobodyOffersAssignsNothingButTheLineIsSaid)
{
    Person* officer = Npc("Officer");
    Conversation* conversation = PlayersTurnWith(officer);
    const int before = Asserts();
    EXPECT_TRUE(Sys()->ApplyResponse(conversation, m_player->GetMID(), {DialogType_Mission_Troop_Accept}, {}, false));
    EXPECT_EQ(before + 1, Asserts()) << "the action fails";
    EXPECT_EQ(DialogType_Mission_Troop_Accept, conversation->GetLines().back().dialog) << "recorded all the same";
    EXPECT_TRUE(m_player->GetMissionData()->GetMissions().empty());

    // With an offer the mission is the player's, to be reported first.
    auto offered = std::make_unique<Mission>(MissionType_Invasion, Faction_Ostravine);
    // The offer is found through its contact, so it must name the officer the player is talking
    // to.
    offered->SetContact(officer->GetMID());
    Mission* mission = MissionSystem::Get()->RegisterMission(std::move(offered));
    // Begins anew with the same officer, which ends the first conversation. The earlier pointer
    // must not be used from here on.
    Conversation* again = PlayersTurnWith(officer);
    EXPECT_TRUE(Sys()->ApplyResponse(again, m_player->GetMID(), {DialogType_Mission_Troop_Accept}, {}, false));
    EXPECT_EQ(m_player->GetMID(), mission->GetAssignedTo());
    EXPECT_EQ(MissionStage_AssignedReportToContact, mission->GetStage());
}

// Declining needs a whole chain to work: the mission names a home ship and a target ship by MID,
// the home ship has a fleet based on it, and both ships are in the same stellar. Leave one link
// out and no fleet can be sent.
TEST_F(Talk, DecliningAFleetMissionSendsTheStationsFleetAndRemovesTheMission)
{
    Person* officer = Npc("Officer");
    // The station's ship and the raider in Velmora, and the station's
    // interior that bears its ship's name.
    UniverseSystem* universe = UniverseSystem::Get();
    universe->LoadUniverse(m_files.Write("universe.xml", "<universe><stellar><name>Velmora</name><galaxy>Inner Reach"
                                                         "</galaxy></stellar><station><name>Home</name></station>"
                                                         "</universe>"));
    Stellar* velmora = universe->GetStellar("Velmora", false);
    Station* interior = universe->GetStation("Home", false);
    ASSERT_TRUE(velmora && interior);
    // Both ships are held here to the end of the test, since the mission, the fleet and the scene
    // refer to them by MID or by pointer.
    const std::unique_ptr<Ship> station = Registered<Ship>("<ship><name>Home</name><MID>1700</MID></ship>");
    const std::unique_ptr<Ship> target = Registered<Ship>("<ship><name>Raider</name><MID>1701</MID></ship>");
    station->SetStation(true);
    station->SetFaction(Faction_Ostravine);
    target->SetFaction(Faction_Zid);
    SceneSystem::Get()->EnterScene(station.get(), velmora, Ogre::Vector3::ZERO);
    SceneSystem::Get()->EnterScene(target.get(), velmora, Ogre::Vector3(0.0f, 0.0f, -9000.0f));
    // Ties the interior, where people walk, to the ship that stands for the station in space.
    interior->SetAssociatedShip(station.get());
    Fleet* fleet = FleetSystem::Get()->FindFleet(FleetSystem::Get()->CreateFleet(station->GetMID()));
    ASSERT_TRUE(fleet);
    auto made = std::make_unique<Mission>(MissionType_SpaceBattle, Faction_Ostravine);
    made->SetContact(officer->GetMID());
    made->SetHome(0, "", station->GetMID(), "Home");
    made->SetTargetShipMID(target->GetMID());
    // The id is kept because declining removes the mission, after which just a lookup by id is
    // possible.
    const int id = MissionSystem::Get()->RegisterMission(std::move(made))->GetMissionId();
    Conversation* conversation = PlayersTurnWith(officer);
    Sys()->ApplyResponse(conversation, m_player->GetMID(), {DialogType_Mission_Fleet_Decline}, {}, false);
    EXPECT_EQ(nullptr, MissionSystem::Get()->GetMission(id, true));
    // The station's fleet is ordered out against the target.
    EXPECT_NE(std::string::npos, LogText().find("FleetSystem::LaunchFleetToAttackTarget fid:" +
                                                std::to_string(fleet->GetId()) + ", base=Home, target=Raider"));
    EXPECT_EQ(FleetActivity_DestroyStation, fleet->GetActivity());
    EXPECT_EQ(target->GetMID(), fleet->GetTargetMID());
    // No time passes between the line and this check, so the moment noted for the declined mission
    // equals the present game time.
    EXPECT_FLOAT_EQ(TimeSystem::Get()->GetGameTime(), MissionSystem::Get()->GetTimeLastDeclinedMission());
}

// The purse is brought to 250 and the bribe is 100, so 150 remain, and Zid gains the same 100 on
// top of whatever it had. The leader was addressed and has the first turn, so he can say the line
// without an empty one before it.
TEST_F(Talk, TheCommonEnemyBribeMovesAHundredResourcesAndSetsTheTarget)
{
    Person* leader = Npc("Officer", Ogre::Vector3(2.0f, 0.0f, 0.0f), Faction_Zid);
    leader->SetOccupation(Occupation_FactionLeader);
    FactionSystem* factions = FactionSystem::Get();
    FactionResources* payer = factions->GetFactionResources(Faction_Ostravine);
    FactionResources* payee = factions->GetFactionResources(Faction_Zid);
    ASSERT_TRUE(payer && payee);
    payer->AddResources(250 - payer->GetResources());
    const int had = payee->GetResources();
    Conversation* conversation = Sys()->GetConversation(Sys()->BeginConversation(m_player->GetMID(), leader->GetMID()));
    Sys()->ApplyResponse(conversation, leader->GetMID(), {DialogType_Leader_CommonEnemyDroneUnityAccept}, {}, false);
    EXPECT_EQ(150, payer->GetResources());
    EXPECT_EQ(had + ConversationSystem::kCommonEnemyBribe, payee->GetResources());
    EXPECT_EQ(Faction_ZozarOvizo, factions->GetFactionTarget(Faction_Zid));
}

// A bribe the leader's faction cannot take (it keeps no resources) pays
// nothing and turns nobody, and is reported; the line is recorded all the
// same.
TEST_F(Talk, ACommonEnemyBribeAFactionWithoutResourcesCannotTakeMovesNothing)
{
    Person* leader = Npc("Officer", Ogre::Vector3(2.0f, 0.0f, 0.0f), Faction_DadeRuvizuz);
    leader->SetOccupation(Occupation_FactionLeader);
    FactionSystem* factions = FactionSystem::Get();
    ASSERT_EQ(factions->GetFactionResources(Faction_DadeRuvizuz), nullptr);
    FactionResources* payer = factions->GetFactionResources(Faction_Ostravine);
    ASSERT_TRUE(payer);
    payer->AddResources(250 - payer->GetResources());
    // Read before the line, so the check holds whatever target this faction starts with.
    const int target = factions->GetFactionTarget(Faction_DadeRuvizuz);
    Conversation* conversation = Sys()->GetConversation(Sys()->BeginConversation(m_player->GetMID(), leader->GetMID()));
    const int before = Asserts();
    Sys()->ApplyResponse(conversation, leader->GetMID(), {DialogType_Leader_CommonEnemyZidAccept}, {}, false);
    EXPECT_GT(Asserts(), before) << "reported";
    EXPECT_EQ(250, payer->GetResources());
    EXPECT_EQ(target, factions->GetFactionTarget(Faction_DadeRuvizuz));
    EXPECT_EQ(DialogType_Leader_CommonEnemyZidAccept, conversation->GetLines().back().dialog);
}

// The engineer's yes to the ship's components opens the Ship screen on the
// player's own ship; a player without a ship is told so and the screen
// stays shut.
TEST_F(Talk, TheEngineersShipComponentsLineOpensTheShipScreenOnThePlayersShip)
{
    Person* engineer = Npc("Officer");
    UISystem* ui = UISystem::Get();
    const int line = GetEnum(EnumMap::DialogType, "Engineer_ShipComponents_Affirmative");
    Conversation* conversation = PlayersTurnWith(engineer);
    Sys()->DoDialogAction(engineer->GetMID(), conversation, line);
    EXPECT_FALSE(ui->IsScreenActive(UIScreen_Ship)) << "no ship of his own";
    EXPECT_TRUE(ui->IsScreenActive(UIScreen_TextMessage)) << "he is told he owns none";

    const std::unique_ptr<Ship> ship = Registered<Ship>("<ship><name>Kestrel</name><MID>1720</MID></ship>");
    // The ship is entered both as the player's possession and as the player's ship in the intro
    // system, so that every place that may be asked gives the same answer.
    m_player->GetPossessionData()->SetShipMID(ship->GetMID());
    IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), ship->GetMID());
    Sys()->DoDialogAction(engineer->GetMID(), conversation, line);
    EXPECT_TRUE(ui->IsScreenActive(UIScreen_Ship));
    EXPECT_EQ(UISystem::FindWindow("Ship/Title")->getText(), "Kestrel");
    // The screen is closed and the ship's MID is taken back while the ship still exists. The
    // interface and the intro system outlive this test, the ship does not.
    ui->SetScreenActive(UIScreen_Ship, false, false);
    IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), 0);
}

// The combat trainer's lines: each challenge line starts its holo challenge
// for the person the camera watches; "out of here" ends the combat tutorial
// as abandoned.
TEST_F(Talk, TheTrainersLinesStartTheirHoloChallengeOrAbandonTheTutorial)
{
    Person* trainer = Npc("Officer");
    Conversation* conversation = PlayersTurnWith(trainer);
    TutorialSystem* tutorial = TutorialSystem::Get();
    // The challenges have to be loaded from the game's data before the lines can start one.
    tutorial->LoadHoloChallenges(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/tutorial.xml", "tutorials"));
    const struct
    {
        const char* line;
        int challenge;
    } cases[] = {{"Trainer_ActivateRaceChallenge", HoloChallenge_Race},
                 {"Trainer_ActivateShootChallenge", HoloChallenge_Shoot},
                 {"Trainer_ActivateMeleeChallenge", HoloChallenge_Melee}};
    for (const auto& c : cases)
    {
        // The room as a save leaves it between challenges.
        tutorial->LoadState(ParseElement(std::string("<TutorialSystem><holo_stage>") + HoloStageName[HoloStage_None] +
                                         "</holo_stage></TutorialSystem>"));
        tutorial->SetActiveHoloChallenge(HoloChallenge_None);
        const int before = Asserts();
        Sys()->DoDialogAction(trainer->GetMID(), conversation, GetEnum(EnumMap::DialogType, c.line));
        EXPECT_EQ(tutorial->GetActiveHoloChallenge(), c.challenge) << c.line;
        // The trainer says the line, yet the challenger is the player: the speaker does not decide
        // who takes the challenge.
        EXPECT_EQ(tutorial->GetChallengerMID(), m_player->GetMID()) << c.line;
        EXPECT_EQ(tutorial->GetHoloStage(), HoloStage_Beginning) << c.line;
        EXPECT_EQ(Asserts(), before) << c.line;
    }
    tutorial->SetActiveHoloChallenge(HoloChallenge_None);

    ASSERT_FALSE(HasFlag(m_player, "Tutorial_CombatTutorialAbandoned"));
    Sys()->DoDialogAction(trainer->GetMID(), conversation,
                          GetEnum(EnumMap::DialogType, "Trainer_SkipTraining_OutOfHere"));
    EXPECT_TRUE(HasFlag(m_player, "Tutorial_CombatTutorialAbandoned"));
    // Leaving early must not count as finishing, so the flag for a completed tutorial stays unset.
    EXPECT_FALSE(HasFlag(m_player, "Tutorial_CombatTutorialComplete"));
}

// Two rounds are needed to tell replacing from adding: with the first round's kits still carried,
// the count after the second must be 5 and not 10.
TEST_F(Talk, TheBeaconLineReplacesTheKitsWithFiveForTheSurveyPlanet)
{
    Person* cartographer = Npc("Officer");
    const std::unique_ptr<Planet> planet =
        Registered<Planet>("<planet><name>Far Shore</name><MID>1702</MID><planet_type>rocky</planet_type>"
                           "<planet_size_type>tiny moon</planet_size_type></planet>");
    for (int round = 0; round < 2; ++round)
    {
        auto made = std::make_unique<Mission>(MissionType_SurveyPlanet, Faction_Ostravine);
        made->SetContact(cartographer->GetMID());
        made->SetTargetPlanetMID(planet->GetMID());
        Mission* mission = MissionSystem::Get()->RegisterMission(std::move(made));
        MissionSystem::Get()->AssignMission(mission, cartographer, m_player, true);
        Conversation* conversation = PlayersTurnWith(cartographer);
        // The cartographer says the line this time. PlayersTurnWith leaves the turn with the
        // player, so an empty line of the player's hands it back.
        conversation->AddLine({m_player->GetMID(), DialogType_None, 0}, TimeSystem::Get()->GetGameTime());
        Sys()->ApplyResponse(conversation, cartographer->GetMID(), {DialogType_Cartographer_GiveBeacons}, {}, false);
        EXPECT_EQ(MissionStage_AssignedUnderway, mission->GetStage()) << "reported to the cartographer";
        EXPECT_EQ(5, EquipmentSystem::Get()->CountItems(m_player, "Beacon Kit")) << "round " << round;
        const Item* kit = EquipmentSystem::Get()->FindItem(m_player, "Beacon Kit", false);
        ASSERT_TRUE(kit);
        // The cast rests on the item named Beacon Kit being a Kit. The planet's name in it shows
        // that the beacons are bound to the mission's target.
        EXPECT_EQ("Far Shore", static_cast<const Kit*>(kit)->GetAllowedSceneName());
        // The mission and the talk are cleared for the next round, but the kits are left with the
        // player on purpose.
        MissionSystem::Get()->RemoveMission(mission->GetMissionId());
        Sys()->EndConversation(conversation, m_player->GetMID());
    }
}

// The first of the two dialogs opens the bounty list, which leads to the end of the conversation
// while ApplyResponse is still working through them. The second dialog must then not be added to
// it, and the call still returns true.
TEST_F(Talk, TheBountyListLineTakesTheLineOverAndTheEndedConversationIsNotTouched)
{
    Person* officer = Npc("Officer");
    // A band is out, so the list has a bounty to show (its leader is away
    // from his ship).
    if (PirateSystem::Get()->GetDescs().empty())
        PirateSystem::Get()->LoadPirateDirectory();
    PirateSystem::Get()->AddBand(
        PirateBand("Vex Tallow", m_world.Add(Faction_Pirate, Ogre::Vector3(9, 0, 9))->GetMID(), {}));
    Conversation* conversation = PlayersTurnWith(officer);
    const size_t lines = conversation->GetLines().size();
    // The list hides the Communicate window, which ends the conversation
    // while its lines are still being said.
    EXPECT_TRUE(Sys()->ApplyResponse(conversation, m_player->GetMID(),
                                     {DialogType_Bounty_RequestList, GetEnum(EnumMap::DialogType, "ComAdvice")}, {},
                                     false));
    EXPECT_TRUE(UISystem::Get()->IsScreenActive(UIScreen_BountyList));
    EXPECT_EQ(officer->GetMID(), UISystem::Get()->GetScreen<UIBountyList>()->GetBountyOfficer());
    EXPECT_FALSE(UISystem::Get()->IsScreenActive(UIScreen_Communicate));
    // From here the earlier conversation pointer is dead, so the end is checked by a lookup
    // through the officer.
    EXPECT_EQ(nullptr, Of(officer));
    (void)lines;
    // The list and the pirate bands belong to shared systems, so both are cleared for the tests
    // that follow.
    UISystem::Get()->SetScreenActive(UIScreen_BountyList, false, false);
    PirateSystem::Get()->Reset();
}

// The factions are checked to be hostile first, so that the friendly relation at the end must come
// from the line. The other speaker has to be a leader, since another Zid person would not talk to
// the player at all.
TEST_F(Talk, PeaceWithTheLeadersFactionMakesThemFriends)
{
    Person* leader = Npc("Officer", Ogre::Vector3(2.0f, 0.0f, 0.0f), Faction_Zid);
    leader->SetOccupation(Occupation_FactionLeader);
    ASSERT_TRUE(FactionSystem::Get()->AreFactionsHostile(Faction_Ostravine, Faction_Zid));
    Conversation* conversation = PlayersTurnWith(leader);
    Sys()->ApplyResponse(conversation, m_player->GetMID(), {DialogType_Leader_PeaceDetailsAccept}, {}, false);
    EXPECT_EQ(Relation_Friendly, FactionSystem::Get()->GetRelation(Faction_Ostravine, Faction_Zid));
    // The faction system outlives the test, so the alliance made here is taken back.
    FactionSystem::Get()->RemoveAlliance(Faction_Ostravine, Faction_Zid);
}

// --- Texts and names -----------------------------------------------------------------

TEST_F(Talk, TokensAreFilledOnceEachInOrderUntilOneCannotBe)
{
    Person* officer = Npc("Officer");
    officer->SetName("Mira");
    m_player->SetName("Ilsa");
    const Conversation* conversation =
        Sys()->GetConversation(Sys()->BeginConversation(m_player->GetMID(), officer->GetMID()));
    std::string twice = "$NPC_NAME$ and $NPC_NAME$";
    Sys()->SubstituteText(twice, officer->GetMID(), conversation);
    EXPECT_EQ("Mira and $NPC_NAME$", twice);
    std::string stopped = "$PLAYER_NAME$: $SOLVED_MISSION$ ($DICE_ROLL$)";
    Sys()->SubstituteText(stopped, officer->GetMID(), conversation);
    EXPECT_EQ("Ilsa: $SOLVED_MISSION$ ($DICE_ROLL$)", stopped) << "no mission from her: the filling stops there";
    // This token begins with two dollar signs. Replacing it from the second one on would leave a
    // stray dollar sign in the text.
    std::string site = "Seen at $$RECENT_ATTACK_SITE$.";
    Sys()->SubstituteText(site, officer->GetMID(), conversation);
    EXPECT_EQ("Seen at .", site) << "the double-dollar token goes whole, even with no battle known";
    // The rolls are random, so the ranges are tried 300 times. The impossible roll must fall where
    // no die can: from 307 to 9999, or from -98 to -3.
    for (int i = 0; i < 300; ++i)
    {
        std::string roll = "$IMPOSSIBLE_DICE_ROLL$ $DICE_ROLL$";
        Sys()->SubstituteText(roll, officer->GetMID(), conversation);
        const int impossible = std::stoi(roll.substr(0, roll.find(' ')));
        const int dice = std::stoi(roll.substr(roll.find(' ') + 1));
        EXPECT_TRUE((impossible >= 307 && impossible <= 9999) || (impossible <= -3 && impossible >= -98)) << roll;
        EXPECT_TRUE(dice >= 1 && dice <= 6) << roll;
    }
}

// The first person has an occupation and gets its text as the title. The second has none and falls
// back to the short description, which is shown as it stands when the text directory has no entry
// for it.
TEST_F(Talk, TheRoleLineIsTheJobOrElseTheShortDescription)
{
    Person* officer = Npc("Officer");
    officer->SetOccupation(Occupation_CommunicationsOfficer);
    EXPECT_EQ(TextDirectory::Get()->LookupText("CommunicationsOfficer"),
              Sys()->GetConversationTitle(officer->GetMID()));
    Person* nobody = Npc("Officer", Ogre::Vector3(-2.0f, 0.0f, 0.0f));
    EXPECT_EQ(TextDirectory::Get()->LookupTextOrSame(nobody->GetShortDescription()),
              Sys()->GetConversationTitle(nobody->GetMID()));
    EXPECT_EQ(GetMobileName(officer), Sys()->GetConversationName(officer->GetMID()));
}

// --- Voices --------------------------------------------------------------------------

TEST_F(Talk, TheGreetingAndTheLinesVoiceAreHeardOnTheVoiceGroup)
{
    for (const auto& tone : {std::make_pair("voice/hello.wav", kGreetingHz), std::make_pair("voice/line.wav", kLineHz)})
    {
        const std::vector<char> bytes = audiotest::MakeToneFile(tone.second, 1.0, 0.5f);
        m_files.Write(std::string("media/sound/") + tone.first, std::string(bytes.begin(), bytes.end()));
    }
    // The tone files are written before the sound starts. The returned directory is kept for the
    // destructor, which goes back to it.
    m_oldCwd = StartLoopbackSound(m_files);
    SoundSystem* sound = SoundSystem::Get();
    sound->MuteChannelGroup(false, SoundSystem::GroupVoice);
    // Replaces the game's dialogs with a single one that has a voice. Its personality must be the
    // one the officer's template names below, or the line would not be found for him.
    ConversationDialogDirectory::Get()->LoadXML(ParseElement(
        "<dialog_sets><dialog_set><personality>Standard</personality>"
        "<dialog_entry><type>ComAdvice</type><text>TALK_COM_ADVICE</text><voice_over>voice/line.wav</voice_over>"
        "</dialog_entry></dialog_set></dialog_sets>"));
    // The greeting belongs to the conversation data of the template, so the officer is made from a
    // template of his own here and not with Npc.
    auto tmpl = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
    tmpl->GetConversationData()->LoadXML(
        ParseElement("<conversation_data><personality>Standard</personality><conversation_script>Officer"
                     "</conversation_script><greeting_voice_over>voice/hello.wav</greeting_voice_over>"
                     "</conversation_data>"));
    Person* officer = m_world.AddPerson(*tmpl, Ogre::Vector3(2.0f, 0.0f, 0.0f));
    officer->SetFaction(Faction_Ostravine);
    // Every call renders another 4410 samples and so moves the sound on; two calls in a row listen
    // to successive stretches, not to the same one.
    auto level = [sound](double hz) { return audiotest::ToneLevel(audiotest::Render(*sound->GetDevice(), 4410), hz); };

    Sys()->BeginConversation(m_player->GetMID(), officer->GetMID());
    EXPECT_GT(level(kGreetingHz), 0.01) << "the greeting";
    EXPECT_LT(level(kLineHz), 0.005) << "no line yet";
    // Plays the greeting out so that it cannot mix with the line. The game clock stands still
    // meanwhile, so the officer has not spoken yet.
    audiotest::Render(*sound->GetDevice(), 2 * 44100);
    Later(1.05f);
    EXPECT_GT(level(kLineHz), 0.01) << "the line's voice";
    audiotest::Render(*sound->GetDevice(), 2 * 44100);
    // With the Voice group muted neither is heard: they play on it.
    sound->MuteChannelGroup(true, SoundSystem::GroupVoice);
    // Clears the conversation, both persons' records of it and the window, so that the next
    // beginning is a first one with a greeting of its own. Without that, silence would not prove
    // that the muting caused it.
    Sys()->ResetState();
    officer->GetConversationData()->ClearAllConversations();
    m_player->GetConversationData()->ClearAllConversations();
    UISystem::Get()->SetScreenActive(UIScreen_Communicate, false, false);
    Sys()->BeginConversation(m_player->GetMID(), officer->GetMID());
    EXPECT_LT(level(kGreetingHz), 0.005);
}
}

// The game's mission officer, given a fleet mission face to face, says the
// plan at once and offers the report that starts the mission (the mission
// taken is one to be reported first).
TEST_F(Talk, TheGamesMissionOfficerGivenAFleetMissionFaceToFaceOffersTheReportAtOnce)
{
    // Puts the game's own scripts in place of the short ones, because the script of the Mission
    // Officer is what is tried here.
    ConversationScriptDirectory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/conversation_script.xml", "scripts"));
    Person* officer = Npc("Mission Officer");
    auto offered = std::make_unique<Mission>(MissionType_SpaceBattle, Faction_Ostravine);
    offered->SetContact(officer->GetMID());
    Mission* mission = MissionSystem::Get()->RegisterMission(std::move(offered));
    Conversation* conversation = PlayersTurnWith(officer);
    EXPECT_TRUE(Sys()->ApplyResponse(conversation, m_player->GetMID(), {DialogType_Mission_Fleet_Accept}, {}, false));
    EXPECT_EQ(MissionStage_AssignedReportToContact, mission->GetStage());

    // Accepting gives the turn to the officer, and after his second he chooses the topic that
    // follows.
    Later(1.05f);
    EXPECT_EQ(GetEnum(EnumMap::DialogType, "Mission_Fleet_Details"), conversation->GetLines().back().dialog);
    ASSERT_EQ(1u, conversation->GetResponses().size());
    EXPECT_EQ(DialogType_Mission_Fleet_View, conversation->GetResponses()[0].dialog);

    // Taken from another place, over the comms, the officer sends the
    // player to the station for his briefing instead.
    Sys()->ResetState();
    // The id is read before the missions are deleted, since the pointer is dead afterwards. The
    // player's own list is cleared by that id.
    const int firstId = mission->GetMissionId();
    MissionSystem::Get()->DeleteAllMissions();
    m_player->GetMissionData()->RemoveMission(firstId);
    Station elsewhere;
    elsewhere.SetName("elsewhere");
    // The officer is taken out of the one scene before he is put in the other. The player stays
    // behind, so the talk that follows is one between two scenes.
    TakeFromScene(m_world.GetScene(), officer);
    PutInScene(elsewhere, officer);
    auto second = std::make_unique<Mission>(MissionType_SpaceBattle, Faction_Ostravine);
    second->SetContact(officer->GetMID());
    Mission* remote = MissionSystem::Get()->RegisterMission(std::move(second));
    Conversation* call = PlayersTurnWith(officer);
    EXPECT_TRUE(Sys()->ApplyResponse(call, m_player->GetMID(), {DialogType_Mission_Fleet_Accept}, {}, false));
    EXPECT_EQ(MissionStage_AssignedReportToContact, remote->GetStage());
    Later(1.05f);
    EXPECT_EQ(GetEnum(EnumMap::DialogType, "Mission_Fleet_DetailsRemoteScene"), call->GetLines().back().dialog);
    ASSERT_EQ(1u, call->GetResponses().size());
    EXPECT_EQ(GetEnum(EnumMap::DialogType, "OnMyWay"), call->GetResponses()[0].dialog);
    Sys()->ResetState();
    // The other station is a local and goes at the end of the test, while the world still holds
    // the officer. He has to be back in the world's scene before that.
    TakeFromScene(elsewhere, officer);
    PutInScene(m_world.GetScene(), officer);
}
