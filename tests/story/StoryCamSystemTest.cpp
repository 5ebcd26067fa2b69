// The story camera sequences' queue and saved state, with the player
// watched by the game camera: a queued sequence waits for its time, a
// second sequence never begins over a running
// one, a sequence read from a save ends at once, giving the player his
// control back, and a sequence beginning puts out the place's areas of
// effect.
#include <gtest/gtest.h>

#include <string>

#include "ai/ActivitySystem.h"
#include "core/FieldReader.h"
#include "render/CameraSystem.h"
#include "core/UIScreenType.h"
#include "story/StoryCamSystem.h"
#include "support/PersonHudWorld.h"
#include "ui/UISystem.h"
#include "world/EffectArea.h"
#include "world/Scene.h"
#include "world/SceneSoundtrack.h"
#include "world/SceneCameraWorld.h"

namespace
{
class StoryCam : public ::testing::Test
{
protected:
    StoryCam()
    {
        m_player = m_world.AddPlayer(Faction_Ostravine, Ogre::Vector3(0.0f, 1.0f, 0.0f));
        // The game's camera world of the scene, which finds the player.
        m_world.GetScene().SetActive(true);
        SceneCameraWorld::OnSceneActivating(&m_world.GetScene());
        EXPECT_NE(nullptr, CameraSystem::Get()->CreateCamera(CameraSystem::CameraType_Basic));
    }
    ~StoryCam() override
    {
        Cams()->ResetState();
        CameraSystem::Get()->DestroyCamera();
        SceneCameraWorld::OnSceneDeactivated();
    }
    static StoryCamSystem* Cams() { return StoryCamSystem::Get(); }

    PersonHudWorld m_world;
    Person* m_player = nullptr;
};
}

TEST_F(StoryCam, AQueuedSequenceBeginsOnceItsTimeHasCome)
{
    const struct
    {
        float delay;
        float waited;
        bool begins;
    } cases[] = {{0.0f, 0.0f, true}, {2.0f, 1.9f, false}, {2.0f, 2.0f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.delay) + " s, waited " + std::to_string(c.waited));
        Cams()->ResetState();
        Cams()->QueueStoryCamSequence(StoryCamSequence_AlienMotherShipWormhole, c.delay);
        EXPECT_TRUE(Cams()->HasQueuedSequence());
        TimeSystem::Get()->AddGameTime(c.waited);
        Cams()->BeginQueuedSequence();
        EXPECT_EQ(Cams()->IsSequenceRunning(), c.begins);
        EXPECT_EQ(Cams()->HasQueuedSequence(), !c.begins);
        if (c.begins)
        {
            EXPECT_EQ(Cams()->GetCurrentSequence(), StoryCamSequence_AlienMotherShipWormhole);
            EXPECT_EQ(Cams()->GetReturnControl(), m_player->GetMID());
        }
    }
}

TEST_F(StoryCam, ASecondSequenceNeverBeginsOverARunningOneAndAQueuedOneIsReplacedWithAReport)
{
    Cams()->BeginStoryCamSequence(StoryCamSequence_AlienArena);
    ASSERT_EQ(Cams()->GetCurrentSequence(), StoryCamSequence_AlienArena);
    int before = m_world.Asserts();
    Cams()->BeginStoryCamSequence(StoryCamSequence_BattleMasterDeath);
    EXPECT_GT(m_world.Asserts(), before);
    EXPECT_EQ(Cams()->GetCurrentSequence(), StoryCamSequence_AlienArena);

    Cams()->QueueStoryCamSequence(StoryCamSequence_StatueRiddleComplete, 5.0f);
    before = m_world.Asserts();
    Cams()->QueueStoryCamSequence(StoryCamSequence_MirrorPuzzleComplete, 1.0f);
    EXPECT_GT(m_world.Asserts(), before);
    EXPECT_EQ(Cams()->GetQueuedSequence(), StoryCamSequence_MirrorPuzzleComplete);
    // Queued behind the running one, it waits for its end.
    TimeSystem::Get()->AddGameTime(2.0f);
    Cams()->BeginQueuedSequence();
    EXPECT_EQ(Cams()->GetCurrentSequence(), StoryCamSequence_AlienArena);
}

TEST_F(StoryCam, WithoutAPlayerPersonNoSequenceBegins)
{
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
    Cams()->BeginStoryCamSequence(StoryCamSequence_AlienArena);
    EXPECT_FALSE(Cams()->IsSequenceRunning());
}

