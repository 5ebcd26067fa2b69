// The conversation window and the answers beside it on the game's layouts,
// in a real conversation: lines typed letter by letter whatever the frame
// rate, the pause before the next line, a key completing the line, the
// answers held back while lines play and after a tutorial step, the D-pad
// over two answers, a choice clearing them, the leaders the player can call,
// closing ending the talk and Escape leaving the holo simulator's training.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <string>
#include <vector>

#include "core/EnumMap.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/XML.h"
#include "objects/Person.h"
#include "screens/UICommunicate.h"
#include "screens/UICommunicateResponse.h"
#include "screens/UIDialog.h"
#include "screens/UIMainMenu.h"
#include "story/Conversation.h"
#include "story/ConversationData.h"
#include "story/ConversationDialogDirectory.h"
#include "story/ConversationScriptDirectory.h"
#include "story/ConversationSystem.h"
#include "story/HoloChallenge.h"
#include "story/TutorialSystem.h"
#include "strategy/FactionSystem.h"
#include "strategy/StrategySystem.h"
#include "support/ObjectWorld.h"
#include "support/PersonHudWorld.h"
#include "support/TestSystems.h"
#include "ui/UIHint.h"
#include "ui/UISystem.h"

namespace
{
const char* const kWindowScripts = R"(<scripts>
  <conversation_script><script_name>Officer</script_name>
    <topic><dialog>ComAdvice</dialog>
      <response><dialog>ComAdviceWhere</dialog></response>
      <response><dialog>Goodbye</dialog><end_conversation>true</end_conversation></response></topic>
  </conversation_script>
</scripts>)";

class TalkWindow : public ::testing::Test
{
protected:
    TalkWindow()
    {
        m_world.LoadGameTemplates();
        m_world.GetScene().SetActive(true);
        ConversationDialogDirectory::Get()->LoadXML(XML::OpenDocument(
            std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/conversation_dialog.xml", "dialog_sets"));
        ConversationScriptDirectory::Get()->LoadXML(ParseElement(kWindowScripts));
        TestSystems::FinishStartUp();
        CEGUI::System::getSingleton().getDefaultGUIContext().setMouseClickEventGenerationEnabled(false);
    }
    ~TalkWindow() override
    {
        UISystem* ui = UISystem::Get();
        for (int screen : {UIScreen_Communicate, UIScreen_CommunicateResponse})
            if (ui->IsScreenActive(screen))
                ui->SetScreenActive(screen, false, false);
        ConversationSystem::Get()->ResetState();
        TutorialSystem::Get()->SetSolvedFunction(0);
    }
    void Begin(int faction = Faction_Ostravine)
    {
        m_player = m_world.AddPlayer(faction);
        m_officer = m_world.Add(faction, Ogre::Vector3(2.0f, 0.0f, 0.0f));
        m_officer->GetConversationData()->SetConversationScript("Officer");
        m_id = ConversationSystem::Get()->BeginConversation(m_player->GetMID(), m_officer->GetMID());
        ASSERT_NE(m_id, 0);
    }
    // Frames of dt: the clock, the conversations and the interface.
    void Frames(float seconds, float dt)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt)
        {
            ConversationSystem::Get()->Tick();
            m_world.UI().Step(dt);
        }
    }
    // Frames of dt until the condition holds (false after ten seconds).
    template <class Condition>
    bool FramesUntil(Condition done, float dt = 0.05f)
    {
        for (float t = 0.0f; t < 10.0f; t += dt)
        {
            if (done())
                return true;
            Frames(dt, dt);
        }
        return done();
    }
    // The officer's first line: it begins a second after the talk begins.
    bool UntilTheLineBegins(float dt = 0.05f)
    {
        return FramesUntil([] { return !Chat().empty(); }, dt);
    }
    bool UntilTheLinesAreDone()
    {
        return FramesUntil([] { return Talk()->IsDone() && !Chat().empty(); });
    }
    static UICommunicate* Talk() { return UISystem::Get()->GetScreen<UICommunicate>(); }
    static UICommunicateResponse* Answers() { return UISystem::Get()->GetScreen<UICommunicateResponse>(); }
    static std::string Chat() { return UISystem::FindWindow("Communicate/ChatText")->getText().c_str(); }
    static std::string Text(const std::string& path) { return UISystem::FindWindow(path)->getText().c_str(); }
    static bool OptionShown(int n)
    {
        return UISystem::FindWindow("CommunicateResponse/Option" + std::to_string(n) + "/Button")->isVisible();
    }
    std::string Line(const char* dialog) const
    {
        std::string line = ConversationDialogDirectory::Get()->GetDialogText(Personality_Standard,
                                                                             GetEnum(EnumMap::DialogType, dialog));
        ConversationSystem::Get()->SubstituteText(line, m_officer->GetMID(),
                                                  ConversationSystem::Get()->GetConversation(m_id));
        return line;
    }

