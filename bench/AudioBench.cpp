// Benchmark of the sound layer: 256 looping 3D sounds whose positions move
// every frame, as a busy scene would drive them. Reports the time of one
// frame's sound work (256 position updates, the listener, Device::Update)
// and, on the loopback device, the time OpenAL takes to mix one frame's
// worth of output at 60 frames per second.
//
//   AudioBench            loopback device (default)
//   AudioBench --default  the system's device; ALSOFT_DRIVERS=null selects
//                         OpenAL's null output
//   AudioBench --frames N frames to time (default 2000)
//
// A second part drives the game's positional sounds: 256 looping sounds on
// moving scene nodes through SoundSystem (loopback device, the staged tree's
// sounds), and reports the time of SoundSystem::Tick per frame, which
// refreshes positions at most ten times a second and runs the fades.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <OgreSceneNode.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "platform/audio/Device.h"
#include "sound/SoundSystem.h"

namespace
{
using Clock = std::chrono::steady_clock;

double Microseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

std::vector<int16_t> Tone(double frequency, int frames, int rate)
{
    std::vector<int16_t> pcm(size_t(frames), 0);
    for (int f = 0; f < frames; ++f)
        pcm[size_t(f)] = int16_t(8000.0 * std::sin(2.0 * 3.14159265358979 * frequency * f / rate));
    return pcm;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// 256 positional sounds on moving nodes through the sound system. Runs in
// the staged working folder next to the program; false when it is missing.
bool BenchSoundSystem(const char* program, int frames)
{
    std::string folder = program;
    folder = folder.substr(0, folder.rfind('/') + 1) + "run/bin/game";
    if (chdir(folder.c_str()) != 0)
    {
        std::fprintf(stderr, "no staged tree at %s; positional part skipped\n", folder.c_str());
        return false;
    }
    OptionSystem::Create();
    TimeSystem::Create();
    SoundSystem::Create();
    SoundSystem* sound = SoundSystem::Get();
    sound->SetSettingsFolder("/nonexistent");
    audio::DeviceConfig config;
    config.kind = audio::DeviceKind::Loopback;
    sound->Init(config);
    sound->MuteChannelGroup(false, SoundSystem::Group3D);

    const int sounds = 256;
    std::vector<std::unique_ptr<Ogre::SceneNode>> nodes;
    std::vector<int> ids;
    auto play = [sound, &nodes](int i) {
        return sound->PlaySound3DOnNode("geyser5.ogg", nodes[size_t(i)].get(), 5.0f, 0.5f, 0.5f, true,
                                        SoundSystem::Group3D, -1.0f, -1.0f);
    };
    for (int i = 0; i < sounds; ++i)
    {
        nodes.push_back(std::make_unique<Ogre::SceneNode>(nullptr, "node " + std::to_string(i)));
        ids.push_back(play(i));
    }
    std::vector<float> mix(size_t(735) * 2);
    std::vector<double> ticks;
    const float dt = 1.0f / 60.0f;
    for (int frame = 0; frame < frames; ++frame)
    {
        const float t = float(frame) * dt;
        for (int i = 0; i < sounds; ++i)
        {
            const float radius = 10.0f + float(i);
            const float angle = (0.2f + 0.01f * float(i % 50)) * t + float(i);
            nodes[size_t(i)]->setPosition(radius * std::cos(angle), float(i % 7) - 3.0f, radius * std::sin(angle));
        }
        // One sound in eight is stopped and started again each second, so
        // that fades run all the time.
        if (frame % 60 == 0)
            for (int i = frame / 60 % 8; i < sounds; i += 8)
            {
                sound->StopSound3D(ids[size_t(i)], 0.5f);
                ids[size_t(i)] = play(i);
            }
        TimeSystem::Get()->Advance(16);
        const Clock::time_point start = Clock::now();
        sound->Tick(dt);
        ticks.push_back(Microseconds(Clock::now() - start));
        sound->GetDevice()->Render(mix.data(), 735);
    }
    int started = 0;
    for (int id : ids)
        started += sound->Get3DSound(id) != nullptr;
    double sum = 0.0;
    for (double tick : ticks)
        sum += tick;
    std::printf(
        "SoundSystem::Tick with %d of %d positional sounds playing on moving nodes: mean %.1f us, median %.1f us, "
        "max %.1f us\n",
        started, sounds, sum / double(ticks.size()), Median(ticks), *std::max_element(ticks.begin(), ticks.end()));
    SoundSystem::Destroy();
    TimeSystem::Destroy();
    OptionSystem::Destroy();
    return started == sounds;
}
}

int main(int argc, char** argv)
{
    bool useDefault = false;
    int frames = 2000;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--default") == 0)
            useDefault = true;
        else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
    }

