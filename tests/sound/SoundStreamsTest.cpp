// Streams known by file name and the voice-over queue, on the loopback
// device.
#include <gtest/gtest.h>

#include "core/EnumMap.h"
#include "sound/SoundTestWorld.h"

using soundtest::SoundWorld;

namespace
{
// Steps frames until `done` holds (at most `seconds`); false on time-out.
template <class Done>
bool StepUntil(SoundWorld& world, float seconds, Done done)
{
    // The condition is tested before each step and once more after the last, so a state reached by
    // the final step still counts. If it already holds, no time passes.
    for (float t = 0.0f; t < seconds; t += 0.05f)
    {
        if (done())
            return true;
        world.Step(0.05f);
    }
    return done();
}
}

TEST(SoundStreams, StartingAPlayingStreamAgainChangesNothing)
{
    SoundWorld world;
    SoundSystem* sound = world.Sound();
    sound->PlaySoundStream("tone.wav", SoundSystem::GroupSoundtrack, true, 0.5f);
    // The channel handle serves as the stream's identity: comparing it later shows whether the
    // same playback is still running.
    const audio::Channel first = sound->GetStreamChannel("tone.wav");
    ASSERT_TRUE(first.IsPlaying());
    EXPECT_EQ(first.GetPriority(), 0);
    world.Step(0.05f);

    // Group, loop and volume all differ from the first call, and none of them may take effect on
    // the stream that is already playing.
    sound->PlaySoundStream("tone.wav", SoundSystem::GroupVoice, false, 1.0f);
    EXPECT_EQ(sound->GetStreamChannel("tone.wav"), first);
    EXPECT_EQ(world.Playing(), 1);
    EXPECT_FLOAT_EQ(first.GetVolume(), 0.5f);
    EXPECT_EQ(first.GetGroup(), sound->GetChannelGroup(SoundSystem::GroupSoundtrack));
    // One allocation means that the second call did not open the file again.
    EXPECT_EQ(sound->GetSoundFileDataAllocated(), 1);
}

TEST(SoundStreams, ReVolumingAStreamThatIsNotPlayingStartsItLooping)
{
    SoundWorld world;
    SoundSystem* sound = world.Sound();
    const int before = world.Asserts();
    // Nothing is playing under this name, so the call costs one assert and then starts the stream
    // itself, looping without end at the given volume.
    sound->SetSoundStreamVolume("tone.wav", SoundSystem::GroupCutscene, 0.3f);
    EXPECT_EQ(world.Asserts() - before, 1);
    const audio::Channel channel = sound->GetStreamChannel("tone.wav");
    ASSERT_TRUE(channel.IsPlaying());
    EXPECT_FLOAT_EQ(channel.GetVolume(), 0.3f);
    EXPECT_EQ(channel.GetLoopCount(), -1);

    sound->SetSoundStreamVolume("tone.wav", SoundSystem::GroupCutscene, 0.6f);
    EXPECT_FLOAT_EQ(channel.GetVolume(), 0.6f);
    // A volume above 1 is ignored, not clamped: the stream stays at 0.6.
    sound->SetSoundStreamVolume("tone.wav", SoundSystem::GroupCutscene, 1.5f);
    EXPECT_FLOAT_EQ(channel.GetVolume(), 0.6f);
}

TEST(SoundStreams, ASecondStopKeepsTheFirstFadeAndTheStreamStaysActiveUntilItEnds)
{
    SoundWorld world;
    SoundSystem* sound = world.Sound();
    sound->PlaySoundStream("tone.wav", SoundSystem::GroupSoundtrack, true, 1.0f);
    sound->StopSound("tone.wav", 2.0f);
    world.Step(0.5f);
    // A stop without fade would normally end the stream at once, but a fade is already running and
    // goes on unchanged.
    sound->StopSound("tone.wav", 0.0f);
    world.Step(0.05f);
    const audio::Channel channel = sound->GetStreamChannel("tone.wav");
    ASSERT_TRUE(channel.IsPlaying());
    // The two steps add up to 0.55 s of a 2 s fade, so the volume is 1 - 0.275 = 0.725.
    EXPECT_NEAR(channel.GetVolume(), 1.0f - 0.55f / 2.0f, 0.01f);
    EXPECT_TRUE(sound->IsSoundStreamActive("tone.wav"));

    // About 1.45 s of the fade remain, so 3 s leave ample room. Only when the fade ends does the
    // stream stop being active and give back its data.
    ASSERT_TRUE(StepUntil(world, 3.0f, [&] { return !sound->IsSoundStreamActive("tone.wav"); }));
    EXPECT_EQ(sound->GetSoundFileDataAllocated(), 0);
    EXPECT_EQ(world.Playing(), 0);
}

