// The holo room on a station with its physics and the game's interface: the
// stages of a visit, the teleporters, the race's targets, failing by time,
// by death and by a fall; and the flight instruction's gates.
#include <gtest/gtest.h>
#include <CEGUI/CEGUI.h>

#include <OgreResourceGroupManager.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "combat/CombatSystem.h"
#include "combat/HealthData.h"
#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "input/InputControl.h"
#include "items/EffectSystem.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "input/InputSystem.h"
#include "missions/MissionData.h"
#include "objects/DeviceFactory.h"
#include "objects/Person.h"
#include "physics/PhysicsSystem.h"
#include "platform/audio/AudioTestSupport.h"
#include "render/CameraSystem.h"
#include "screens/UITextMessage.h"
#include "story/HoloChallengeRace.h"
#include "story/IntroSystem.h"
#include "story/TutorialSystem.h"
#include "sound/SoundSystem.h"
#include "support/LoopbackSound.h"
#include "support/ObjectWorld.h"
#include "support/PersonHudWorld.h"
#include "support/TestSupport.h"
#include "ui/UIHint.h"
#include "ui/UIRadar.h"
#include "ui/UISystem.h"
#include "world/Station.h"

namespace
{
// The three challenges as the game has them, with a shoot challenge of 60 s.
class HoloRoom : public ::testing::Test
{
protected:
    // The order matters: the log is opened first so that everything after it is recorded, and the
    // templates, texts and key bindings are in place before a player is added and the station's
    // fields are read.
    HoloRoom()
    {
        LogSystem::Get()->OpenLog(m_logDir.Path(), false);
        // The teleporters' and targets' particles, as the game has them.
        m_effects.Write("power_effects.particle",
                        ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/materials/power_effects.particle"));
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        // A resource group of its own, because the particle file lies in a temporary folder. Ogre
        // parses a group's scripts when the group is initialised, so the location has to be added
        // before that.
        groups.addResourceLocation(m_effects.Path(), "FileSystem", "HoloRoomEffects");
        groups.initialiseResourceGroup("HoloRoomEffects");
        m_world.LoadGameTemplates();
        m_world.GetScene().SetActive(true);
        TextDirectory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/english_loc.xml", "text"));
        InputSystem::Get()->m_defaultSchemeFolder = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        InputSystem::Get()->LoadControlSchemes();
        InputSystem::Get()->SetPersonSchemeType(Scheme_PersonKeyboard);
        InputSystem::Get()->ActivatePersonControlScheme();
        // The tutorial system is a singleton shared by all tests in the process. It is reset here
        // and again in the destructor, so no stage or shown hint passes from one test to another.
        Tutorial()->Reset();
        Tutorial()->LoadHoloChallenges(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/tutorial.xml", "tutorials"));
        // The player starts as an Ostravine. Tests that need another faction's arms or hints set
        // it themselves; the gallery test counts on this one for its Resonance Pistol.
        m_player = m_world.AddPlayer(Faction_Ostravine, Ogre::Vector3(0.0f, 1.0f, 0.0f));
        // The station's four teleporters along the hallway.
        FieldReader::Load(static_cast<Station&>(m_world.GetScene()),
                          ParseElement("<station><entrance_position>0 1 0</entrance_position>"
                                       "<teleporter_position>10 0 0</teleporter_position>"
                                       "<teleporter_position>20 0 0</teleporter_position>"
                                       "<teleporter_position>30 0 0</teleporter_position>"
                                       "<teleporter_position>40 0 0</teleporter_position>"
                                       "<room_set>Velmora</room_set><troop_spawn_location>0 1 0</troop_spawn_location>"
                                       "<troop_spawn_radius>3</troop_spawn_radius></station>"));
    }
    ~HoloRoom() override
    {
        Tutorial()->Reset();
        // Filled only by the test that starts the loopback sound. The folder is left here, in the
        // destructor's body, because the members, m_files among them, are destroyed only after it.
        if (!m_oldCwd.empty())
        {
            EXPECT_EQ(0, chdir(m_oldCwd.c_str()));
        }
    }

    static TutorialSystem* Tutorial() { return TutorialSystem::Get(); }
    void Frames(float seconds, float dt = 0.05f)
    {
        // Runs whole steps of dt. The 1e-4 absorbs rounding in the float sum: without it, a t that
        // lands just short of the end would add a step. Frames(0.05f) is one step, Frames(0.1f)
        // two.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt)
        {
            // The clock moves first, so the tutorial and then the interface see the new time.
            // Physics is not stepped here; a test that needs contacts ticks it itself.
            TimeSystem::Get()->AddGameTime(dt);
            Tutorial()->Tick(dt);
            m_world.UI().Step(dt);
        }
    }
    // A challenge set at the stage (its own run skipped, which is reported).
    void At(int type, int stage)
    {
        // The challenge has to begin first, since beginning puts the stage at HoloStage_Beginning
        // and would undo a jump made earlier. What the skipped stages would have set up, such as
        // the number of targets, is missing and has to be set by the test.
        Tutorial()->BeginHoloChallenge(m_player->GetMID(), type);
        Tutorial()->SetHoloStage(stage);
    }
    bool HasFlag(const char* flag) const
    {
        return m_player->GetMissionData()->HasStoryFlag(GetEnum(EnumMap::StoryFlag, flag));
    }
    std::string LogText() const { return ReadLogFile(m_logDir.Path()); }

    // The folders are declared ahead of m_world and so are removed after it is destroyed.
    TempDir m_logDir;
    TempDir m_effects;
    TempDir m_files;
    std::string m_oldCwd;
    PersonHudWorld m_world{Scene::KindStation};
    Person* m_player = nullptr;
};
}

TEST_F(HoloRoom, StagesOutOfOrderAreReportedAndTakenAllTheSame)
{
    Tutorial()->BeginHoloChallenge(m_player->GetMID(), HoloChallenge_Race);
    EXPECT_EQ(HoloStage_Beginning, Tutorial()->GetHoloStage());
    // Each row is judged from the stage of the row above. From EnterHoloRoom straight to
    // ChallengeBegin skips stages and is reported; from TalkSimulatorFailed to ChallengeBegin is
    // in order, because a failed challenge can be tried again.
    const struct
    {
        int stage;
        bool inOrder;
    } steps[] = {
        {HoloStage_ActivateTeleporter, true}, {HoloStage_EnterHoloRoom, true},
        {HoloStage_ChallengeBegin, false},    {HoloStage_ChallengeUnderway, true},
        {HoloStage_ChallengeFailed, true},    {HoloStage_TalkSimulatorFailed, true},
        {HoloStage_ChallengeBegin, true},     {HoloStage_TalkSimulatorComplete, false},
        {HoloStage_ExitHoloRoom, true},
    };
    for (const auto& step : steps)
    {
        // Counted afresh for each step, so an out-of-order step must add exactly one report and an
        // ordered one none.
        const int before = m_world.NewAsserts();
        Tutorial()->SetHoloStage(step.stage);
        EXPECT_EQ(step.stage, Tutorial()->GetHoloStage());
        EXPECT_EQ(step.inOrder ? before : before + 1, m_world.NewAsserts()) << HoloStageName[step.stage];
    }
    const int before = m_world.NewAsserts();
    // Stage 0 differs from the out-of-order steps above: it is reported as they are, but the stage
    // stays where it was.
    Tutorial()->SetHoloStage(HoloStage_None);
    EXPECT_EQ(before + 1, m_world.NewAsserts());
    EXPECT_EQ(HoloStage_ExitHoloRoom, Tutorial()->GetHoloStage()) << "no stage 0";
    EXPECT_NE(std::string::npos, LogText().find("TutorialSystem::SetHoloStage ChallengeUnderway"));
}

TEST_F(HoloRoom, OnlyTheActiveTeleporterTakesThePlayerToTheChallengesEntry)
{
    Tutorial()->BeginHoloChallenge(m_player->GetMID(), HoloChallenge_Race);
    // One frame takes a new challenge from Beginning to ActivateTeleporter, where the race's
    // teleporter becomes active and gets its particles.
    Frames(0.05f);
    ASSERT_EQ(HoloStage_ActivateTeleporter, Tutorial()->GetHoloStage());
    EXPECT_EQ(1, Tutorial()->GetActiveTeleporter());
    EXPECT_TRUE(m_world.GetScene().Graph().HasParticleSystem("TeleporterParticles"));

    EXPECT_FALSE(Tutorial()->OnEnterTeleporter("teleporter2", m_player));
    // A frame is run after the refusal, so a teleport that was only put off would show up here as
    // well.
    Frames(0.05f);
    EXPECT_EQ(HoloStage_ActivateTeleporter, Tutorial()->GetHoloStage()) << "teleporter 2 is not the one";
    const int before = m_world.NewAsserts();
    // The station has four teleporters, so this name fits none of them. It is refused like
    // teleporter2, and is also reported once.
    EXPECT_FALSE(Tutorial()->OnEnterTeleporter("teleporter9", m_player));
    EXPECT_EQ(before + 1, m_world.NewAsserts());

    EXPECT_TRUE(Tutorial()->OnEnterTeleporter("teleporter1", m_player));
    Frames(0.05f);
    const HoloChallenge* race = Tutorial()->GetHoloChallenge(HoloChallenge_Race);
    EXPECT_LT(m_player->GetPosition().distance(race->GetEntryTeleportPosition()), 0.5f);
    // -1 stands for no active teleporter; its particles go at the same time.
    EXPECT_EQ(-1, Tutorial()->GetActiveTeleporter());
    EXPECT_FALSE(m_world.GetScene().Graph().HasParticleSystem("TeleporterParticles"));
    // The stage has already moved on by the end of the frame, so only the log can show that
    // EnterHoloRoom was passed on the way.
    EXPECT_NE(std::string::npos, LogText().find("TutorialSystem::SetHoloStage EnterHoloRoom"));
    EXPECT_GE(Tutorial()->GetHoloStage(), HoloStage_PostEnterHoloRoom) << "the same frame goes on with the room";
}

TEST_F(HoloRoom, TheActiveTeleporterHumsUntilThePlayerIsTakenThrough)
{
    constexpr double kHumHz = 700.0;
    // A pure tone takes the place of the teleporter's sound, under the name the game plays.
    // Measuring the level at 700 Hz alone then tells the hum from anything else that may sound.
    // The tone lasts one second, which the looping check below relies on.
    const std::vector<char> bytes = audiotest::MakeToneFile(kHumHz, 1.0, 0.5f);
    m_files.Write("media/sound/tutorial/TimeWarp 8007_83_1.ogg", std::string(bytes.begin(), bytes.end()));
    // Called after the file is written. It returns the folder the process was in, which the
    // destructor goes back to.
    m_oldCwd = StartLoopbackSound(m_files);
    SoundSystem* sound = SoundSystem::Get();
    // Measuring also plays: each call renders 4410 samples and so moves the sound on by a tenth of
    // a second at 44100 samples a second.
    const auto level = [sound] { return audiotest::ToneLevel(audiotest::Render(*sound->GetDevice(), 4410), kHumHz); };
    EXPECT_LT(level(), 0.005) << "silent before a challenge";
    Tutorial()->BeginHoloChallenge(m_player->GetMID(), HoloChallenge_Race);
    Frames(0.05f);
    sound->Update();
    EXPECT_GT(level(), 0.01) << "the first teleporter hums";
    // Plays a full second, the whole length of the tone, so a level measured afterwards can only
    // come from the sound being repeated.
    audiotest::Render(*sound->GetDevice(), 44100);
    sound->Update();
    EXPECT_GT(level(), 0.01) << "and goes on humming";
    ASSERT_TRUE(Tutorial()->OnEnterTeleporter("teleporter1", m_player));
    Frames(0.05f);
    // Thirty rounds of 0.05 s give the hum 1.5 s to fade. Each round also renders its 2205
    // samples, which is 0.05 s of sound, so playback keeps step with the fades.
    for (int i = 0; i < 30; ++i)
    {
        sound->UpdateFades(0.05f);
        sound->Update();
        audiotest::Render(*sound->GetDevice(), 2205);
    }
    EXPECT_LT(level(), 0.005) << "gone after the teleport";
}

TEST_F(HoloRoom, TheRacesFirstTargetStandsAtItsPlaceAndOnEasyTheFifthPlaceIsNeverDrawn)
{
    At(HoloChallenge_Race, HoloStage_ChallengeUnderway);
    auto* race = static_cast<HoloChallengeRace*>(Tutorial()->GetHoloChallenge(HoloChallenge_Race));
    // Jumping to this stage passed over ChallengeBegin, so the count is set by hand. With all
    // targets still to come the first place is fixed, and one pick is enough to check it.
    Tutorial()->SetNumTargetsLeft(race->GetNumTargetsToComplete());
    EXPECT_EQ(Ogre::Vector3(2003.94f, 1.36f, -20.7222f), race->PickTargetPosition(m_player->GetMID()));
    // With fewer than all targets left the place is drawn at random, so a single pick proves
    // nothing.
    Tutorial()->SetNumTargetsLeft(2);
    const Ogre::Vector3 fifth(1988.11f, 1.36f, 10.3405f);
    const struct
    {
        int difficulty;
        bool fifthDrawn;
    } cases[] = {{CombatSystem::DifficultyEasy, false}, {CombatSystem::DifficultyHard, true}};
    for (const auto& c : cases)
    {
        CombatSystem::Get()->SetPlanetDifficulty(c.difficulty);
        bool drawn = false;
        // Two hundred draws make a miss by chance negligible: were five places equally likely, it
        // would be 0.8 to the power of 200. Once the place is found, the || makes no further
        // draws.
        for (int i = 0; i < 200; ++i)
            drawn = drawn || race->PickTargetPosition(m_player->GetMID()) == fifth;
        EXPECT_EQ(c.fifthDrawn, drawn) << c.difficulty;
    }
    // The difficulty is held by a singleton, so the test does not leave the hard setting of its
    // last case to the tests after it.
    CombatSystem::Get()->SetPlanetDifficulty(CombatSystem::DifficultyMedium);
}

TEST_F(HoloRoom, WalkingIntoTheRaceTargetScoresItAndTheNextComesAMomentLater)
{
    At(HoloChallenge_Race, HoloStage_ChallengeBegin);
    Frames(0.05f);
    ASSERT_EQ(HoloStage_ChallengeUnderway, Tutorial()->GetHoloStage());
    ASSERT_EQ(5, Tutorial()->GetNumTargetsLeft());
    // The first frame starts the challenge and sets the count to five; the target is looked for
    // after a second one.
    Frames(0.05f);
    auto* race = static_cast<HoloChallengeRace*>(Tutorial()->GetHoloChallenge(HoloChallenge_Race));
    ASSERT_TRUE(race->HasTarget());
    EXPECT_TRUE(m_world.GetScene().Graph().HasParticleSystem("HoloRaceTarget"));
    // The player stands in the target; the physics reports the contact.
    PhysicsSystem::Get()->SetMobilePosition(race->GetTargetPosition(), m_player);
    // Physics is ticked before each frame so that the tutorial sees the contact. The limit of ten
    // turns a missing trigger into a failed check and not an endless loop, and stopping at once
    // keeps the timing below measured from the pick-up.
    for (int i = 0; i < 10 && Tutorial()->GetNumTargetsLeft() == 5; ++i)
    {
        PhysicsSystem::Get()->Tick(0.05f);
        Frames(0.05f);
    }
    EXPECT_EQ(4, Tutorial()->GetNumTargetsLeft()) << "the trigger scored the target";
    EXPECT_FALSE(race->HasTarget());
    EXPECT_FALSE(m_world.GetScene().Graph().HasParticleSystem("HoloRaceTarget"));
    // 1.4 s after the pick-up is still inside the pause of 1.5 s; the further 0.2 s makes 1.6 s
    // and passes it.
    Frames(1.4f);
    EXPECT_FALSE(race->HasTarget()) << "within 1.5 s of the pick-up";
    Frames(0.2f);
    EXPECT_TRUE(race->HasTarget());
}

// The radar shows the race's next checkpoint as a small enemy blip where it
// stands, and none while no checkpoint is out.
TEST_F(HoloRoom, TheRadarShowsTheRacesNextCheckpoint)
{
    UIRadar* radar = m_world.GetScreen<UIRadar>();
    CEGUI::Window* disc = UISystem::FindWindow("Radar/Screen");
    ASSERT_TRUE(radar && disc);
    // Collects the positions of the visible enemy blips, as fractions of the disc. Hidden windows
    // are left out, since a blip that is not shown may still be a child of the disc.
    const auto enemyBlips = [disc] {
        std::vector<Ogre::Vector2> found;
        for (size_t i = 0; i < disc->getChildCount(); ++i)
        {
            CEGUI::Window* w = disc->getChildAtIdx(i);
            if (w->isVisible() && std::string(w->getProperty("Image").c_str()) == "TaharezLook/EnemyBlip")
                found.emplace_back(w->getXPosition().d_scale, w->getYPosition().d_scale);
        }
        return found;
    };
    At(HoloChallenge_Race, HoloStage_ChallengeBegin);
    Frames(0.2f);
    auto* race = static_cast<HoloChallengeRace*>(Tutorial()->GetHoloChallenge(HoloChallenge_Race));
    ASSERT_TRUE(race->HasTarget());
    ASSERT_TRUE(radar->IsActive());
    // The checkpoint 30 ahead of the player, within the race's range of 100.
    PhysicsSystem::Get()->SetMobilePosition(race->GetTargetPosition() + Ogre::Vector3(0, 0, 30), m_player);
    // An unturned person faces along negative z. He stands 30 further along positive z than the
    // checkpoint, so it lies straight ahead: no offset in x, and a negative y because CEGUI counts
    // y downwards.
    m_player->SetOrientation(Ogre::Quaternion::IDENTITY);
    Frames(0.3f);
    const std::vector<Ogre::Vector2> blips = enemyBlips();
    ASSERT_EQ(1u, blips.size());
    EXPECT_NEAR(0.0f, blips[0].x, 1e-3f);
    EXPECT_LT(blips[0].y, 0.0f) << "ahead is up";
    // Once it is reached the next is not out yet: no blip.
    race->OnTargetDestroyed();
    // 0.3 s is well within the 1.5 s before the next checkpoint, so the radar has nothing to show.
    Frames(0.3f);
    ASSERT_FALSE(race->HasTarget());
    EXPECT_TRUE(enemyBlips().empty());
}

TEST_F(HoloRoom, AChallengeFailsWhenItsTimeRunsOut)
{
    At(HoloChallenge_Shoot, HoloStage_ChallengeBegin);
    Frames(0.05f);
    ASSERT_EQ(HoloStage_ChallengeUnderway, Tutorial()->GetHoloStage());
    // With the frame already run this makes 59.85 s, just short of the 60 s limit. The next 0.4 s
    // brings it to 60.25 s. Steps of 0.2 s keep the long wait cheap.
    Frames(59.8f, 0.2f);
    EXPECT_EQ(HoloStage_ChallengeUnderway, Tutorial()->GetHoloStage()) << "59.8 s in";
    Frames(0.4f, 0.2f);
    // The stage may already have gone on from ChallengeFailed by now, so it is checked as a lower
    // bound and the log confirms that the failure itself was reached.
    EXPECT_GE(Tutorial()->GetHoloStage(), HoloStage_ChallengeFailed);
    EXPECT_NE(std::string::npos, LogText().find("TutorialSystem::SetHoloStage ChallengeFailed"));
}

TEST_F(HoloRoom, DyingInAChallengeFailsItAndThePlayerLivesOn)
{
    // The result says whether the tutorial took the death over. False leaves it to be handled as
    // usual.
    EXPECT_FALSE(Tutorial()->HandleDeath(m_player)) << "no challenge: a normal death";
    At(HoloChallenge_Melee, HoloStage_ChallengeUnderway);
    m_player->GetHealthData()->SetHealthFraction(0.0f);
    // No frame is run after this: the full health, the story flag and the failed stage must all be
    // there when the call returns.
    EXPECT_TRUE(Tutorial()->HandleDeath(m_player));
    EXPECT_FLOAT_EQ(m_player->GetHealthData()->GetMaxHealth(), m_player->GetHealthData()->GetHealth());
    EXPECT_TRUE(HasFlag("Tutorial_Died"));
    EXPECT_EQ(HoloStage_ChallengeFailed, Tutorial()->GetHoloStage());
    EXPECT_NE(std::string::npos, LogText().find("TutorialSystem::HandleDeath"));
}

TEST_F(HoloRoom, AFallPutsThePlayerBackAndFailsTheChallengeOnlyWhileItIsUnderway)
{
    const HoloChallenge* race = Tutorial()->GetHoloChallenge(HoloChallenge_Race);
    const struct
    {
        int stage;
        bool fails;
    } cases[] = {{HoloStage_TalkSimulatorIntro, false}, {HoloStage_ChallengeUnderway, true}};
    // The case that must not fail runs first, so a flag set by the other one cannot be mistaken
    // for its own.
    for (const auto& c : cases)
    {
        At(HoloChallenge_Race, c.stage);
        if (c.stage == HoloStage_ChallengeUnderway)
            Tutorial()->SetNumTargetsLeft(5);
        // Far below the platform, which is how a fall is recognised. One frame is enough to bring
        // the player back to the race's entry.
        PhysicsSystem::Get()->SetMobilePosition(Ogre::Vector3(2000.0f, -250.0f, 0.0f), m_player);
        Frames(0.05f);
        EXPECT_LT(m_player->GetPosition().distance(race->GetEntryTeleportPosition()), 0.5f) << c.stage;
        EXPECT_EQ(c.fails, HasFlag("Tutorial_FellOffPlatform")) << c.stage;
        Frames(0.05f);
        // A range, because the stage can move from ChallengeFailed to the talk about it within a
        // frame. The upper bound keeps later stages from passing as a failure.
        EXPECT_EQ(c.fails, Tutorial()->GetHoloStage() >= HoloStage_ChallengeFailed &&
                               Tutorial()->GetHoloStage() <= HoloStage_TalkSimulatorFailed)
            << c.stage;
        // Ends the visit so that the next case begins from no challenge at all.
        Tutorial()->AbandonHoloRoom();
    }
    EXPECT_EQ(HoloChallenge_None, Tutorial()->GetActiveHoloChallenge());
    EXPECT_NE(std::string::npos, LogText().find("TutorialSystem::AbandonHoloRoom"));
    // The exit is the station's third teleporter, at 30 0 0, with the player set one unit above
    // it.
    EXPECT_EQ(Ogre::Vector3(30.0f, 1.0f, 0.0f), m_player->GetPosition()) << "out by the room's exit";
}

// The shooting gallery: the challenger gets his faction's gun; one target at
// a time stands on one of the gallery's places facing him, and each one
// downed counts and brings the next.
TEST_F(HoloRoom, TheGallerysTargetsComeOneAtATimeFacingTheChallenger)
{
    HoloChallenge* shoot = Tutorial()->GetHoloChallenge(HoloChallenge_Shoot);
    ASSERT_NE(shoot, nullptr);
    shoot->PrepareChallenger(m_player->GetMID());
    EXPECT_EQ(1, EquipmentSystem::Get()->CountItems(m_player, "Resonance Pistol"));
    // The player is placed before the challenge begins, because the targets are turned towards
    // where he stands.
    PhysicsSystem::Get()->SetMobilePosition(Ogre::Vector3(2000.0f, 1.4f, 0.0f), m_player);
    At(HoloChallenge_Shoot, HoloStage_ChallengeBegin);
    Frames(0.05f);
    ASSERT_EQ(HoloStage_ChallengeUnderway, Tutorial()->GetHoloStage());
    EXPECT_EQ(8, Tutorial()->GetNumTargetsLeft());
    // A target that is queued for deletion is still among the scene's mobiles, so it is left out
    // to count only those standing.
    const auto targets = [&] {
        std::vector<Mobile*> found;
        for (const auto& entry : m_world.GetScene().GetMobiles())
            if (entry.second->GetName() == "HoloTarget" && !entry.second->IsDeleteQueued())
                found.push_back(entry.second);
        return found;
    };
    const float places[5][2] = {{2003.94f, -20.7222f},
                                {2003.94f, 15.5875f},
                                {1988.11f, 10.3405f},
                                {1991.36f, -12.4518f},
                                {2023.03f, -0.0027597f}};
    for (int downed = 0; downed < 3; ++downed)
    {
        const std::vector<Mobile*> standing = targets();
        ASSERT_EQ(1u, standing.size()) << downed;
        Mobile* target = standing.front();
        bool onAPlace = false;
        // Only x and z are compared, so the target's height does not matter.
        for (const auto& place : places)
            onAPlace = onAPlace || (std::fabs(target->GetPosition().x - place[0]) < 0.01f &&
                                    std::fabs(target->GetPosition().z - place[1]) < 0.01f);
        EXPECT_TRUE(onAPlace) << target->GetPosition();
        Ogre::Vector3 towards = m_player->GetPosition() - target->GetPosition();
        // The height difference is dropped, as the target only has to turn about the upright axis.
        // A dot product above 0.99 allows about 8 degrees of error.
        towards.y = 0.0f;
        const Ogre::Vector3 facing = target->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
        EXPECT_GT(facing.dotProduct(towards.normalisedCopy()), 0.99f) << "faces the challenger";
        // Deleting the target stands in for shooting it. The frame that follows notices the loss,
        // lowers the count and puts out the next: 8 becomes 7 after the first, then 6, then 5.
        target->QueueDelete(0.0f);
        m_world.GetScene().ProcessDeleteQueue(0.0f, true);
        Frames(0.05f);
        EXPECT_EQ(7 - downed, Tutorial()->GetNumTargetsLeft());
    }
    Tutorial()->AbandonHoloRoom();
    EXPECT_TRUE(targets().empty()) << "the last target goes with the challenge";
}

// Each faction's challenger is armed by the holo simulator: a gun for the
// gallery; for the melee fight a gun in the first slot and a melee arm.
TEST_F(HoloRoom, EachFactionsChallengerGetsItsGalleryGunAndItsMeleeArms)
{
    const struct
    {
        int faction;
        const char* galleryGun;
        const char* meleeGun;
        const char* meleeArm;
    } arms[] = {
        {Faction_DadeRuvizuz, "Standard Blaster", "Standard Blaster", "Electro Blade v-1"},
        {Faction_Ostravine, "Resonance Pistol", "Resonance Pistol", "Energy Drain v-1"},
        {Faction_Zid, "Disassembler", "Disintegrator", "Zapper"},
        {Faction_ZozarOvizo, "Exo-Cannon", "Exo-Cannon", "Shred Claw"},
    };
    // Taken before the loop, so the check at the end covers the arming of all four factions.
    const int asserts = m_world.NewAsserts();
    EquipmentSystem* equipment = EquipmentSystem::Get();
    for (const auto& a : arms)
    {
        m_player->SetFaction(a.faction);
        Tutorial()->GetHoloChallenge(HoloChallenge_Shoot)->PrepareChallenger(m_player->GetMID());
        EXPECT_EQ(1, equipment->CountItems(m_player, a.galleryGun)) << a.galleryGun;
        // Prepared straight after the gallery, with its gun still carried: the melee preparation
        // has to clear the old arms before it gives its own.
        Tutorial()->GetHoloChallenge(HoloChallenge_Melee)->PrepareChallenger(m_player->GetMID());
        const Item* first = equipment->GetItemInSlot(m_player, EquipmentSlot_Weapon1);
        ASSERT_NE(first, nullptr) << a.meleeGun;
        EXPECT_EQ(a.meleeGun, first->GetName());
        EXPECT_EQ(1, equipment->CountItems(m_player, a.meleeArm)) << a.meleeArm;
        // Only the Zid have different guns for the two challenges, so only for them is the
        // gallery's gun looked for and expected gone. The others rightly carry the same gun again.
        EXPECT_EQ(0, equipment->CountItems(m_player, a.galleryGun == std::string(a.meleeGun) ? "" : a.galleryGun))
            << "the gallery's gun went with the rest";
    }
    EXPECT_EQ(asserts, m_world.NewAsserts());
}

// Taken into the holo room for a challenge, the challenger is handed the
// simulator's arms of the game's own item sheet as he appears there: the
// gallery's gun for the shooting challenge, gun and close-combat arm for the
// melee fight.
TEST_F(HoloRoom, AChallengeArmsTheChallengerAsHeAppearsInTheHoloRoom)
{
    const struct
    {
        int challenge;
        const char* gun;
        const char* arm;  // or null
    } cases[] = {{HoloChallenge_Shoot, "Standard Blaster", nullptr},
                 {HoloChallenge_Melee, "Standard Blaster", "Electro Blade v-1"}};
    m_player->SetFaction(Faction_DadeRuvizuz);
    EquipmentSystem* equipment = EquipmentSystem::Get();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.challenge);
        // Placed just before the arming: beginning the challenge gives nothing yet, and the next
        // frame hands out the arms.
        At(c.challenge, HoloStage_PostEnterHoloRoom);
        EXPECT_EQ(0, equipment->CountItems(m_player, c.gun)) << "nothing before";
        Frames(0.05f);
        EXPECT_EQ(1, equipment->CountItems(m_player, c.gun));
        if (c.arm)
        {
            const Item* gun = equipment->GetItemInSlot(m_player, EquipmentSlot_Weapon1);
            ASSERT_NE(gun, nullptr);
            EXPECT_EQ(c.gun, gun->GetName()) << "the fight's gun in the first slot";
            EXPECT_EQ(1, equipment->CountItems(m_player, c.arm));
        }
        Tutorial()->AbandonHoloRoom();
        // Both cases use the same blaster, so it is taken away again or the second would not start
        // from zero.
        equipment->RemoveAllItems(m_player);
    }
}

