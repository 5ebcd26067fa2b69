/*
 * Turns triangle meshes into checksummed bytes and back, and moves those bytes to and from disk.
 * Encoding and decoding work purely on memory, while the file functions wrap them with size checks
 * and a rename. Loading runs the whole chain: read the file, decode it, then build the collision
 * mesh from the result. Failures come back as false or null with the reason in the optional error
 * string, and the decoding side leaves the output mesh empty rather than partly filled.
 */
#include "platform/physics/CookedMesh.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace physics
{
namespace
{
// Compared byte by byte as the first four bytes, so it does not depend on the host's byte order.
constexpr uint8_t kMagic[4] = {'O', 'T', 'C', 'M'};
// Files above this size are refused before anything is allocated.
constexpr uint64_t kMaxCookedFileSize =
    uint64_t(kCookedHeaderSize) + 12ull * kMaxCookedVertices + 4ull * kMaxCookedIndices + 4ull;

// Returns false so that a caller can set the reason and leave in one statement; a null error just
// drops the text.
bool Fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

uint32_t Checksum(const uint8_t* bytes, size_t size)
{
    // The hash relies on unsigned arithmetic wrapping modulo 2^32. Changing a constant, or the
    // order of xor and multiply, makes existing files fail their checksum.
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i)
    {
        h ^= bytes[i];
        h *= 16777619u;
    }
    return h;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    // Shifting writes the lowest byte first on any host: 258 becomes 2, 1, 0, 0.
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 24));
}

uint32_t GetU32(const uint8_t* p)
{
    // Each byte is widened before its shift, because a byte of 128 or more shifted by 24 as a
    // signed int would overflow. Reading bytewise also lets p be unaligned.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void PutF32(std::vector<uint8_t>& out, float f)
{
    uint32_t v;
    // Copies the bit pattern, so a coordinate survives the round trip exactly.
    std::memcpy(&v, &f, sizeof v);
    PutU32(out, v);
}

float GetF32(const uint8_t* p)
{
    const uint32_t v = GetU32(p);
    float f;
    std::memcpy(&f, &v, sizeof f);
    return f;
}
}

bool EncodeCookedMesh(const TriangleMeshData& data, std::vector<uint8_t>& bytes, std::string* error)
{
    bytes.clear();
    if (!ValidateTriangleMeshData(data, error))
        return false;
    // These limits also make the narrowing of both counts to 32 bits below lossless.
    if (data.vertices.size() > kMaxCookedVertices || data.indices.size() > kMaxCookedIndices)
        return Fail(error, "the mesh is too large for a cooked file");
    bytes.reserve(kCookedHeaderSize + 12 * data.vertices.size() + 4 * data.indices.size() + 4);
    bytes.insert(bytes.end(), kMagic, kMagic + 4);
    PutU32(bytes, kCookedMeshVersion);
    PutU32(bytes, static_cast<uint32_t>(data.vertices.size()));
    PutU32(bytes, static_cast<uint32_t>(data.indices.size()));
    for (const Vec3& v : data.vertices)
    {
        PutF32(bytes, v.x);
        PutF32(bytes, v.y);
        PutF32(bytes, v.z);
    }
    for (uint32_t index : data.indices)
        PutU32(bytes, index);
    // The checksum is computed before its own four bytes are appended, so it covers just the
    // header, vertices and indices.
    PutU32(bytes, Checksum(bytes.data(), bytes.size()));
    return true;
}

