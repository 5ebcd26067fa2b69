// The sound system on the loopback device: groups, volumes, pausing, the
// settings file, save games and unpositioned effects.
#include <gtest/gtest.h>

#include "core/EnumMap.h"
#include "app/LoadSaveSystem.h"
#include "sound/SoundTestWorld.h"

using soundtest::SoundWorld;

namespace
{
// Drives SoundSystem through its public calls on a loopback device and checks what comes out. A
// SoundWorld holds a temporary game tree with a two-second 440 Hz tone; tests start that tone,
// then read its level from a tenth of a second of rendered sound, or count playing channels,
// asserts or log lines. Nothing is mixed until a test renders, so started sounds stay counted
// meanwhile. Levels are compared as ratios within one world, which needs leftover sounds stopped
// between measurements. Calling Start again replaces the system but keeps the folder, which plays
// the part of the next run.
const int kUIOpen = 1;
const int kUIHover = 7;

// Level of the tone played once on a group after `setUp` changed the system.
template <class SetUp>
double LevelAfter(SoundWorld& world, int group, SetUp setUp)
{
    // The change comes before the sound starts, so the whole rendered stretch has the new volumes.
    setUp(*world.Sound());
    world.Sound()->PlaySound2D("tone.wav", group, 0.5f, 1.0f, 0.0f, false);
    const double level = world.ToneLevel();
    // The tone lasts two seconds and only a tenth is rendered, so without this stop it would add
    // to the next measurement.
    world.Silence();
    return level;
}
}

