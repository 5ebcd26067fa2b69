#pragma once
// Plain types shared by the sound layer (platform/audio): vectors, flags,
// the device settings and the layer's message hook.
#include <cstdint>
#include <functional>
#include <string>

namespace audio
{
// A position, velocity or direction in the game's world coordinates:
// right-handed, y up, the default camera looking down -z (Ogre's
// convention). The layer passes them to OpenAL unchanged.
struct Vec3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// How a sound is made (bit flags for Device::CreateSound...).
enum SoundFlags : unsigned
{
    SoundDefault = 0,
    // Placed in the world: decoded to one channel so that OpenAL can place
    // it; channels that play it take 3D position and distances, not pan.
    Sound3D = 1u << 0,
    // Decoded bit by bit while it plays, into queued buffers that
    // Device::Update refills. One channel at a time: playing a stream again
    // restarts it on a new channel.
    SoundStream = 1u << 1,
    // With SoundStream and memory data: read the caller's bytes in place
    // instead of copying them; they must outlive the sound.
    SoundBorrowMemory = 1u << 2,
};

// What a sound holds, as decoded (3D sounds report one channel).
struct SoundInfo
{
    int channels = 0;
    int sampleRate = 0;
    int64_t frames = 0;  // -1 when the decoder cannot tell
    double lengthSeconds = 0.0;
    bool is3D = false;
    bool isStream = false;
};

// Why a channel ended; handed to its end callback.
enum class EndReason
{
    Finished,  // played to its end
    Stopped,   // Channel::Stop, a stream restarted, or its group stopped
    Stolen,    // its voice went to a more important sound
    Released,  // its sound was released
};

enum class DeviceKind
{
    Default,   // the system's output (or the one named); honours ALSOFT_DRIVERS
    Loopback,  // no output: the caller pulls the mix with Device::Render
    None,      // no sound at all: every call answers its neutral value
};

struct DeviceConfig
{
    DeviceKind kind = DeviceKind::Default;
    std::string deviceName;  // Default only; empty for the system's default
    int maxVoices = 256;     // channels that can sound at once
    int sampleRate = 44100;  // the loopback rate; a hint for Default
    int streamBufferFrames = 8192;
    int streamBufferCount = 4;
    bool hrtf = false;       // head-related filtering (headphones)
    int auxiliarySends = 1;  // effect sends per source (echo)
};

enum class LogLevel
{
    Info,
    Warning,
    Error,
};

using LogHandler = std::function<void(LogLevel, const std::string&)>;

// Where the layer's messages go; an empty handler restores the default,
// which writes warnings and errors to stderr.
void SetLogHandler(LogHandler handler);
void Log(LogLevel level, const std::string& text);
}