    const int sounds = 256;
    const int rate = 44100;
    const int mixFrames = rate / 60;
    audio::DeviceConfig config;
    config.kind = useDefault ? audio::DeviceKind::Default : audio::DeviceKind::Loopback;
    config.maxVoices = sounds;
    config.sampleRate = rate;
    audio::Device device(config);
    if (!device.IsActive())
    {
        std::fprintf(stderr, "no sound device\n");
        return 1;
    }

    // Eight one-second tones, each looped by many sounds.
    std::vector<audio::Sound> samples;
    for (int k = 0; k < 8; ++k)
    {
        const std::vector<int16_t> pcm = Tone(220.0 + 55.0 * k, rate, rate);
        samples.push_back(device.CreateSoundFromPcm(pcm.data(), int64_t(pcm.size()), 1, rate, audio::Sound3D));
    }
    audio::ChannelGroup group = device.CreateGroup("3D");
    std::vector<audio::Channel> channels;
    for (int i = 0; i < sounds; ++i)
    {
        audio::PlayOptions options;
        options.group = group;
        options.paused = true;
        options.priority = i;
        audio::Channel channel = device.Play(samples[size_t(i) % samples.size()], options);
        channel.SetLoopCount(-1);
        channel.Set3DMinMaxDistance(5.0f, 10000000.0f);
        channel.SetVolume(0.5f);
        channel.SetPaused(false);
        channels.push_back(channel);
    }

    std::vector<float> mix(size_t(mixFrames) * 2);
    std::vector<double> updateTimes;
    std::vector<double> mixTimes;
    std::vector<double> moveTimes;
    updateTimes.reserve(size_t(frames));
    mixTimes.reserve(size_t(frames));
    const float dt = 1.0f / 60.0f;
    for (int frame = 0; frame < frames; ++frame)
    {
        const float t = float(frame) * dt;
        const Clock::time_point start = Clock::now();
        // Every sound circles the origin at its own radius and speed.
        for (int i = 0; i < sounds; ++i)
        {
            const float radius = 10.0f + float(i);
            const float speed = 0.2f + 0.01f * float(i % 50);
            const float angle = speed * t + float(i);
            const audio::Vec3 position{radius * std::cos(angle), float(i % 7) - 3.0f, radius * std::sin(angle)};
            const audio::Vec3 velocity{-radius * speed * std::sin(angle), 0.0f, radius * speed * std::cos(angle)};
            channels[size_t(i)].Set3DAttributes(position, velocity);
        }
        device.SetListener(audio::Vec3{std::sin(t), 0.0f, 0.0f}, audio::Vec3{},
                           audio::Vec3{std::sin(0.1f * t), 0.0f, -std::cos(0.1f * t)}, audio::Vec3{0.0f, 1.0f, 0.0f});
        const Clock::time_point moved = Clock::now();
        device.Update();
        const Clock::time_point updated = Clock::now();
        moveTimes.push_back(Microseconds(moved - start));
        if (device.IsLoopback())
            device.Render(mix.data(), mixFrames);
        const Clock::time_point mixed = Clock::now();
        updateTimes.push_back(Microseconds(updated - start));
        mixTimes.push_back(Microseconds(mixed - updated));
    }

    int playing = 0;
    for (const audio::Channel& channel : channels)
        playing += channel.IsPlaying() ? 1 : 0;
    double updateSum = 0.0;
    double mixSum = 0.0;
    for (size_t i = 0; i < updateTimes.size(); ++i)
    {
        updateSum += updateTimes[i];
        mixSum += mixTimes[i];
    }
    std::printf("device: %s (%s), %d voices, %d of %d sounds playing after %d frames\n", device.GetName().c_str(),
                device.IsLoopback() ? "loopback" : "output", device.GetMaxVoices(), playing, sounds, frames);
    std::printf("sound update per frame (256 positions + listener + Device::Update): mean %.1f us, median %.1f us, max "
                "%.1f us\n",
                updateSum / frames, Median(updateTimes), *std::max_element(updateTimes.begin(), updateTimes.end()));
    std::printf("  of which positions and listener: median %.1f us; Device::Update: median %.1f us\n",
                Median(moveTimes), Median(updateTimes) - Median(moveTimes));
    if (device.IsLoopback())
        std::printf("mixing %d frames (1/60 s) of 256 voices: mean %.1f us, median %.1f us\n", mixFrames,
                    mixSum / frames, Median(mixTimes));
    if (playing != sounds)
        return 2;
    return useDefault || BenchSoundSystem(argv[0], frames) ? 0 : 3;
}