TEST(SoundSystem, HeardVolumeIsUserVolumeTimesScaleTimesMaster)
{
    SoundWorld world;
    // Reference level with user volume, scale and master all at 1. Dividing by it removes the
    // device's own gain, and the assert below keeps that divisor away from zero.
    const double full = LevelAfter(world, SoundSystem::GroupVoice, [](SoundSystem&) {});
    ASSERT_GT(full, 0.01);

    struct Case
    {
        const char* name;
        float user, scale, master, expected;
    };
    const Case cases[] = {
        {"user half", 0.5f, 1.0f, 1.0f, 0.5f},       {"scale half", 1.0f, 0.5f, 1.0f, 0.5f},
        {"user and scale", 0.5f, 0.5f, 1.0f, 0.25f}, {"master half", 1.0f, 1.0f, 0.5f, 0.5f},
        {"all off", 0.0f, 1.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        // All three factors are set in each case, so nothing carries over from the one before. For
        // "user and scale" the ratio is 0.5 * 0.5 * 1.0 = 0.25.
        const double level = LevelAfter(world, SoundSystem::GroupVoice, [&c](SoundSystem& s) {
            s.SetGroupVolume(SoundSystem::GroupVoice, c.user);
            s.SetGroupVolumeScale(SoundSystem::GroupVoice, c.scale);
            s.SetMasterVolume(c.master);
        });
        EXPECT_NEAR(level / full, c.expected, 0.03) << c.name;
    }
    // Another group keeps its own volume.
    world.Sound()->SetMasterVolume(1.0f);
    // The last case left the voice group at user volume 0, so a full level here shows that the
    // setting did not reach the interface group.
    EXPECT_NEAR(LevelAfter(world, SoundSystem::GroupUI, [](SoundSystem&) {}) / full, 1.0, 0.03);
}

TEST(SoundSystem, APausedGroupIsSilentAndGoesOnWhenResumed)
{
    SoundWorld world;
    world.Sound()->PlaySound2D("tone.wav", SoundSystem::GroupVoice, 0.5f, 1.0f, 0.0f, false);
    // Paused after the start, so this tests holding a sound that already plays, not refusing a new
    // one.
    world.Sound()->PauseChannelGroup(SoundSystem::GroupVoice, true);
    EXPECT_TRUE(world.Sound()->IsChannelGroupPaused(SoundSystem::GroupVoice));
    EXPECT_LT(world.ToneLevel(), 1e-4);

    // Other groups still sound while one is paused.
    world.Sound()->PlaySound2D("tone.wav", SoundSystem::GroupVoiceNoPause, 0.5f, 1.0f, 0.0f, false);
    EXPECT_GT(world.ToneLevel(), 0.01);
    // Stops only the second tone; otherwise it could supply the level measured after the resume.
    world.Sound()->GetChannelGroup(SoundSystem::GroupVoiceNoPause).Stop();

    world.Sound()->PauseChannelGroup(SoundSystem::GroupVoice, false);
    EXPECT_FALSE(world.Sound()->IsChannelGroupPaused(SoundSystem::GroupVoice));
    // Only two tenths of a second were rendered so far, so the two-second tone cannot have run out
    // and must be heard again.
    EXPECT_GT(world.ToneLevel(), 0.01);
}

TEST(SoundSystem, TheGameWorldGroupStartsMutedAndEveryGroupSitsUnderTheMaster)
{
    SoundWorld world;
    EXPECT_TRUE(world.Sound()->GetChannelGroup(SoundSystem::Group3D).IsMuted());
    const audio::ChannelGroup master = world.Sound()->GetDevice()->GetMasterGroup();
    const std::pair<int, const char*> groups[] = {{1, "3D"}, {2, "Voice"},    {3, "VoiceNoPause"},
                                                  {4, "UI"}, {5, "Cutscene"}, {6, "Soundtrack"}};
    for (const auto& group : groups)
    {
        const audio::ChannelGroup g = world.Sound()->GetChannelGroup(group.first);
        EXPECT_EQ(g.GetName(), group.second);
        EXPECT_EQ(g.GetParent(), master) << group.second;
    }
    // The group ids run from 1 to 6. The ids just outside, and -1, answer the master group instead
    // of an invalid one.
    for (int outside : {0, 7, -1})
        EXPECT_EQ(world.Sound()->GetChannelGroup(outside), master) << outside;
}

TEST(SoundSystem, SettingsSurviveTheNextRunAndAreWrittenByRename)
{
    SoundWorld world;
    SoundSystem* sound = world.Sound();
    // A different value for each volume, so that two mixed-up keys in the file would show.
    sound->SetGroupVolume(SoundSystem::Group3D, 0.1f);
    sound->SetGroupVolume(SoundSystem::GroupSoundtrack, 0.2f);
    sound->SetGroupVolume(SoundSystem::GroupUI, 0.3f);
    sound->SetGroupVolume(SoundSystem::GroupVoice, 0.4f);
    sound->SetMasterVolume(0.6f);
    sound->SaveSettings();
    EXPECT_FALSE(LoadSaveSystem::FileExists(sound->GetSettingsPath() + ".tmp"));
    // A second save replaces the first.
    sound->SaveSettings();

    world.Start();
    // Start destroyed the old system, so the earlier pointer dangles and must be fetched again.
    sound = world.Sound();
    EXPECT_FLOAT_EQ(sound->GetGroupVolume(SoundSystem::Group3D), 0.1f);
    EXPECT_FLOAT_EQ(sound->GetGroupVolume(SoundSystem::GroupSoundtrack), 0.2f);
    EXPECT_FLOAT_EQ(sound->GetGroupVolume(SoundSystem::GroupUI), 0.3f);
    EXPECT_FLOAT_EQ(sound->GetGroupVolume(SoundSystem::GroupVoice), 0.4f);
    // This group was never set: it follows the voice group's 0.4, while the cutscene group, also
    // untouched, stays at 1.
    EXPECT_FLOAT_EQ(sound->GetGroupVolume(SoundSystem::GroupVoiceNoPause), 0.4f);
    EXPECT_FLOAT_EQ(sound->GetGroupVolume(SoundSystem::GroupCutscene), 1.0f);
    EXPECT_FLOAT_EQ(sound->GetMasterVolume(), 0.6f);
}

TEST(SoundSystem, MissingSettingsKeysAndFilesLeaveVolumesAtOne)
{
    SoundWorld world;
    // First run: no settings file exists yet.
    for (int group = 1; group <= 6; ++group)
        EXPECT_FLOAT_EQ(world.Sound()->GetGroupVolume(group), 1.0f) << group;
    EXPECT_FLOAT_EQ(world.Sound()->GetMasterVolume(), 1.0f);

    // Only one key is present, so the other volumes must come from their defaults.
    world.Dir().Write("Settings/sound.xml", "<settings><ui_vol>0.5</ui_vol></settings>");
    world.Start();
    EXPECT_FLOAT_EQ(world.Sound()->GetGroupVolume(SoundSystem::GroupUI), 0.5f);
    EXPECT_FLOAT_EQ(world.Sound()->GetGroupVolume(SoundSystem::GroupVoice), 1.0f);
    EXPECT_FLOAT_EQ(world.Sound()->GetGroupVolume(SoundSystem::GroupVoiceNoPause), 1.0f);

    // A volume that is no finite number keeps its default; the others read.
    world.Dir().Write("Settings/sound.xml",
                      "<settings><ui_vol>nan</ui_vol><voice_vol>inf</voice_vol>"
                      "<master_vol>-inf</master_vol><gameplay_vol>0.25</gameplay_vol></settings>");
    world.Start();
    EXPECT_FLOAT_EQ(world.Sound()->GetGroupVolume(SoundSystem::GroupUI), 1.0f);
    EXPECT_FLOAT_EQ(world.Sound()->GetGroupVolume(SoundSystem::GroupVoice), 1.0f);
    EXPECT_FLOAT_EQ(world.Sound()->GetMasterVolume(), 1.0f);
    EXPECT_FLOAT_EQ(world.Sound()->GetGroupVolume(SoundSystem::Group3D), 0.25f);

    // A damaged file keeps the defaults instead of ending the game.
    world.Dir().Write("Settings/sound.xml", "<settings><ui_vol>0.5</ui");
    world.Start();
    // The broken file did contain 0.5 for this volume; reading 1 shows that no part of it was
    // applied.
    EXPECT_FLOAT_EQ(world.Sound()->GetGroupVolume(SoundSystem::GroupUI), 1.0f);
}

TEST(SoundSystem, LoadingAGameRestoresScalesButKeepsTheUsersMasterVolume)
{
    SoundWorld world;
    SoundSystem* sound = world.Sound();
    sound->SetGroupVolumeScale(SoundSystem::Group3D, 0.25f);
    sound->SetGroupVolumeScale(SoundSystem::GroupVoice, 0.5f);
    sound->SetMasterVolume(0.8f);
    const XmlElement saved = sound->SaveState();
    EXPECT_EQ(saved.GetName(), "SoundSystem");

    // Scales and master are moved away from the saved state, so that the load has something to
    // restore.
    sound->ResetGroupVolumeScales();
    EXPECT_FLOAT_EQ(sound->GetGroupVolumeScale(SoundSystem::Group3D), 1.0f);
    sound->SetMasterVolume(0.3f);
    sound->LoadState(saved);
    EXPECT_FLOAT_EQ(sound->GetGroupVolumeScale(SoundSystem::Group3D), 0.25f);
    EXPECT_FLOAT_EQ(sound->GetGroupVolumeScale(SoundSystem::GroupVoice), 0.5f);
    // Only the voice group's scale was set; the group that does not pause shares it, as it does
    // the user volume.
    EXPECT_FLOAT_EQ(sound->GetGroupVolumeScale(SoundSystem::GroupVoiceNoPause), 0.5f);
    EXPECT_FLOAT_EQ(sound->GetGroupVolumeScale(SoundSystem::GroupUI), 1.0f);
    // 0.8 was in force at the save and 0.3 was chosen afterwards; the later choice wins over the
    // load.
    EXPECT_FLOAT_EQ(sound->GetMasterVolume(), 0.3f);
    // The user volumes are not part of a save.
    EXPECT_FLOAT_EQ(sound->GetGroupVolume(SoundSystem::Group3D), 1.0f);
}

TEST(SoundSystem, WithSoundDisabledEveryCallAnswersItsNeutralValue)
{
    // Sound is switched off before Init, so there is no device. The world's ToneLevel and Silence
    // dereference it and must not be used in this test.
    SoundWorld world(true);
    SoundSystem* sound = world.Sound();
    EXPECT_FALSE(sound->IsActive());
    EXPECT_EQ(sound->GetDevice(), nullptr);
    EXPECT_FALSE(sound->GetChannelGroup(SoundSystem::GroupUI).IsValid());
    // With no device the setters are ignored and the getters go on answering 1.
    sound->SetGroupVolume(SoundSystem::GroupUI, 0.5f);
    sound->SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(sound->GetGroupVolume(SoundSystem::GroupUI), 1.0f);
    EXPECT_FLOAT_EQ(sound->GetMasterVolume(), 1.0f);
    EXPECT_FALSE(sound->GetSoundSample2D("tone.wav").IsValid());
    EXPECT_EQ(sound->GetLibrary().GetSoundFile(kUIOpen), "");
    sound->PlayUISound(kUIOpen, false);
    // No file appears, so a run without sound leaves no settings for the next run to read.
    sound->SaveSettings();
    EXPECT_FALSE(LoadSaveSystem::FileExists(sound->GetSettingsPath()));
    // Pausing is asked of nothing: nothing reads as paused.
    sound->PauseChannelGroup(SoundSystem::GroupUI, true);
    EXPECT_FALSE(sound->IsChannelGroupPaused(SoundSystem::GroupUI));
    sound->PauseEventCategory("soundtrack", true);
    EXPECT_FALSE(sound->IsEventCategoryPaused("soundtrack"));
    sound->Tick(0.1f);
}

TEST(SoundSystem, OutOfRangeValuesAssertAndPlayNothingWhileVolumeZeroIsQuiet)
{
    SoundWorld world;
    struct Case
    {
        float priority, volume, pan;
        bool asserts;
    };
    // Volume 0 is legal but starts no channel; the other rows each push one value out of range and
    // raise exactly one assert.
    const Case cases[] = {
        {0.5f, 0.0f, 0.0f, false}, {0.5f, 1.5f, 0.0f, true}, {0.5f, -0.1f, 0.0f, true},
        {0.5f, 1.0f, 1.5f, true},  {1.5f, 1.0f, 0.0f, true},
    };
    for (const Case& c : cases)
    {
        // The assert count is a running total, so each case looks at its own increase.
        const int before = world.Asserts();
        world.Sound()->PlaySound2D("tone.wav", SoundSystem::GroupUI, c.priority, c.volume, c.pan, false);
        EXPECT_EQ(world.Asserts() - before, c.asserts ? 1 : 0) << c.volume << " " << c.pan;
        EXPECT_EQ(world.Playing(), 0);
    }
}

TEST(SoundSystem, AtMostOneFlaggedSoundStartsPerFrameButHoverAlwaysPlays)
{
    SoundWorld world;
    SoundSystem* sound = world.Sound();
    world.NextFrame();
    // The second flagged call in the same frame is dropped, which leaves one channel.
    sound->PlayUISound(kUIOpen, true);
    sound->PlayUISound(kUIOpen, true);
    EXPECT_EQ(world.Playing(), 1);
    // An unflagged sound ignores the limit and makes two; both hover sounds play despite the flag
    // and make four.
    sound->PlayUISound(kUIOpen, false);
    sound->PlayUISound(kUIHover, true);
    sound->PlayUISound(kUIHover, true);
    EXPECT_EQ(world.Playing(), 4);

    world.NextFrame();
    sound->PlayUISound(kUIOpen, true);
    // A new frame allows one more flagged sound. NextFrame moves the clock without mixing, so the
    // four earlier ones still count.
    EXPECT_EQ(world.Playing(), 5);
}

TEST(SoundSystem, APausedInterfaceGroupSilencesEveryInterfaceSound)
{
    SoundWorld world;
    world.Sound()->PauseChannelGroup(SoundSystem::GroupUI, true);
    // Covers the four pairs of flag and type: hover escapes the frame limit but not the pause.
    for (bool once : {false, true})
        for (int type : {kUIOpen, kUIHover})
            world.Sound()->PlayUISound(type, once);
    EXPECT_EQ(world.Playing(), 0);
}

TEST(SoundSystem, InterfaceSoundsAreLouderForTheZozarOvizo)
{
    SoundWorld world;
    world.Sound()->PlayUISound(kUIOpen, false);
    const double normal = world.ToneLevel();
    world.Silence();

    soundtest::OwnedShip ship(5000, GetEnum(EnumMap::Faction, "Zozar Ovizo"));
    // The louder level depends on the faction of the controlled object, so the ship has to be
    // registered before its id is set here.
    InputSystem::Get()->SetControlledMID(ship.GetMID());
    world.Sound()->PlayUISound(kUIOpen, false);
    // The expected ratio is 0.5 / 0.35, about 1.43.
    EXPECT_NEAR(world.ToneLevel() / normal, 0.5 / 0.35, 0.05);
    world.Silence();
    // The ship is destroyed before the world, so control is released first and no id of a dead
    // object stays behind.
    InputSystem::Get()->SetControlledMID(0);
}

TEST(SoundSystem, AMissingFileIsReportedOnEveryAttemptAndNotCached)
{
    SoundWorld world;
    const std::string missing = "nowhere/missing.wav";
    for (int attempt = 1; attempt <= 2; ++attempt)
    {
        world.Sound()->PlaySound2D(missing, SoundSystem::GroupUI, 0.5f, 1.0f, 0.0f, false);
        // One line after the first attempt and two after the second: the failure is not
        // remembered, so the file is looked for again.
        EXPECT_EQ(CountOccurrences(world.LogText(), "GetSoundSample2D - bad sound file: " + missing), attempt);
    }
    EXPECT_EQ(world.Playing(), 0);

    // A found sample is decoded once and then shared.
    EXPECT_EQ(world.Sound()->GetSoundSample2D("tone.wav"), world.Sound()->GetSoundSample2D("tone.wav"));
    // The flat and the positional sample of one file are separate objects, since being 3D is a
    // property of the sample.
    EXPECT_NE(world.Sound()->GetSoundSample2D("tone.wav"), world.Sound()->GetSoundSample3D("tone.wav"));
    EXPECT_TRUE(world.Sound()->GetSoundSample3D("tone.wav").GetInfo().is3D);
}

TEST(SoundSystem, TheArchiveSettingDropsTheFolderPart)
{
    SoundWorld world;
    EXPECT_EQ(world.Sound()->GetSoundFilePath("ui/open.ogg"), "../../media/sound/ui/open.ogg");
    OptionSystem::Get()->m_useOtarArchive = true;
    // The option is read on each call, so the change works without a restart.
    EXPECT_EQ(world.Sound()->GetSoundFilePath("ui/open.ogg"), "open.ogg");
}

// The start-up writes its steps to the log in order.
TEST(SoundSystem, TheStartUpLogsItsStepsInOrder)
{
    SoundWorld world;
    // LogText is empty when the world joins an existing log, so this test needs a world that made
    // its own.
    const std::string log = world.LogText();
    size_t at = 0;
    for (const char* line :
         {"SoundSystem::CreateFMODSystem", "SoundSystem:  EventSystem_Create", "SoundSystem:  m_pFMODEventSystem->init",
          "SoundSystem:  m_pFMODEventSystem->getSystemObject", "SoundSystem:  m_pFMODEventSystem->setMediaPath"})
    {
        // Each search starts where the last step was found, so a step logged too early is missed.
        // A missing step leaves the position alone and the remaining ones are still checked.
        const size_t next = log.find(line, at);
        EXPECT_NE(next, std::string::npos) << line;
        if (next != std::string::npos)
            at = next;
    }
}
