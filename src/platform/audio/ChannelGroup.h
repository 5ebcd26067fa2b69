#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioTypes.h"

namespace audio
{
namespace detail
{
class DeviceCore;
}

// A node of the group tree under the master group. A channel sounds at
// channel volume x the volumes of its group and every group above it; a
// paused or muted group pauses or silences everything below it. A handle:
// a null one (or one whose device is gone) answers volume 1, not paused,
// not muted, and ignores calls.
class ChannelGroup
{
public:
    ChannelGroup() = default;

    bool IsValid() const;
    explicit operator bool() const { return IsValid(); }

    std::string GetName() const;
    ChannelGroup GetParent() const;  // null for the master group

    void SetVolume(float volume);  // 0 or more; 1 is unchanged
    float GetVolume() const;
    // Volume of this group times the groups above it, 0 when any is muted.
    float GetEffectiveVolume() const;

    // Paused channels keep their place and go on when the group resumes.
    void SetPaused(bool paused);
    bool IsPaused() const;  // this group's own flag

    // Muted channels keep playing, silently.
    void SetMuted(bool muted);
    bool IsMuted() const;

    // An echo (EFX) on everything in this group and below: delay in seconds
    // (at most 0.207) and decay, the share of each repeat carried into the
    // next. False when the device has no effects; nothing changes then.
    bool EnableEcho(float delaySeconds = 0.1f, float decay = 0.5f);
    void DisableEcho();
    bool IsEchoEnabled() const;

    // Stops every channel in this group and the groups below it.
    void Stop();

    bool operator==(const ChannelGroup& other) const
    {
        return m_index == other.m_index && m_generation == other.m_generation && !m_core.owner_before(other.m_core) &&
               !other.m_core.owner_before(m_core);
    }
    bool operator!=(const ChannelGroup& other) const { return !(*this == other); }

private:
    friend class detail::DeviceCore;
    std::weak_ptr<detail::DeviceCore> m_core;
    uint32_t m_index = 0;
    uint32_t m_generation = 0;
};
}
