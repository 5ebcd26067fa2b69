// Sound events through the sound system: the soundtrack's combat layer, the
// event cache rules, categories, release, and neutral answers without sound.
#include <gtest/gtest.h>

#include "app/LoadSaveSystem.h"
#include "sound/SoundTestWorld.h"

using soundtest::SoundWorld;

namespace
{
// The two tones have different frequencies so that one mix can be measured for each layer on its
// own; Layers() depends on each layer file carrying its own tone.
const double kAmbientHz = 440.0;
const double kCombatHz = 660.0;
const char* const kTheme = "soundtrack/stellar/theme";

// Both theme layers follow the same parameter with opposite curves: at combat 0 the ambient layer
// has gain 1 and the combat layer 0, and at combat 1 they have changed places. The layer of the
// other event climbs three folders up from media/sound/fmod, which leads to the root of the test's
// folder.
const char* const kProject = R"(<sound_events name="soundtrack">
  <category name="Soundtrack"/>
  <group name="stellar">
    <event name="theme" category="Soundtrack" fade_out="0">
      <parameter name="combat" min="0" max="1" value="0"/>
      <layer file="music/ambient.wav" stream="true" loop="true" parameter="combat" curve="0:1 1:0"/>
      <layer file="music/combat.wav" loop="true" parameter="combat" curve="0:0 1:1"/>
    </event>
  </group>
  <group name="elsewhere">
    <event name="outside">
      <layer file="../../../secret.wav"/>
    </event>
  </group>
</sound_events>)";

// The base class sets up the sound system first; the constructor body then writes the project and
// its tones, so they are in place before a test calls LoadEventGroup.
struct EventWorld : SoundWorld
{
    explicit EventWorld(bool disableSound = false) : SoundWorld(disableSound)
    {
        Write("media/sound/fmod/soundtrack.xml", kProject);
        WriteToneFile("media/sound/fmod/music/ambient.wav", kAmbientHz);
        WriteToneFile("media/sound/fmod/music/combat.wav", kCombatHz);
        // This is a real tone file at the place the outside event points to, so a refusal comes
        // from where the file lies and not from its absence.
        WriteToneFile("secret.wav", kAmbientHz);
    }

    void Write(const std::string& path, const std::string& text) const { Dir().Write(path, text); }
    void WriteToneFile(const std::string& path, double hz) const
    {
        const std::vector<char> tone = audiotest::MakeToneFile(hz, 2.0, 0.5f);
        // Copying by range keeps the zero bytes of the binary file; building the string from a
        // bare pointer would stop at the first one.
        Write(path, std::string(tone.begin(), tone.end()));
    }

    // Levels of the two layers' tones over the next tenth of a second.
    std::pair<double, double> Layers() const
    {
        // A tick comes before the measurement so that the system has had a frame to act on what
        // the test has just changed.
        Sound()->Tick(0.016f);
        // A tenth of a second holds 44 whole cycles of 440 Hz and 66 of 660 Hz, which keeps the
        // two measurements apart. Each call also moves the device on, so successive calls hear
        // successive stretches of the event.
        const std::vector<float> mixed = audiotest::Render(*Sound()->GetDevice(), 4410);
        return {audiotest::ToneLevel(mixed, kAmbientHz), audiotest::ToneLevel(mixed, kCombatHz)};
    }
};
}

TEST(SoundEvents, TheCombatLayerRisesWithItsParameter)
{
    EventWorld world;
    SoundSystem* sound = world.Sound();
    ASSERT_TRUE(sound->LoadEventGroup("soundtrack.xml", "soundtrack/stellar"));
    ASSERT_TRUE(sound->StartEvent(kTheme));
    EXPECT_TRUE(sound->GetEventState(kTheme));

    // This is the baseline at the parameter's starting value of 0. The first number is the ambient
    // tone and the second the combat tone; here 0.05 serves as clearly audible and 0.005 as
    // silent.
    const auto calm = world.Layers();
    EXPECT_GT(calm.first, 0.05);
    EXPECT_LT(calm.second, 0.005);

    // The bounds for the halfway point are loose: more than a fifth of the calm level, then growth
    // by over one and a half times up to 1. They prove that the layer rises without fixing the
    // exact shape of the curve.
    ASSERT_TRUE(sound->SetEventParameter("combat", kTheme, 0.5f));
    const auto between = world.Layers();
    ASSERT_TRUE(sound->SetEventParameter("combat", kTheme, 1.0f));
    const auto combat = world.Layers();
    EXPECT_GT(between.second, 0.2 * calm.first);
    EXPECT_GT(combat.second, 1.5 * between.second);
    EXPECT_LT(combat.first, 0.005);

    // The soundtrack category follows the soundtrack group's volume.
    sound->SetGroupVolume(SoundSystem::GroupSoundtrack, 0.5f);
    // The parameter is still 1, so the only change since the last measurement is the group volume.
    // Dividing by that measurement cancels the absolute level and leaves the factor 0.5.
    EXPECT_NEAR(world.Layers().second / combat.second, 0.5, 0.05);

    // The assert count is cumulative, so tests compare it with a value taken just before the call.
    // The theme has no parameter named speed, which costs one assert and the answer false.
    const int before = world.Asserts();
    EXPECT_FALSE(sound->SetEventParameter("speed", kTheme, 1.0f));
    EXPECT_EQ(world.Asserts() - before, 1);
}

