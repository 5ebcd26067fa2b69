/*
 * Exercises the life of a playing channel: starting, pausing, volume, pan, pitch, looping,
 * stopping and the contest for a limited number of voices. Tones are generated in memory, played
 * on a looped-back device and judged from the rendered frames, so 4410 frames stand for 0.1 s. A
 * channel is a handle that goes stale when its playback ends, whether by finishing, stopping,
 * release of the sound or theft of the voice. End callbacks are held back until Device::Update, so
 * tests that read an end reason call it first.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioTestSupport.h"
#include "platform/audio/Device.h"

using namespace audio;
using namespace audiotest;

namespace
{
class AudioChannels : public ::testing::Test
{
protected:
    AudioChannels() : device(LoopbackConfig()) {}

    // Takes the device explicitly because the voice tests build their own, and a sound has to be
    // created on the device that plays it. With more than one channel the frequency is passed a
    // second time as the last argument; a mono file passes 0 there.
    static Sound Tone(Device& on, double frequency, double seconds, unsigned flags = SoundDefault, int channels = 1)
    {
        const std::vector<char> file = MakeToneFile(frequency, seconds, 0.5f, SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                                                    channels, 44100, channels > 1 ? frequency : 0.0);
        return on.CreateSound(file.data(), file.size(), flags);
    }

    Sound Tone(double frequency, double seconds, unsigned flags = SoundDefault, int channels = 1)
    {
        return Tone(device, frequency, seconds, flags, channels);
    }

    // Plays a little, then measures the next stretch.
    std::vector<float> Hear(int frames = 8192)
    {
        // Dropping 2048 frames keeps the transition after a volume, pan or pause change out of the
        // measurement. A default call uses up 10240 frames, about 0.23 s, so a tone must be long
        // enough for all the calls in its test.
        Render(device, 2048);
        return Render(device, frames);
    }

    Device device;
};
}

TEST_F(AudioChannels, APlayedToneIsHeard)
{
    // The Sound is a temporary that is gone after this statement; the channel plays on without it.
    Channel channel = device.Play(Tone(440.0, 2.0));
    ASSERT_TRUE(channel.IsPlaying());
    EXPECT_EQ(device.GetPlayingCount(), 1);
    const std::vector<float> out = Hear();
    EXPECT_GT(ToneLevel(out, 440.0), 0.2);
    // Nothing an octave up shows that the tone is played at its own rate and without a strong
    // overtone.
    EXPECT_LT(ToneLevel(out, 880.0), 0.01);
    // Centred: both ears alike.
    EXPECT_NEAR(Rms(out, 0), Rms(out, 1), 1e-4);
}

TEST_F(AudioChannels, PlayingPausedIsSilentUntilUnpaused)
{
    PlayOptions options;
    options.paused = true;
    Channel channel = device.Play(Tone(440.0, 2.0), options);
    // A paused channel still counts as playing; IsPlaying turns false when playback ends, not when
    // it is held.
    EXPECT_TRUE(channel.IsPlaying());
    EXPECT_TRUE(channel.IsPaused());
    EXPECT_EQ(Rms(Hear()), 0.0);
    channel.SetPaused(false);
    EXPECT_GT(ToneLevel(Hear(), 440.0), 0.2);
    channel.SetPaused(true);
    EXPECT_EQ(Rms(Hear()), 0.0);
}

TEST_F(AudioChannels, HalfVolumeIsHalfTheAmplitude)
{
    Channel channel = device.Play(Tone(440.0, 3.0));
    const double full = Rms(Hear());
    channel.SetVolume(0.5f);
    EXPECT_EQ(channel.GetVolume(), 0.5f);
    const double half = Rms(Hear());
    // RMS grows in proportion to amplitude, so volume 0.5 gives a ratio of 0.5.
    EXPECT_NEAR(half / full, 0.5, 0.01);
    channel.SetVolume(0.0f);
    EXPECT_LT(Rms(Hear()), 1e-6);
}

TEST_F(AudioChannels, PanMovesAMonoSoundToOneSide)
{
    Channel channel = device.Play(Tone(440.0, 3.0));
    channel.SetPan(-1.0f);
    std::vector<float> out = Hear();
    EXPECT_GT(Rms(out, 0), 10.0 * Rms(out, 1));
    channel.SetPan(1.0f);
    out = Hear();
    EXPECT_GT(Rms(out, 1), 10.0 * Rms(out, 0));
    // Halfway right leaves the left ear quieter but still audible, unlike the two extremes above.
    channel.SetPan(0.5f);
    out = Hear();
    EXPECT_GT(Rms(out, 1), Rms(out, 0));
    EXPECT_GT(Rms(out, 0), 0.01);
}

TEST_F(AudioChannels, PanShiftsAStereoSound)
{
    Channel channel = device.Play(Tone(440.0, 3.0, SoundDefault, 2));
    channel.SetPan(1.0f);
    const std::vector<float> out = Hear();
    EXPECT_GT(Rms(out, 1), 5.0 * Rms(out, 0));
}

TEST_F(AudioChannels, PitchAndFrequencyChangeTheTone)
{
    Channel channel = device.Play(Tone(440.0, 5.0));
    // Frequency is the file's sample rate times the pitch, so the two setters change one value:
    // 22050 / 44100 reads back as pitch 0.5 and lowers 440 Hz to 220 Hz.
    EXPECT_EQ(channel.GetFrequency(), 44100.0f);
    channel.SetPitch(2.0f);
    std::vector<float> out = Hear();
    EXPECT_GT(ToneLevel(out, 880.0), 0.2);
    EXPECT_LT(ToneLevel(out, 440.0), 0.02);
    channel.SetFrequency(22050.0f);
    EXPECT_FLOAT_EQ(channel.GetPitch(), 0.5f);
    out = Hear();
    EXPECT_GT(ToneLevel(out, 220.0), 0.2);
    channel.SetPitch(0.0f);  // refused
    EXPECT_FLOAT_EQ(channel.GetPitch(), 0.5f);
}

TEST_F(AudioChannels, AOneShotFinishesAndItsHandleGoesStale)
{
    Channel channel = device.Play(Tone(440.0, 0.1));
    EXPECT_TRUE(channel.IsPlaying());
    // The tone lasts 4410 frames, so 8192 run well past its end.
    Render(device, 8192);
    EXPECT_FALSE(channel.IsPlaying());
    EXPECT_EQ(device.GetPlayingCount(), 0);
    // A stale handle never reaches the channel that reuses its voice.
    Channel next = device.Play(Tone(440.0, 2.0));
    // Both calls go through the stale handle and must do nothing: the new channel keeps volume 1
    // and goes on playing.
    channel.SetVolume(0.0f);
    channel.Stop();
    EXPECT_TRUE(next.IsPlaying());
    EXPECT_EQ(next.GetVolume(), 1.0f);
    EXPECT_NE(channel, next);
}

TEST_F(AudioChannels, LoopCountsRepeatOrLoopForever)
{
    // The loop count is the number of repeats after the first pass: 0 plays once, 1 plays twice
    // and -1 has no end. With a pass of 0.1 s, a count of 1 ends at 0.2 s, between the two checks
    // below. Both channels start paused so the count is set before any frame is mixed.
    const Sound sound = Tone(440.0, 0.1);
    PlayOptions options;
    options.paused = true;
    Channel forever = device.Play(sound, options);
    forever.SetLoopCount(-1);
    forever.SetPaused(false);
    Channel twice = device.Play(sound, options);
    twice.SetLoopCount(1);
    twice.SetPaused(false);
    EXPECT_EQ(twice.GetLoopCount(), 1);

    Render(device, 6615);  // 0.15 s: the second pass of `twice`
    EXPECT_TRUE(twice.IsPlaying());
    Render(device, 4410);  // 0.25 s
    EXPECT_FALSE(twice.IsPlaying());
    Render(device, 44100);
    EXPECT_TRUE(forever.IsPlaying());
    EXPECT_GT(ToneLevel(Render(device, 4096), 440.0), 0.2);
    forever.SetLoopCount(0);  // ends after the current pass
    // 8192 frames are about 0.19 s, longer than the rest of any 0.1 s pass.
    Render(device, 8192);
    EXPECT_FALSE(forever.IsPlaying());
}

TEST_F(AudioChannels, StopEndsAChannelAndRunsItsCallbackInUpdate)
{
    Channel channel = device.Play(Tone(440.0, 2.0));
    int calls = 0;
    // Starts as a different reason from the expected one, so the later check can't pass unless the
    // callback ran. The callback writes to these locals by reference, so Update has to run it
    // before the test body ends.
    EndReason reason = EndReason::Finished;
    channel.SetEndCallback([&](const ChannelEnd& end) {
        ++calls;
        reason = end.reason;
        // By the time the callback runs the channel's handle is already stale, while the sound can
        // still be used.
        EXPECT_FALSE(end.channel.IsPlaying());
        EXPECT_TRUE(end.sound.IsValid());
    });
    channel.Stop();
    EXPECT_FALSE(channel.IsPlaying());
    // Stop silences the channel at once but only queues the callback; the first Update runs it and
    // the second must not repeat it.
    EXPECT_EQ(calls, 0);
    device.Update();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(reason, EndReason::Stopped);
    device.Update();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Rms(Hear()), 0.0);
}

TEST_F(AudioChannels, ReleasingASoundEndsItsChannels)
{
    Sound sound = Tone(440.0, 2.0);
    Channel a = device.Play(sound);
    Channel b = device.Play(sound);
    EndReason reason = EndReason::Finished;
    a.SetEndCallback([&](const ChannelEnd& end) { reason = end.reason; });
    // Release ends each channel playing the sound, and their callbacks get a reason of their own.
    // Playing the released sound afterwards yields a channel that isn't playing.
    sound.Release();
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_FALSE(b.IsPlaying());
    device.Update();
    EXPECT_EQ(reason, EndReason::Released);
    EXPECT_FALSE(device.Play(sound).IsPlaying());
}

TEST_F(AudioChannels, TheLeastImportantVoiceIsStolen)
{
    // Hides the fixture's device with one of four voices, few enough to fill. A lower priority
    // number means more important.
    Device device(LoopbackConfig(4));
    EXPECT_EQ(device.GetMaxVoices(), 4);
    const Sound sound = Tone(device, 440.0, 5.0);
    auto play = [&](int priority) {
        PlayOptions options;
        options.priority = priority;
        return device.Play(sound, options);
    };
    Channel important = play(10);
    Channel cheapOld = play(200);
    Channel cheapNew = play(200);
    Channel middle = play(100);
    EXPECT_EQ(device.GetPlayingCount(), 4);
    EndReason reason = EndReason::Finished;
    cheapOld.SetEndCallback([&](const ChannelEnd& end) { reason = end.reason; });

    // Less important than everything playing: refused.
    EXPECT_FALSE(play(250).IsPlaying());
    EXPECT_TRUE(cheapOld.IsPlaying());

    // More important: takes the least important voice, the oldest of equals.
    Channel newcomer = play(50);
    EXPECT_TRUE(newcomer.IsPlaying());
    EXPECT_FALSE(cheapOld.IsPlaying());
    EXPECT_TRUE(cheapNew.IsPlaying());
    EXPECT_TRUE(important.IsPlaying());
    EXPECT_TRUE(middle.IsPlaying());
    device.Update();
    EXPECT_EQ(reason, EndReason::Stolen);

    // Equal priority steals too; the most important voice goes last.
    EXPECT_TRUE(play(200).IsPlaying());
    EXPECT_FALSE(cheapNew.IsPlaying());
    // The three plays at 0 take the voices at 200, 100 and 50 in turn, leaving 10, 0, 0 and 0.
    EXPECT_TRUE(play(0).IsPlaying());
    EXPECT_TRUE(play(0).IsPlaying());
    EXPECT_TRUE(play(0).IsPlaying());
    EXPECT_FALSE(middle.IsPlaying());
    EXPECT_FALSE(newcomer.IsPlaying());
    EXPECT_TRUE(important.IsPlaying());
    // 20 is less important than the weakest voice, 10, and is refused; 5 beats it and takes its
    // place.
    EXPECT_FALSE(play(20).IsPlaying());
    EXPECT_TRUE(play(5).IsPlaying());
    EXPECT_FALSE(important.IsPlaying());
    EXPECT_EQ(device.GetPlayingCount(), 4);
}

TEST_F(AudioChannels, FinishedVoicesAreReusedBeforeAnyIsStolen)
{
    Device device(LoopbackConfig(4));
    const Sound shortTone = Tone(device, 440.0, 0.05);
    const Sound longTone = Tone(device, 440.0, 5.0);
    Channel keep = device.Play(longTone);
    // Together with keep these fill all four voices.
    for (int i = 0; i < 3; ++i)
        device.Play(shortTone);
    // Two interleaved channels need two floats per frame. 4410 frames are twice the length of the
    // 0.05 s tones.
    std::vector<float> out(2 * 4410);
    device.Render(out.data(), 4410);  // the short ones end; no update yet
    PlayOptions cheap;
    // A weaker claim than the 250 refused in the previous test, so it should get in through a
    // finished voice and leave keep alone.
    cheap.priority = 256;
    EXPECT_TRUE(device.Play(longTone, cheap).IsPlaying());
    EXPECT_TRUE(keep.IsPlaying());
}
