/*
 * Runs the audio device through its sound, channel and group handles and checks what comes out.
 * Most tests open a loopback device, which has no real output: the test pulls the mixed samples
 * itself and measures their loudness or the level of one tone. The rest cover a device of kind
 * None, whose handles must answer with neutral values, and the default device running on OpenAL's
 * null driver in a child process. Playing goes from CreateSound to a Sound, through Play to a
 * Channel, and optionally through a ChannelGroup that the channel belongs to.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/audio/AudioTestSupport.h"
#include "platform/audio/Device.h"
#include "platform/audio/SoundEventSystem.h"
#include "support/TestSupport.h"

using namespace audio;
using namespace audiotest;

TEST(AudioDevice, LoopbackRendersSilenceWhenNothingPlays)
{
    Device device(LoopbackConfig());
    ASSERT_TRUE(device.IsActive());
    EXPECT_TRUE(device.IsLoopback());
    EXPECT_EQ(device.GetSampleRate(), 44100);
    EXPECT_EQ(device.GetMaxVoices(), 256);
    EXPECT_EQ(device.GetPlayingCount(), 0);
    const std::vector<float> out = Render(device, 4096);
    // Compared exactly, not with a tolerance: with nothing to mix, the output has to be pure
    // zeros.
    EXPECT_EQ(Rms(out), 0.0);
}

TEST(AudioDevice, DecodesEveryFormatFromMemory)
{
    Device device(LoopbackConfig());
    // libsndfile takes the container and the encoding ORed into one number.
    const int formats[] = {SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_OGG | SF_FORMAT_VORBIS,
                           SF_FORMAT_FLAC | SF_FORMAT_PCM_16, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III};
    for (int format : formats)
    {
        // The four formats share the same checks, so the trace tells which one failed.
        SCOPED_TRACE(format);
        const std::vector<char> file = MakeToneFile(440.0, 1.0, 0.5f, format);
        ASSERT_FALSE(file.empty());
        Sound sound = device.CreateSound(file.data(), file.size());
        ASSERT_TRUE(sound.IsValid());
        const SoundInfo info = sound.GetInfo();
        EXPECT_EQ(info.channels, 1);
        EXPECT_EQ(info.sampleRate, 44100);
        EXPECT_NEAR(info.lengthSeconds, 1.0, 0.1);  // MP3 pads a little
        EXPECT_FALSE(info.isStream);

        Channel channel = device.Play(sound);
        // 8192 frames are about 0.19 s at 44100 Hz, so the one-second tone is still sounding
        // throughout the measurement.
        std::vector<float> out = Render(device, 8192);
        EXPECT_GT(ToneLevel(out, 440.0), 0.1);
        channel.Stop();
        sound.Release();
        EXPECT_FALSE(sound.IsValid());
    }
}

TEST(AudioDevice, StereoFilesKeepBothChannelsAndThreeDSoundsAreMono)
{
    Device device(LoopbackConfig());
    const std::vector<char> file = MakeToneFile(440.0, 0.5, 0.5f, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 660.0);
    EXPECT_EQ(device.CreateSound(file.data(), file.size()).GetInfo().channels, 2);
    const Sound placed = device.CreateSound(file.data(), file.size(), Sound3D);
    // The same two-channel file becomes one channel when loaded as a 3D sound, because OpenAL
    // positions only mono buffers.
    EXPECT_EQ(placed.GetInfo().channels, 1);
    EXPECT_TRUE(placed.GetInfo().is3D);
}

TEST(AudioDevice, LoadsSoundsFromFiles)
{
    // Declared before the device and so destroyed after it, which keeps the files in place for as
    // long as the device lives.
    TempDir dir;
    const std::vector<char> file = MakeToneFile(440.0, 0.5, 0.5f, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    const std::string path = dir.Write("sound/with blanks.ogg", std::string(file.begin(), file.end()));
    Device device(LoopbackConfig());
    const Sound sample = device.CreateSoundFromFile(path);
    ASSERT_TRUE(sample.IsValid());
    EXPECT_NEAR(sample.GetInfo().lengthSeconds, 0.5, 0.01);
    EXPECT_TRUE(device.CreateSoundFromFile(path, SoundStream).GetInfo().isStream);
}

TEST(AudioDevice, BadDataGivesNoSoundAndAMessage)
{
    // The capture has to exist before the first failing load, or that message would be missed.
    LogCapture log;
    Device device(LoopbackConfig());
    const std::string junk = "this is not a sound file at all, just some text";
    EXPECT_FALSE(device.CreateSound(junk.data(), junk.size()).IsValid());
    EXPECT_FALSE(device.CreateSound(junk.data(), junk.size(), SoundStream).IsValid());
    EXPECT_FALSE(device.CreateSoundFromFile("/nonexistent/sound.ogg").IsValid());
    // A null pointer with size zero has to be refused like any other undecodable input.
    EXPECT_FALSE(device.CreateSound(nullptr, 0).IsValid());
    EXPECT_TRUE(log.Contains("cannot decode"));
    // Playing an empty Sound is allowed and gives a channel that does not play, so callers can
    // pass on a failed load unchecked.
    EXPECT_FALSE(device.Play(Sound()).IsPlaying());
}

TEST(AudioDevice, NoDeviceAnswersNeutralValues)
{
    LogCapture log;
    DeviceConfig config;
    config.kind = DeviceKind::None;
    Device device(config);
    EXPECT_FALSE(device.IsActive());
    EXPECT_FALSE(device.IsLoopback());
    EXPECT_EQ(device.GetMaxVoices(), 0);
    EXPECT_FALSE(device.HasEcho());

    const std::vector<char> file = MakeToneFile(440.0, 0.5);
    Sound sound = device.CreateSound(file.data(), file.size());
    EXPECT_FALSE(sound.IsValid());
    EXPECT_EQ(sound.GetInfo().channels, 0);
    EXPECT_EQ(sound.GetDefaultFrequency(), 0.0f);
    sound.Release();

    Channel channel = device.Play(sound);
    EXPECT_FALSE(channel.IsPlaying());
    // Setters on a dead channel are ignored, not stored: after SetVolume(0.3f) the volume still
    // reads 1, and after SetPaused(true) the channel is not paused.
    channel.SetVolume(0.3f);
    channel.SetPaused(true);
    channel.Set3DAttributes(Vec3{1, 2, 3}, Vec3{});
    EXPECT_EQ(channel.GetVolume(), 1.0f);
    EXPECT_FALSE(channel.IsPaused());
    EXPECT_EQ(channel.GetPitch(), 1.0f);
    EXPECT_EQ(channel.GetPriority(), 128);
    EXPECT_EQ(channel.GetFrequency(), 0.0f);
    EXPECT_EQ(channel.Get3DPosition().x, 0.0f);
    EXPECT_FALSE(channel.GetSound().IsValid());
    channel.Stop();

    ChannelGroup master = device.GetMasterGroup();
    ChannelGroup group = device.CreateGroup("3D");
    EXPECT_FALSE(master.IsValid());
    EXPECT_FALSE(group.IsValid());
    group.SetVolume(0.5f);
    group.SetPaused(true);
    group.SetMuted(true);
    EXPECT_EQ(group.GetVolume(), 1.0f);
    EXPECT_FALSE(group.IsPaused());
    EXPECT_FALSE(group.IsMuted());
    EXPECT_FALSE(group.EnableEcho());
    EXPECT_EQ(group.GetName(), "");

    device.SetListener(Vec3{}, Vec3{}, Vec3{0, 0, -1}, Vec3{0, 1, 0});
    device.Update();
    // Filled with ones so that silence afterwards proves Render cleared the buffer, although it
    // reports 0 frames. 256 frames of two channels make the 512 floats.
    std::vector<float> out(512, 1.0f);
    EXPECT_EQ(device.Render(out.data(), 256), 0);
    EXPECT_EQ(Rms(out), 0.0);

    // An event system on an inactive device must be just as harmless: loading fails, lookups give
    // invalid handles and Update does nothing visible.
    SoundEventSystem events(device);
    EXPECT_FALSE(events.LoadProject("/nonexistent.xml"));
    EXPECT_FALSE(events.GetEvent("music/theme").IsValid());
    EXPECT_FALSE(events.GetEvent("music/theme").Start());
    EXPECT_EQ(events.GetEvent("music/theme").GetVolume(), 1.0f);
    EXPECT_FALSE(events.GetCategory("master").IsValid());
    events.Update(0.1f);
}

TEST(AudioDevice, HandlesOutliveTheirDevice)
{
    Sound sound;
    Channel channel;
    ChannelGroup group;
    {
        // The inner block ends the device's life while the three handles outside it live on.
        Device device(LoopbackConfig());
        const std::vector<char> file = MakeToneFile(440.0, 0.5);
        sound = device.CreateSound(file.data(), file.size());
        group = device.CreateGroup("music");
        channel = device.Play(sound, PlayOptions{group, false, 128});
        // Proves the channel was live, so the false answers after the block come from the device's
        // destruction.
        ASSERT_TRUE(channel.IsPlaying());
    }
    EXPECT_FALSE(channel.IsPlaying());
    EXPECT_FALSE(sound.IsValid());
    EXPECT_FALSE(group.IsValid());
    // No result is checked here; the calls only have to return without touching the destroyed
    // device.
    channel.SetVolume(0.5f);
    group.SetPaused(true);
    sound.Release();
}

// The null backend is chosen through the environment before OpenAL reads
// its configuration, so this runs in a fresh copy of the test program.
TEST(AudioDevice, DefaultDeviceHonoursTheNullDriver)
{
    // Both variables must be set to take this branch. The marker keeps the child from forking
    // again, and a user who merely has the null driver set still goes through the fork below.
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    if (drivers && std::string(drivers) == "null" && std::getenv("TALMIREK_AUDIO_CHILD"))
    {
        Device device;
        ASSERT_TRUE(device.IsActive());
        EXPECT_FALSE(device.IsLoopback());
        EXPECT_EQ(device.GetMaxVoices(), 256);
        const std::vector<char> file = MakeToneFile(440.0, 0.2);
        Channel channel = device.Play(device.CreateSound(file.data(), file.size()));
        EXPECT_TRUE(channel.IsPlaying());
        std::vector<float> out(64, 1.0f);
        // Only a loopback device can be pulled by hand; any other returns 0 frames.
        EXPECT_EQ(device.Render(out.data(), 32), 0);
        device.Update();
        return;
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Set after the fork, so the parent's environment and its remaining tests are not
        // affected.
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("TALMIREK_AUDIO_CHILD", "1", 1);
        // Hides the child's own test report, which would otherwise mix with the parent's on
        // standard output.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        // The new program image starts with OpenAL not yet initialised. The filter repeats this
        // test's suite and name and has to change along with them.
        execl("/proc/self/exe", "audio-child", "--gtest_filter=AudioDevice.DefaultDeviceHonoursTheNullDriver", nullptr);
        // Reached only when execl fails. _exit skips the exit handlers and the output buffers
        // copied from the parent, and 127 then shows up in the status check.
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code is meaningful only after a normal exit, so a child killed by a signal already
    // fails here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
