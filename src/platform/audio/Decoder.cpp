/*
 * Decodes audio through libsndfile into interleaved 16-bit frames of one or two channels. Opening
 * fills in the file's channel count, rate and length, and Finish then settles how many channels
 * are delivered. Read converts block by block, and ReadAll repeats it to the end of the data. For
 * memory input, libsndfile calls the Mem functions with a pointer to the decoder's Memory, so that
 * object has to outlive the open file.
 */
#include "platform/audio/Decoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace audio::detail
{
// The cursor behind the virtual I/O callbacks. `data` points either into `copy` or at the caller's
// bytes; position stays within 0..size.
struct Decoder::Memory
{
    const unsigned char* data = nullptr;
    sf_count_t size = 0;
    sf_count_t position = 0;
    std::vector<unsigned char> copy;
};

namespace
{
Decoder::Memory& Mem(void* user)
{
    return *static_cast<Decoder::Memory*>(user);
}

sf_count_t MemLength(void* user)
{
    return Mem(user).size;
}

sf_count_t MemSeek(sf_count_t offset, int whence, void* user)
{
    Decoder::Memory& m = Mem(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = m.position;
    else if (whence == SEEK_END)
        base = m.size;
    // With 100 bytes, offset -10 from SEEK_END lands on 90. Landing exactly on size is allowed and
    // means the end; a target outside leaves the position as it was.
    const sf_count_t target = base + offset;
    if (target < 0 || target > m.size)
        return -1;
    m.position = target;
    return m.position;
}

sf_count_t MemRead(void* out, sf_count_t count, void* user)
{
    Decoder::Memory& m = Mem(user);
    // Reads near the end come up short: at position 90 of 100, a request for 64 bytes gives 10,
    // and the next one gives 0.
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, m.size - m.position));
    if (n > 0)
        std::memcpy(out, m.data + m.position, size_t(n));
    m.position += n;
    return n;
}

sf_count_t MemWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t MemTell(void* user)
{
    return Mem(user).position;
}

SF_VIRTUAL_IO g_memoryIo = {MemLength, MemSeek, MemRead, MemWrite, MemTell};
}

Decoder::Decoder() = default;

Decoder::~Decoder()
{
    // The file is closed in the body, while m_memory still exists; members are destroyed only
    // afterwards.
    Close();
}

void Decoder::Close()
{
    if (m_file)
        sf_close(m_file);
    m_file = nullptr;
}

bool Decoder::OpenMemory(const void* data, size_t size, bool copy, bool mono, std::string& error)
{
    // The old file must be closed before m_memory is replaced, since it still holds a pointer to
    // the old Memory.
    Close();
    if (!data || size == 0)
    {
        error = "no data";
        return false;
    }
    m_memory = std::make_unique<Memory>();
    if (copy)
    {
        m_memory->copy.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size);
        m_memory->data = m_memory->copy.data();
    }
    else
        m_memory->data = static_cast<const unsigned char*>(data);
    m_memory->size = sf_count_t(size);

    SF_INFO info{};
    m_file = sf_open_virtual(&g_memoryIo, SFM_READ, &info, m_memory.get());
    if (!m_file)
    {
        // No handle exists after a failed open, so the message is asked for with null, which gives
        // the error of the last open.
        error = sf_strerror(nullptr);
        return false;
    }
    m_fileChannels = info.channels;
    m_sampleRate = info.samplerate;
    m_frames = info.frames;
    return Finish(mono, error);
}

bool Decoder::OpenFile(const std::string& path, bool mono, std::string& error)
{
    Close();
    m_memory.reset();
    SF_INFO info{};
    m_file = sf_open(path.c_str(), SFM_READ, &info);
    if (!m_file)
    {
        error = sf_strerror(nullptr);
        return false;
    }
    m_fileChannels = info.channels;
    m_sampleRate = info.samplerate;
    m_frames = info.frames;
    return Finish(mono, error);
}

bool Decoder::Finish(bool mono, std::string& error)
{
    if (m_fileChannels < 1 || m_sampleRate < 1)
    {
        error = "no channels or no sample rate";
        Close();
        return false;
    }
    // Files that carry more than two channels give their first two.
    m_channels = mono ? 1 : std::min(m_fileChannels, 2);
    // A frame count that libsndfile cannot know (some streams) reads as huge.
    if (m_frames < 0 || m_frames >= (sf_count_t(1) << 50))
        m_frames = -1;
    return true;
}

int Decoder::Read(int16_t* out, int frames)
{
    if (!m_file || frames <= 0)
        return 0;
    // When the file's layout is already the one delivered, libsndfile writes straight into the
    // caller's buffer; otherwise the frames pass through m_raw.
    if (m_channels == m_fileChannels)
        return int(sf_readf_short(m_file, out, frames));

    m_raw.resize(size_t(frames) * size_t(m_fileChannels));
    const int got = int(sf_readf_short(m_file, m_raw.data(), frames));
    const int16_t* in = m_raw.data();
    for (int f = 0; f < got; ++f, in += m_fileChannels)
    {
        if (m_channels == 1)
        {
            // Summed as int so that several loud channels cannot overflow 16 bits: 300, -100 and
            // 100 add up to 300 and give 100.
            int sum = 0;
            for (int c = 0; c < m_fileChannels; ++c)
                sum += in[c];
            *out++ = int16_t(sum / m_fileChannels);
        }
        else
        {
            *out++ = in[0];
            *out++ = in[1];
        }
    }
    return got;
}

bool Decoder::Rewind()
{
    return m_file && sf_seek(m_file, 0, SEEK_SET) == 0;
}

bool Decoder::ReadAll(std::vector<int16_t>& pcm)
{
    pcm.clear();
    if (!m_file)
        return false;
    const int chunk = 16384;
    size_t used = 0;
    if (m_frames > 0)
        pcm.reserve(size_t(m_frames) * size_t(m_channels));
    for (;;)
    {
        // Grows by a whole chunk, reads into the new tail and trims at the end. 20000 mono frames
        // arrive as 16384, 3616 and 0, leaving 20000 samples. The frame count only sizes the
        // reserve, so an unknown length works too.
        pcm.resize(used + size_t(chunk) * size_t(m_channels));
        const int got = Read(pcm.data() + used, chunk);
        used += size_t(got) * size_t(m_channels);
        if (got <= 0)
            break;
    }
    pcm.resize(used);
    return true;
}
}
