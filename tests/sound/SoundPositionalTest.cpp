// Positional sounds on the loopback device: distance, ids, the cap on cheap
// sounds, repeats after random pauses, fades, nodes and stopping.
#include <gtest/gtest.h>

#include <OgreSceneNode.h>

#include "core/MathUtil.h"
#include "sound/SoundTestWorld.h"

using soundtest::SoundWorld;

namespace
{
// A sound world whose game-world group is audible (the game unmutes it when
// a scene starts).
struct World3D : SoundWorld
{
    // Without this the level measurements would hear only silence.
    World3D() { Sound()->MuteChannelGroup(false, SoundSystem::Group3D); }

    // The fixed arguments are a minimum distance of 10 and full volume. With the default negative
    // delays the sound starts at once and is not repeated. The answer is the sound's id, or 0 if
    // it was refused.
    int PlayAt(const std::string& file, const Ogre::Vector3& at, float priority = 0.5f, bool loop = false,
               float minDelay = -1.0f, float maxDelay = -1.0f)
    {
        return Sound()->PlaySound3DAt(file, at, 10.0f, priority, 1.0f, loop, minDelay, maxDelay);
    }
};

// A standalone scene node, enough for sounds that follow a node.
struct Node
{
    // The node has no scene manager behind it. Its name matters too: the report test looks for it
    // as "node=node".
    Ogre::SceneNode node{nullptr, "node"};
};
}

TEST(SoundPositional, AFarSoundIsQuieterThanANearOne)
{
    World3D world;
    // Full volume within the minimum distance (10), falling as 10 / distance.
    struct Case
    {
        float distance;
        double expected;
    };
    // 5 lies inside the minimum distance and gives 1, 40 gives 10 / 40 = 0.25 and 200 gives 10 /
    // 200 = 0.05. The nearest case has to stay first, because the others are measured against its
    // level.
    const Case cases[] = {{5.0f, 1.0}, {40.0f, 0.25}, {200.0f, 0.05}};
    double nearLevel = 0.0;
    for (const Case& c : cases)
    {
        world.PlayAt("tone.wav", Ogre::Vector3(0.0f, 0.0f, -c.distance));
        const double level = world.ToneLevel();
        // Each sound is silenced before the next one starts, so a measurement hears a single
        // source.
        world.Silence();
        if (nearLevel == 0.0)
        {
            // Zero marks the reference as not yet taken. The assertion after it keeps the ratios
            // from being divided by near silence.
            nearLevel = level;
            ASSERT_GT(nearLevel, 0.01);
        }
        EXPECT_NEAR(level / nearLevel, c.expected, 0.02) << c.distance;
    }
}

TEST(SoundPositional, IdsStartAtTwoAndRefusalsAnswerZero)
{
    World3D world;
    EXPECT_EQ(world.PlayAt("tone.wav", Ogre::Vector3::ZERO), 2);
    EXPECT_EQ(world.PlayAt("tone.wav", Ogre::Vector3::ZERO), 3);
    ASSERT_NE(world.Sound()->Get3DSound(2), nullptr);
    // A sound played without delays carries -1 as its start time.
    EXPECT_EQ(world.Sound()->Get3DSound(2)->startTime, -1.0f);

    // Silent or missing sounds take no id.
    EXPECT_EQ(world.Sound()->PlaySound3DAt("tone.wav", Ogre::Vector3::ZERO, 10.0f, 0.5f, 0.0f, false, -1, -1), 0);
    EXPECT_EQ(world.PlayAt("missing.wav", Ogre::Vector3::ZERO), 0);
    // The id follows directly on 3, which shows that the two refusals used none up.
    EXPECT_EQ(world.PlayAt("tone.wav", Ogre::Vector3::ZERO), 4);
}

