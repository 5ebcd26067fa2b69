/*
 * Checks how channel groups shape what the device renders: their tree, volume, pause, mute, stop
 * and echo. The fixture owns a loopback device and two ten-second tones at 440 and 660 Hz, so two
 * groups can play at once and still be told apart by frequency. A typical test starts a tone with
 * PlayIn, changes a group, then measures a fresh stretch from Hear with ToneLevel or Rms. Time
 * moves on only when a test renders, so frame counts stand in for a clock.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioTestSupport.h"
#include "platform/audio/Device.h"

using namespace audio;
using namespace audiotest;

namespace
{
// The device is declared first, so it exists before the sounds are made from it and is destroyed
// after their handles.
class AudioGroups : public ::testing::Test
{
protected:
    AudioGroups() : device(LoopbackConfig())
    {
        // Both file vectors die when the constructor returns, so the sounds must not depend on
        // these bytes afterwards. Ten seconds is 441000 frames, far more than a test here uses up.
        const std::vector<char> file = MakeToneFile(440.0, 10.0);
        tone = device.CreateSound(file.data(), file.size());
        const std::vector<char> high = MakeToneFile(660.0, 10.0);
        highTone = device.CreateSound(high.data(), high.size());
    }

    Channel PlayIn(const ChannelGroup& group, const Sound& sound)
    {
        PlayOptions options;
        options.group = group;
        return device.Play(sound, options);
    }

    std::vector<float> Hear(int frames = 8192)
    {
        // The first 2048 frames are thrown away, so a volume or pause change made just before the
        // call has settled before the measured stretch begins. With the default, one call moves
        // playback on by 10240 frames.
        Render(device, 2048);
        return Render(device, frames);
    }

    Device device;
    Sound tone;
    Sound highTone;
};
}

TEST_F(AudioGroups, GroupsHangBelowTheMaster)
{
    ChannelGroup master = device.GetMasterGroup();
    ChannelGroup effects = device.CreateGroup("3D");
    ChannelGroup inner = device.CreateGroup("inner", effects);
    EXPECT_EQ(master.GetName(), "master");
    EXPECT_FALSE(master.GetParent().IsValid());
    EXPECT_EQ(effects.GetParent(), master);
    EXPECT_EQ(inner.GetParent(), effects);
    Channel channel = PlayIn(inner, tone);
    EXPECT_EQ(channel.GetGroup(), inner);
    // An empty group handle sends the channel back to the master group instead of leaving it
    // without one.
    channel.SetGroup(ChannelGroup());
    EXPECT_EQ(channel.GetGroup(), master);
}

TEST_F(AudioGroups, HalfGroupVolumeIsHalfAsLoud)
{
    ChannelGroup group = device.CreateGroup("UI");
    PlayIn(group, tone);
    const double full = ToneLevel(Hear(), 440.0);
    group.SetVolume(0.5f);
    EXPECT_EQ(group.GetVolume(), 0.5f);
    const double half = ToneLevel(Hear(), 440.0);
    // The ratio below means something only if the first measurement really heard the tone, hence
    // the floor on its level.
    EXPECT_GT(full, 0.2);
    EXPECT_NEAR(half / full, 0.5, 0.01);
}

TEST_F(AudioGroups, AChannelSoundsAtChannelTimesGroupTimesMaster)
{
    ChannelGroup outer = device.CreateGroup("Voice");
    ChannelGroup inner = device.CreateGroup("Lines", outer);
    Channel channel = PlayIn(inner, tone);
    const double full = ToneLevel(Hear(), 440.0);

    channel.SetVolume(0.8f);
    inner.SetVolume(0.5f);
    outer.SetVolume(0.5f);
    device.GetMasterGroup().SetVolume(0.5f);
    // The channel's product is 0.8 * 0.5 * 0.5 * 0.5 = 0.1. The inner group's own product leaves
    // out the channel: 0.5 * 0.5 * 0.5 = 0.125.
    EXPECT_FLOAT_EQ(channel.GetEffectiveVolume(), 0.1f);
    EXPECT_FLOAT_EQ(inner.GetEffectiveVolume(), 0.125f);
    EXPECT_NEAR(ToneLevel(Hear(), 440.0) / full, 0.1, 0.005);

    // A channel moved to another group takes that group's volume.
    channel.SetGroup(outer);
    // Leaving the inner group drops one factor of 0.5, so 0.8 * 0.5 * 0.5 = 0.2 of the full level
    // remains.
    EXPECT_NEAR(ToneLevel(Hear(), 440.0) / full, 0.2, 0.005);
}

TEST_F(AudioGroups, MasterVolumeScalesEverything)
{
    ChannelGroup a = device.CreateGroup("a");
    ChannelGroup b = device.CreateGroup("b");
    PlayIn(a, tone);
    PlayIn(b, highTone);
    // One rendered stretch serves both measurements, because ToneLevel separates 440 from 660 Hz.
    std::vector<float> out = Hear();
    const double fullA = ToneLevel(out, 440.0);
    const double fullB = ToneLevel(out, 660.0);
    device.GetMasterGroup().SetVolume(0.25f);
    out = Hear();
    EXPECT_NEAR(ToneLevel(out, 440.0) / fullA, 0.25, 0.01);
    EXPECT_NEAR(ToneLevel(out, 660.0) / fullB, 0.25, 0.01);
}

TEST_F(AudioGroups, APausedGroupIsSilentAndResumesWhereItWas)
{
    ChannelGroup paused = device.CreateGroup("Soundtrack");
    ChannelGroup other = device.CreateGroup("UI");
    Channel music = PlayIn(paused, tone);
    PlayIn(other, highTone);
    paused.SetPaused(true);
    EXPECT_TRUE(paused.IsPaused());
    std::vector<float> out = Hear();
    EXPECT_LT(ToneLevel(out, 440.0), 0.001);
    EXPECT_GT(ToneLevel(out, 660.0), 0.2);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_FALSE(music.IsPaused());  // the channel's own flag

    // A channel started in a paused group waits too.
    Channel late = PlayIn(paused, highTone);
    // The other group plays the same 660 Hz sound as the late channel, so it has to be silent
    // before exact silence can prove that the late one waits.
    other.SetPaused(true);
    EXPECT_EQ(Rms(Hear()), 0.0);
    EXPECT_TRUE(late.IsPlaying());

    paused.SetPaused(false);
    out = Hear();
    EXPECT_GT(ToneLevel(out, 440.0), 0.2);
    // The other group is still paused here, so this 660 Hz tone can come only from the late
    // channel.
    EXPECT_GT(ToneLevel(out, 660.0), 0.2);

    // Pausing the master pauses everything.
    device.GetMasterGroup().SetPaused(true);
    EXPECT_EQ(Rms(Hear()), 0.0);
}

TEST_F(AudioGroups, AMutedGroupIsSilentButKeepsPlaying)
{
    ChannelGroup group = device.CreateGroup("3D");
    // The sound is 0.3 s or about 13230 frames long. The 4096 frames below end inside it, and the
    // further 16384 bring the total to 20480, well past its end.
    const std::vector<char> file = MakeToneFile(440.0, 0.3);
    Channel channel = PlayIn(group, device.CreateSound(file.data(), file.size()));
    group.SetMuted(true);
    EXPECT_TRUE(group.IsMuted());
    EXPECT_EQ(group.GetEffectiveVolume(), 0.0f);
    EXPECT_EQ(Rms(Render(device, 4096)), 0.0);
    EXPECT_TRUE(channel.IsPlaying());
    Render(device, 16384);  // time runs on while muted
    EXPECT_FALSE(channel.IsPlaying());
    group.SetMuted(false);
    // Muting leaves the group's own volume alone; only the effective volume went to zero.
    EXPECT_EQ(group.GetVolume(), 1.0f);
}

TEST_F(AudioGroups, StoppingAGroupStopsWhatIsBelowIt)
{
    ChannelGroup outer = device.CreateGroup("outer");
    ChannelGroup inner = device.CreateGroup("inner", outer);
    ChannelGroup other = device.CreateGroup("other");
    Channel a = PlayIn(outer, tone);
    Channel b = PlayIn(inner, tone);
    Channel c = PlayIn(other, tone);
    // The stop reaches the inner group through its parent, while the sibling group plays on.
    outer.Stop();
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_FALSE(b.IsPlaying());
    EXPECT_TRUE(c.IsPlaying());
}

TEST_F(AudioGroups, AnEchoLeavesATailAfterTheSoundEnds)
{
    if (!device.HasEcho())
        GTEST_SKIP() << "this OpenAL has no effects";
    const std::vector<char> file = MakeToneFile(440.0, 0.05);
    const Sound blip = device.CreateSound(file.data(), file.size());
    ChannelGroup group = device.CreateGroup("3D");

    // Without the echo: silence from 0.1 s on.
    PlayIn(group, blip);
    // The blip is about 2205 frames long, so it fits in this first window of 4410 frames, which is
    // 0.1 s.
    Render(device, 4410);
    EXPECT_LT(Rms(Render(device, 4410)), 1e-5);

    // With it: repeats 0.1 s apart, each half as loud as the one before.
    ASSERT_TRUE(group.EnableEcho(0.1f, 0.5f));
    EXPECT_TRUE(group.IsEchoEnabled());
    PlayIn(group, blip);
    // Each window is as long as the echo delay: the first holds the blip itself, the next its
    // first repeat and the third its second repeat, so the last two differ by the feedback of 0.5.
    const std::vector<float> dry = Render(device, 4410);
    const std::vector<float> first = Render(device, 4410);
    const std::vector<float> second = Render(device, 4410);
    EXPECT_GT(Rms(first), 0.1 * Rms(dry));
    EXPECT_NEAR(Rms(second) / Rms(first), 0.5, 0.1);

    group.DisableEcho();
    EXPECT_FALSE(group.IsEchoEnabled());
    // Two seconds cover 20 delays of 0.1 s, and halving 20 times leaves about a millionth of the
    // level, below the limit checked next.
    Render(device, 88200);  // the last repeats die away
    PlayIn(group, blip);
    Render(device, 4410);
    EXPECT_LT(Rms(Render(device, 4410)), 1e-5);
}