// A Dade Ruvizuz challenger is shown once how to strike with the blade, by
// the Aim key, while the melee fight's targets stand and no conversation is
// open; a challenger of another faction never is.
TEST_F(HoloRoom, ADadeRuvizuzChallengerIsToldOnceHowToStrikeInTheMeleeFight)
{
    // The melee fight's barriers are devices, so their templates are loaded before the challenge
    // can place them.
    DeviceFactory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/device.xml", "devices"));
    // A closed dialog reads as empty, whatever text its window may still hold.
    const auto dialogText = [] {
        if (!UISystem::Get()->IsScreenActive(UIScreen_Dialog))
            return std::string();
        return std::string(UISystem::FindWindow("Dialog/OK")->getText().c_str());
    };
    // The expected text is built from the active control scheme, so the test does not depend on
    // which key Aim is bound to.
    const std::string hint =
        UIHint::InsertControlNames(TextDirectory::Get()->LookupText("FREE_NATIONS_MELEE_HINT"), Control_Aim);
    ASSERT_EQ(std::string::npos, hint.find("$CONTROL$"));
    // Read from the saved state, where the entry is present only once the hint has been used up.
    // This tells a hint that was spent unseen from one that is still to come.
    const auto told = [&] { return Tutorial()->SaveState().GetChild("m_bShowedFreeNationsMeleeHint"); };

    // An Ostravine hears nothing of it, and the hint is spent.
    At(HoloChallenge_Melee, HoloStage_ChallengeBegin);
    Frames(1.5f);
    EXPECT_EQ(std::string::npos, dialogText().find(hint));
    EXPECT_TRUE(told());
    Tutorial()->AbandonHoloRoom();
    // Clears the spent hint so the next case starts with it unused. The loaded challenges survive
    // a reset and need no second loading.
    Tutorial()->Reset();

    // Nor does one who gave the combat tutorial up.
    m_player->SetFaction(Faction_DadeRuvizuz);
    // This flag is kept with the player's missions and not by the tutorial system, so Reset leaves
    // it alone and it is removed by hand before the last case.
    const int gaveUp = GetEnum(EnumMap::StoryFlag, "Tutorial_CombatTutorialAbandoned");
    m_player->GetMissionData()->AddStoryFlag(gaveUp);
    At(HoloChallenge_Melee, HoloStage_ChallengeBegin);
    Frames(1.5f);
    EXPECT_EQ(std::string::npos, dialogText().find(hint));
    EXPECT_TRUE(told());
    Tutorial()->AbandonHoloRoom();
    Tutorial()->Reset();
    m_player->GetMissionData()->RemoveStoryFlag(gaveUp);

    // The faction is now right and the flag is gone, but no challenge is running: the hint must be
    // neither shown nor used up.
    Frames(1.5f);
    EXPECT_FALSE(told()) << "not outside the melee fight";
    At(HoloChallenge_Melee, HoloStage_ChallengeBegin);
    // An open conversation only holds the hint back. It stays unspent, and comes once the screen
    // is closed, with the four targets still standing.
    UISystem::Get()->SetScreenActive(UIScreen_Communicate, true, false);
    Frames(1.5f);
    EXPECT_FALSE(told()) << "not in a conversation";
    UISystem::Get()->SetScreenActive(UIScreen_Communicate, false, false);
    Frames(1.5f);
    ASSERT_EQ(4, Tutorial()->GetNumTargetsLeft());
    EXPECT_NE(std::string::npos, dialogText().find(hint)) << dialogText();
    EXPECT_TRUE(told());
    // Closing the dialog lets a repeat be seen: if the hint came again, it would open once more
    // within the 1.5 s.
    UISystem::Get()->CloseScreen(UIScreen_Dialog, false);
    Frames(1.5f);
    EXPECT_EQ("", dialogText()) << "once";
    Tutorial()->AbandonHoloRoom();
}

