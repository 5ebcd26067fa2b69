#include "render/DdsMipDrop.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "core/LogSystem.h"

namespace
{
// Header fields, little-endian 32-bit values at these offsets.
constexpr size_t kHeightOffset = 12;
constexpr size_t kWidthOffset = 16;
constexpr size_t kMipCountOffset = 28;
constexpr size_t kFourCCOffset = 84;

uint32_t ReadU32(const uint8_t* header, size_t offset)
{
    return uint32_t(header[offset]) | uint32_t(header[offset + 1]) << 8 | uint32_t(header[offset + 2]) << 16 |
           uint32_t(header[offset + 3]) << 24;
}

void WriteU32(uint8_t* header, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        header[offset + i] = uint8_t(value >> (8 * i));
}

DdsMipDrop::SkipRule& InstalledSkipRule()
{
    static DdsMipDrop::SkipRule rule;
    return rule;
}

unsigned MipmapsToSkip(const std::string& name, uint32_t width, uint32_t height)
{
    const DdsMipDrop::SkipRule& rule = InstalledSkipRule();
    GAME_ASSERT(rule);
    return rule ? rule(name, width, height) : 0;
}

constexpr size_t kReadPiece = 1 << 20;

// A memory stream over bytes that it owns (the holder base is built first).
struct ByteHolder
{
    std::vector<uint8_t> bytes;
};

class OwnedMemoryStream : private ByteHolder, public Ogre::MemoryDataStream
{
public:
    OwnedMemoryStream(const std::string& name, std::vector<uint8_t>&& data)
        : ByteHolder{std::move(data)}, Ogre::MemoryDataStream(name, bytes.data(), bytes.size(), false, false)
    {
    }
};
}

void DdsMipDrop::SetSkipRule(SkipRule rule)
{
    InstalledSkipRule() = std::move(rule);
}

DdsMipDrop::Result DdsMipDrop::Apply(const std::string& textureName, Ogre::DataStream& stream, Ogre::DataStreamPtr& out)
{
    out.reset();
    const size_t size = stream.size();
    uint8_t header[kHeaderSize];
    if (size < kHeaderSize || stream.read(header, kHeaderSize) != kHeaderSize)
        return Result::NotDxt;
    if (std::memcmp(header, "DDS ", 4) != 0 || std::memcmp(header + kFourCCOffset, "DXT", 3) != 0)
        return Result::NotDxt;
    const bool dxt1 = header[kFourCCOffset + 3] == '1';

    uint32_t height = ReadU32(header, kHeightOffset);
    uint32_t width = ReadU32(header, kWidthOffset);
    uint32_t mipCount = ReadU32(header, kMipCountOffset);
    const unsigned count = MipmapsToSkip(textureName, width, height);

    // The dropped levels follow the header directly; they must lie inside the
    // file. Sizes are worked out in 64 bits so no header value can overflow.
    const uint64_t available = size - kHeaderSize;
    uint64_t drop = 0;
    for (unsigned i = 0; i < count && mipCount > 1 && width > 128 && height > 128; ++i)
    {
        const uint64_t level = uint64_t(width) * height / (dxt1 ? 2 : 1);
        if (level > available - drop)
        {
            LogErr("DDS file " + textureName + " is shorter than its header says; no mip levels dropped.", 2);
            return Result::Malformed;
        }
        drop += level;
        width /= 2;
        height /= 2;
        --mipCount;
    }
    WriteU32(header, kHeightOffset, height);
    WriteU32(header, kWidthOffset, width);
    WriteU32(header, kMipCountOffset, mipCount);

    stream.skip(static_cast<long>(drop));
    // The stream's size is what its source declares: the rest is read in
    // pieces, so that memory grows only with bytes that are really there.
    const uint64_t rest = available - drop;
    std::vector<uint8_t> bytes(header, header + kHeaderSize);
    for (uint64_t read = 0; read < rest;)
    {
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(kReadPiece, rest - read));
        const size_t at = bytes.size();
        bytes.resize(at + piece);
        const size_t got = stream.read(bytes.data() + at, piece);
        read += got;
        if (got != piece)
        {
            LogErr("DDS file " + textureName + " ended early; no mip levels dropped.", 2);
            return Result::Malformed;
        }
    }
    out = std::make_shared<OwnedMemoryStream>(textureName, std::move(bytes));
    return Result::Done;
}
