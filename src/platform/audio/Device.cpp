/*
 * Forwards the public device interface to one shared core and holds the process-wide log handler.
 * The device owns the core through a shared_ptr while the handles it gives out refer to it weakly,
 * which is why they turn neutral once the device is destroyed. Calls pass straight through, and
 * the silent case is left to the core, except for the master group, which is checked here.
 */
#include "platform/audio/Device.h"

#include <cstdio>
#include <utility>

#include "platform/audio/DeviceCore.h"

namespace audio
{
namespace
{
// A function-local static is built on first use, so a handler can be set or a line logged even
// while other globals are being initialised.
LogHandler& Handler()
{
    static LogHandler handler;
    return handler;
}
}

void SetLogHandler(LogHandler handler)
{
    Handler() = std::move(handler);
}

void Log(LogLevel level, const std::string& text)
{
    if (Handler())
        Handler()(level, text);
    else if (level != LogLevel::Info)
        std::fprintf(stderr, "%s\n", text.c_str());
}

// The core has to be held by a shared_ptr before it makes handles: it fills them from
// weak_from_this, which is empty otherwise.
Device::Device(const DeviceConfig& config) : m_core(std::make_shared<detail::DeviceCore>())
{
    m_core->Open(config);
}

Device::~Device() = default;

bool Device::IsActive() const
{
    return m_core->IsActive();
}
bool Device::IsLoopback() const
{
    return m_core->IsLoopback();
}
std::string Device::GetName() const
{
    return m_core->GetName();
}
int Device::GetSampleRate() const
{
    return m_core->GetSampleRate();
}
int Device::GetMaxVoices() const
{
    return m_core->GetMaxVoices();
}
int Device::GetPlayingCount() const
{
    return m_core->GetPlayingCount();
}
bool Device::HasEcho() const
{
    return m_core->HasEcho();
}

void Device::Update()
{
    m_core->Update();
}

int Device::Render(float* out, int frames)
{
    return m_core->Render(out, frames);
}

Sound Device::CreateSound(const void* data, size_t size, unsigned flags)
{
    return m_core->CreateSound(data, size, flags);
}

Sound Device::CreateSoundFromFile(const std::string& path, unsigned flags)
{
    return m_core->CreateSoundFromFile(path, flags);
}

Sound Device::CreateSoundFromPcm(const int16_t* samples, int64_t frames, int channels, int sampleRate, unsigned flags)
{
    return m_core->CreateSoundFromPcm(samples, frames, channels, sampleRate, flags);
}

Channel Device::Play(const Sound& sound, const PlayOptions& options)
{
    return m_core->Play(sound, options);
}

ChannelGroup Device::GetMasterGroup() const
{
    // Slot 0 is the master group and is made only when the core opens, so a silent device has no
    // such slot to point at.
    return m_core->IsActive() ? m_core->MakeGroup(0) : ChannelGroup();
}

ChannelGroup Device::CreateGroup(const std::string& name, const ChannelGroup& parent)
{
    return m_core->CreateGroup(name, parent);
}

void Device::SetListener(const Vec3& position, const Vec3& velocity, const Vec3& forward, const Vec3& up)
{
    m_core->SetListener(position, velocity, forward, up);
}

void Device::SetDoppler(float scale, float speedOfSound)
{
    m_core->SetDoppler(scale, speedOfSound);
}
}
