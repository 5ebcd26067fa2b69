/*
 * Runs sounds, voices and the group tree on one OpenAL context. Sounds and voices live in slots
 * addressed by index and generation, and freeing a slot advances its generation so that old
 * handles stop matching. Play takes a voice, resets it and lets Apply copy its state to the AL
 * source; group changes reach the sources through Apply too, with flags that pick what to push.
 * Update refills streams, ends voices whose source has stopped and then runs the queued end
 * callbacks. Nothing can be created or played until Open has made a context.
 */
#include "platform/audio/DeviceCore.h"

#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace audio::detail
{
namespace
{
// alcMakeContextCurrent is process-wide; remember what we made current so
// that a call on the usual single device costs one comparison.
ALCcontext* g_currentContext = nullptr;

constexpr float kPi = 3.14159265358979f;
constexpr int kMaxQueuedRepeats = 256;  // a sample's loop count > 0 is queued this often at most

float Clamp(float v, float lo, float hi)
{
    return std::min(hi, std::max(lo, v));
}

const char* AlErrorText(ALenum error)
{
    switch (error)
    {
    case AL_INVALID_NAME:
        return "invalid name";
    case AL_INVALID_ENUM:
        return "invalid enum";
    case AL_INVALID_VALUE:
        return "invalid value";
    case AL_INVALID_OPERATION:
        return "invalid operation";
    case AL_OUT_OF_MEMORY:
        return "out of memory";
    default:
        return "no error";
    }
}
}

// EFX entry points, looked up at run time because they belong to an extension. The table is kept
// only when all of them and the echo effect are there, so m_efx being true means that m_efxApi can
// be used.
struct DeviceCore::Efx
{
    LPALGENEFFECTS genEffects = nullptr;
    LPALDELETEEFFECTS deleteEffects = nullptr;
    LPALEFFECTI effecti = nullptr;
    LPALEFFECTF effectf = nullptr;
    LPALGENAUXILIARYEFFECTSLOTS genSlots = nullptr;
    LPALDELETEAUXILIARYEFFECTSLOTS deleteSlots = nullptr;
    LPALAUXILIARYEFFECTSLOTI sloti = nullptr;
};

DeviceCore::DeviceCore() = default;

DeviceCore::~DeviceCore()
{
    Close();
}

// AL calls act on whatever context is current, so this goes before them when several devices may
// exist. Any other change of the current context has to update g_currentContext as well, as Open
// and Close do; otherwise the comparison here would skip a switch that is needed.
void DeviceCore::Bind()
{
    if (m_context && g_currentContext != m_context)
    {
        alcMakeContextCurrent(m_context);
        g_currentContext = m_context;
    }
}

void DeviceCore::Open(const DeviceConfig& config)
{
    // Set before any early return. At least two buffers are needed so that one plays while another
    // is refilled; the smallest setting, 2 x 256 frames, holds about 12 ms at 44100 Hz, which
    // Update then has to keep up with.
    m_streamBufferFrames = std::max(256, config.streamBufferFrames);
    m_streamBufferCount = std::max(2, config.streamBufferCount);
    if (config.kind == DeviceKind::None)
        return;

    const int rate = config.sampleRate > 0 ? config.sampleRate : 44100;
    if (config.kind == DeviceKind::Loopback)
    {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        {
            Log(LogLevel::Warning, "audio: OpenAL has no loopback device; running silent");
            return;
        }
        // The loopback functions are looked up with a null device because they are needed before a
        // device exists: one of them opens it.
        auto openLoopback =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        m_render = reinterpret_cast<RenderFn>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        m_device = openLoopback ? openLoopback(nullptr) : nullptr;
        if (!m_device || !m_render || !formatSupported ||
            !formatSupported(m_device, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT))
        {
            Log(LogLevel::Warning, "audio: cannot open a loopback device for stereo float output; running silent");
            if (m_device)
                alcCloseDevice(m_device);
            m_device = nullptr;
            return;
        }
        m_loopback = true;
    }
    else
    {
        m_device = alcOpenDevice(config.deviceName.empty() ? nullptr : config.deviceName.c_str());
        if (!m_device)
        {
            Log(LogLevel::Warning, "audio: no sound device could be opened; running silent");
            return;
        }
    }

    // Context attributes are key and value pairs ended by a single 0, so every insertion below
    // adds whole pairs. With 64 voices this asks for 64 mono and 32 stereo sources; with 16 it
    // asks for 16 of each.
    const int voices = std::max(1, config.maxVoices);
    std::vector<ALCint> attrs = {ALC_FREQUENCY,       rate, ALC_MONO_SOURCES, voices, ALC_STEREO_SOURCES,
                                 std::min(voices, 32)};
    if (alcIsExtensionPresent(m_device, "ALC_SOFT_HRTF"))
        attrs.insert(attrs.end(), {ALC_HRTF_SOFT, config.hrtf ? ALC_TRUE : ALC_FALSE});
    // At least one auxiliary send per source is requested, since the group echo is fed through
    // send 0.
    if (alcIsExtensionPresent(m_device, "ALC_EXT_EFX"))
        attrs.insert(attrs.end(), {ALC_MAX_AUXILIARY_SENDS, std::max(1, config.auxiliarySends)});
    if (m_loopback)
    {
        attrs.insert(attrs.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT});
        // What the tests measure must be the plain mix, not a limited one.
        if (alcIsExtensionPresent(m_device, "ALC_SOFT_output_limiter"))
            attrs.insert(attrs.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
    }
    attrs.push_back(0);

    m_context = alcCreateContext(m_device, attrs.data());
    if (!m_context)
    {
        Log(LogLevel::Warning, "audio: cannot create an OpenAL context; running silent");
        alcCloseDevice(m_device);
        m_device = nullptr;
        m_loopback = false;
        return;
    }
    // Forgetting the remembered context forces a real switch in Bind, even if the new context
    // happens to get the address of an earlier one.
    g_currentContext = nullptr;
    Bind();
    // AL keeps the first error until it is read. Reading it here drops anything left over, so that
    // the checks below see only their own calls.
    alGetError();

    const ALCchar* name = alcGetString(m_device, ALC_DEVICE_SPECIFIER);
    m_name = name ? name : "";
    ALCint frequency = 0;
    // The device may run at another rate than the one asked for, so the actual rate is read back;
    // the requested one stands in when the answer is not positive.
    alcGetIntegerv(m_device, ALC_FREQUENCY, 1, &frequency);
    m_sampleRate = frequency > 0 ? frequency : rate;
    m_stereoAngles = alIsExtensionPresent("AL_EXT_STEREO_ANGLES");
    const bool gainClamp = alIsExtensionPresent("AL_SOFT_gain_clamp_ex");
    // Gives volume min / distance between a source's min and max distance. With min 2, a sound 8
    // units away plays at 2 / 8 = 0.25.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);

    m_voices.reserve(size_t(voices));
    // Sources are made one by one, so running out ends the loop with the voices made so far
    // instead of failing the whole device.
    for (int i = 0; i < voices; ++i)
    {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR)
            break;
        // AL limits a source's final gain to AL_MAX_GAIN, which is 1 by default. Raising it lets
        // volumes above 1 amplify, up to 16 times.
        if (gainClamp)
            alSourcef(source, AL_MAX_GAIN, 16.0f);
        m_voices.emplace_back();
        m_voices.back().source = source;
    }
    if (int(m_voices.size()) < voices)
        Log(LogLevel::Warning, "audio: only " + std::to_string(m_voices.size()) + " of " + std::to_string(voices) +
                                   " voices are available");
    // Pushed in reverse because voices are taken from the back: with three voices the list is 2,
    // 1, 0 and voice 0 is used first.
    for (int i = int(m_voices.size()) - 1; i >= 0; --i)
        m_freeVoices.push_back(i);

    // The master group must be slot 0: GroupIndex falls back to 0 for null or foreign handles, and
    // Device::GetMasterGroup asks for index 0.
    m_groups.emplace_back();
    m_groups[0].name = "master";

    if (alcIsExtensionPresent(m_device, "ALC_EXT_EFX"))
        LoadEfx();
    Log(LogLevel::Info, "audio: opened \"" + m_name + "\" at " + std::to_string(m_sampleRate) + " Hz with " +
                            std::to_string(m_voices.size()) + " voices" + (m_efx ? ", effects" : ", no effects"));
}

