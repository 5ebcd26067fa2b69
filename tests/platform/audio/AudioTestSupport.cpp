/*
 * Makes test tones and measures rendered sound. MakeToneFile has libsndfile write through five
 * callbacks into a Sink, a growing byte array with a file position, and returns the bytes. Render
 * drives a device in chunks and yields interleaved stereo, which Rms and ToneLevel reduce to one
 * number. LogCapture installs a process-wide log handler for its lifetime, and LoopbackConfig
 * fixes the rate and buffer sizes that the tests' frame counts are built on.
 */
#include "platform/audio/AudioTestSupport.h"

#include <cmath>
#include <cstring>

namespace audiotest
{
namespace
{
struct Sink
{
    std::vector<char> bytes;
    sf_count_t position = 0;
};

// libsndfile hands back the pointer given to sf_open_virtual, which is the address of the Sink.
Sink& S(void* user)
{
    return *static_cast<Sink*>(user);
}
sf_count_t SinkLength(void* user)
{
    return sf_count_t(S(user).bytes.size());
}
sf_count_t SinkSeek(sf_count_t offset, int whence, void* user)
{
    Sink& s = S(user);
    // SEEK_SET falls through to a base of 0. With 100 bytes held, SEEK_END and an offset of -10
    // give position 90. A position past the end is accepted, and the read and write callbacks
    // allow for it.
    const sf_count_t base = whence == SEEK_CUR ? s.position : whence == SEEK_END ? sf_count_t(s.bytes.size()) : 0;
    if (base + offset < 0)
        return -1;
    s.position = base + offset;
    return s.position;
}
sf_count_t SinkRead(void* out, sf_count_t count, void* user)
{
    Sink& s = S(user);
    const sf_count_t available = std::max<sf_count_t>(0, sf_count_t(s.bytes.size()) - s.position);
    const sf_count_t n = std::min(count, available);
    if (n > 0)
        std::memcpy(out, s.bytes.data() + s.position, size_t(n));
    s.position += n;
    return n;
}
sf_count_t SinkWrite(const void* data, sf_count_t count, void* user)
{
    Sink& s = S(user);
    // The array grows but doesn't shrink, so going back to rewrite a header overwrites in place.
    // With 100 bytes and position 90, writing 20 makes it 110 long.
    if (s.position + count > sf_count_t(s.bytes.size()))
        s.bytes.resize(size_t(s.position + count));
    std::memcpy(s.bytes.data() + s.position, data, size_t(count));
    s.position += count;
    return count;
}
sf_count_t SinkTell(void* user)
{
    return S(user).position;
}
}

std::vector<char> MakeToneFile(double frequency, double seconds, float amplitude, int format, int channels,
                               int sampleRate, double rightFrequency)
{
    // The callbacks have to stand in the order of the SF_VIRTUAL_IO fields: length, seek, read,
    // write, tell.
    SF_VIRTUAL_IO io = {SinkLength, SinkSeek, SinkRead, SinkWrite, SinkTell};
    Sink sink;
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    info.format = format;
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &sink);
    // A format, rate and channel count that libsndfile can't write together gives an empty vector.
    if (!file)
        return {};
    const sf_count_t frames = sf_count_t(seconds * sampleRate);
    // Zero-filled, so a channel that gets no tone below stays silent.
    std::vector<float> samples(size_t(frames) * size_t(channels), 0.0f);
    const double pi2 = 2.0 * 3.14159265358979323846;
    for (sf_count_t f = 0; f < frames; ++f)
    {
        samples[size_t(f) * size_t(channels)] = float(amplitude * std::sin(pi2 * frequency * double(f) / sampleRate));
        if (channels > 1 && rightFrequency > 0.0)
            samples[size_t(f) * size_t(channels) + 1] =
                float(amplitude * std::sin(pi2 * rightFrequency * double(f) / sampleRate));
    }
    sf_writef_float(file, samples.data(), frames);
    // Closing finishes the header and the encoder's last data, so the bytes are complete only
    // after this.
    sf_close(file);
    return sink.bytes;
}

std::vector<float> Render(audio::Device& device, int frames, int chunk)
{
    std::vector<float> out(size_t(frames) * 2, 0.0f);
    // The chunk must be positive, or the loop would not end. 4410 frames in chunks of 1024 make
    // four full ones and one of 314. No Update follows the last chunk.
    for (int done = 0; done < frames; done += chunk)
    {
        device.Update();
        device.Render(out.data() + size_t(done) * 2, std::min(chunk, frames - done));
    }
    return out;
}

double Rms(const std::vector<float>& stereo, int channel)
{
    double sum = 0.0;
    size_t count = 0;
    for (size_t i = 0; i < stereo.size(); ++i)
    {
        if (channel >= 0 && int(i % 2) != channel)
            continue;
        sum += double(stereo[i]) * stereo[i];
        ++count;
    }
    // The frames (0.5, 0) and (0.5, 0) give 0.5 for the left, 0 for the right and about 0.354 for
    // both. Empty input gives 0.
    return count ? std::sqrt(sum / double(count)) : 0.0;
}

double ToneLevel(const std::vector<float>& stereo, double frequency, int sampleRate, int channel)
{
    // Goertzel over a Hann window, so that a loud tone nearby leaks little.
    const double pi = 3.14159265358979323846;
    const size_t n = stereo.size() / 2;
    // The window below divides by n - 1, so a single frame can't be measured.
    if (n < 2)
        return 0.0;
    const double w = 2.0 * pi * frequency / sampleRate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0, windowSum = 0.0;
    for (size_t f = 0; f < n; ++f)
    {
        const double window = 0.5 - 0.5 * std::cos(2.0 * pi * double(f) / double(n - 1));
        // Both channels are averaged, so a tone of amplitude 0.5 on one side alone reads as 0.25.
        const double x = channel < 0 ? 0.5 * (stereo[2 * f] + stereo[2 * f + 1]) : stereo[2 * f + size_t(channel)];
        const double s = x * window + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
        windowSum += window;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // A sine of amplitude A leaves a magnitude of about A * windowSum / 2, which this undoes: for
    // 8192 frames the sum is 4095.5, and a magnitude near 1024 reads as 0.5. Rounding can push the
    // power just below zero, hence the clamp.
    return 2.0 * std::sqrt(std::max(0.0, power)) / windowSum;
}

LogCapture::LogCapture()
{
    // The handler keeps a pointer to this object, so the capture has to stay where it was built.
    audio::SetLogHandler([this](audio::LogLevel, const std::string& text) { m_lines.push_back(text); });
}

LogCapture::~LogCapture()
{
    // This clears the handler and doesn't put back an earlier one, so captures can't be nested.
    audio::SetLogHandler(nullptr);
}

bool LogCapture::Contains(const std::string& part) const
{
    for (const std::string& line : m_lines)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

audio::DeviceConfig LoopbackConfig(int maxVoices)
{
    audio::DeviceConfig config;
    config.kind = audio::DeviceKind::Loopback;
    config.sampleRate = 44100;
    config.maxVoices = maxVoices;
    config.streamBufferFrames = 2048;
    config.streamBufferCount = 3;
    return config;
}
}
