// The briefing's voice lines heard on OpenAL's loopback device: a step's
// line, its appended line and, for a mission on a person, the two crime
// lines play one after another while the game is paused, the step waits for
// the last of them before its end pause, and the back key silences the
// lines only when the step speaks itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/TimeSystem.h"
#include "missions/Mission.h"
#include "missions/MissionBriefDirectory.h"
#include "missions/MissionSystem.h"
#include "missions/RankData.h"
#include "objects/Person.h"
#include "platform/audio/AudioTestSupport.h"
#include "screens/UIGalaxyView.h"
#include "screens/UIMissionBrief.h"
#include "sound/SoundSystem.h"
#include "support/LoopbackSound.h"
#include "support/ObjectWorld.h"
#include "support/PersonHudWorld.h"
#include "support/TestSystems.h"
#include "ui/UISystem.h"

namespace
{
constexpr float kBriefVoiceFrame = 0.05f;
constexpr int kBriefVoiceFrameSamples = 2205;  // 0.05 s at 44100 Hz
constexpr double kBriefHeard = 0.01;
constexpr double kBriefSilent = 0.003;

// The lines' tones, each 0.4 s long.
struct BriefTone
{
    const char* file;
    double hz;
};
const BriefTone kBriefTones[] = {
    {"voice/brief/opening.wav", 500.0},    {"voice/brief/appended.wav", 800.0},
    {"voice/crime/Piracy.ogg", 1100.0},    {"voice/crime/Illegal Trade.ogg", 1400.0},
    {"voice/brief/elsewhere.wav", 1700.0},
};

// A briefing that speaks in its first step and is silent in its second,
// and one whose first step is silent and long (under a type of its own: the
// directory keeps one brief a type).
const char* const kBriefVoiceBriefs = R"(<mission_brief_list><mission_brief><id>spoken</id>
  <mission_type>SpaceBattle</mission_type>
  <mission_brief_step><voice>voice/brief/opening.wav</voice><voice_append>voice/brief/appended.wav</voice_append>
    <voice_append_crimes>true</voice_append_crimes><end_pause>0.5</end_pause></mission_brief_step>
  <mission_brief_step><end_pause>1</end_pause></mission_brief_step>
</mission_brief><mission_brief><id>silent</id><mission_type>UnstableWormhole</mission_type>
  <mission_brief_step><end_pause>5</end_pause></mission_brief_step>
</mission_brief></mission_brief_list>)";

class BriefingVoices : public ::testing::Test
{
protected:
    BriefingVoices()
    {
        for (const BriefTone& tone : kBriefTones)
        {
            const std::vector<char> bytes = audiotest::MakeToneFile(tone.hz, 0.4, 0.5f);
            m_files.Write(std::string("media/sound/") + tone.file, std::string(bytes.begin(), bytes.end()));
        }
        m_oldCwd = StartLoopbackSound(m_files);
        for (int group : {SoundSystem::GroupVoice, SoundSystem::GroupVoiceNoPause})
            SoundSystem::Get()->MuteChannelGroup(false, group);
        MissionBriefDirectory::Get()->LoadXML(ParseElement(kBriefVoiceBriefs));
        TestSystems::FinishStartUp();
        m_player = m_world.AddPlayer(Faction_Ostravine);
        m_player->GetRankData()->SetRank(3);
    }
    ~BriefingVoices() override
    {
        if (Screen()->IsActive())
            Screen()->SetActive(false, false);
        MissionSystem::Get()->DeleteAllMissions();
        if (!m_oldCwd.empty())
        {
            EXPECT_EQ(0, chdir(m_oldCwd.c_str()));
        }
    }
    static UIMissionBrief* Screen() { return UISystem::Get()->GetScreen<UIMissionBrief>(); }
    static bool GamePaused() { return TimeSystem::Get()->IsPaused() || UISystem::Get()->IsPaused(); }

    Mission* Battle(const std::string& brief, MID targetPerson)
    {
        auto made = std::make_unique<Mission>(MissionType_SpaceBattle, Faction_Ostravine);
        made->SetTargetShip(0, "Corsair");
        made->SetRankPoints(1);
        made->SetBriefOverride(brief);
        if (targetPerson != 0)
            made->SetTargetPerson(targetPerson, "Vask Morrow");
        Mission* mission = MissionSystem::Get()->RegisterMission(std::move(made));
        mission->SetViewedByPlayer(true);
        return mission;
    }