    PersonHudWorld m_world{Scene::KindStation};
    Person* m_player = nullptr;
    Person* m_officer = nullptr;
    int m_id = 0;
};
}

// One letter every 0.03 s: at 10 frames a second three a frame, at 100
// frames a second one every third frame.
TEST_F(TalkWindow, ALineIsTypedAtOneLetterEveryThirtiethOfASecondAtAnyFrameRate)
{
    Begin();
    const std::string line = Line("ComAdvice");
    ASSERT_GT(line.size(), 40u);
    const float start = TimeSystem::Get()->GetGameTime();
    Frames(0.5f, 0.1f);
    ASSERT_NEAR(TimeSystem::Get()->GetGameTime() - start, 0.5f, 1e-3f) << "a frame's time passes once";
    // Each row: the frame time, frames, and the letters they type.
    const struct
    {
        float dt;
        int frames;
        size_t letters;
    } rows[] = {{0.1f, 1, 3}, {0.1f, 4, 12}, {0.01f, 3, 1}, {0.01f, 30, 10}};
    ASSERT_TRUE(UntilTheLinesAreDone());
    for (const auto& row : rows)
    {
        Talk()->UpdateConversation(m_id, {GetEnum(EnumMap::DialogType, "ComAdvice")});
        ASSERT_TRUE(FramesUntil([] { return Chat().empty(); }, row.dt)) << "the line starts anew";
        ASSERT_TRUE(UntilTheLineBegins(row.dt));
        const size_t first = Chat().size();
        Frames(row.dt * row.frames - 1e-3f, row.dt);
        EXPECT_EQ(Chat().size(), first + row.letters) << row.dt << " " << row.frames;
        ASSERT_TRUE(UntilTheLinesAreDone());
        EXPECT_EQ(Chat(), line);
    }
}

// A tutorial step set as the trainer speaks: its hint comes up once his
// lines are typed, not over them.
TEST_F(TalkWindow, AStepsHintWaitsUntilTheTrainersLinesAreTyped)
{
    Begin();
    ASSERT_TRUE(UntilTheLinesAreDone());
    const UIHint* hint = UISystem::Get()->GetScreen<UIHint>();
    ASSERT_FALSE(hint->IsActive());
    Talk()->UpdateConversation(m_id, {GetEnum(EnumMap::DialogType, "ComAdvice")});
    TutorialSystem::Get()->SetTutorialStepDirect(0, 1, "HINT_OPEN_SCANNER", static_cast<unsigned>(m_id), 0);
    ASSERT_TRUE(Talk()->HasTextToType());
    bool shownOverTheLine = false;
    ASSERT_TRUE(FramesUntil([&] {
        const bool typing = Talk()->HasTextToType();
        shownOverTheLine = shownOverTheLine || (typing && hint->IsActive());
        return !typing;
    }));
    EXPECT_FALSE(shownOverTheLine);
    Frames(0.1f, 0.05f);
    EXPECT_TRUE(hint->IsActive());
    EXPECT_EQ(Text("Hint/Text"), TextDirectory::Get()->LookupText("HINT_OPEN_SCANNER"));
    TutorialSystem::Get()->SetTutorialStepDirect(0, 0, "", 0, 0);
}