// Needs the context to be current, which Open sees to. Each early return drops the local table and
// leaves m_efx false, so the device goes on without effects.
void DeviceCore::LoadEfx()
{
    auto api = std::make_unique<Efx>();
    api->genEffects = reinterpret_cast<LPALGENEFFECTS>(alGetProcAddress("alGenEffects"));
    api->deleteEffects = reinterpret_cast<LPALDELETEEFFECTS>(alGetProcAddress("alDeleteEffects"));
    api->effecti = reinterpret_cast<LPALEFFECTI>(alGetProcAddress("alEffecti"));
    api->effectf = reinterpret_cast<LPALEFFECTF>(alGetProcAddress("alEffectf"));
    api->genSlots = reinterpret_cast<LPALGENAUXILIARYEFFECTSLOTS>(alGetProcAddress("alGenAuxiliaryEffectSlots"));
    api->deleteSlots =
        reinterpret_cast<LPALDELETEAUXILIARYEFFECTSLOTS>(alGetProcAddress("alDeleteAuxiliaryEffectSlots"));
    api->sloti = reinterpret_cast<LPALAUXILIARYEFFECTSLOTI>(alGetProcAddress("alAuxiliaryEffectSloti"));
    if (!api->genEffects || !api->deleteEffects || !api->effecti || !api->effectf || !api->genSlots ||
        !api->deleteSlots || !api->sloti)
        return;

    // The echo must be among the effects this implementation knows.
    ALuint probe = 0;
    alGetError();
    api->genEffects(1, &probe);
    if (alGetError() != AL_NO_ERROR)
        return;
    // An implementation rejects effect types it does not support when the type is set, so trying
    // the echo on a throwaway effect answers the question.
    api->effecti(probe, AL_EFFECT_TYPE, AL_EFFECT_ECHO);
    const bool echo = alGetError() == AL_NO_ERROR;
    api->deleteEffects(1, &probe);
    if (!echo)
        return;
    m_efxApi = std::move(api);
    m_efx = true;
}