TEST(SoundPositional, With33SoundsPlayingCheapOneShotsAreRefused)
{
    World3D world;
    // The sounds loop so that all 33 are still playing when the cases below are tried.
    for (int i = 0; i < 33; ++i)
        ASSERT_NE(world.PlayAt("tone.wav", Ogre::Vector3::ZERO, 0.5f, true), 0);

    struct Case
    {
        float priority;
        bool loop;
        bool starts;
    };
    // A refusal needs both a priority of at most 0.2 and no loop: 0.2 is refused and 0.21 starts,
    // while a loop starts even at 0.1. The accepted cases only add to the 33, so the cap still
    // applies to the later rows.
    const Case cases[] = {{0.2f, false, false}, {0.0f, false, false}, {0.21f, false, true}, {0.1f, true, true}};
    for (const Case& c : cases)
        EXPECT_EQ(world.PlayAt("tone.wav", Ogre::Vector3::ZERO, c.priority, c.loop) != 0, c.starts)
            << c.priority << " " << c.loop;

    // Below the cap the cheapest one-shot still plays.
    world.Sound()->StopAll3DSounds();
    EXPECT_NE(world.PlayAt("tone.wav", Ogre::Vector3::ZERO, 0.0f, false), 0);
}

TEST(SoundPositional, ADelayedSoundStartsWithinItsPauseAndRepeatsUnderTheSameId)
{
    World3D world;
    world.WriteTone("blip.wav", 440.0, 0.2);
    // A fixed seed makes the random pauses the same on each run.
    MathUtil::SeedRandom(7);
    const float begin = TimeSystem::Get()->GetRealTime();
    const int id = world.PlayAt("blip.wav", Ogre::Vector3::ZERO, 0.5f, false, 1.0f, 2.0f);
    ASSERT_NE(id, 0);
    // The id is handed out at once although nothing sounds yet. During the wait there is no
    // playing record, only a pending entry under that id.
    EXPECT_EQ(world.Sound()->Get3DSound(id), nullptr);
    EXPECT_TRUE(world.Sound()->IsSound3DPending(id));

    std::vector<float> starts;
    bool wasPlaying = false;
    // The loop covers 120 x 0.05 = 6 s. The longest wait for two starts is 2 + 0.2 + 2 = 4.2 s, so
    // the limit is reached only if a repeat fails to come.
    for (int frame = 0; frame < 120 && starts.size() < 2; ++frame)
    {
        world.Step(0.05f);
        const bool playing = world.Sound()->Get3DSound(id) != nullptr;
        // Only the change from waiting to playing counts as a start; a sound that plays over
        // several frames is recorded once.
        if (playing && !wasPlaying)
            starts.push_back(TimeSystem::Get()->GetRealTime());
        wasPlaying = playing;
        // In every frame the id must be either playing or pending, so a caller holding it can stop
        // the sound at any moment of the cycle.
        EXPECT_TRUE(playing || world.Sound()->IsSound3DPending(id)) << frame;
    }
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_GE(starts[0] - begin, 1.0f);
    // The upper bound allows three frames of 0.05 s, since a start is noticed only when a frame
    // ends.
    EXPECT_LE(starts[0] - begin, 2.0f + 0.15f);
    // The second start follows the end of the 0.2 s sound by a new pause.
    EXPECT_GE(starts[1] - starts[0], 1.2f);
    EXPECT_LE(starts[1] - starts[0], 2.2f + 0.25f);

    // A stop while it waits removes it; nothing plays afterwards.
    while (world.Sound()->Get3DSound(id))
        world.Step(0.05f);
    world.Sound()->StopSound3D(id, 0.0f);
    EXPECT_FALSE(world.Sound()->IsSound3DPending(id));
    // 50 frames make 2.5 s, longer than the longest pause of 2 s, so a repeat that survived the
    // stop would have been heard.
    for (int frame = 0; frame < 50; ++frame)
        world.Step(0.05f);
    EXPECT_EQ(world.Playing(), 0);
}