// Whether an event has been fetched is read from GetEventReport, which lists the cached ones. The
// refusals must come before the volume call, because that call leaves the theme in the cache for
// the rest of the test.
TEST(SoundEvents, OnlyStartingOrQueryingAnEventFetchesIt)
{
    EventWorld world;
    SoundSystem* sound = world.Sound();
    ASSERT_TRUE(sound->LoadEventGroup("soundtrack.xml", ""));

    // Stop, pause, parameter and state find nothing for an event never had.
    const int before = world.Asserts();
    EXPECT_FALSE(sound->StopEvent(kTheme));
    EXPECT_FALSE(sound->PauseEvent(kTheme));
    EXPECT_FALSE(sound->SetEventParameter("combat", kTheme, 1.0f));
    EXPECT_FALSE(sound->GetEventState(kTheme));
    // All four calls answer false, but between them they raise a single assert.
    EXPECT_EQ(world.Asserts() - before, 1);
    // The empty report shows that neither loading the project nor the four failed calls put the
    // theme into the cache.
    EXPECT_EQ(sound->GetEventReport(), "num events = 0\n");

    // Setting its volume fetches it without starting it.
    EXPECT_TRUE(sound->SetEventVolume(kTheme, 1.0f));
    // Being cached is not the same as being started: the report now lists the theme, yet its state
    // still answers false.
    EXPECT_FALSE(sound->GetEventState(kTheme));
    EXPECT_EQ(sound->GetEventReport(), "num events = 1\nsoundtrack/stellar/theme: state=0x1\n");
    // An event that no project has stays out of the cache.
    EXPECT_FALSE(sound->SetEventVolume("soundtrack/stellar/none", 1.0f));
    EXPECT_EQ(sound->GetEventReport(), "num events = 1\nsoundtrack/stellar/theme: state=0x1\n");
}

TEST(SoundEvents, PlayResumesAPausedEventAndStartsAStoppedOne)
{
    EventWorld world;
    SoundSystem* sound = world.Sound();
    ASSERT_TRUE(sound->LoadEventGroup("soundtrack.xml", "soundtrack/stellar"));
    ASSERT_TRUE(sound->PlayEvent(kTheme));
    // The event sounds for a tenth of a second first, so the pause below acts on something already
    // playing.
    world.Layers();
    ASSERT_TRUE(sound->PauseEvent(kTheme));
    EXPECT_LT(world.Layers().first, 0.005);
    // A paused event still counts as active, so this answer cannot tell a paused event from a
    // sounding one.
    EXPECT_TRUE(sound->GetEventState(kTheme));

    ASSERT_TRUE(sound->PlayEvent(kTheme));
    EXPECT_GT(world.Layers().first, 0.05);

    ASSERT_TRUE(sound->StopEvent(kTheme));
    // The stop gets a tick and a stretch of rendering before the state is read. The project gives
    // the theme a fade_out of 0, so no tail keeps it active.
    world.Layers();
    EXPECT_FALSE(sound->GetEventState(kTheme));
    ASSERT_TRUE(sound->PlayEvent(kTheme));
    EXPECT_TRUE(sound->GetEventState(kTheme));
    EXPECT_NE(sound->GetEventReport().find("state=0x9"), std::string::npos);
}