// Tears down in order of use: sources first, then the buffers and effect slots they refer to, then
// the context, then the device. AL refuses to delete a buffer or an effect slot that a source
// still holds. End callbacks still waiting are dropped without being run. Without a context there
// is nothing to do.
void DeviceCore::Close()
{
    if (!m_context)
        return;
    Bind();
    for (Voice& voice : m_voices)
    {
        alSourceStop(voice.source);
        alSourcei(voice.source, AL_BUFFER, 0);
        if (m_efx)
            alSource3i(voice.source, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
        alDeleteSources(1, &voice.source);
    }
    m_voices.clear();
    for (SoundSlot& sound : m_sounds)
    {
        if (sound.buffer)
            alDeleteBuffers(1, &sound.buffer);
        if (sound.stream && !sound.stream->buffers.empty())
            alDeleteBuffers(ALsizei(sound.stream->buffers.size()), sound.stream->buffers.data());
    }
    m_sounds.clear();
    for (GroupSlot& group : m_groups)
    {
        if (group.effectSlot)
            m_efxApi->deleteSlots(1, &group.effectSlot);
        if (group.effect)
            m_efxApi->deleteEffects(1, &group.effect);
    }
    m_groups.clear();
    m_pendingEnds.clear();

    // The context is released as the current one before it is destroyed, and the device is closed
    // last because it cannot close while it still has a context.
    alcMakeContextCurrent(nullptr);
    g_currentContext = nullptr;
    alcDestroyContext(m_context);
    m_context = nullptr;
    alcCloseDevice(m_device);
    m_device = nullptr;
}

// ---------------------------------------------------------------------------
// Frame update and loopback rendering

void DeviceCore::Update()
{
    if (!m_context)
        return;
    Bind();
    for (int i = 0; i < int(m_voices.size()); ++i)
    {
        Voice& voice = m_voices[size_t(i)];
        // A voice that has not started or whose source is paused cannot run out, so neither its
        // state nor its stream needs a look.
        if (!voice.active || !voice.started || voice.sourcePaused)
            continue;
        if (m_sounds[size_t(voice.sound)].stream)
            ServiceStream(i);
        else
        {
            ALint state = 0;
            alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
            if (state == AL_STOPPED)
                EndVoice(i, EndReason::Finished);
        }
    }

    // Callbacks may play, stop or release: they see a consistent device and
    // whatever they end is reported at the next update.
    std::vector<PendingEnd> ends;
    // Swapping gives the callbacks a list of their own: an EndVoice inside a callback appends to
    // m_pendingEnds, which would otherwise grow during this loop.
    ends.swap(m_pendingEnds);
    for (PendingEnd& end : ends)
    {
        // Built from the generation the voice had when it ended. EndVoice has advanced it since,
        // so the handle compares equal to the one Play returned but reaches nothing. ChannelEnd
        // refers to this local, so a callback must copy the channel if it wants to keep it.
        Channel channel;
        channel.m_core = weak_from_this();
        channel.m_index = uint32_t(end.voice);
        channel.m_generation = end.generation;
        end.callback(ChannelEnd{channel, end.sound, end.reason});
    }
}

int DeviceCore::Render(float* out, int frames)
{
    if (!out || frames <= 0)
        return 0;
    if (!m_context || !m_loopback)
    {
        // Output is interleaved stereo, two floats per frame, so 512 frames clear 1024 floats.
        std::fill(out, out + size_t(frames) * 2, 0.0f);
        return 0;
    }
    m_render(m_device, out, frames);
    return frames;
}

// ---------------------------------------------------------------------------
// Sounds

int DeviceCore::NewSoundSlot()
{
    // A reused slot keeps the generation that ReleaseSound advanced, so handles to the sound that
    // lived there before do not match the new one.
    if (!m_freeSounds.empty())
    {
        const int index = m_freeSounds.back();
        m_freeSounds.pop_back();
        return index;
    }
    m_sounds.emplace_back();
    return int(m_sounds.size()) - 1;
}

Sound DeviceCore::MakeSound(int index)
{
    Sound sound;
    sound.m_core = weak_from_this();
    sound.m_index = uint32_t(index);
    sound.m_generation = m_sounds[size_t(index)].generation;
    return sound;
}

// Valid only for a live slot of the same generation. The index is checked first, so a handle with
// any index can be passed in.
SoundSlot* DeviceCore::FindSound(uint32_t index, uint32_t generation)
{
    if (index >= m_sounds.size())
        return nullptr;
    SoundSlot& slot = m_sounds[index];
    return slot.live && slot.generation == generation ? &slot : nullptr;
}

Sound DeviceCore::CreateSound(const void* data, size_t size, unsigned flags)
{
    return Decode(flags, "memory", [&](Decoder& decoder, bool stream, bool mono, std::string& error) {
        // Only a stream goes on reading the bytes after this call, so only a stream copies them,
        // unless the caller lends the memory with SoundBorrowMemory. A sample is fully decoded
        // before Decode returns.
        return decoder.OpenMemory(data, size, stream && !(flags & SoundBorrowMemory), mono, error);
    });
}

Sound DeviceCore::CreateSoundFromFile(const std::string& path, unsigned flags)
{
    return Decode(flags, "\"" + path + "\"", [&](Decoder& decoder, bool, bool mono, std::string& error) {
        return decoder.OpenFile(path, mono, error);
    });
}

// The shared path for memory and file sources; `open` hides which of the two it is and runs before
// this returns. Streams keep their decoder for playback, while samples decode everything into a
// temporary and hand it to AddSample. Failures are logged and give a null sound.
Sound DeviceCore::Decode(unsigned flags, const std::string& source, const OpenDecoder& open)
{
    if (!m_context)
        return Sound();
    // OpenAL places only mono buffers in space, so 3D sounds are mixed down to one channel.
    const bool mono = flags & Sound3D;
    std::string error;
    if (flags & SoundStream)
    {
        auto stream = std::make_unique<StreamData>();
        if (!open(stream->decoder, true, mono, error))
        {
            Log(LogLevel::Error, "audio: cannot open a stream from " + source + ": " + error);
            return Sound();
        }
        return AddStream(std::move(stream), flags);
    }
    Decoder decoder;
    std::vector<int16_t> pcm;
    if (!open(decoder, false, mono, error) || !decoder.ReadAll(pcm))
    {
        Log(LogLevel::Error, "audio: cannot decode a sound from " + source + ": " + error);
        return Sound();
    }
    return AddSample(pcm, decoder.GetChannels(), decoder.GetSampleRate(), flags);
}

Sound DeviceCore::CreateSoundFromPcm(const int16_t* samples, int64_t frames, int channels, int sampleRate,
                                     unsigned flags)
{
    if (!m_context)
        return Sound();
    if (!samples || frames <= 0 || channels < 1 || channels > 2 || sampleRate <= 0)
    {
        Log(LogLevel::Error, "audio: a sound needs frames, one or two channels and a sample rate");
        return Sound();
    }
    std::vector<int16_t> pcm(samples, samples + frames * channels);
    if ((flags & Sound3D) && channels == 2)
    {
        // Mixes down in place: frame f is written at f and read from 2f and 2f + 1, so no sample
        // is overwritten before it is used. Frames (100, 200) and (-50, 50) become 150 and 0. The
        // sum is taken as int, so two samples of 30000 give 30000 and not an overflow.
        for (int64_t f = 0; f < frames; ++f)
            pcm[size_t(f)] = int16_t((int(pcm[size_t(2 * f)]) + int(pcm[size_t(2 * f + 1)])) / 2);
        pcm.resize(size_t(frames));
        channels = 1;
    }
    // The stream flag is dropped because PCM handed in like this always becomes a sample.
    return AddSample(pcm, channels, sampleRate, flags & ~unsigned(SoundStream));
}

// Copies the PCM into one AL buffer, so the caller's vector can go afterwards. The slot is claimed
// only once the buffer is filled, which means a failure leaves no half-made sound behind.
Sound DeviceCore::AddSample(const std::vector<int16_t>& pcm, int channels, int sampleRate, unsigned flags)
{
    if (pcm.empty())
    {
        Log(LogLevel::Error, "audio: the sound has no frames");
        return Sound();
    }
    Bind();
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const ALenum format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    alBufferData(buffer, format, pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)), sampleRate);
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR)
    {
        Log(LogLevel::Error, std::string("audio: cannot fill a sound buffer: ") + AlErrorText(error));
        if (buffer)
            alDeleteBuffers(1, &buffer);
        return Sound();
    }
    const int index = NewSoundSlot();
    SoundSlot& slot = m_sounds[size_t(index)];
    slot.live = true;
    slot.buffer = buffer;
    slot.format = format;
    // A reused slot still carries the previous sound's info, so it is reset before it is filled.
    slot.info = SoundInfo();
    slot.info.channels = channels;
    slot.info.sampleRate = sampleRate;
    // pcm counts samples, not frames: 88200 stereo samples are 44100 frames, or one second at
    // 44100 Hz.
    slot.info.frames = int64_t(pcm.size()) / channels;
    slot.info.lengthSeconds = double(slot.info.frames) / sampleRate;
    slot.info.is3D = flags & Sound3D;
    slot.info.isStream = false;
    return MakeSound(index);
}

