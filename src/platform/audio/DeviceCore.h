#pragma once
// Internal to the sound layer: the state behind Device and its handles, and
// every OpenAL call. The public handles (Sound, Channel, ChannelGroup) keep a
// weak reference to the core plus a slot index and a generation; a slot's
// generation changes whenever what it held goes away, so old handles miss.
#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Channel.h"
#include "platform/audio/ChannelGroup.h"
#include "platform/audio/Decoder.h"
#include "platform/audio/Device.h"
#include "platform/audio/Sound.h"

namespace audio::detail
{
struct StreamData
{
    Decoder decoder;
    std::vector<ALuint> buffers;
    std::vector<int16_t> scratch;
    bool endOfData = false;
    int loopsDone = 0;
};

struct SoundSlot
{
    uint32_t generation = 1;
    bool live = false;
    SoundInfo info;
    ALenum format = 0;
    ALuint buffer = 0;                   // a sample's data
    std::unique_ptr<StreamData> stream;  // a stream's decoder and buffers
    int streamVoice = -1;                // the voice playing the stream
};

struct GroupSlot
{
    uint32_t generation = 1;
    std::string name;
    int parent = -1;
    float volume = 1.0f;
    bool paused = false;
    bool muted = false;
    bool echo = false;
    ALuint effectSlot = 0;
    ALuint effect = 0;
};

struct Voice
{
    ALuint source = 0;
    uint32_t generation = 1;
    bool active = false;
    int sound = -1;
    int group = 0;
    float volume = 1.0f;
    float pan = 0.0f;
    float pitch = 1.0f;
    int priority = 128;
    int loopCount = 0;
    bool paused = false;
    bool started = false;       // the source got its data and was played
    bool sourcePaused = false;  // the source is held by alSourcePause
    ALuint sendSlot = 0;        // effect slot the source feeds (0: none)
    Vec3 position;
    Vec3 velocity;
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
    uint64_t serial = 0;  // play order, for stealing among equals
    EndCallback onEnd;
};

// What a voice setter changed, for DeviceCore::Apply.
enum ApplyFlags : unsigned
{
    ApplyGain = 1u << 0,
    ApplySpatial = 1u << 1,
    ApplyPitch = 1u << 2,
    ApplyRun = 1u << 3,   // pause, resume or start
    ApplySend = 1u << 4,  // effect send
    ApplyLoop = 1u << 5,
    ApplyPosition = 1u << 6,  // position and velocity only
    ApplyAll = 0xffu,
};

class DeviceCore : public std::enable_shared_from_this<DeviceCore>
{
public:
    DeviceCore();
    ~DeviceCore();

    void Open(const DeviceConfig& config);
    bool IsActive() const { return m_context != nullptr; }
    bool IsLoopback() const { return m_loopback; }
    const std::string& GetName() const { return m_name; }
    int GetSampleRate() const { return m_sampleRate; }
    int GetMaxVoices() const { return int(m_voices.size()); }
    int GetPlayingCount() const { return m_playingCount; }
    bool HasEcho() const { return m_efx; }

    void Update();
    int Render(float* out, int frames);

    Sound CreateSound(const void* data, size_t size, unsigned flags);
    Sound CreateSoundFromFile(const std::string& path, unsigned flags);
    Sound CreateSoundFromPcm(const int16_t* samples, int64_t frames, int channels, int sampleRate, unsigned flags);
    SoundSlot* FindSound(uint32_t index, uint32_t generation);
    void ReleaseSound(int index);

    Channel Play(const Sound& sound, const PlayOptions& options);
    Voice* FindVoice(uint32_t index, uint32_t generation);
    // The voice still sounds (retires it when its source ran out).
    bool IsVoicePlaying(int index);
    void Apply(int index, unsigned flags);
    void EndVoice(int index, EndReason reason);
    Channel MakeChannel(int index);
    float VoiceGain(const Voice& voice) const;
    float VoiceFrequency(const Voice& voice) const;

    ChannelGroup MakeGroup(int index);
    ChannelGroup CreateGroup(const std::string& name, const ChannelGroup& parent);
    GroupSlot* FindGroup(uint32_t index, uint32_t generation);
    int GroupIndex(const ChannelGroup& group);  // 0 (master) for a null or foreign handle
    float GroupGain(int index) const;           // volume down the chain, 0 when muted
    bool GroupPaused(int index) const;
    // Voices below a group that changed: re-applies `flags` to them.
    void GroupChanged(int index, unsigned flags);
    bool EnableEcho(int index, float delay, float decay);
    void DisableEcho(int index);
    void StopGroup(int index);

    void SetListener(const Vec3& position, const Vec3& velocity, const Vec3& forward, const Vec3& up);
    void SetDoppler(float scale, float speedOfSound);

    Sound MakeSound(int index);

    // Makes this device's context current for the OpenAL calls that follow.
    void Bind();

private:
    void Close();
    void LoadEfx();
    // Opens `decoder` on the sound's data (copying memory a stream keeps).
    using OpenDecoder = std::function<bool(Decoder& decoder, bool stream, bool mono, std::string& error)>;
    Sound Decode(unsigned flags, const std::string& source, const OpenDecoder& open);
    Sound AddSample(const std::vector<int16_t>& pcm, int channels, int sampleRate, unsigned flags);
    Sound AddStream(std::unique_ptr<StreamData> stream, unsigned flags);
    int NewSoundSlot();
    int AcquireVoice(int priority);
    void RetireFinishedVoices();
    void StartVoice(int index);
    void ServiceStream(int index);
    bool FillStreamBuffer(SoundSlot& sound, Voice& voice, ALuint buffer);
    bool InGroup(int group, int ancestor) const;
    int EchoSlotFor(int group) const;

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    bool m_loopback = false;
    std::string m_name;
    int m_sampleRate = 0;
    int m_streamBufferFrames = 8192;
    int m_streamBufferCount = 4;
    bool m_stereoAngles = false;

    std::vector<SoundSlot> m_sounds;
    std::vector<int> m_freeSounds;
    std::vector<GroupSlot> m_groups;  // 0 is the master group; groups are never removed
    std::vector<Voice> m_voices;
    std::vector<int> m_freeVoices;
    int m_playingCount = 0;
    uint64_t m_serial = 0;

    struct PendingEnd
    {
        EndCallback callback;
        int voice;
        uint32_t generation;
        Sound sound;
        EndReason reason;
    };
    std::vector<PendingEnd> m_pendingEnds;

    // EFX entry points, looked up when the device has the extension.
    bool m_efx = false;
    struct Efx;
    std::unique_ptr<Efx> m_efxApi;

    using RenderFn = void (*)(ALCdevice*, ALCvoid*, ALCsizei);
    RenderFn m_render = nullptr;
};
}