TEST(SoundEvents, CategoriesPauseMuteAndReleaseForgetsEveryEvent)
{
    EventWorld world;
    SoundSystem* sound = world.Sound();
    ASSERT_TRUE(sound->LoadEventGroup("soundtrack.xml", "soundtrack/stellar"));
    ASSERT_TRUE(sound->StartEvent(kTheme));
    const double heard = world.Layers().first;
    EXPECT_GT(heard, 0.05);

    // The project spells the category with a capital letter, yet the lower-case name finds it.
    EXPECT_TRUE(sound->PauseEventCategory("soundtrack", true));
    EXPECT_LT(world.Layers().first, 0.05 * heard);
    // The pause is lifted before the release; otherwise the silence measured afterwards could come
    // from the category still being paused.
    sound->PauseEventCategory("soundtrack", false);

    sound->ReleaseAllEvents();
    EXPECT_EQ(sound->GetEventReport(), "num events = 0\n");
    EXPECT_LT(world.Layers().first, 0.05 * heard);
    // Asking for the state after the release does not bring the event back.
    EXPECT_FALSE(sound->GetEventState(kTheme));
}

TEST(SoundEvents, AnEventFileOutsideTheMediaFolderIsRefused)
{
    EventWorld world;
    SoundSystem* sound = world.Sound();
    // The group is found in the project, but loading it fails because its one layer lies outside
    // the media folder. Starting the event by name must fail as well.
    EXPECT_FALSE(sound->LoadEventGroup("soundtrack.xml", "soundtrack/elsewhere"));
    EXPECT_FALSE(sound->StartEvent("soundtrack/elsewhere/outside"));
    EXPECT_NE(world.LogText().find("refused event file outside the media folder"), std::string::npos);
    EXPECT_FALSE(sound->LoadEventGroup("../../../secret.wav", ""));
    EXPECT_EQ(world.Playing(), 0);
}

TEST(SoundEvents, WithSoundDisabledEveryNewOperationAnswersItsNeutralValue)
{
    EventWorld world(true);
    SoundSystem* sound = world.Sound();
    EXPECT_FALSE(sound->LoadEventGroup("soundtrack.xml", "soundtrack/stellar"));
    EXPECT_FALSE(sound->StartEvent(kTheme));
    EXPECT_FALSE(sound->PlayEvent(kTheme));
    EXPECT_FALSE(sound->StopEvent(kTheme));
    EXPECT_FALSE(sound->PauseEvent(kTheme));
    EXPECT_FALSE(sound->GetEventState(kTheme));
    EXPECT_FALSE(sound->SetEventParameter("combat", kTheme, 1.0f));
    // The neutral answer here is true, unlike that of the other event calls in this test.
    EXPECT_TRUE(sound->SetEventVolume(kTheme, 0.5f));
    EXPECT_FALSE(sound->PauseEventCategory("soundtrack", true));

    // Zero means that no sound was started; real ids begin at 2.
    EXPECT_EQ(sound->PlaySound3DAt("tone.wav", Ogre::Vector3::ZERO, 1, 1, 1, true, -1, -1), 0);
    EXPECT_EQ(sound->PlayDockBeamSound(nullptr, 1, 1, 1, -1, -1), 0);
    EXPECT_EQ(sound->Get3DSound(2), nullptr);
    // Calls without a result are checked by what follows them: no stream is active, no voice-over
    // is current and no sound data stays allocated.
    sound->PlaySoundStream("tone.wav", SoundSystem::GroupVoice, true, 1.0f);
    sound->SetSoundStreamVolume("tone.wav", SoundSystem::GroupVoice, 1.0f);
    EXPECT_FALSE(sound->IsSoundStreamActive("tone.wav"));
    sound->QueueVoiceOver("tone.wav");
    EXPECT_EQ(sound->GetCurrentVoiceOver(), "");
    sound->EnableEcho();
    EXPECT_FALSE(sound->IsEchoEnabled());
    sound->StopAll3DSounds();
    sound->Tick(0.1f);
    EXPECT_EQ(sound->GetSoundFileDataAllocated(), 0);
}

TEST(SoundEvents, TheEchoSwitchesOnAndOffOnTheGameWorldGroup)
{
    EventWorld world;
    SoundSystem* sound = world.Sound();
    // Without effects on the device, enabling the echo could not be observed, so the test is
    // skipped instead of failing.
    if (!sound->GetDevice()->HasEcho())
        GTEST_SKIP() << "the sound device has no effects";
    sound->EnableEcho();
    EXPECT_TRUE(sound->GetChannelGroup(SoundSystem::Group3D).IsEchoEnabled());
    // Enabling twice and disabling once leaves the echo off, so the calls are a switch and are not
    // counted.
    sound->EnableEcho();
    sound->DisableEcho();
    EXPECT_FALSE(sound->IsEchoEnabled());
    EXPECT_FALSE(sound->GetChannelGroup(SoundSystem::GroupUI).IsEchoEnabled());
}
