#pragma once
// Fixtures for the sound layer's tests: sound files made in memory, a
// loopback device, and measurements of what it renders.
#include <sndfile.h>

#include <string>
#include <vector>

#include "platform/audio/Device.h"

namespace audiotest
{
// A sine tone written by libsndfile into memory, as a file of the given
// format (WAV 16-bit by default). With two channels the right one is silent
// unless `rightFrequency` is given.
std::vector<char> MakeToneFile(double frequency, double seconds, float amplitude = 0.5f,
                               int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16, int channels = 1, int sampleRate = 44100,
                               double rightFrequency = 0.0);

// Renders `frames` frames of interleaved stereo in chunks, with
// Device::Update before each chunk, as the game's frame loop would.
std::vector<float> Render(audio::Device& device, int frames, int chunk = 1024);

// Root mean square of one channel (0 left, 1 right) or both (-1).
double Rms(const std::vector<float>& stereo, int channel = -1);
// Amplitude of one frequency in a channel (or both), by the Goertzel filter.
double ToneLevel(const std::vector<float>& stereo, double frequency, int sampleRate = 44100, int channel = -1);

// Collects the layer's messages for the life of the object.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& Lines() const { return m_lines; }
    bool Contains(const std::string& part) const;

private:
    std::vector<std::string> m_lines;
};

// A loopback device at 44100 Hz with the given voice limit and small stream
// buffers (so that streams need refilling within a test).
audio::DeviceConfig LoopbackConfig(int maxVoices = 256);
}
