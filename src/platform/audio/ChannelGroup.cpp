/*
 * Turns a group handle into calls on the device core that owns the tree. Each method first
 * resolves the handle's weak core, index and generation to a live slot; when that fails it gives
 * the neutral answer or does nothing. Setters write the slot first and then have the core push the
 * change to the voices at or below the group, because the core reads the slot back while doing so.
 * Echo and stop requests go straight to the core.
 */
#include "platform/audio/ChannelGroup.h"

#include <algorithm>

#include "platform/audio/DeviceCore.h"

namespace audio
{
namespace
{
// Holds the core by shared_ptr for as long as the raw slot pointer is in use, so the slot cannot
// go away with its device halfway through a call.
struct LiveGroup
{
    std::shared_ptr<detail::DeviceCore> core;
    detail::GroupSlot* group = nullptr;
    explicit operator bool() const { return group != nullptr; }
};

LiveGroup ResolveGroup(const std::weak_ptr<detail::DeviceCore>& weak, uint32_t index, uint32_t generation)
{
    LiveGroup live;
    live.core = weak.lock();
    if (live.core)
        live.group = live.core->FindGroup(index, generation);
    return live;
}
}

bool ChannelGroup::IsValid() const
{
    LiveGroup live = ResolveGroup(m_core, m_index, m_generation);
    return bool(live);
}

std::string ChannelGroup::GetName() const
{
    LiveGroup live = ResolveGroup(m_core, m_index, m_generation);
    return live ? live.group->name : std::string();
}

ChannelGroup ChannelGroup::GetParent() const
{
    LiveGroup live = ResolveGroup(m_core, m_index, m_generation);
    // A negative parent marks the top of the tree and gives a null handle, as a stale handle does.
    return live && live.group->parent >= 0 ? live.core->MakeGroup(live.group->parent) : ChannelGroup();
}

void ChannelGroup::SetVolume(float volume)
{
    if (LiveGroup live = ResolveGroup(m_core, m_index, m_generation); live)
    {
        // Negative volumes become 0, so -0.5 silences the group. The slot is written before
        // GroupChanged, which recomputes each voice's gain from it.
        live.group->volume = std::max(0.0f, volume);
        live.core->GroupChanged(int(m_index), detail::ApplyGain);
    }
}

float ChannelGroup::GetVolume() const
{
    LiveGroup live = ResolveGroup(m_core, m_index, m_generation);
    return live ? live.group->volume : 1.0f;
}

float ChannelGroup::GetEffectiveVolume() const
{
    LiveGroup live = ResolveGroup(m_core, m_index, m_generation);
    return live ? live.core->GroupGain(int(m_index)) : 1.0f;
}

void ChannelGroup::SetPaused(bool paused)
{
    // Setting the flag it already has is skipped, which spares the walk over the voices.
    if (LiveGroup live = ResolveGroup(m_core, m_index, m_generation); live && live.group->paused != paused)
    {
        live.group->paused = paused;
        live.core->GroupChanged(int(m_index), detail::ApplyRun);
    }
}

bool ChannelGroup::IsPaused() const
{
    LiveGroup live = ResolveGroup(m_core, m_index, m_generation);
    return live && live.group->paused;
}

void ChannelGroup::SetMuted(bool muted)
{
    if (LiveGroup live = ResolveGroup(m_core, m_index, m_generation); live && live.group->muted != muted)
    {
        live.group->muted = muted;
        live.core->GroupChanged(int(m_index), detail::ApplyGain);
    }
}

bool ChannelGroup::IsMuted() const
{
    LiveGroup live = ResolveGroup(m_core, m_index, m_generation);
    return live && live.group->muted;
}

bool ChannelGroup::EnableEcho(float delaySeconds, float decay)
{
    LiveGroup live = ResolveGroup(m_core, m_index, m_generation);
    return live && live.core->EnableEcho(int(m_index), delaySeconds, decay);
}

void ChannelGroup::DisableEcho()
{
    if (LiveGroup live = ResolveGroup(m_core, m_index, m_generation))
        live.core->DisableEcho(int(m_index));
}

bool ChannelGroup::IsEchoEnabled() const
{
    LiveGroup live = ResolveGroup(m_core, m_index, m_generation);
    return live && live.group->echo;
}

void ChannelGroup::Stop()
{
    if (LiveGroup live = ResolveGroup(m_core, m_index, m_generation))
        live.core->StopGroup(int(m_index));
}
}
