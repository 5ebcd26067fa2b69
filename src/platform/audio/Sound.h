#pragma once
#include <cstdint>
#include <memory>

#include "platform/audio/AudioTypes.h"

namespace audio
{
namespace detail
{
class DeviceCore;
}

// A decoded sample or an open stream, made by Device. A handle: copies name
// the same sound; a null handle, a released sound or one whose device is gone
// answers neutral values (invalid, empty info) and ignores calls.
class Sound
{
public:
    Sound() = default;

    bool IsValid() const;
    explicit operator bool() const { return IsValid(); }

    SoundInfo GetInfo() const;
    // The rate the sound plays at with pitch 1 (0 for an invalid sound).
    float GetDefaultFrequency() const;

    // Stops every channel that plays it (their end reason is Released) and
    // frees it. Every copy of the handle becomes invalid.
    void Release();

    bool operator==(const Sound& other) const
    {
        return m_index == other.m_index && m_generation == other.m_generation && !m_core.owner_before(other.m_core) &&
               !other.m_core.owner_before(m_core);
    }
    bool operator!=(const Sound& other) const { return !(*this == other); }

private:
    friend class detail::DeviceCore;
    std::weak_ptr<detail::DeviceCore> m_core;
    uint32_t m_index = 0;
    uint32_t m_generation = 0;
};
}