Sound DeviceCore::AddStream(std::unique_ptr<StreamData> stream, unsigned flags)
{
    Bind();
    alGetError();
    stream->buffers.resize(size_t(m_streamBufferCount));
    alGenBuffers(ALsizei(stream->buffers.size()), stream->buffers.data());
    if (alGetError() != AL_NO_ERROR)
    {
        Log(LogLevel::Error, "audio: cannot make stream buffers");
        return Sound();
    }
    const int channels = stream->decoder.GetChannels();
    // Room for one full stream buffer; FillStreamBuffer decodes into it before passing the data to
    // AL.
    stream->scratch.resize(size_t(m_streamBufferFrames) * size_t(channels));

    const int index = NewSoundSlot();
    SoundSlot& slot = m_sounds[size_t(index)];
    slot.live = true;
    slot.format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    slot.info = SoundInfo();
    slot.info.channels = channels;
    slot.info.sampleRate = stream->decoder.GetSampleRate();
    slot.info.frames = stream->decoder.GetFrames();
    // A stream of unknown length has -1 frames and reports a length of 0 seconds.
    slot.info.lengthSeconds = slot.info.frames >= 0 ? double(slot.info.frames) / slot.info.sampleRate : 0.0;
    slot.info.is3D = flags & Sound3D;
    slot.info.isStream = true;
    slot.stream = std::move(stream);
    slot.streamVoice = -1;
    return MakeSound(index);
}

// Ends the voices that play the sound before deleting its buffers, as AL will not delete a buffer
// that is attached to a source. The generation moves on only after that, so the end callbacks
// carry the handle the sound had while it played. A second release finds the slot no longer live
// and does nothing.
void DeviceCore::ReleaseSound(int index)
{
    SoundSlot& slot = m_sounds[size_t(index)];
    if (!slot.live)
        return;
    Bind();
    for (int i = 0; i < int(m_voices.size()); ++i)
        if (m_voices[size_t(i)].active && m_voices[size_t(i)].sound == index)
            EndVoice(i, EndReason::Released);
    if (slot.buffer)
        alDeleteBuffers(1, &slot.buffer);
    if (slot.stream && !slot.stream->buffers.empty())
        alDeleteBuffers(ALsizei(slot.stream->buffers.size()), slot.stream->buffers.data());
    slot.buffer = 0;
    slot.stream.reset();
    slot.streamVoice = -1;
    slot.live = false;
    // Generation 0 is skipped when the counter wraps round, so no slot ever gets it from here.
    if (++slot.generation == 0)
        slot.generation = 1;
    m_freeSounds.push_back(index);
}

// ---------------------------------------------------------------------------
// Channels (voices)

Channel DeviceCore::MakeChannel(int index)
{
    Channel channel;
    channel.m_core = weak_from_this();
    channel.m_index = uint32_t(index);
    channel.m_generation = m_voices[size_t(index)].generation;
    return channel;
}

