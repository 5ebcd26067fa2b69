// The conversation window's voices heard on OpenAL's loopback device: the
// officer's greeting sounds as the talk begins and holds nothing back, her
// line's voice plays while it is typed, a key cuts the line's voice short
// but not the greeting, and closing the window silences the line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/EnumMap.h"
#include "core/TimeSystem.h"
#include "core/XML.h"
#include "objects/Person.h"
#include "platform/audio/AudioTestSupport.h"
#include "screens/UICommunicate.h"
#include "screens/UICommunicateResponse.h"
#include "sound/SoundSystem.h"
#include "story/ConversationData.h"
#include "story/ConversationDialogDirectory.h"
#include "story/ConversationScriptDirectory.h"
#include "story/ConversationSystem.h"
#include "support/LoopbackSound.h"
#include "support/ObjectWorld.h"
#include "support/PersonHudWorld.h"
#include "support/TestSystems.h"
#include "ui/UISystem.h"

namespace
{
constexpr float kTalkVoiceFrame = 0.05f;
constexpr int kTalkVoiceFrameSamples = 2205;  // 0.05 s at 44100 Hz
constexpr double kTalkHeard = 0.01;
constexpr double kTalkSilent = 0.003;
constexpr double kGreetingHz = 600.0;
constexpr double kLineHz = 950.0;

const char* const kTalkVoiceScripts = R"(<scripts>
  <conversation_script><script_name>Officer</script_name>
    <topic><dialog>ComAdvice</dialog>
      <response><dialog>Goodbye</dialog><end_conversation>true</end_conversation></response></topic>
  </conversation_script>
</scripts>)";

