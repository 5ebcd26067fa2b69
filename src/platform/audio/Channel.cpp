/*
 * Implements the channel handle, which owns no voice: it holds a weak reference to the device, a
 * voice index and a generation. Each call that touches the voice resolves these afresh, so a
 * handle may outlive its voice or its device; setters then do nothing and getters answer a neutral
 * value. Setters usually store the new value in the voice and then call Apply with flags naming
 * what changed.
 */
#include "platform/audio/Channel.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/DeviceCore.h"

namespace audio
{
namespace
{
// The live voice a channel handle names, with its device kept alive for the
// length of the call; empty for a null, stale or orphaned handle.
struct Live
{
    std::shared_ptr<detail::DeviceCore> core;
    detail::Voice* voice = nullptr;
    // Tests the voice and not the device, because the device may well be alive when the voice is
    // gone.
    explicit operator bool() const { return voice != nullptr; }
};

// The index alone could name a later voice in the same slot; the generation tells them apart. The
// locked reference travels in the result, so the voice pointer must not be kept longer than the
// Live it came with.
Live Resolve(const std::weak_ptr<detail::DeviceCore>& weak, uint32_t index, uint32_t generation)
{
    Live live;
    live.core = weak.lock();
    if (live.core)
        live.voice = live.core->FindVoice(index, generation);
    return live;
}
}

bool Channel::IsPlaying() const
{
    Live live = Resolve(m_core, m_index, m_generation);
    return live && live.core->IsVoicePlaying(int(m_index));
}

void Channel::Stop()
{
    if (Live live = Resolve(m_core, m_index, m_generation))
        live.core->EndVoice(int(m_index), EndReason::Stopped);
}

void Channel::SetPaused(bool paused)
{
    // An unchanged state is filtered out here, so repeated calls do not reach Apply.
    if (Live live = Resolve(m_core, m_index, m_generation); live && live.voice->paused != paused)
    {
        live.voice->paused = paused;
        live.core->Apply(int(m_index), detail::ApplyRun);
    }
}

bool Channel::IsPaused() const
{
    Live live = Resolve(m_core, m_index, m_generation);
    // Reports the channel's own flag only; a pause of its group is not looked at.
    return live && live.voice->paused;
}

void Channel::SetVolume(float volume)
{
    if (Live live = Resolve(m_core, m_index, m_generation); live)
    {
        // Only the lower end is limited, so values above 1 are kept. A NaN becomes 0, because the
        // comparison inside max fails and the first argument wins.
        live.voice->volume = std::max(0.0f, volume);
        live.core->Apply(int(m_index), detail::ApplyGain);
    }
}

float Channel::GetVolume() const
{
    Live live = Resolve(m_core, m_index, m_generation);
    return live ? live.voice->volume : 1.0f;
}

float Channel::GetEffectiveVolume() const
{
    Live live = Resolve(m_core, m_index, m_generation);
    return live ? live.core->VoiceGain(*live.voice) : 1.0f;
}

void Channel::SetPan(float pan)
{
    if (Live live = Resolve(m_core, m_index, m_generation); live)
    {
        live.voice->pan = std::min(1.0f, std::max(-1.0f, pan));
        live.core->Apply(int(m_index), detail::ApplySpatial);
    }
}

float Channel::GetPan() const
{
    Live live = Resolve(m_core, m_index, m_generation);
    return live ? live.voice->pan : 0.0f;
}

void Channel::SetPitch(float pitch)
{
    // Written as a negated comparison so that NaN is refused along with zero and negatives;
    // isfinite then catches infinity. The check comes before the lookup, so a bad pitch is logged
    // even for a stale handle.
    if (!(pitch > 0.0f) || !std::isfinite(pitch))
    {
        Log(LogLevel::Warning, "audio: a channel's pitch must be above 0");
        return;
    }
    if (Live live = Resolve(m_core, m_index, m_generation); live)
    {
        live.voice->pitch = pitch;
        live.core->Apply(int(m_index), detail::ApplyPitch);
    }
}

float Channel::GetPitch() const
{
    Live live = Resolve(m_core, m_index, m_generation);
    return live ? live.voice->pitch : 1.0f;
}

void Channel::SetFrequency(float hertz)
{
    Live live = Resolve(m_core, m_index, m_generation);
    if (!live)
        return;
    // Dividing out the current pitch gives the frequency at pitch 1. If the voice runs at 88200
    // with pitch 2, the base is 44100, and asking for 22050 sets pitch 0.5. A request of zero or
    // less ends up as a pitch that SetPitch refuses.
    const float base = live.core->VoiceFrequency(*live.voice) / live.voice->pitch;
    SetPitch(hertz / base);
}

float Channel::GetFrequency() const
{
    Live live = Resolve(m_core, m_index, m_generation);
    return live ? live.core->VoiceFrequency(*live.voice) : 0.0f;
}

void Channel::SetLoopCount(int count)
{
    if (Live live = Resolve(m_core, m_index, m_generation); live)
    {
        // Every negative count is stored as -1, so GetLoopCount returns -1 after a call with -5.
        live.voice->loopCount = count < 0 ? -1 : count;
        live.core->Apply(int(m_index), detail::ApplyLoop);
    }
}

int Channel::GetLoopCount() const
{
    Live live = Resolve(m_core, m_index, m_generation);
    return live ? live.voice->loopCount : 0;
}

void Channel::SetPriority(int priority)
{
    // Kept within 0 to 256 and only stored; unlike the other playback settings it needs no Apply.
    if (Live live = Resolve(m_core, m_index, m_generation); live)
        live.voice->priority = std::min(256, std::max(0, priority));
}

int Channel::GetPriority() const
{
    Live live = Resolve(m_core, m_index, m_generation);
    return live ? live.voice->priority : 128;
}

void Channel::SetGroup(const ChannelGroup& group)
{
    if (Live live = Resolve(m_core, m_index, m_generation); live)
    {
        live.voice->group = live.core->GroupIndex(group);
        // A new group can alter more than loudness, so gain, send and run state are applied
        // together.
        live.core->Apply(int(m_index), detail::ApplyGain | detail::ApplySend | detail::ApplyRun);
    }
}

ChannelGroup Channel::GetGroup() const
{
    Live live = Resolve(m_core, m_index, m_generation);
    return live ? live.core->MakeGroup(live.voice->group) : ChannelGroup();
}

void Channel::Set3DAttributes(const Vec3& position, const Vec3& velocity)
{
    if (Live live = Resolve(m_core, m_index, m_generation); live)
    {
        live.voice->position = position;
        live.voice->velocity = velocity;
        live.core->Apply(int(m_index), detail::ApplyPosition);
    }
}

Vec3 Channel::Get3DPosition() const
{
    Live live = Resolve(m_core, m_index, m_generation);
    return live ? live.voice->position : Vec3();
}

Vec3 Channel::Get3DVelocity() const
{
    Live live = Resolve(m_core, m_index, m_generation);
    return live ? live.voice->velocity : Vec3();
}

void Channel::Set3DMinMaxDistance(float minDistance, float maxDistance)
{
    if (Live live = Resolve(m_core, m_index, m_generation); live)
    {
        live.voice->minDistance = std::max(0.0001f, minDistance);
        // Uses the minimum just limited, not the argument, so the maximum is never below it: a
        // call with 5 and 2 stores 5 and 5, and one with 0 and 0 stores 0.0001 twice.
        live.voice->maxDistance = std::max(live.voice->minDistance, maxDistance);
        live.core->Apply(int(m_index), detail::ApplySpatial);
    }
}

float Channel::Get3DMinDistance() const
{
    Live live = Resolve(m_core, m_index, m_generation);
    return live ? live.voice->minDistance : 1.0f;
}

float Channel::Get3DMaxDistance() const
{
    Live live = Resolve(m_core, m_index, m_generation);
    return live ? live.voice->maxDistance : 10000.0f;
}

Sound Channel::GetSound() const
{
    Live live = Resolve(m_core, m_index, m_generation);
    return live ? live.core->MakeSound(live.voice->sound) : Sound();
}

void Channel::SetEndCallback(EndCallback callback)
{
    // Replaces any earlier callback. On a channel that has already ended the new one is discarded,
    // not called late.
    if (Live live = Resolve(m_core, m_index, m_generation); live)
        live.voice->onEnd = std::move(callback);
}

}