// Matches only an active voice of the same generation, so a handle whose voice has been ended or
// reused gets null.
Voice* DeviceCore::FindVoice(uint32_t index, uint32_t generation)
{
    if (index >= m_voices.size())
        return nullptr;
    Voice& voice = m_voices[index];
    return voice.active && voice.generation == generation ? &voice : nullptr;
}

// Checks the sound, claims a voice, resets it and has Apply set up the source. Ending a stream's
// earlier voice comes before AcquireVoice, so a restart can take the voice that was just freed.
Channel DeviceCore::Play(const Sound& sound, const PlayOptions& options)
{
    if (!m_context)
        return Channel();
    const std::shared_ptr<DeviceCore> owner = sound.m_core.lock();
    // A sound from another device is refused even if its index and generation happen to match a
    // slot here.
    SoundSlot* slot = owner.get() == this ? FindSound(sound.m_index, sound.m_generation) : nullptr;
    if (!slot)
        return Channel();
    Bind();
    const int soundIndex = int(sound.m_index);
    // A stream has one reader: playing it again starts it over.
    if (slot->stream && slot->streamVoice >= 0)
        EndVoice(slot->streamVoice, EndReason::Stopped);

    const int priority = std::min(256, std::max(0, options.priority));
    const int index = AcquireVoice(priority);
    if (index < 0)
        return Channel();

    Voice& voice = m_voices[size_t(index)];
    const ALuint source = voice.source;
    const uint32_t generation = voice.generation;
    // Resetting the voice clears volume, pan, callback and all else left by its last user. Source
    // and generation are carried over: the source belongs to the voice for good, and the
    // generation is what makes older handles stale.
    voice = Voice();
    voice.source = source;
    voice.generation = generation;
    voice.active = true;
    voice.sound = soundIndex;
    voice.group = GroupIndex(options.group);
    voice.priority = priority;
    voice.paused = options.paused;
    voice.serial = ++m_serial;
    ++m_playingCount;
    if (slot->stream)
        slot->streamVoice = index;
    // With options.paused set, the source is configured but not started; StartVoice runs on the
    // first unpause and reads the loop count as it is by then.
    Apply(index, ApplyAll);
    return MakeChannel(index);
}

// Gives a voice index that is no longer in the free list, or -1. Asking AL about every voice costs
// more than popping the list, so finished voices are looked for only when the list is empty.
int DeviceCore::AcquireVoice(int priority)
{
    if (m_freeVoices.empty())
        RetireFinishedVoices();
    if (!m_freeVoices.empty())
    {
        const int index = m_freeVoices.back();
        m_freeVoices.pop_back();
        return index;
    }
    // Every voice is busy: take the least important one, the oldest among
    // equals, unless the newcomer matters less than all of them.
    int victim = -1;
    for (int i = 0; i < int(m_voices.size()); ++i)
    {
        const Voice& voice = m_voices[size_t(i)];
        if (!voice.active)
            continue;
        // A higher number matters less. Among voices with priority 128 (serial 5), 200 (serial 9)
        // and 200 (serial 7), the last is picked: least important, and older than its equal.
        if (victim < 0 || voice.priority > m_voices[size_t(victim)].priority ||
            (voice.priority == m_voices[size_t(victim)].priority && voice.serial < m_voices[size_t(victim)].serial))
            victim = i;
    }
    // Equal priority is enough to take a voice: a newcomer at 200 takes one at 200, but a newcomer
    // at 250 gets -1.
    if (victim < 0 || m_voices[size_t(victim)].priority < priority)
        return -1;
    EndVoice(victim, EndReason::Stolen);
    // EndVoice has just pushed the victim, so the back of the list is that voice. Its callback is
    // only queued, so nothing can claim the voice in between.
    const int index = m_freeVoices.back();
    m_freeVoices.pop_back();
    return index;
}

void DeviceCore::RetireFinishedVoices()
{
    // Called for its side effect: IsVoicePlaying ends a voice whose source has stopped, which puts
    // it in the free list.
    for (int i = 0; i < int(m_voices.size()); ++i)
        IsVoicePlaying(i);
}

// More than a query: it refills a stream that is due and ends a voice that has run out, so the
// answer is current between two updates. Voices not yet started or paused count as playing.
bool DeviceCore::IsVoicePlaying(int index)
{
    Voice& voice = m_voices[size_t(index)];
    if (!voice.active)
        return false;
    if (!voice.started || voice.sourcePaused)
        return true;
    Bind();
    if (m_sounds[size_t(voice.sound)].stream)
    {
        ServiceStream(index);
        return voice.active;
    }
    ALint state = 0;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    if (state != AL_STOPPED)
        return true;
    EndVoice(index, EndReason::Finished);
    return false;
}

// The one way for a voice to end, whatever the reason. It silences and detaches the source, queues
// the callback for Update, advances the generation and returns the voice to the free list. A voice
// already ended is left alone, so it cannot enter the list twice.
void DeviceCore::EndVoice(int index, EndReason reason)
{
    Voice& voice = m_voices[size_t(index)];
    if (!voice.active)
        return;
    Bind();
    // The source has to stop before its buffer can be taken away; setting buffer 0 then also
    // empties a stream's or counted loop's queue.
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, 0);
    alSourcei(voice.source, AL_LOOPING, AL_FALSE);
    if (voice.sendSlot)
        alSource3i(voice.source, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
    // Apply touches the send only when the slot differs from this field, so the field must always
    // match what the source really has.
    voice.sendSlot = 0;

    SoundSlot& sound = m_sounds[size_t(voice.sound)];
    if (sound.stream && sound.streamVoice == index)
        sound.streamVoice = -1;
    // Queued before the generation is advanced, so the callback is given the handle of the channel
    // that ended.
    if (voice.onEnd)
        m_pendingEnds.push_back(
            PendingEnd{std::move(voice.onEnd), index, voice.generation, MakeSound(voice.sound), reason});
    // A moved-from std::function is left in an unspecified state, so it is cleared explicitly.
    voice.onEnd = nullptr;
    voice.active = false;
    voice.started = false;
    voice.sourcePaused = false;
    // 0 is skipped on wrap-around because a default-built Channel carries generation 0 and must
    // not match a voice.
    if (++voice.generation == 0)
        voice.generation = 1;
    --m_playingCount;
    m_freeVoices.push_back(index);
}

