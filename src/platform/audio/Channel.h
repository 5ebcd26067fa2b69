#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/audio/AudioTypes.h"
#include "platform/audio/ChannelGroup.h"
#include "platform/audio/Sound.h"

namespace audio
{
namespace detail
{
class DeviceCore;
}
class Channel;

// Handed to a channel's end callback from inside Device::Update. The channel
// handle is already stale (IsPlaying false); the sound is the one it played.
struct ChannelEnd
{
    const Channel& channel;
    Sound sound;
    EndReason reason;
};
using EndCallback = std::function<void(const ChannelEnd&)>;

// One playing sound, made by Device::Play. A handle checked by generation:
// once its sound finished, was stopped or lost its voice to a more important
// sound, the handle is stale, IsPlaying answers false and every other call
// answers what a fresh channel would (volume 1, pitch 1, pan 0, priority 128,
// loop count 0, frequency 0) and changes nothing. It never reaches the
// channel that reuses the voice.
class Channel
{
public:
    Channel() = default;

    // True from Play until the channel ends, paused or not.
    bool IsPlaying() const;
    explicit operator bool() const { return IsPlaying(); }

    // Ends the channel now (end reason Stopped).
    void Stop();

    void SetPaused(bool paused);
    bool IsPaused() const;  // the channel's own flag, not its groups'

    void SetVolume(float volume);  // 0 or more
    float GetVolume() const;
    // Channel volume x its groups' volumes x the master's; 0 when muted.
    float GetEffectiveVolume() const;

    // -1 (left) .. 1 (right); only for sounds made without Sound3D.
    void SetPan(float pan);
    float GetPan() const;

    // Playback speed factor (pitch and speed together), above 0.
    void SetPitch(float pitch);
    float GetPitch() const;
    // The same as a frequency: the sound's default frequency x pitch.
    void SetFrequency(float hertz);
    float GetFrequency() const;

    // 0 plays once, -1 (any negative) loops until stopped, n > 0 repeats n
    // more times. A sample takes a count n > 0 when it starts (set it while
    // the channel is paused after Play); 0 and -1 switch at any time.
    void SetLoopCount(int count);
    int GetLoopCount() const;

    // 0 is the most important, 256 the least. When every voice is busy,
    // Play takes the voice of the least important channel whose priority is
    // the new one's or lower in importance (the oldest among equals).
    void SetPriority(int priority);
    int GetPriority() const;

    void SetGroup(const ChannelGroup& group);  // null: the master group
    ChannelGroup GetGroup() const;

    // World position and velocity (Sound3D sounds only).
    void Set3DAttributes(const Vec3& position, const Vec3& velocity);
    Vec3 Get3DPosition() const;
    Vec3 Get3DVelocity() const;
    // Full volume within min; volume min / distance beyond it; no quieter
    // beyond max. Defaults 1 and 10000.
    void Set3DMinMaxDistance(float minDistance, float maxDistance);
    float Get3DMinDistance() const;
    float Get3DMaxDistance() const;

    Sound GetSound() const;

    // Run from Device::Update, on the thread that calls it, once the channel
    // has ended for any reason.
    void SetEndCallback(EndCallback callback);

    // A number for reports; 0 for a null handle.
    uint64_t GetId() const { return (uint64_t(m_generation) << 32) | m_index; }

    bool operator==(const Channel& other) const
    {
        return m_index == other.m_index && m_generation == other.m_generation && !m_core.owner_before(other.m_core) &&
               !other.m_core.owner_before(m_core);
    }
    bool operator!=(const Channel& other) const { return !(*this == other); }

private:
    friend class detail::DeviceCore;
    std::weak_ptr<detail::DeviceCore> m_core;
    uint32_t m_index = 0;
    uint32_t m_generation = 0;
};
}