// The melee challenge: its four targets and two barriers stand where the
// file puts them; once all four are down it is complete. Failing it
// brings the challenger's health back and gives him three new stims.
TEST_F(HoloRoom, TheMeleeTargetsAndBarriersStandWhereTheFilePutsThem)
{
    DeviceFactory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/device.xml", "devices"));
    At(HoloChallenge_Melee, HoloStage_ChallengeBegin);
    Frames(0.05f);
    ASSERT_EQ(HoloStage_ChallengeUnderway, Tutorial()->GetHoloStage());
    EXPECT_EQ(4, Tutorial()->GetNumTargetsLeft());
    std::vector<Mobile*> targets;
    int barriers = 0;
    // The name is asked first, so a target is never counted as a barrier; of the rest, only
    // devices count, which leaves out the player.
    for (const auto& entry : m_world.GetScene().GetMobiles())
    {
        if (entry.second->GetName() == "HoloTarget")
            targets.push_back(entry.second);
        else if (entry.second->IsMobileType(MobileType_Device))
            ++barriers;
    }
    ASSERT_EQ(4u, targets.size());
    EXPECT_EQ(2, barriers);
    EXPECT_NEAR(targets.front()->GetPosition().x, 2010.0f, 0.01f);
    for (Mobile* target : targets)
        target->QueueDelete(0.0f);
    // The targets are collected first and removed together, so the scene's map is not changed
    // while it is being walked. The vector holds plain pointers and is not read again after this.
    m_world.GetScene().ProcessDeleteQueue(0.0f, true);
    Frames(0.1f);
    EXPECT_EQ(0, Tutorial()->GetNumTargetsLeft());
    EXPECT_GE(Tutorial()->GetHoloStage(), HoloStage_ChallengeComplete);
    EXPECT_NE(std::string::npos, LogText().find("TutorialSystem::SetHoloStage ChallengeComplete"));
    Tutorial()->AbandonHoloRoom();

    m_player->GetHealthData()->SetHealthFraction(0.2f);
    // Called on the challenge itself, after the visit was abandoned, so that the healing and the
    // stims can only come from this call and not from a stage change.
    Tutorial()->GetHoloChallenge(HoloChallenge_Melee)->OnChallengeFailed(m_player->GetMID());
    EXPECT_FLOAT_EQ(m_player->GetHealthData()->GetMaxHealth(), m_player->GetHealthData()->GetHealth());
    const Item* stims = EquipmentSystem::Get()->GetItemInSlot(m_player, 5);
    ASSERT_NE(stims, nullptr);
    EXPECT_EQ("Stim Capsule: Nano-Surgery", stims->GetName());
    // All three capsules lie stacked in the one slot.
    EXPECT_EQ(3, stims->GetNumStacked());
}