TEST(SoundPositional, AFadeRunsAtOneOverItsTimeFromTheChannelsVolume)
{
    World3D world;
    const int id = world.Sound()->PlaySound3DAt("tone.wav", Ogre::Vector3::ZERO, 10.0f, 0.5f, 0.25f, true, -1, -1);
    // The handle is taken before the stop, because afterwards the id no longer leads to the
    // channel while it is still fading.
    audio::Channel channel = world.Sound()->Get3DSound(id)->channel;
    world.Sound()->StopSound3D(id, 0.5f);
    EXPECT_EQ(world.Sound()->Get3DSound(id), nullptr);

    world.Sound()->UpdateFades(0.1f);
    // The fade falls at 1 / 0.5 = 2 per second whatever the starting volume, so 0.1 s takes 0.2
    // off 0.25 and leaves 0.05. Another 0.03 s would take 0.06, more than is left, and the channel
    // stops. A quiet sound thus ends well before the 0.5 s are over.
    EXPECT_NEAR(channel.GetVolume(), 0.05f, 1e-4);
    EXPECT_TRUE(channel.IsPlaying());
    world.Sound()->UpdateFades(0.03f);
    EXPECT_FALSE(channel.IsPlaying());
    EXPECT_NE(world.Sound()->GetDebugReport().find("3D Sounds:"), std::string::npos);
}

TEST(SoundPositional, WhileTheClockIsPausedOnlyFadesGoOn)
{
    World3D world;
    world.WriteTone("blip.wav", 440.0, 0.2);
    const int waiting = world.PlayAt("blip.wav", Ogre::Vector3::ZERO, 0.5f, false, 0.1f, 0.2f);
    const int fading = world.PlayAt("tone.wav", Ogre::Vector3::ZERO, 0.5f, true);
    audio::Channel channel = world.Sound()->Get3DSound(fading)->channel;
    world.Sound()->StopSound3D(fading, 1.0f);

    TimeSystem::Get()->SetPaused(true, false);
    // Ten steps of 0.1 s cover the whole one-second fade. They are also far longer than the
    // waiting sound's pause of at most 0.2 s, so its still being pending shows that the wait
    // stands still with the clock.
    for (int frame = 0; frame < 10; ++frame)
        world.Step(0.1f);
    EXPECT_TRUE(world.Sound()->IsSound3DPending(waiting));
    EXPECT_FALSE(channel.IsPlaying());

    TimeSystem::Get()->SetPaused(false, false);
    world.Step(0.1f);
    EXPECT_NE(world.Sound()->Get3DSound(waiting), nullptr);
}