    // One frame: its twentieth of a second of sound, then the sound system
    // and the interface. Answers the index of the tone heard loudest above
    // the threshold in that sound, or -1 for silence.
    int Frame()
    {
        const std::vector<float> heard = audiotest::Render(*SoundSystem::Get()->GetDevice(), kBriefVoiceFrameSamples);
        int loudest = -1;
        double level = kBriefHeard;
        for (size_t i = 0; i < std::size(kBriefTones); ++i)
        {
            const double tone = audiotest::ToneLevel(heard, kBriefTones[i].hz);
            m_loudest = std::max(m_loudest, tone);
            if (tone > level)
            {
                level = tone;
                loudest = static_cast<int>(i);
            }
        }
        SoundSystem::Get()->Tick(kBriefVoiceFrame);
        m_world.UI().Step(kBriefVoiceFrame);
        return loudest;
    }
    // The loudest any tone was over the next frames.
    double LoudestOver(float seconds)
    {
        m_loudest = 0.0;
        for (float t = 0.0f; t < seconds - 1e-4f; t += kBriefVoiceFrame)
            Frame();
        return m_loudest;
    }

    PersonHudWorld m_world{Scene::KindStation};
    TempDir m_files;
    std::string m_oldCwd;
    Person* m_player = nullptr;
    double m_loudest = 0.0;
};
}

// The lines follow one another in their order; the crime lines only for a
// mission whose target person exists. The game is paused throughout, and the
// step's end pause begins only when the last line has ended.
TEST_F(BriefingVoices, TheStepsLinesAreHeardInTurnWhileTheGameIsPausedAndThePauseWaitsForThem)
{
    Person* pirate = m_world.Add(Faction_Pirate, Ogre::Vector3(5.0f, 0.0f, 0.0f));
    const struct
    {
        MID target;
        std::vector<int> heard;
    } rows[] = {
        {pirate->GetMID(), {0, 1, 2, 3}},
        {0, {0, 1}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.target);
        Mission* mission = Battle("spoken", row.target);
        Screen()->ShowMission(mission->GetMissionId());
        ASSERT_TRUE(Screen()->IsActive());
        ASSERT_TRUE(GamePaused()) << "the briefing pauses the game";
        std::vector<int> heard;
        float lastHeard = -1.0f;
        float stepEnded = -1.0f;
        for (float t = 0.0f; t < 4.0f && stepEnded < 0.0f; t += kBriefVoiceFrame)
        {
            const int tone = Frame();
            if (tone >= 0)
            {
                EXPECT_EQ(Screen()->GetStepIndex(), 0) << "the step waits while a line plays";
                lastHeard = t;
                if (heard.empty() || heard.back() != tone)
                    heard.push_back(tone);
            }
            if (Screen()->GetStepIndex() != 0)
                stepEnded = t;
        }
        EXPECT_EQ(heard, row.heard);
        ASSERT_GE(stepEnded, 0.0f) << "the briefing went on to its second step";
        EXPECT_GE(stepEnded - lastHeard, 0.45f) << "the end pause follows the last line";
        EXPECT_LE(stepEnded - lastHeard, 0.75f);
        EXPECT_TRUE(GamePaused());
        Screen()->SetActive(false, false);
        m_world.GetScreen<UIGalaxyView>()->GetGalaxyView3D().DestroyScene();
    }
}

// Back in a step that speaks stops its lines and every line waiting behind
// them; back in a silent step leaves a line of the game's own playing.
TEST_F(BriefingVoices, BackSilencesTheLinesOnlyWhenTheStepSpeaks)
{
    Person* pirate = m_world.Add(Faction_Pirate, Ogre::Vector3(5.0f, 0.0f, 0.0f));
    Mission* spoken = Battle("spoken", pirate->GetMID());
    Screen()->ShowMission(spoken->GetMissionId());
    EXPECT_EQ(Frame(), 0) << "the opening line";
    Screen()->HandleBack();
    EXPECT_FALSE(Screen()->IsActive());
    EXPECT_FALSE(spoken->IsViewedByPlayer()) << "for the mission log";
    EXPECT_LT(LoudestOver(2.0f), kBriefSilent) << "neither the line nor those after it";
    m_world.GetScreen<UIGalaxyView>()->GetGalaxyView3D().DestroyScene();

    Mission* silent = Battle("silent", 0);
    Screen()->ShowMission(silent->GetMissionId());
    SoundSystem::Get()->QueueVoiceOver(kBriefTones[4].file);
    EXPECT_EQ(Frame(), 4);
    Screen()->HandleBack();
    EXPECT_FALSE(Screen()->IsActive());
    EXPECT_EQ(Frame(), 4) << "the game's line plays on";
}