// In the melee fight the holo simulator warns once of low health (below
// 45 %), and tells an Ostravine challenger once how to release a full
// energy drain, by the Use key.
TEST_F(HoloRoom, TheMeleeFightWarnsOnceOfLowHealthAndOfAFullEnergyDrain)
{
    // The effect templates are loaded so that the Energy Drain stored below can be found by its
    // name.
    EffectSystem::Get()->LoadTemplates(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/effect.xml");
    At(HoloChallenge_Melee, HoloStage_ChallengeUnderway);
    const auto dialogText = [] {
        if (!UISystem::Get()->IsScreenActive(UIScreen_Dialog))
            return std::string();
        return std::string(UISystem::FindWindow("Dialog/OK")->getText().c_str());
    };
    // The two values lie on either side of the 45 % limit: 0.5 must stay silent and 0.4 must bring
    // the warning.
    m_player->GetHealthData()->SetHealthFraction(0.5f);
    Frames(0.1f);
    EXPECT_EQ("", dialogText()) << "half health is no warning";
    m_player->GetHealthData()->SetHealthFraction(0.4f);
    Frames(0.1f);
    EXPECT_NE(std::string::npos, dialogText().find(TextDirectory::Get()->LookupText("LOW_HEALTH_HINT")));
    UISystem::Get()->CloseScreen(UIScreen_Dialog, false);
    // Health is still at 0.4 here, so the silence shows that the warning was used up and not that
    // its cause had gone.
    Frames(0.5f);
    EXPECT_EQ("", dialogText()) << "once";

    EffectSystem::Get()->SetStoredEffect(m_player, "Energy Drain");
    // Makes sure the effect was really stored; otherwise a missing hint below would say nothing
    // about the hint itself.
    ASSERT_TRUE(EffectSystem::Get()->HasStoredEffect(m_player));
    Frames(0.1f);
    std::string drain = TextDirectory::Get()->LookupText("MAX_ENERGY_DRAIN_HINT");
    // The name of the key comes from the active scheme's binding for Use, the first of its
    // bindings, so the check follows the control file.
    TextDirectory::InsertVar(
        drain, "$CONTROL$",
        InputSystem::Get()->GetBindingText(InputSystem::Get()->GetActiveControlScheme(), Control_Use, 0));
    EXPECT_NE(std::string::npos, dialogText().find(drain)) << dialogText();
    UISystem::Get()->CloseScreen(UIScreen_Dialog, false);
    Frames(0.5f);
    EXPECT_EQ("", dialogText()) << "once";
    Tutorial()->AbandonHoloRoom();
}

// After the completed debriefing the challenger leaves by the room's exit
// and is told to see the combat trainer again.
TEST_F(HoloRoom, LeavingAfterTheDebriefingSendsThePlayerBackToTheTrainer)
{
    // The challenger began his training with a word with the trainer.
    m_player->GetMissionData()->AddStoryFlag(GetEnum(EnumMap::StoryFlag, "Tutorial_TalkedToTrainer"));
    // Jumps to the last stage without playing the race; a single frame then moves the player out
    // and shows the hint.
    At(HoloChallenge_Race, HoloStage_ExitHoloRoom);
    Frames(0.05f);
    EXPECT_EQ(Ogre::Vector3(30.0f, 1.0f, 0.0f), m_player->GetPosition());
    EXPECT_EQ(TextDirectory::Get()->LookupText("TALK_TO_COMBAT_TRAINER_HINT"),
              std::string(UISystem::FindWindow("Hint/Text")->getText().c_str()));
    EXPECT_NE(std::string::npos, LogText().find("TutorialSystem::ExitHoloRoom"));
    Frames(0.05f);
    EXPECT_EQ(HoloChallenge_None, Tutorial()->GetActiveHoloChallenge()) << "done, and cleared the next frame";
}

// --- The flight instruction's gates -----------------------------------------------------

TEST_F(HoloRoom, TouchesOfTheInstructorsShipCountThreeSecondsApart)
{
    Person* instructor = m_world.Add(Faction_Ostravine, Ogre::Vector3(5.0f, 0.0f, 0.0f));
    Person* pupil = m_world.Add(Faction_Ostravine, Ogre::Vector3(-5.0f, 0.0f, 0.0f));
    // Plain persons stand in for the ships, so the same id serves for both arguments.
    Tutorial()->SetFlightInstructor(instructor->GetMID(), instructor->GetMID());
    Tutorial()->SetSolvedFunction(GetEnum(TutorialFunctionName, "FlightInstructorTag2"));
    CameraSystem::Get()->SetWatchedMID(pupil->GetMID());
    // The wait runs from the last touch that counted. 102 is only 2 s after 100 and is ignored,
    // without starting the wait again, so 103 counts at exactly 3 s. 105.5 is 2.5 s after 103 and
    // is ignored; 106 counts.
    const struct
    {
        float time;
        int tags;
    } touches[] = {{100.0f, 1}, {102.0f, 1}, {103.0f, 2}, {105.5f, 2}, {106.0f, 3}};
    float now = TimeSystem::Get()->GetGameTime();
    for (const auto& touch : touches)
    {
        // The clock can only be moved by an amount, so each step adds the difference to the time
        // wanted: from 100 to 102 adds 2.
        TimeSystem::Get()->AddGameTime(touch.time - now);
        now = touch.time;
        Tutorial()->OnInstructorShipHit(pupil, instructor);
        EXPECT_EQ(touch.tags, Tutorial()->GetNumFlightInstructorTag()) << touch.time;
    }
    EXPECT_NE(std::string::npos, LogText().find("TutorialSystem::SetFlightInstructor MID:"));
}

TEST_F(HoloRoom, DuringTheInstructionOnlyTheStepsJumpAndComponentAreAllowed)
{
    Person* instructor = m_world.Add(Faction_Ostravine, Ogre::Vector3(5.0f, 0.0f, 0.0f));
    Person* station = m_world.Add(Faction_Ostravine, Ogre::Vector3(9.0f, 0.0f, 0.0f));
    Person* asteroid = m_world.Add(Faction_Ostravine, Ogre::Vector3(-9.0f, 0.0f, 0.0f));
    // The player's "ship" here is his own person: the gates ask only whose it is.
    IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), m_player->GetMID());
    // The station is a person as well; registering his id as the start station is what makes him
    // the station for the jump checks.
    IntroSystem::Get()->SetStartStationMID(station->GetMID());
    Tutorial()->SetFlightInstructor(instructor->GetMID(), instructor->GetMID());
    Tutorial()->SetTargetAsteroidMID(asteroid->GetMID());
    const UITextMessage* message = UISystem::Get()->GetScreen<UITextMessage>();
    const auto text = [](const char* id) { return TextDirectory::Get()->LookupText(id); };

    // The step decides which target is allowed. Here it is the asteroid, and a refused jump also
    // tells the player what to select instead.
    Tutorial()->SetSolvedFunction(GetEnum(TutorialFunctionName, "AsteroidJumpEngaged"));
    EXPECT_TRUE(Tutorial()->CanJumpToTarget(asteroid, m_player));
    EXPECT_FALSE(Tutorial()->CanJumpToTarget(station, m_player));
    EXPECT_EQ(text("TUTORIAL_SELECT_ASTEROID_TO_JUMP"), message->GetText());
    EXPECT_TRUE(Tutorial()->CanJumpToTarget(station, instructor)) << "another ship is not held";
    // The same station that was just refused is allowed once the step asks for the jump to it.
    Tutorial()->SetSolvedFunction(GetEnum(TutorialFunctionName, "StationJumpEngaged"));
    EXPECT_TRUE(Tutorial()->CanJumpToTarget(station, m_player));

    const int shieldGenerator = 7;
    const int missileBay = 4;
    Tutorial()->SetSolvedFunction(GetEnum(TutorialFunctionName, "UseShieldGen"));
    EXPECT_TRUE(Tutorial()->CanSelectShipComponent(shieldGenerator, m_player));
    EXPECT_FALSE(Tutorial()->CanSelectShipComponent(missileBay, m_player));
    EXPECT_EQ(text("TUTORIAL_FOLLOW_INSTRUCTIONS"), message->GetText()) << "on the keyboard";
    // The step and the component stay the same and only the scheme changes, so the different
    // message can come from nothing but the gamepad.
    InputSystem::Get()->SetPersonSchemeType(Scheme_PersonGamepad);
    InputSystem::Get()->ActivatePersonControlScheme();
    EXPECT_FALSE(Tutorial()->CanSelectShipComponent(missileBay, m_player));
    std::string wrong = text("TUTORIAL_WRONG_SHIP_COMPONENT");
    // On a gamepad the message names the button for the next slot, so the expected text takes it
    // from the scheme that is now active.
    TextDirectory::InsertVar(
        wrong, "$NEXT_SLOT$",
        InputSystem::Get()->GetBindingText(InputSystem::Get()->GetActiveControlScheme(), Control_NextSlot, 0));
    EXPECT_EQ(wrong, message->GetText()) << "on a gamepad";
    // IntroSystem outlives the test, so it is not left holding the id of a person from this test's
    // world.
    IntroSystem::Get()->SetStartStationMID(0);
}