TEST(SoundStreams, AStreamThatEndedCanBeStartedAgain)
{
    SoundWorld world;
    SoundSystem* sound = world.Sound();
    world.WriteTone("short.wav", 440.0, 0.1);
    sound->PlaySoundStream("short.wav", SoundSystem::GroupVoice, false, 1.0f);
    const audio::Channel first = sound->GetStreamChannel("short.wav");
    // The device plays it out, but its end has not been reported yet.
    std::vector<float> mixed(2 * 22050);
    // Rendering straight from the device leaves out the system's Tick, so the system has not yet
    // heard of the end. 22050 frames are half a second at 44100 Hz, well past the 0.1 s sound, and
    // the buffer holds two samples for each frame.
    sound->GetDevice()->Render(mixed.data(), 22050);
    const int asserts = world.Asserts();
    sound->PlaySoundStream("short.wav", SoundSystem::GroupVoice, false, 1.0f);
    const audio::Channel second = sound->GetStreamChannel("short.wav");
    // The name is the same but the channel is new: a stream that has played out does not block a
    // fresh start, even before its end is reported.
    EXPECT_NE(second, first);
    EXPECT_TRUE(second.IsPlaying());

    // The late report of the first end frees the first buffer only.
    sound->Tick(0.016f);
    EXPECT_EQ(world.Asserts(), asserts);
    EXPECT_TRUE(sound->IsSoundStreamActive("short.wav"));
    // The count is 1 because the first playback's data is gone and the second's is kept. Matching
    // the late report by file name alone would have ended the wrong one.
    EXPECT_EQ(sound->GetSoundFileDataAllocated(), 1);
    ASSERT_TRUE(StepUntil(world, 1.0f, [&] { return !sound->IsSoundStreamActive("short.wav"); }));
    EXPECT_EQ(sound->GetSoundFileDataAllocated(), 0);

    // After the reported end it simply starts afresh.
    sound->PlaySoundStream("short.wav", SoundSystem::GroupVoice, false, 1.0f);
    EXPECT_TRUE(sound->IsSoundStreamActive("short.wav"));
    EXPECT_EQ(sound->GetSoundFileDataAllocated(), 1);
}

TEST(SoundStreams, VoiceOversPlayInTurnTheFirstAtOneVolumeTheRestAtAnother)
{
    SoundWorld world;
    SoundSystem* sound = world.Sound();
    const std::string files[] = {world.WriteTone("vo/a.wav", 440.0, 0.2), world.WriteTone("vo/b.wav", 440.0, 0.2),
                                 world.WriteTone("vo/c.wav", 440.0, 0.2)};
    for (const std::string& file : files)
        sound->QueueVoiceOver(file);

    std::vector<std::pair<std::string, float>> heard;
    // 40 frames make 2 s, against 0.6 s of sound in the three files, which leaves time for the
    // changes between them.
    for (int frame = 0; frame < 40; ++frame)
    {
        const std::string current = sound->GetCurrentVoiceOver();
        const audio::Channel channel = sound->GetStreamChannel(current);
        // A voice-over is noted once, at the first frame in which its channel really plays, so its
        // volume and group are read from a live channel.
        if (!current.empty() && (heard.empty() || heard.back().first != current) && channel.IsPlaying())
        {
            heard.emplace_back(current, channel.GetVolume());
            EXPECT_EQ(channel.GetGroup(), sound->GetChannelGroup(SoundSystem::GroupVoiceNoPause));
        }
        world.Step(0.05f);
    }
    ASSERT_EQ(heard.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(heard[i].first, files[i]);
        // The voice-over that starts the queue plays at 0.35, and those that follow it play at
        // 0.4.
        EXPECT_FLOAT_EQ(heard[i].second, i == 0 ? 0.35f : 0.4f);
    }
    EXPECT_EQ(sound->GetCurrentVoiceOver(), "");
}

TEST(SoundStreams, BackingOutStopsTheCurrentVoiceOverAndDropsTheRest)
{
    SoundWorld world;
    SoundSystem* sound = world.Sound();
    sound->QueueVoiceOver("tone.wav");
    sound->QueueVoiceOver(world.WriteTone("next.wav", 440.0, 0.2));
    // The report is read before the stop to prove that the second file really was waiting;
    // otherwise its later absence would show nothing.
    EXPECT_NE(sound->GetDebugReport().find("Stream Spool:\n - cur: tone.wav\n - next.wav"), std::string::npos);
    sound->StopVoiceOvers();
    // Half a second of frames gives the dropped file the chance to take its turn, which it must
    // not do.
    for (int frame = 0; frame < 10; ++frame)
        world.Step(0.05f);
    EXPECT_FALSE(sound->IsSoundStreamActive("tone.wav"));
    EXPECT_FALSE(sound->IsSoundStreamActive("next.wav"));
    EXPECT_EQ(sound->GetCurrentVoiceOver(), "");
}

