#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioTypes.h"
#include "platform/audio/Channel.h"
#include "platform/audio/ChannelGroup.h"
#include "platform/audio/Sound.h"

namespace audio
{
namespace detail
{
class DeviceCore;
}

struct PlayOptions
{
    ChannelGroup group;   // null: the master group
    bool paused = false;  // start paused, set the channel up, then unpause
    int priority = 128;   // 0 most important .. 256 least
};

// The sound device and everything played on it: sounds, channels, the group
// tree, the listener. All calls come from one thread (the game's); OpenAL
// mixes on its own thread, but nothing of ours runs there.
//
// When no device can be opened (or DeviceKind::None is asked for) the device
// is silent: it makes no sounds, channels or groups, and every call answers
// its neutral value. Handles that outlive the device turn neutral as well.
class Device
{
public:
    explicit Device(const DeviceConfig& config = DeviceConfig());
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    bool IsActive() const;  // false when silent
    bool IsLoopback() const;
    std::string GetName() const;
    int GetSampleRate() const;
    int GetMaxVoices() const;     // voices actually available
    int GetPlayingCount() const;  // channels holding a voice
    bool HasEcho() const;         // effects (EFX) are available

    // Once per frame: refills streams, retires finished channels and runs
    // the end callbacks of every channel that ended since the last call.
    void Update();

    // Loopback only: mixes the next `frames` frames into `out` (interleaved
    // stereo floats) and answers the frames written. Other devices write
    // silence and answer 0.
    int Render(float* out, int frames);

    // A sound from file data in memory: Ogg Vorbis or Opus, WAV, FLAC, MP3
    // and the other formats libsndfile reads. Samples are decoded at once;
    // streams (SoundStream) are decoded while they play.
    Sound CreateSound(const void* data, size_t size, unsigned flags = SoundDefault);
    Sound CreateSoundFromFile(const std::string& path, unsigned flags = SoundDefault);
    // A sample from 16-bit interleaved frames (1 or 2 channels).
    Sound CreateSoundFromPcm(const int16_t* samples, int64_t frames, int channels, int sampleRate,
                             unsigned flags = SoundDefault);

    // Plays a sound on a voice; a null channel when the sound is invalid or
    // every voice plays something more important.
    Channel Play(const Sound& sound, const PlayOptions& options = PlayOptions());

    ChannelGroup GetMasterGroup() const;
    // A new group below `parent` (null: below the master group).
    ChannelGroup CreateGroup(const std::string& name, const ChannelGroup& parent = ChannelGroup());

    // The listener, in the same world coordinates as the channels.
    void SetListener(const Vec3& position, const Vec3& velocity, const Vec3& forward, const Vec3& up);
    // Doppler shift scale (0 switches it off) and the speed of sound in
    // world units per second.
    void SetDoppler(float scale, float speedOfSound);

private:
    std::shared_ptr<detail::DeviceCore> m_core;
};
}
