#pragma once
// Internal to the sound layer: reading sound files with libsndfile, from a
// memory buffer (through its virtual I/O) or from a file, as 16-bit frames
// of one or two channels.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct sf_private_tag SNDFILE;

namespace audio::detail
{
class Decoder
{
public:
    Decoder();
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // `copy` false reads the caller's bytes in place; they must outlive the
    // decoder. `mono` mixes every channel down to one. Both answer false with
    // a message in `error`.
    bool OpenMemory(const void* data, size_t size, bool copy, bool mono, std::string& error);
    bool OpenFile(const std::string& path, bool mono, std::string& error);

    int GetChannels() const { return m_channels; }  // 1 or 2, as delivered
    int GetSampleRate() const { return m_sampleRate; }
    int64_t GetFrames() const { return m_frames; }  // -1 when unknown

    // Up to `frames` frames into `out` (interleaved); 0 at the end.
    int Read(int16_t* out, int frames);
    bool Rewind();

    // Every remaining frame.
    bool ReadAll(std::vector<int16_t>& pcm);

    struct Memory;

private:
    bool Finish(bool mono, std::string& error);
    void Close();

    SNDFILE* m_file = nullptr;
    std::unique_ptr<Memory> m_memory;
    int m_fileChannels = 0;
    int m_channels = 0;
    int m_sampleRate = 0;
    int64_t m_frames = -1;
    std::vector<int16_t> m_raw;  // the file's own frames before they are mixed down
};
}