// Channel volume times the group chain: 0.5 in a group at 0.8 under a master at 0.5 gives 0.2.
float DeviceCore::VoiceGain(const Voice& voice) const
{
    return voice.volume * GroupGain(voice.group);
}

float DeviceCore::VoiceFrequency(const Voice& voice) const
{
    return voice.pitch * float(m_sounds[size_t(voice.sound)].info.sampleRate);
}

// Pushes the parts of a voice's state named by `flags` to its source. The run step comes last on
// purpose: a voice that starts there already has its gain, pitch, position and echo send. That
// step can also end the voice, so callers must not count on it being active afterwards.
void DeviceCore::Apply(int index, unsigned flags)
{
    Voice& voice = m_voices[size_t(index)];
    if (!voice.active)
        return;
    Bind();
    const SoundSlot& sound = m_sounds[size_t(voice.sound)];
    const ALuint source = voice.source;
    if (flags & ApplyGain)
        alSourcef(source, AL_GAIN, VoiceGain(voice));
    if (flags & ApplyPitch)
        alSourcef(source, AL_PITCH, voice.pitch);
    // Position and velocity alone can be pushed with ApplyPosition, without setting the distance
    // range again. Unplaced sounds ignore them.
    if ((flags & (ApplySpatial | ApplyPosition)) && sound.info.is3D)
    {
        alSource3f(source, AL_POSITION, voice.position.x, voice.position.y, voice.position.z);
        alSource3f(source, AL_VELOCITY, voice.velocity.x, voice.velocity.y, voice.velocity.z);
    }
    if (flags & ApplySpatial)
    {
        if (sound.info.is3D)
        {
            alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
            alSourcef(source, AL_REFERENCE_DISTANCE, voice.minDistance);
            alSourcef(source, AL_MAX_DISTANCE, voice.maxDistance);
            alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
        }
        else
        {
            // Unplaced: fixed relative to the listener, no distance fall-off;
            // pan turns a mono source on a half circle in front of the
            // listener, or shifts a stereo pair's two angles.
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
            alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
            // Pan -1..1 becomes -90..90 degrees on a circle of radius 1: 0 is straight ahead at
            // (0, 0, -1), 0.5 is (0.71, 0, -0.71) and 1 is (1, 0, 0), fully right.
            const float angle = voice.pan * kPi * 0.5f;
            alSource3f(source, AL_POSITION, std::sin(angle), 0.0f, -std::cos(angle));
            if (sound.info.channels == 2 && m_stereoAngles)
            {
                // AL stereo angles run counter-clockwise, so left is positive. The pair starts at
                // 30 and -30 degrees and both slide towards the target: pan 0.5 gives -30 and -60,
                // pan 1 puts both at -90, fully right.
                const float side = kPi / 6.0f;
                const float target = voice.pan >= 0.0f ? -kPi * 0.5f : kPi * 0.5f;
                const float t = std::fabs(voice.pan);
                const ALfloat angles[2] = {side + t * (target - side), -side + t * (target + side)};
                alSourcefv(source, AL_STEREO_ANGLES, angles);
            }
        }
    }
    // Streams need nothing here, as FillStreamBuffer reads the loop count itself. A counted loop
    // is a queue, so its type is not AL_STATIC; AL_LOOPING would repeat that whole queue, so it is
    // left alone.
    if ((flags & ApplyLoop) && voice.started && !sound.stream)
    {
        ALint type = 0;
        alGetSourcei(source, AL_SOURCE_TYPE, &type);
        if (type == AL_STATIC)
            alSourcei(source, AL_LOOPING, voice.loopCount < 0 ? AL_TRUE : AL_FALSE);
    }
    if ((flags & ApplySend) && m_efx)
    {
        // Only send 0 is used, so a voice feeds one echo at a time, or none when the slot is 0.
        const ALuint slot = ALuint(EchoSlotFor(voice.group));
        if (slot != voice.sendSlot)
        {
            alSource3i(source, AL_AUXILIARY_SEND_FILTER, slot ? ALint(slot) : AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
            voice.sendSlot = slot;
        }
    }
    if (flags & ApplyRun)
    {
        // The source pauses while the channel or any group above it is paused, so clearing one
        // flag does not resume a voice that another still holds.
        const bool paused = voice.paused || GroupPaused(voice.group);
        if (paused)
        {
            if (voice.started && !voice.sourcePaused)
            {
                alSourcePause(source);
                voice.sourcePaused = true;
            }
        }
        else if (!voice.started)
            StartVoice(index);
        else if (voice.sourcePaused)
        {
            // Cleared before the check below, because IsVoicePlaying returns early for a paused
            // voice and would never notice that it had finished.
            voice.sourcePaused = false;
            // A source that ran out just before it was paused must not start
            // over: let the finished check have it.
            ALint state = 0;
            alGetSourcei(source, AL_SOURCE_STATE, &state);
            if (state == AL_PAUSED)
                alSourcePlay(source);
            else
                IsVoicePlaying(index);
        }
    }
}

// Starts from the first frame with one of three setups: a queue refilled as it plays for streams,
// a fixed queue for counted loops, or a single attached buffer.
void DeviceCore::StartVoice(int index)
{
    Voice& voice = m_voices[size_t(index)];
    SoundSlot& sound = m_sounds[size_t(voice.sound)];
    const ALuint source = voice.source;
    // Detaching any buffer resets the source type, so that it can take either a queue or a single
    // buffer next.
    alSourcei(source, AL_BUFFER, 0);
    if (sound.stream)
    {
        StreamData& stream = *sound.stream;
        alSourcei(source, AL_LOOPING, AL_FALSE);
        stream.decoder.Rewind();
        stream.endOfData = false;
        stream.loopsDone = 0;
        // A short stream needs only some of its buffers. With 4096-frame buffers, a 6000-frame
        // file played once fills 4096 and 1904, and the third finds no data and ends the loop.
        for (ALuint buffer : stream.buffers)
        {
            if (!FillStreamBuffer(sound, voice, buffer))
                break;
            alSourceQueueBuffers(source, 1, &buffer);
        }
    }
    else if (voice.loopCount > 0)
    {
        // A counted loop: the same buffer queued once per pass.
        alSourcei(source, AL_LOOPING, AL_FALSE);
        // The first play is not a repeat, hence the + 1: a loop count of 3 queues four passes, and
        // 1000 is cut to 256 and queues 257.
        const int passes = std::min(voice.loopCount, kMaxQueuedRepeats) + 1;
        for (int i = 0; i < passes; ++i)
            alSourceQueueBuffers(source, 1, &sound.buffer);
    }
    else
    {
        alSourcei(source, AL_BUFFER, ALint(sound.buffer));
        alSourcei(source, AL_LOOPING, voice.loopCount < 0 ? AL_TRUE : AL_FALSE);
    }
    alSourcePlay(source);
    voice.started = true;
    voice.sourcePaused = false;
}

// Decodes up to one buffer of frames and uploads it. False means no data was left and the buffer
// was not touched, so the caller must not queue it. Looping happens inside the fill, so the end
// and the next start share a buffer without a gap: with 4096-frame buffers, a 3000-frame loop puts
// 3000 frames and then 1096 of the next pass in the first.
bool DeviceCore::FillStreamBuffer(SoundSlot& sound, Voice& voice, ALuint buffer)
{
    StreamData& stream = *sound.stream;
    if (stream.endOfData)
        return false;
    const int channels = sound.info.channels;
    int frames = 0;
    bool rewound = false;  // guards against a file that yields nothing
    while (frames < m_streamBufferFrames)
    {
        const int got = stream.decoder.Read(stream.scratch.data() + size_t(frames) * size_t(channels),
                                            m_streamBufferFrames - frames);
        frames += got;
        if (got > 0)
        {
            rewound = false;
            continue;
        }
        // loopsDone counts rewinds: with a loop count of 2 the data restarts at 0 and 1 done, then
        // stops, three passes in all. The count is read live, so a change takes effect at the next
        // end of data.
        const bool again = voice.loopCount < 0 || stream.loopsDone < voice.loopCount;
        if (!again || rewound || !stream.decoder.Rewind())
        {
            stream.endOfData = true;
            break;
        }
        ++stream.loopsDone;
        rewound = true;
    }
    if (frames == 0)
        return false;
    // Uploads only the frames actually decoded, so the last buffer may be short.
    alBufferData(buffer, sound.format, stream.scratch.data(),
                 ALsizei(size_t(frames) * size_t(channels) * sizeof(int16_t)), sound.info.sampleRate);
    return true;
}

// Refills the buffers the source has finished with and puts them back in the queue. Once the data
// has run out they stay off it, so the queue drains until the source stops with nothing queued,
// and the voice then ends as finished.
void DeviceCore::ServiceStream(int index)
{
    Voice& voice = m_voices[size_t(index)];
    SoundSlot& sound = m_sounds[size_t(voice.sound)];
    const ALuint source = voice.source;
    // The state first: a stopped source has used every buffer it had, so
    // what is unqueued below is all of it.
    ALint state = 0;
    ALint processed = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        if (FillStreamBuffer(sound, voice, buffer))
            alSourceQueueBuffers(source, 1, &buffer);
    }
    if (state != AL_STOPPED)
        return;
    // Stopped with buffers queued means that playback outran the updates but data remains; stopped
    // with none means the stream is over.
    ALint queued = 0;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    if (queued > 0)
        alSourcePlay(source);  // it ran dry before this update: go on
    else
        EndVoice(index, EndReason::Finished);
}