TEST_F(StoryCam, TheSaveKeepsTheSequencesByNameAndARestoredSequenceEndsAtOnceGivingThePlayerControl)
{
    // Nothing saved for a game without sequences.
    EXPECT_EQ(Cams()->SaveState().CountAllChildren(), 0);

    Cams()->QueueStoryCamSequence(StoryCamSequence_BattleMasterDeath, 2.0f);
    const float due = Cams()->GetQueuedBeginTime();
    Cams()->BeginStoryCamSequence(StoryCamSequence_AlienArena);
    const XmlElement saved = Cams()->SaveState();
    std::string text;
    ASSERT_TRUE(saved.GetChild("cur_story_cam_sequence").GetText(text));
    EXPECT_EQ(text, "AlienArena");
    ASSERT_TRUE(saved.GetChild("m_eQueuedStoryCamSequence").GetText(text));
    EXPECT_EQ(text, "BattleMasterDeath");
    EXPECT_TRUE(saved.GetChild("mid_return_control"));

    Cams()->ResetState();
    EXPECT_FALSE(Cams()->IsSequenceRunning());
    Cams()->LoadState(saved);
    EXPECT_EQ(Cams()->GetCurrentSequence(), StoryCamSequence_AlienArena);
    EXPECT_EQ(Cams()->GetStep(), 0);
    EXPECT_FLOAT_EQ(Cams()->GetQueuedBeginTime(), due);

    // The camera looks elsewhere; the restored sequence's first frame ends
    // it, the camera comes back to the player and the AI runs again.
    CameraSystem::Get()->SetWatchedMID(0);
    ActivitySystem::Get()->SetAIDisabled(true);
    Cams()->UpdateSequence(0.1f);
    EXPECT_FALSE(Cams()->IsSequenceRunning());
    EXPECT_EQ(CameraSystem::Get()->GetWatchedMID(), m_player->GetMID());
    EXPECT_FALSE(ActivitySystem::Get()->IsAIDisabled());

    // The same with no object saved to give control back to.
    Cams()->ResetState();
    Cams()->LoadState(ParseXml("<StoryCamSystem><cur_story_cam_sequence>StatueRiddleComplete"
                               "</cur_story_cam_sequence></StoryCamSystem>"));
    CameraSystem::Get()->SetWatchedMID(0);
    Cams()->UpdateSequence(0.1f);
    EXPECT_FALSE(Cams()->IsSequenceRunning());
    EXPECT_EQ(CameraSystem::Get()->GetWatchedMID(), m_player->GetMID());
}

TEST_F(StoryCam, ASequenceBeginningPutsOutTheAreasOfEffectOfThePlace)
{
    Scene& place = m_world.GetScene();
    const float now = TimeSystem::Get()->GetGameTime();
    EffectArea::Create(Ogre::Vector3(3.0f, 0.0f, 0.0f), &place, 2.5f, "Flame", 0.25f, "", now + 4.0f, now + 5.0f, 0,
                       Faction_Ostravine);
    EffectArea::Create(Ogre::Vector3(-3.0f, 0.0f, 0.0f), &place, 2.5f, "Flame", 0.25f, "", now + 4.0f, now + 5.0f, 0,
                       Faction_Ostravine);
    ASSERT_EQ(place.GetEffectAreas().size(), 2u);
    Cams()->BeginStoryCamSequence(StoryCamSequence_AlienArena);
    ASSERT_TRUE(Cams()->IsSequenceRunning());
    EXPECT_TRUE(place.GetEffectAreas().empty());
}

// A sequence due while the player talks waits for the Communicate window to
// close and slide away, then begins.
TEST_F(StoryCam, ASequenceDueDuringATalkBeginsOnceTheWindowHasSlidAway)
{
    UISystem* ui = UISystem::Get();
    ui->SetScreenActive(UIScreen_Communicate, true, false);
    m_world.Frames(20, 0.05f);
    Cams()->QueueStoryCamSequence(StoryCamSequence_AlienMotherShipWormhole, 0.0f);
    Cams()->BeginQueuedSequence();
    EXPECT_FALSE(Cams()->IsSequenceRunning()) << "the window is open";

    ui->SetScreenActive(UIScreen_Communicate, false, false);
    ASSERT_TRUE(ui->IsScreenSlidingOut(UIScreen_Communicate));
    Cams()->BeginQueuedSequence();
    EXPECT_FALSE(Cams()->IsSequenceRunning()) << "the window still slides away";
    for (int frame = 0; frame < 40 && ui->IsScreenSlidingOut(UIScreen_Communicate); ++frame)
        m_world.Frames(1, 0.05f);
    ASSERT_FALSE(ui->IsScreenSlidingOut(UIScreen_Communicate));
    Cams()->BeginQueuedSequence();
    EXPECT_EQ(Cams()->GetCurrentSequence(), StoryCamSequence_AlienMotherShipWormhole);
}

// The place's event soundtrack holds still while a sequence runs and while
// one waits in the queue; it starts once neither is so.
TEST_F(StoryCam, ThePlacesMusicHoldsWhileASequenceRunsOrWaits)
{
    xmlp::ParseError error;
    const XmlElement keys = xmlp::ParseDocument("<stellar><soundtrack_fev_file>music.fev</soundtrack_fev_file>"
                                                "<soundtrack_event_ambient>calm</soundtrack_event_ambient></stellar>",
                                                error);
    FieldReader io(keys);
    SceneSoundtrack& music = m_world.GetScene().Soundtrack();
    music.Fields(io);
    const struct
    {
        const char* what;
        bool queued;
        bool running;
        bool starts;
    } cases[] = {{"queued", true, false, false}, {"running", false, true, false}, {"neither", false, false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Cams()->ResetState();
        music.Reset();
        if (c.queued)
            Cams()->QueueStoryCamSequence(StoryCamSequence_AlienMotherShipWormhole, 5.0f);
        if (c.running)
            Cams()->BeginStoryCamSequence(StoryCamSequence_AlienArena);
        music.Update(0.1f);
        EXPECT_EQ(music.GetSoundtrackState() != SceneSoundtrack::SoundtrackNotStarted, c.starts);
    }
}