// Two lines: the second starts 3 s after the first is typed. A key completes
// the line being typed at once; the next line then follows 0.3 s later, and
// a second after the line's voice ended.
TEST_F(TalkWindow, TheNextLineWaitsThreeSecondsAndAKeyCompletesTheLine)
{
    Begin();
    const std::string first = Line("ComAdvice");
    const std::string second = Line("Goodbye");
    ASSERT_TRUE(UntilTheLineBegins());
    Talk()->UpdateConversation(m_id, {DialogType_Goodbye});
    ASSERT_TRUE(FramesUntil([&] { return Chat() == first; }));
    Frames(2.9f, 0.05f);
    EXPECT_EQ(Chat(), first) << "still within the 3 s";
    Frames(0.2f, 0.05f);
    EXPECT_NE(Chat(), first) << "the second line began";
    EXPECT_EQ(second.rfind(Chat(), 0), 0u) << Chat();

    // Again, cut short by a key: the whole line at once.
    ASSERT_TRUE(UntilTheLinesAreDone());
    Talk()->UpdateConversation(m_id, {GetEnum(EnumMap::DialogType, "ComAdvice"), DialogType_Goodbye});
    ASSERT_TRUE(FramesUntil([&] { return !Chat().empty() && Chat() != second; }));
    ASSERT_TRUE(UISystem::Get()->IsMouseCaptured()) << "the answers take the mouse";
    EXPECT_TRUE(Talk()->SkipSpeech());
    EXPECT_EQ(Chat(), first);
    EXPECT_FALSE(Talk()->SkipSpeech()) << "nothing left to cut short";
    Frames(0.25f, 0.05f);
    EXPECT_EQ(Chat(), first) << "at least 0.3 s";
    // The line's voice ended (there is no file to play) as it began: the next
    // line follows a second after that.
    const float skipped = TimeSystem::Get()->GetGameTime();
    ASSERT_TRUE(FramesUntil([&] { return Chat() != first; }));
    EXPECT_LE(TimeSystem::Get()->GetGameTime() - skipped, 1.0f);
    EXPECT_EQ(second.rfind(Chat(), 0), 0u) << "[" << Chat() << "]";
}