// ---------------------------------------------------------------------------
// Groups

ChannelGroup DeviceCore::MakeGroup(int index)
{
    ChannelGroup group;
    group.m_core = weak_from_this();
    group.m_index = uint32_t(index);
    group.m_generation = m_groups[size_t(index)].generation;
    return group;
}

// The parent is a group made earlier, so indices fall on the way up and the walks through `parent`
// come to an end. A null or foreign parent means the master group.
ChannelGroup DeviceCore::CreateGroup(const std::string& name, const ChannelGroup& parent)
{
    if (!m_context)
        return ChannelGroup();
    m_groups.emplace_back();
    GroupSlot& group = m_groups.back();
    group.name = name;
    group.parent = GroupIndex(parent);
    return MakeGroup(int(m_groups.size()) - 1);
}

GroupSlot* DeviceCore::FindGroup(uint32_t index, uint32_t generation)
{
    if (index >= m_groups.size())
        return nullptr;
    GroupSlot& group = m_groups[index];
    return group.generation == generation ? &group : nullptr;
}

// Maps a handle to a slot index of this device; anything that does not resolve here becomes 0, the
// master group.
int DeviceCore::GroupIndex(const ChannelGroup& group)
{
    const std::shared_ptr<DeviceCore> owner = group.m_core.lock();
    if (owner.get() != this || !FindGroup(group.m_index, group.m_generation))
        return 0;
    return int(group.m_index);
}

