/*
 * Measures how position, distance, direction and velocity change what a listener hears. A
 * looped-back device mixes a 440 Hz tone into buffers, and the tests compare levels or pitches in
 * them. Each test starts the tone through PlayAt, changes the channel or the listener, then
 * renders again. Results are mostly ratios between two measurements or two ears, so they don't
 * depend on the absolute loudness.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioTestSupport.h"
#include "platform/audio/Device.h"

using namespace audio;
using namespace audiotest;

namespace
{
class Audio3D : public ::testing::Test
{
protected:
    Audio3D() : device(LoopbackConfig())
    {
        const std::vector<char> file = MakeToneFile(440.0, 10.0);
        tone = device.CreateSound(file.data(), file.size(), Sound3D);
        device.SetListener(Vec3{}, Vec3{}, Vec3{0, 0, -1}, Vec3{0, 1, 0});
    }

    // Starts paused so that distances and position are in place before the first frame is mixed;
    // only then is the channel let go.
    Channel PlayAt(const Vec3& position, float minDistance = 1.0f, float maxDistance = 10000.0f)
    {
        PlayOptions options;
        options.paused = true;
        Channel channel = device.Play(tone, options);
        channel.Set3DMinMaxDistance(minDistance, maxDistance);
        channel.Set3DAttributes(position, Vec3{});
        channel.SetPaused(false);
        return channel;
    }

    double Level()
    {
        // These frames are thrown away, so a change made just before the call has settled when the
        // measured stretch begins.
        Render(device, 2048);
        return ToneLevel(Render(device, 8192), 440.0);
    }

    std::vector<float> Hear()
    {
        Render(device, 2048);
        return Render(device, 8192);
    }

    // Declared before tone, because the constructor creates the tone on this device; members are
    // also destroyed in reverse, the tone first.
    Device device;
    Sound tone;
};
}

TEST_F(Audio3D, AFarSoundIsQuieterThanANearOne)
{
    Channel channel = PlayAt(Vec3{0, 0, -2});
    const double near = Level();
    channel.Set3DAttributes(Vec3{0, 0, -20}, Vec3{});
    const double far = Level();
    // Rules out silence, which would make the ratio below meaningless.
    EXPECT_GT(near, 0.05);
    // Volume min / distance: ten times the distance, a tenth of the level.
    EXPECT_NEAR(far / near, 0.1, 0.01);
}

TEST_F(Audio3D, InsideTheMinimumDistanceIsFullVolume)
{
    // With a minimum of 10, distances 5 and 9 both play at full volume; at 40 the gain is 10 / 40
    // = 0.25.
    Channel channel = PlayAt(Vec3{0, 0, -5}, 10.0f);
    const double inside = Level();
    channel.Set3DAttributes(Vec3{0, 0, -9}, Vec3{});
    EXPECT_NEAR(Level() / inside, 1.0, 0.01);
    channel.Set3DAttributes(Vec3{0, 0, -40}, Vec3{});
    EXPECT_NEAR(Level() / inside, 0.25, 0.01);
    EXPECT_EQ(channel.Get3DMinDistance(), 10.0f);
}

TEST_F(Audio3D, BeyondTheMaximumDistanceItGetsNoQuieter)
{
    // The gain stops falling at 1 / 100, so distance 1000 sounds like 100 instead of ten times
    // quieter.
    Channel channel = PlayAt(Vec3{0, 0, -50}, 1.0f, 100.0f);
    channel.Set3DAttributes(Vec3{0, 0, -100}, Vec3{});
    const double atMax = Level();
    channel.Set3DAttributes(Vec3{0, 0, -1000}, Vec3{});
    EXPECT_NEAR(Level() / atMax, 1.0, 0.01);
    EXPECT_EQ(channel.Get3DMaxDistance(), 100.0f);
}

TEST_F(Audio3D, TheListenerUsesTheGamesRightHandedAxes)
{
    // Looking down -z with y up, +x is on the right.
    Channel channel = PlayAt(Vec3{5, 0, 0});
    std::vector<float> out = Hear();
    EXPECT_GT(Rms(out, 1), 3.0 * Rms(out, 0));

    // Turned round to look down +z, the same sound is on the left; a layer
    // that flipped z would put it on the right.
    device.SetListener(Vec3{}, Vec3{}, Vec3{0, 0, 1}, Vec3{0, 1, 0});
    out = Hear();
    EXPECT_GT(Rms(out, 0), 3.0 * Rms(out, 1));

    // A listener that moved puts the sound behind it, still on its left.
    device.SetListener(Vec3{10, 0, 0}, Vec3{}, Vec3{0, 0, -1}, Vec3{0, 1, 0});
    // The sound at x = 5 is now at -5 relative to the listener, hence the louder channel 0.
    out = Hear();
    EXPECT_GT(Rms(out, 0), 3.0 * Rms(out, 1));
}

TEST_F(Audio3D, PositionsFollowTheChannel)
{
    Channel channel = PlayAt(Vec3{1, 2, 3});
    const Vec3 position = channel.Get3DPosition();
    EXPECT_EQ(position.x, 1.0f);
    EXPECT_EQ(position.y, 2.0f);
    EXPECT_EQ(position.z, 3.0f);
    // The new x is negative, so the move must also be audible on the left, not just readable from
    // the getters.
    channel.Set3DAttributes(Vec3{-3, 0, 0}, Vec3{0, 0, 4});
    EXPECT_EQ(channel.Get3DVelocity().z, 4.0f);
    const std::vector<float> out = Hear();
    EXPECT_GT(Rms(out, 0), 3.0 * Rms(out, 1));
}

TEST_F(Audio3D, ASoundComingCloserSoundsHigher)
{
    device.SetDoppler(1.0f, 343.3f);
    Channel channel = PlayAt(Vec3{0, 0, -50});
    channel.Set3DAttributes(Vec3{0, 0, -50}, Vec3{0, 0, 34.33f});  // a tenth of the speed of sound, towards us
    const std::vector<float> out = Hear();
    // A source approaching at a tenth of the speed of sound is heard at 440 / 0.9, about 489 Hz.
    const double shifted = 440.0 / (1.0 - 0.1);
    EXPECT_GT(ToneLevel(out, shifted), 5.0 * ToneLevel(out, 440.0));
    // A factor of 0 switches the shift off although the channel keeps its velocity.
    device.SetDoppler(0.0f, 343.3f);
    const std::vector<float> plain = Hear();
    EXPECT_GT(ToneLevel(plain, 440.0), 5.0 * ToneLevel(plain, shifted));
}