// The answers wait for the lines; a choice clears them before the next turn;
// closing the window ends the conversation.
TEST_F(TalkWindow, AnswersAppearOnceTheLinesAreDoneAndAChoiceClearsThem)
{
    Begin();
    ASSERT_TRUE(UntilTheLineBegins());
    ASSERT_EQ(Answers()->GetResponses().size(), 2u);
    EXPECT_FALSE(OptionShown(1)) << "the line is still being typed";
    ASSERT_TRUE(UntilTheLinesAreDone());
    Frames(0.05f, 0.05f);
    ASSERT_TRUE(OptionShown(1));
    EXPECT_TRUE(OptionShown(2));
    EXPECT_FALSE(OptionShown(3));
    CEGUI::Window* first = UISystem::FindWindow("CommunicateResponse/Option1/Button");
    EXPECT_EQ(static_cast<int>(first->getID()), GetEnum(EnumMap::DialogType, "ComAdviceWhere"));
    EXPECT_LT(first->getAlpha(), 1.0f) << "fading in";
    Frames(0.5f, 0.05f);
    EXPECT_FLOAT_EQ(first->getAlpha(), 1.0f);

    // The D-pad over two answers: down 1, 2, 1; up from 1 wraps to 2.
    EXPECT_EQ(Answers()->GetFocusWindow(), first);
    CEGUI::Window* second = UISystem::FindWindow("CommunicateResponse/Option2/Button");
    for (const auto& [direction, to] : {std::make_pair(int(DPad_Down), second), std::make_pair(int(DPad_Down), first),
                                        std::make_pair(int(DPad_Up), second), std::make_pair(int(DPad_Up), first)})
    {
        Talk()->HandleDPad(direction);
        EXPECT_EQ(Answers()->GetFocusWindow(), to);
    }

    // A press on the first answer.
    const CEGUI::Rectf area = first->getUnclippedOuterRect().get();
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    context.injectMousePosition(area.left() + area.getWidth() / 2, area.top() + area.getHeight() / 2);
    context.injectMouseButtonDown(CEGUI::LeftButton);
    context.injectMouseButtonUp(CEGUI::LeftButton);
    EXPECT_FALSE(OptionShown(1)) << "cleared at once";
    EXPECT_TRUE(Answers()->GetResponses().empty());
    const Conversation* conversation = ConversationSystem::Get()->GetConversation(m_id);
    ASSERT_NE(conversation, nullptr);
    EXPECT_EQ(conversation->GetLines().back().dialog, GetEnum(EnumMap::DialogType, "ComAdviceWhere"));

    UISystem::Get()->SetScreenActive(UIScreen_Communicate, false, true);
    EXPECT_EQ(ConversationSystem::Get()->GetConversation(m_id), nullptr) << "closing ends the talk";
    Frames(0.05f, 0.05f);
    EXPECT_FALSE(Answers()->IsActive());
}

// A second after a tutorial step is solved the answers are still held back;
// then they show.
TEST_F(TalkWindow, AnswersAreHeldBackForASecondAfterATutorialStep)
{
    Begin();
    ASSERT_TRUE(UntilTheLinesAreDone());
    Frames(0.05f, 0.05f);
    ASSERT_TRUE(OptionShown(1));
    TutorialSystem::Get()->FinishTutorialStep();
    Frames(0.05f, 0.05f);
    EXPECT_FALSE(Answers()->IsActive());
    // The conversation offers its next answer meanwhile.
    Answers()->AddResponse(ConversationResponse(DialogType_Goodbye, true));
    Frames(0.8f, 0.05f);
    EXPECT_FALSE(Answers()->IsActive());
    Frames(0.3f, 0.05f);
    EXPECT_TRUE(Answers()->IsActive());
    Frames(0.05f, 0.05f);
    EXPECT_TRUE(OptionShown(1)) << "the answer offered meanwhile is kept";
    EXPECT_FALSE(OptionShown(2));
}

TEST_F(TalkWindow, AFifthAnswerIsDroppedWithAnAssertion)
{
    Begin();
    ASSERT_TRUE(UntilTheLineBegins());
    for (int i = 0; i < 3; ++i)
        Answers()->AddResponse(ConversationResponse(DialogType_Goodbye, true));
    const int before = m_world.NewAsserts();
    ASSERT_TRUE(UntilTheLinesAreDone());
    Frames(0.05f, 0.05f);
    EXPECT_EQ(m_world.NewAsserts(), before + 1);
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(OptionShown(n)) << n;
}

