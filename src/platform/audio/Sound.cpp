/*
 * Resolves a sound handle for the length of one call: locks the weak pointer so the core cannot go
 * away meanwhile, then looks the slot up by index and generation.
 */
#include "platform/audio/Sound.h"

#include "platform/audio/DeviceCore.h"

namespace audio
{
bool Sound::IsValid() const
{
    const auto core = m_core.lock();
    return core && core->FindSound(m_index, m_generation);
}

SoundInfo Sound::GetInfo() const
{
    const auto core = m_core.lock();
    const detail::SoundSlot* slot = core ? core->FindSound(m_index, m_generation) : nullptr;
    return slot ? slot->info : SoundInfo();
}

float Sound::GetDefaultFrequency() const
{
    return float(GetInfo().sampleRate);
}

void Sound::Release()
{
    const auto core = m_core.lock();
    if (core && core->FindSound(m_index, m_generation))
        core->ReleaseSound(int(m_index));
}
}