bool DecodeCookedMesh(const uint8_t* bytes, size_t size, TriangleMeshData& data, std::string* error)
{
    data = TriangleMeshData();
    // From here on the header fields and the trailing checksum can be read without further length
    // checks.
    if (!bytes || size < kCookedHeaderSize + 4)
        return Fail(error, "cooked mesh: the file is shorter than its header");
    if (std::memcmp(bytes, kMagic, 4) != 0)
        return Fail(error, "cooked mesh: not a cooked mesh file (bad magic)");
    const uint32_t version = GetU32(bytes + 4);
    if (version != kCookedMeshVersion)
        return Fail(error, "cooked mesh: unsupported version " + std::to_string(version));
    const uint32_t vertexCount = GetU32(bytes + 8);
    const uint32_t indexCount = GetU32(bytes + 12);
    if (vertexCount < 3 || vertexCount > kMaxCookedVertices)
        return Fail(error, "cooked mesh: vertex count " + std::to_string(vertexCount) + " out of range");
    if (indexCount < 3 || indexCount > kMaxCookedIndices || indexCount % 3 != 0)
        return Fail(error, "cooked mesh: index count " + std::to_string(indexCount) + " out of range");
    // One triangle with 3 vertices and 3 indices needs 16 + 36 + 12 + 4 = 68 bytes. The exact
    // match is what keeps the unchecked pointer walks below inside the buffer, and it comes before
    // the vectors are sized from the counts.
    const uint64_t expected = uint64_t(kCookedHeaderSize) + 12ull * vertexCount + 4ull * indexCount + 4ull;
    if (expected != uint64_t(size))
        return Fail(error, "cooked mesh: the counts need " + std::to_string(expected) + " bytes but the file has " +
                               std::to_string(size));
    const size_t checksumAt = size - 4;
    if (Checksum(bytes, checksumAt) != GetU32(bytes + checksumAt))
        return Fail(error, "cooked mesh: checksum mismatch");

    // Filled locally and moved out only at the end, so a bad vertex or index halfway through
    // leaves the caller's data empty.
    TriangleMeshData decoded;
    decoded.vertices.resize(vertexCount);
    const uint8_t* p = bytes + kCookedHeaderSize;
    for (uint32_t i = 0; i < vertexCount; ++i, p += 12)
    {
        Vec3& v = decoded.vertices[i];
        v = Vec3(GetF32(p), GetF32(p + 4), GetF32(p + 8));
        // A matching checksum only shows that the bytes are as written, not that the values are
        // usable, so coordinates and indices are still checked.
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return Fail(error, "cooked mesh: vertex " + std::to_string(i) + " is not finite");
    }
    decoded.indices.resize(indexCount);
    for (uint32_t i = 0; i < indexCount; ++i, p += 4)
    {
        const uint32_t index = GetU32(p);
        if (index >= vertexCount)
            return Fail(error, "cooked mesh: index " + std::to_string(i) + " points past the vertices");
        decoded.indices[i] = index;
    }
    data = std::move(decoded);
    return true;
}

bool WriteCookedMeshFile(const std::string& path, const TriangleMeshData& data, std::string* error)
{
    std::vector<uint8_t> bytes;
    if (!EncodeCookedMesh(data, bytes, error))
        return false;
    // Sits beside the target, so the rename normally stays within one file system.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return Fail(error, "cooked mesh: cannot write " + temporary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Pushes buffered bytes out now, so that a write error such as a full disk shows in the
        // stream state before the rename. The enclosing block then closes the stream.
        out.flush();
        if (!out)
        {
            out.close();
            std::remove(temporary.c_str());
            return Fail(error, "cooked mesh: writing " + temporary + " failed");
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return Fail(error, "cooked mesh: cannot rename " + temporary + " to " + path);
    }
    return true;
}

bool ReadCookedMeshFile(const std::string& path, TriangleMeshData& data, std::string* error)
{
    data = TriangleMeshData();
    struct stat info;
    // Directories and devices are refused too, since their reported size says nothing useful about
    // what a read would give.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return Fail(error, "cooked mesh: cannot open " + path);
    if (uint64_t(info.st_size) > kMaxCookedFileSize)
        return Fail(error, "cooked mesh: " + path + " is too large");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Fail(error, "cooked mesh: cannot open " + path);
    std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<size_t>(in.gcount()) != bytes.size())
        return Fail(error, "cooked mesh: reading " + path + " failed");
    // The buffer was sized from the earlier stat. A file that shrank since then fails the count
    // above, and one that grew still has a byte left here.
    if (in.peek() != std::ifstream::traits_type::eof())
        return Fail(error, "cooked mesh: " + path + " changed while being read");
    if (!DecodeCookedMesh(bytes.data(), bytes.size(), data, error))
    {
        // The decoder sees only bytes, so the path is added to its message here.
        if (error)
            *error += " (" + path + ")";
        return false;
    }
    return true;
}

std::shared_ptr<TriangleMesh> LoadCookedMesh(const std::string& path, std::string* error, bool* exists)
{
    struct stat info;
    // Tells only whether something is at the path. A null result with exists set therefore means
    // that the file was found but could not be used.
    const bool present = ::stat(path.c_str(), &info) == 0;
    if (exists)
        *exists = present;
    TriangleMeshData data;
    if (!ReadCookedMeshFile(path, data, error))
        return nullptr;
    return TriangleMesh::Create(std::move(data), error);
}
}