// A Zozar Ovizo player may call the other three leaders, in this order;
// with all three defeated nobody answers.
TEST_F(TalkWindow, AZozarPlayerCallsTheOtherLeadersUnlessTheyAreDefeated)
{
    Begin(Faction_ZozarOvizo);
    Talk()->OpenTargetList();
    auto* list = static_cast<CEGUI::Listbox*>(UISystem::FindWindow("Dialog/List/Listbox"));
    std::vector<std::string> names;
    for (size_t i = 0; i < list->getItemCount(); ++i)
        names.push_back(list->getListboxItemFromIndex(i)->getText().c_str());
    EXPECT_EQ(names, (std::vector<std::string>{EnumMap::GetEnumText(EnumMap::Faction, Faction_DadeRuvizuz),
                                               EnumMap::GetEnumText(EnumMap::Faction, Faction_Ostravine),
                                               EnumMap::GetEnumText(EnumMap::Faction, Faction_Zid)}));
    UISystem::Get()->SetScreenActive(UIScreen_Dialog, false, false);
    for (int faction : {Faction_DadeRuvizuz, Faction_Ostravine, Faction_Zid})
        StrategySystem::Get()->DefeatFaction(faction);
    Talk()->OpenTargetList();
    EXPECT_TRUE(UISystem::FindWindow("Dialog/OK")->isVisible());
    EXPECT_EQ(Text("Dialog/OK"), TextDirectory::Get()->LookupText("NO_COMMUNICATION_TARGETS"));
    StrategySystem::Get()->ResetState();
}

// Talking to a faction leader, the location line names the leader's faction.
TEST_F(TalkWindow, AFactionLeadersLocationLineIsHisFaction)
{
    Begin();
    Talk()->SetActive(false, false);
    m_officer->SetOccupation(12);
    UISystem::Get()->SetScreenActive(UIScreen_Communicate, true, true);
    Talk()->SetConversee(m_officer->GetMID(), 0);
    EXPECT_EQ(Text("Communicate/ConverseeLocation"), EnumMap::GetEnumText(EnumMap::Faction, Faction_Ostravine));
}

// Escape while the holo simulator talks opens the menu and asks whether to
// leave the training: no keeps the talk and the challenge, yes ends the
// challenge and takes the player out by the room's exit.
TEST_F(TalkWindow, EscapeFromTheHoloSimulatorAsksAndYesLeavesTheHoloRoom)
{
    TutorialSystem* tutorial = TutorialSystem::Get();
    tutorial->Reset();
    tutorial->LoadHoloChallenges(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/tutorial.xml", "tutorials"));
    Begin();
    m_officer->SetName("holo simulator");
    tutorial->BeginHoloChallenge(m_player->GetMID(), HoloChallenge_Race);
    Frames(0.2f, 0.05f);
    ASSERT_TRUE(ConversationSystem::Get()->IsTalkingToHoloSimulator());
    UISystem* ui = UISystem::Get();
    auto* dialog = ui->GetScreen<UIDialog>();
    // The frame loop closes the menu's backdrop of the start-up: the menu
    // may open again.
    UIMainMenu* menu = ui->GetScreen<UIMainMenu>();
    menu->CloseBackdrop();

    ui->HandleEscape();
    EXPECT_TRUE(ui->IsScreenActive(UIScreen_MainMenu));
    ASSERT_TRUE(dialog->IsActive()) << "the question is asked";
    EXPECT_EQ(Text("Dialog/OKCancel"), TextDirectory::Get()->LookupText("CONFIRM_ABANDON_TRAINING"));
    dialog->HandleBack();
    EXPECT_TRUE(ConversationSystem::Get()->IsTalkingToHoloSimulator()) << "no: the talk goes on";
    EXPECT_EQ(tutorial->GetActiveHoloChallenge(), HoloChallenge_Race);

    // Asked again from the talk, with the menu still open.
    EXPECT_TRUE(Talk()->HandleEscape());
    ASSERT_TRUE(dialog->IsActive());
    dialog->HandleConfirm();
    EXPECT_EQ(tutorial->GetActiveHoloChallenge(), HoloChallenge_None) << "yes: the challenge is over";
    EXPECT_FALSE(ui->IsScreenActive(UIScreen_Communicate));
    EXPECT_EQ(m_player->GetPosition(), Ogre::Vector3(30.0f, 1.0f, 0.0f)) << "out by the room's exit";
    EXPECT_TRUE(ui->IsScreenActive(UIScreen_MainMenu)) << "the menu stays for the player to go back";
    ui->SetScreenActive(UIScreen_MainMenu, false, false);
    tutorial->Reset();
}
