/*
 * Checks sounds that are decoded while they play, which need regular calls to Device::Update to
 * stay audible. The fixture encodes a tone in memory and opens it as a stream; tests then render
 * in small chunks, with an Update before each one, and look at the level, the playing state or the
 * end callback. Chunks of 512 frames give about four Updates for each buffer of 2048 frames.
 * Lengths are chosen against the rendered frame count at 44100 Hz, so the results don't depend on
 * real time.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/audio/AudioTestSupport.h"
#include "platform/audio/Device.h"
#include "support/TestSupport.h"

using namespace audio;
using namespace audiotest;

namespace
{
class AudioStreams : public ::testing::Test
{
protected:
    AudioStreams() : device(LoopbackConfig()) {}

    // The test streams hold 3 buffers of 2048 frames: anything longer than
    // 0.14 s needs refilling by Device::Update.
    Sound Stream(double seconds, unsigned flags = SoundDefault, double frequency = 440.0)
    {
        // The encoded bytes stay in the fixture until the next call overwrites them. Each test
        // here calls this at most once.
        file = MakeToneFile(frequency, seconds, 0.5f, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
        return device.CreateSound(file.data(), file.size(), SoundStream | flags);
    }

    Device device;
    std::vector<char> file;
};
}

TEST_F(AudioStreams, AStreamPlaysToItsEndAcrossUpdates)
{
    Sound stream = Stream(1.0);
    ASSERT_TRUE(stream.IsValid());
    EXPECT_TRUE(stream.GetInfo().isStream);
    EXPECT_NEAR(stream.GetInfo().lengthSeconds, 1.0, 0.01);
    Channel channel = device.Play(stream);
    for (int part = 0; part < 4; ++part)  // 0.2 s each, to 0.8 s
    {
        SCOPED_TRACE(part);
        EXPECT_GT(ToneLevel(Render(device, 8820, 512), 440.0), 0.2);
        EXPECT_TRUE(channel.IsPlaying());
    }
    // Half a second more brings the total to 1.3 s, past the end of the one-second stream.
    Render(device, 22050, 512);
    EXPECT_FALSE(channel.IsPlaying());
    EXPECT_EQ(Rms(Render(device, 4096)), 0.0);
}

TEST_F(AudioStreams, TheEndCallbackRunsInsideUpdateOnTheCallersThread)
{
    Channel channel = device.Play(Stream(0.3));
    int calls = 0;
    std::thread::id thread;
    // Starts as the other value, so that reading Finished at the end proves the callback wrote it.
    EndReason reason = EndReason::Stopped;
    bool inUpdate = false;
    // The lambda holds references to the locals above, so they have to outlive its last call.
    channel.SetEndCallback([&](const ChannelEnd& end) {
        ++calls;
        thread = std::this_thread::get_id();
        reason = end.reason;
        EXPECT_TRUE(inUpdate);
        EXPECT_EQ(end.channel, channel);
        EXPECT_FALSE(end.channel.IsPlaying());
    });
    std::vector<float> out(2 * 1024);
    // Update and Render are called directly here, not through the helper, so that the flag covers
    // Update alone. The sound has about 13230 frames, and 13230 / 1024 = 12.9, so it runs out in
    // the chunk with i = 12. The Update at i = 13 is the first to see that, and the loop then
    // stops.
    for (int i = 0; i < 40 && calls == 0; ++i)  // almost a second
    {
        inUpdate = true;
        device.Update();
        inUpdate = false;
        device.Render(out.data(), 1024);
        EXPECT_EQ(calls == 0, i < 13);  // 0.3 s ends in the 13th chunk
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(thread, std::this_thread::get_id());
    EXPECT_EQ(reason, EndReason::Finished);
}

TEST_F(AudioStreams, AStoppedStreamReportsItsEndAtTheNextUpdate)
{
    Channel channel = device.Play(Stream(2.0));
    Render(device, 4096);
    bool ended = false;
    channel.SetEndCallback([&](const ChannelEnd& end) {
        ended = true;
        EXPECT_EQ(end.reason, EndReason::Stopped);
    });
    channel.Stop();
    // Stop itself doesn't run the callback; the end is held back until the next Update.
    EXPECT_FALSE(ended);
    device.Update();
    EXPECT_TRUE(ended);
}

TEST_F(AudioStreams, ALoopingStreamGoesOnUntilStopped)
{
    PlayOptions options;
    // Starting paused lets the loop count be set before the first frame is played.
    options.paused = true;
    Channel channel = device.Play(Stream(0.2), options);
    channel.SetLoopCount(-1);
    channel.SetPaused(false);
    // The stream is about 8820 frames long, more than the 6144 that the buffers hold, so 44100
    // frames take about five passes with refills across the loop point.
    Render(device, 44100, 512);
    EXPECT_TRUE(channel.IsPlaying());
    EXPECT_GT(ToneLevel(Render(device, 8192, 512), 440.0), 0.2);
    channel.Stop();
    EXPECT_EQ(Rms(Render(device, 4096)), 0.0);
}

TEST_F(AudioStreams, ACountedLoopPlaysTheStreamThatOftenMore)
{
    PlayOptions options;
    options.paused = true;
    Channel channel = device.Play(Stream(0.2), options);
    // Two loops mean two passes after the first one: three passes of 0.2 s, ending at 0.6 s,
    // between the two checks below.
    channel.SetLoopCount(2);
    channel.SetPaused(false);
    Render(device, 22050, 512);  // 0.5 s: in the third pass
    EXPECT_TRUE(channel.IsPlaying());
    Render(device, 8820, 512);  // 0.7 s
    EXPECT_FALSE(channel.IsPlaying());
}

TEST_F(AudioStreams, PlayingAStreamAgainStartsItOver)
{
    Sound stream = Stream(1.0);
    Channel first = device.Play(stream);
    Render(device, 8192, 512);
    Channel second = device.Play(stream);
    // A stream plays on one channel at a time, so the second Play ends the first channel and the
    // count stays at one.
    EXPECT_FALSE(first.IsPlaying());
    EXPECT_TRUE(second.IsPlaying());
    EXPECT_EQ(device.GetPlayingCount(), 1);
    Render(device, 35280, 512);  // 0.8 s
    EXPECT_TRUE(second.IsPlaying());
}

TEST_F(AudioStreams, PausedStreamsHoldTheirPlace)
{
    ChannelGroup group = device.CreateGroup("Soundtrack");
    PlayOptions options;
    options.group = group;
    Channel channel = device.Play(Stream(0.5), options);
    Render(device, 4096, 512);
    group.SetPaused(true);
    // The pause lasts four times the length of the stream, so a stream that ran on while paused
    // would be over by now.
    Render(device, 88200, 512);  // two seconds paused
    EXPECT_TRUE(channel.IsPlaying());
    group.SetPaused(false);
    EXPECT_GT(ToneLevel(Render(device, 8192, 512), 440.0), 0.2);
}

TEST_F(AudioStreams, StreamsReadBorrowedMemoryOrFiles)
{
    // The borrowed bytes must stay alive and unchanged while the sound reads them; this vector
    // lives to the end of the test, past the Release below.
    const std::vector<char> bytes = MakeToneFile(660.0, 0.5, 0.5f, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    Sound borrowed = device.CreateSound(bytes.data(), bytes.size(), SoundStream | SoundBorrowMemory);
    device.Play(borrowed);
    EXPECT_GT(ToneLevel(Render(device, 8192, 512), 660.0), 0.2);
    borrowed.Release();

    TempDir dir;
    const std::vector<char> ogg = MakeToneFile(550.0, 0.5, 0.5f, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    const std::string oggPath = dir.Write("music/theme.ogg", std::string(ogg.begin(), ogg.end()));
    Sound fromFile = device.CreateSoundFromFile(oggPath, SoundStream);
    ASSERT_TRUE(fromFile.IsValid());
    device.Play(fromFile);
    EXPECT_GT(ToneLevel(Render(device, 8192, 512), 550.0), 0.2);
}

TEST_F(AudioStreams, AThreeDStreamIsPlaced)
{
    Sound stream = Stream(2.0, Sound3D);
    EXPECT_EQ(stream.GetInfo().channels, 1);
    // Looking along -Z with +Y up puts +X on the right, so a source at x = 4 has to be louder in
    // channel 1 than in channel 0.
    device.SetListener(Vec3{}, Vec3{}, Vec3{0, 0, -1}, Vec3{0, 1, 0});
    PlayOptions options;
    options.paused = true;
    Channel channel = device.Play(stream, options);
    channel.Set3DAttributes(Vec3{4, 0, 0}, Vec3{});
    // The channel is let go only once it has its place, so no frame is rendered from a default
    // position.
    channel.SetPaused(false);
    const std::vector<float> out = Render(device, 8192, 512);
    EXPECT_GT(Rms(out, 1), 3.0 * Rms(out, 0));
}