TEST(SoundPositional, PositionsFollowTheirNodeAtMostTenTimesASecond)
{
    World3D world;
    Node holder;
    holder.node.setPosition(1.0f, 2.0f, 3.0f);
    const int id = world.Sound()->PlaySound3D("tone.wav", &holder.node, Ogre::Vector3(0.0f, 0.0f, 1.0f), 10.0f, 0.5f,
                                              1.0f, true, SoundSystem::Group3D, -1, -1);
    const audio::Channel channel = world.Sound()->Get3DSound(id)->channel;
    // The offset is added to the node's position as soon as the sound starts: 3 + 1 = 4.
    EXPECT_FLOAT_EQ(channel.Get3DPosition().z, 4.0f);

    world.Step(0.02f);  // the first update always runs
    holder.node.setPosition(10.0f, 0.0f, 0.0f);
    // Only 0.05 s have passed since the last update, so the channel keeps its old position
    // although the node has moved.
    world.Step(0.05f);
    EXPECT_FLOAT_EQ(channel.Get3DPosition().x, 1.0f);
    // Now 0.05 + 0.06 = 0.11 s have passed, more than a tenth of a second. The channel takes the
    // node's new x of 10, and its z becomes 0 + 1 = 1.
    world.Step(0.06f);
    EXPECT_FLOAT_EQ(channel.Get3DPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(channel.Get3DPosition().z, 1.0f);
}

TEST(SoundPositional, StoppingANodesSoundsAlsoDropsItsWaitingRepeats)
{
    World3D world;
    Node a, b;
    const int onA =
        world.Sound()->PlaySound3DOnNode("tone.wav", &a.node, 10.0f, 0.5f, 1.0f, true, SoundSystem::Group3D, -1, -1);
    // With a pause of 5 to 6 s this one cannot start during the test, so the stop meets it while
    // it is waiting.
    const int waitingOnA = world.Sound()->PlaySound3DOnNode("tone.wav", &a.node, 10.0f, 0.5f, 1.0f, false,
                                                            SoundSystem::Group3D, 5.0f, 6.0f);
    const int onB =
        world.Sound()->PlaySound3DOnNode("tone.wav", &b.node, 10.0f, 0.5f, 1.0f, true, SoundSystem::Group3D, -1, -1);
    const audio::Channel fading = world.Sound()->Get3DSound(onA)->channel;

    world.Sound()->StopSoundsOnNode(&a.node);
    EXPECT_EQ(world.Sound()->Get3DSound(onA), nullptr);
    EXPECT_FALSE(world.Sound()->IsSound3DPending(waitingOnA));
    EXPECT_NE(world.Sound()->Get3DSound(onB), nullptr);
    // The stopped sound fades out over a second.
    world.Sound()->UpdateFades(0.5f);
    // Half of the one-second fade has run, taking the volume from 1 to 0.5.
    EXPECT_NEAR(fading.GetVolume(), 0.5f, 1e-4);
}

TEST(SoundPositional, StopAllEndsPositionalSoundsButNotFadingMusic)
{
    World3D world;
    world.PlayAt("tone.wav", Ogre::Vector3::ZERO, 0.5f, true);
    const int waiting = world.PlayAt("tone.wav", Ogre::Vector3::ZERO, 0.5f, false, 1.0f, 2.0f);
    const int fading = world.PlayAt("tone.wav", Ogre::Vector3::ZERO, 0.5f, true);
    // Both this sound and the music below get five-second fades, so neither would have ended by
    // itself when StopAll3DSounds is called.
    world.Sound()->StopSound3D(fading, 5.0f);
    world.Sound()->PlaySoundStream("tone.wav", SoundSystem::GroupSoundtrack, true, 1.0f);
    world.Sound()->StopSound("tone.wav", 5.0f);

    world.Sound()->StopAll3DSounds();
    EXPECT_FALSE(world.Sound()->IsSound3DPending(waiting));
    // The one channel left is the music; the fading positional sound was cut off at once.
    EXPECT_EQ(world.Playing(), 1);
    EXPECT_TRUE(world.Sound()->GetStreamChannel("tone.wav").IsPlaying());
}

TEST(SoundPositional, TheDockBeamLoopsOnItsNodeAndTheReportListsPlayingAndFadingSounds)
{
    // The dock beam call takes no file name, so the library needs a row for its sound type.
    soundtest::SoundWorld world(false, "<sounds><sound><type>DockBeam</type><file>tone.wav</file></sound></sounds>");
    Node dock;
    dock.node.setPosition(0.0f, 0.0f, -3.0f);
    const int beam = world.Sound()->PlayDockBeamSound(&dock.node, 10.0f, 0.75f, 0.5f, -1, -1);
    const Sound3DInstance* record = world.Sound()->Get3DSound(beam);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->channel.GetLoopCount(), -1);
    EXPECT_EQ(record->channel.GetGroup(), world.Sound()->GetChannelGroup(SoundSystem::Group3D));
    // The channel's scale runs opposite to the caller's: 0.75 becomes 64, a quarter of 256 and not
    // three quarters.
    EXPECT_EQ(record->channel.GetPriority(), 64);

    const int fixed = world.Sound()->PlaySound3DAt("tone.wav", Ogre::Vector3(1, 2, 3), 10.0f, 0.5f, 1.0f, true, -1, -1);
    world.Sound()->StopSound3D(fixed, 2.0f);
    // No frame has run since the stop, so the report still shows the fade with its full 2 s.
    const std::string report = world.Sound()->GetDebugReport();
    EXPECT_NE(report.find("3D Sounds:\n - tone.wav  node=node ch="), std::string::npos) << report;
    EXPECT_NE(report.find(" pri=0.75\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Fading 3D Sounds:\n - ch= "), std::string::npos) << report;
    EXPECT_NE(report.find(" t=2\n"), std::string::npos) << report;
}