float DeviceCore::GroupGain(int index) const
{
    float gain = 1.0f;
    // Walks from the group to the root, multiplying volumes. One muted group on the way makes the
    // result 0 but leaves the volumes stored, so unmuting brings them back.
    for (int g = index; g >= 0; g = m_groups[size_t(g)].parent)
    {
        if (m_groups[size_t(g)].muted)
            return 0.0f;
        gain *= m_groups[size_t(g)].volume;
    }
    return gain;
}

bool DeviceCore::GroupPaused(int index) const
{
    for (int g = index; g >= 0; g = m_groups[size_t(g)].parent)
        if (m_groups[size_t(g)].paused)
            return true;
    return false;
}

// A group counts as being inside itself, so changes to a group also reach the voices directly in
// it.
bool DeviceCore::InGroup(int group, int ancestor) const
{
    for (int g = group; g >= 0; g = m_groups[size_t(g)].parent)
        if (g == ancestor)
            return true;
    return false;
}

// The nearest group with an echo wins, so an inner group's echo replaces an outer one for its
// voices. 0 means none.
int DeviceCore::EchoSlotFor(int group) const
{
    for (int g = group; g >= 0; g = m_groups[size_t(g)].parent)
        if (m_groups[size_t(g)].echo)
            return int(m_groups[size_t(g)].effectSlot);
    return 0;
}

// Reapplies the given parts to each active voice at or below the group. Callers store the new
// group state first, since Apply reads it through the tree.
void DeviceCore::GroupChanged(int index, unsigned flags)
{
    for (int i = 0; i < int(m_voices.size()); ++i)
        if (m_voices[size_t(i)].active && InGroup(m_voices[size_t(i)].group, index))
            Apply(i, flags);
}

// The effect and its slot are made on the first call and kept until Close, so later calls only
// change the settings. Values out of range are clamped: a delay of 0.5 s becomes 0.207 s.
bool DeviceCore::EnableEcho(int index, float delay, float decay)
{
    if (!m_efx)
        return false;
    Bind();
    GroupSlot& group = m_groups[size_t(index)];
    alGetError();
    if (!group.effect)
    {
        m_efxApi->genEffects(1, &group.effect);
        m_efxApi->genSlots(1, &group.effectSlot);
        if (alGetError() != AL_NO_ERROR)
        {
            Log(LogLevel::Warning, "audio: cannot make an echo for the group \"" + group.name + "\"");
            if (group.effect)
                m_efxApi->deleteEffects(1, &group.effect);
            if (group.effectSlot)
                m_efxApi->deleteSlots(1, &group.effectSlot);
            group.effect = group.effectSlot = 0;
            return false;
        }
        m_efxApi->effecti(group.effect, AL_EFFECT_TYPE, AL_EFFECT_ECHO);
    }
    // One tap at `delay`, fed back at `decay`: the second tap coincides with
    // the first, no damping, both ears alike.
    m_efxApi->effectf(group.effect, AL_ECHO_DELAY, Clamp(delay, AL_ECHO_MIN_DELAY, AL_ECHO_MAX_DELAY));
    m_efxApi->effectf(group.effect, AL_ECHO_LRDELAY, 0.0f);
    m_efxApi->effectf(group.effect, AL_ECHO_DAMPING, 0.0f);
    m_efxApi->effectf(group.effect, AL_ECHO_FEEDBACK, Clamp(decay, AL_ECHO_MIN_FEEDBACK, AL_ECHO_MAX_FEEDBACK));
    m_efxApi->effectf(group.effect, AL_ECHO_SPREAD, 0.0f);
    // A slot takes a copy of the effect's settings when it is loaded, so it must be loaded again
    // after each change to be heard.
    m_efxApi->sloti(group.effectSlot, AL_EFFECTSLOT_EFFECT, ALint(group.effect));
    // Set before GroupChanged, because EchoSlotFor looks at this flag when the voices pick their
    // send.
    group.echo = true;
    GroupChanged(index, ApplySend);
    return true;
}

void DeviceCore::DisableEcho(int index)
{
    GroupSlot& group = m_groups[size_t(index)];
    if (!group.echo)
        return;
    // The effect objects stay for a later EnableEcho. The voices move to the echo of a group
    // further up, if there is one, or lose their send.
    group.echo = false;
    GroupChanged(index, ApplySend);
}

// EndVoice only marks voices free and queues their callbacks, so the array keeps its size and the
// loop stays valid.
void DeviceCore::StopGroup(int index)
{
    for (int i = 0; i < int(m_voices.size()); ++i)
        if (m_voices[size_t(i)].active && InGroup(m_voices[size_t(i)].group, index))
            EndVoice(i, EndReason::Stopped);
}

// ---------------------------------------------------------------------------
// Listener

void DeviceCore::SetListener(const Vec3& position, const Vec3& velocity, const Vec3& forward, const Vec3& up)
{
    if (!m_context)
        return;
    Bind();
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    alListener3f(AL_VELOCITY, velocity.x, velocity.y, velocity.z);
    // AL expects six floats here: the forward vector, then the up vector.
    const ALfloat orientation[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

void DeviceCore::SetDoppler(float scale, float speedOfSound)
{
    if (!m_context)
        return;
    Bind();
    // AL takes no negative Doppler factor, so one becomes 0, which switches the shift off. A speed
    // of sound of 0 or less is ignored and the previous one stays in force.
    alDopplerFactor(std::max(0.0f, scale));
    if (speedOfSound > 0.0f)
        alSpeedOfSound(speedOfSound);
}
}