TEST(SoundStreams, PitchFactorsOutsideHalfToDoubleAreRefused)
{
    SoundWorld world;
    SoundSystem* sound = world.Sound();
    sound->PlaySoundStream("tone.wav", SoundSystem::GroupSoundtrack, true, 1.0f);
    const audio::Channel channel = sound->GetStreamChannel("tone.wav");
    struct Case
    {
        float factor;
        float frequency;  // expected afterwards
        bool asserts;
    };
    // The rows share one channel, so their order matters: the refused 0.4 and 2.5 leave the 22050
    // set by 0.5. An accepted factor applies to the file's own 44100 and not to the current
    // frequency, so 2.0 gives 88200 even right after 0.5. Both limits are themselves accepted.
    const Case cases[] = {{0.5f, 22050.0f, false},
                          {0.4f, 22050.0f, true},
                          {2.5f, 22050.0f, true},
                          {2.0f, 88200.0f, false},
                          {1.0f, 44100.0f, false}};
    for (const Case& c : cases)
    {
        const int before = world.Asserts();
        sound->SetSoundStreamPitch("tone.wav", c.factor);
        EXPECT_FLOAT_EQ(channel.GetFrequency(), c.frequency) << c.factor;
        EXPECT_EQ(world.Asserts() - before, c.asserts ? 1 : 0) << c.factor;
    }
    const int before = world.Asserts();
    // Changing the pitch of a stream that was never started also raises one assert.
    sound->SetSoundStreamPitch("other.wav", 1.0f);
    EXPECT_EQ(world.Asserts() - before, 1);
}

TEST(SoundStreams, BadFilesAreLoggedAndSkippedAndPathsOutsideTheMediaAreRefused)
{
    SoundWorld world;
    SoundSystem* sound = world.Sound();
    // This file exists inside the sound folder, so it passes the path check and fails only when
    // the stream is created, which logs a different message.
    world.Dir().Write("media/sound/corrupt.wav", "RIFF....WAVEfmt nothing useful");
    // A readable sound file two folders above the sound folder.
    const std::vector<char> tone = audiotest::MakeToneFile(440.0, 0.1);
    world.Dir().Write("secret.wav", std::string(tone.begin(), tone.end()));
    struct Case
    {
        const char* file;
        const char* logged;
    };
    // The rows cover a missing file, an unreadable one, a relative path that climbs out and an
    // absolute path. The last two must be logged as outside the media folder, not as missing.
    const Case cases[] = {
        {"missing.wav", "PlaySoundStream - bad sound file: missing.wav"},
        {"corrupt.wav", "FMOD::System::createStream corrupt.wav"},
        {"../../secret.wav", "PlaySoundStream - bad sound file: ../../secret.wav: outside the media folder"},
        {"/etc/hostname", "PlaySoundStream - bad sound file: /etc/hostname: outside the media folder"},
    };
    for (const Case& c : cases)
    {
        sound->PlaySoundStream(c.file, SoundSystem::GroupVoice, false, 1.0f);
        EXPECT_FALSE(sound->IsSoundStreamActive(c.file)) << c.file;
        EXPECT_NE(world.LogText().find(c.logged), std::string::npos) << c.file;
    }
    EXPECT_EQ(sound->GetSoundFileDataAllocated(), 0);
    EXPECT_EQ(world.Playing(), 0);
    // Effects are held to the same folder.
    EXPECT_FALSE(sound->GetSoundSample2D("../../secret.wav").IsValid());
    // The path begins with an ordinary folder name, but sub/.. cancels out and leaves
    // ../../secret.wav. The check therefore has to judge where the whole path leads and not just
    // how it begins.
    EXPECT_EQ(sound->PlaySound3DAt("sub/../../../secret.wav", Ogre::Vector3::ZERO, 1, 1, 1, false, -1, -1), 0);
}

TEST(SoundStreams, LibraryStreamsAreFoundByTheirSoundType)
{
    SoundWorld world(false, "<sounds><sound><type>EndOfGameSoundtrack</type><file>tone.wav</file></sound>"
                            "<sound><type>GalacticNews</type><file>news.wav</file></sound></sounds>");
    world.WriteTone("news.wav", 440.0, 1.0);
    SoundSystem* sound = world.Sound();
    // Library streams are addressed by sound type, and the library turns the type into the file
    // name under which the stream is then known.
    const int credits = GetEnum(EnumMap::SoundType, "EndOfGameSoundtrack");
    const int news = GetEnum(EnumMap::SoundType, "GalacticNews");
    sound->PlayLibrarySoundStream(credits, SoundSystem::GroupCutscene, true, 0.8f);
    EXPECT_TRUE(sound->IsLibrarySoundStreamActive(credits));
    EXPECT_FALSE(sound->IsLibrarySoundStreamActive(news));

    // Re-voluming a library stream that does not play starts it on the
    // cut-scene group.
    sound->SetLibrarySoundStreamVolume(news, 0.2f);
    const audio::Channel channel = sound->GetStreamChannel("news.wav");
    EXPECT_EQ(channel.GetGroup(), sound->GetChannelGroup(SoundSystem::GroupCutscene));
    EXPECT_FLOAT_EQ(channel.GetVolume(), 0.2f);

    // Only the credits are stopped; the news stream must go on, which shows that the two types are
    // tracked separately.
    sound->StopLibrarySound(credits, 0.0f);
    world.Step(0.05f);
    EXPECT_FALSE(sound->IsLibrarySoundStreamActive(credits));
    EXPECT_TRUE(sound->IsLibrarySoundStreamActive(news));
}