class TalkVoices : public ::testing::Test
{
protected:
    TalkVoices()
    {
        // The greeting outlasts the line's start; the line's voice (the
        // sample's file for this line and personality) is a tone of its own.
        const std::vector<char> greeting = audiotest::MakeToneFile(kGreetingHz, 4.0, 0.5f);
        m_files.Write("media/sound/voice/greet/officer_hello.wav", std::string(greeting.begin(), greeting.end()));
        const std::vector<char> line = audiotest::MakeToneFile(kLineHz, 3.0, 0.5f);
        m_files.Write("media/sound/voice/talk/ostravine_comadvice.ogg", std::string(line.begin(), line.end()));
        m_oldCwd = StartLoopbackSound(m_files);
        SoundSystem::Get()->MuteChannelGroup(false, SoundSystem::GroupVoice);

        m_world.LoadGameTemplates();
        m_world.GetScene().SetActive(true);
        ConversationDialogDirectory::Get()->LoadXML(XML::OpenDocument(
            std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/conversation_dialog.xml", "dialog_sets"));
        ConversationScriptDirectory::Get()->LoadXML(ParseElement(kTalkVoiceScripts));
        TestSystems::FinishStartUp();
        CEGUI::System::getSingleton().getDefaultGUIContext().setMouseClickEventGenerationEnabled(false);
    }
    ~TalkVoices() override
    {
        UISystem* ui = UISystem::Get();
        for (int screen : {UIScreen_Communicate, UIScreen_CommunicateResponse})
            if (ui->IsScreenActive(screen))
                ui->SetScreenActive(screen, false, false);
        ConversationSystem::Get()->ResetState();
        if (!m_oldCwd.empty())
        {
            EXPECT_EQ(0, chdir(m_oldCwd.c_str()));
        }
    }

    void Begin()
    {
        m_player = m_world.AddPlayer(Faction_Ostravine);
        // The greetings are the template's, as the person sheet gives them
        // (with a personality: without one the alternative list is used).
        m_officerTemplate->GetConversationData()->LoadXML(ParseElement(
            "<conversation_data><personality>Ostravine</personality><voice_over_volume>0.9</voice_over_volume>"
            "<greeting_voice_over>voice/greet/officer_hello.wav</greeting_voice_over>"
            "</conversation_data>"));
        const Ogre::Vector3 at(2.0f, 0.0f, 0.0f);
        Person* officer = m_world.AddPerson(*m_officerTemplate, at);
        officer->SetPosition(at);
        officer->SetFaction(Faction_Ostravine);
        ConversationData* data = officer->GetConversationData();
        data->SetConversationScript("Officer");
        ASSERT_TRUE(data->HasGreetingVoiceOver());
        m_id = ConversationSystem::Get()->BeginConversation(m_player->GetMID(), officer->GetMID());
        ASSERT_NE(m_id, 0);
    }

    // One frame: its twentieth of a second of sound, then the talks, the
    // sound system and the interface; the two tones' levels in that sound.
    struct Heard
    {
        double greeting;
        double line;
    };
    Heard Frame()
    {
        const std::vector<float> sound = audiotest::Render(*SoundSystem::Get()->GetDevice(), kTalkVoiceFrameSamples);
        ConversationSystem::Get()->Tick();
        SoundSystem::Get()->Tick(kTalkVoiceFrame);
        m_world.UI().Step(kTalkVoiceFrame);
        return {audiotest::ToneLevel(sound, kGreetingHz), audiotest::ToneLevel(sound, kLineHz)};
    }
    // Frames until the condition holds (false after ten seconds).
    template <class Condition>
    bool FramesUntil(Condition done)
    {
        for (float t = 0.0f; t < 10.0f; t += kTalkVoiceFrame)
        {
            if (done())
                return true;
            Frame();
        }
        return done();
    }
    // The loudest of each tone over the next frames.
    Heard LoudestOver(float seconds)
    {
        Heard loudest{0.0, 0.0};
        for (float t = 0.0f; t < seconds - 1e-4f; t += kTalkVoiceFrame)
        {
            const Heard heard = Frame();
            loudest.greeting = std::max(loudest.greeting, heard.greeting);
            loudest.line = std::max(loudest.line, heard.line);
        }
        return loudest;
    }
    static UICommunicate* Talk() { return UISystem::Get()->GetScreen<UICommunicate>(); }
    static std::string Chat() { return UISystem::FindWindow("Communicate/ChatText")->getText().c_str(); }

    PersonHudWorld m_world{Scene::KindStation};
    TempDir m_files;
    std::string m_oldCwd;
    std::unique_ptr<Person> m_officerTemplate = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
    Person* m_player = nullptr;
    int m_id = 0;
};
}

// The greeting sounds at once and is no line: the officer's line begins
// while it still sounds, and the line's own voice plays as it is typed.
TEST_F(TalkVoices, TheGreetingSoundsAtOnceAndTheLineWithItsVoiceBeginsUnderIt)
{
    Begin();
    const Heard first = Frame();
    EXPECT_GT(first.greeting, kTalkHeard) << "the greeting";
    EXPECT_LT(first.line, kTalkSilent);
    const float began = TimeSystem::Get()->GetGameTime();
    ASSERT_TRUE(FramesUntil([] { return !Chat().empty(); }));
    EXPECT_LT(TimeSystem::Get()->GetGameTime() - began, 2.0f) << "the greeting held the line back";
    const Heard typing = Frame();
    EXPECT_GT(typing.greeting, kTalkHeard) << "the greeting still sounds";
    EXPECT_GT(typing.line, kTalkHeard) << "the line's voice";
    EXPECT_FALSE(Talk()->IsDone()) << "the line's voice holds the answers back";
}

// A key shows the whole line and cuts its voice within its 0.3 s fade; the
// greeting sounds on. Closing the window silences a line's voice.
TEST_F(TalkVoices, AKeyCutsTheLinesVoiceButNotTheGreetingAndClosingSilencesTheLine)
{
    Begin();
    ASSERT_TRUE(FramesUntil([] { return !Chat().empty(); }));
    ASSERT_TRUE(UISystem::Get()->IsMouseCaptured()) << "the talk takes the mouse";
    ASSERT_GT(Frame().line, kTalkHeard);
    EXPECT_TRUE(Talk()->SkipSpeech());
    LoudestOver(0.4f);
    const Heard after = LoudestOver(0.5f);
    EXPECT_LT(after.line, kTalkSilent) << "the line's voice was cut";
    EXPECT_GT(after.greeting, kTalkHeard) << "the greeting cannot be cut";

    // The same line again, and the window closes while it speaks.
    Talk()->UpdateConversation(m_id, {GetEnum(EnumMap::DialogType, "ComAdvice")});
    ASSERT_TRUE(FramesUntil([this] { return Frame().line > kTalkHeard; }));
    UISystem::Get()->SetScreenActive(UIScreen_Communicate, false, true);
    LoudestOver(0.6f);
    EXPECT_LT(LoudestOver(0.5f).line, kTalkSilent) << "closing the window ends the line's voice";
}
