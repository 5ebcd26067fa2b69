/*
 * Encodes a small pyramid mesh into the cooked binary form, reads it back, and then checks that
 * altered copies are refused. The bytes go through memory or through a file in a scratch folder.
 * Tests for bad input start from a good encoding and damage one thing; where the damage should be
 * seen by a check other than the checksum, the checksum is computed anew afterwards. Refusals are
 * told apart by a word in the error text, and the output mesh has to stay empty.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

#include "platform/physics/CookedMesh.h"
#include "platform/physics/PhysicsTestUtil.h"

using namespace physics;
using namespace physics_test;

namespace
{
// Five vertices and six triangles: two for the square base and four sides that meet at the apex, 2
// units up. Later sizes and offsets rest on these 5 vertices and 18 indices.
TriangleMeshData Pyramid()
{
    TriangleMeshData d;
    d.vertices = {Vec3(-1, 0, -1), Vec3(1, 0, -1), Vec3(1, 0, 1), Vec3(-1, 0, 1), Vec3(0, 2, 0)};
    d.indices = {0, 1, 2, 0, 2, 3, 0, 4, 1, 1, 4, 2, 2, 4, 3, 3, 4, 0};
    return d;
}

// Writes the low byte first whatever the machine's byte order. The vector must already hold at + 4
// bytes.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Recomputes the trailing checksum so that only the change under test is wrong.
void Reseal(std::vector<uint8_t>& bytes)
{
    // This is the 32-bit FNV-1a hash: xor the byte in, then multiply. It covers everything but the
    // last four bytes, where it is stored, so it has to run after all other edits.
    uint32_t h = 2166136261u;
    for (size_t i = 0; i + 4 < bytes.size(); ++i)
    {
        h ^= bytes[i];
        h *= 16777619u;
    }
    PutU32(bytes, bytes.size() - 4, h);
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, size_t count)
{
    // Truncating matters when a path is used again, since bytes of a longer earlier file would
    // otherwise remain behind the new ones.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(count));
}
}

TEST(CookedMesh, RoundTripsThroughMemoryAndFile)
{
    const TriangleMeshData mesh = Pyramid();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(EncodeCookedMesh(mesh, bytes));
    // 12 bytes for each of 5 vertices, 4 for each of 18 indices and 4 for the checksum, so 60 + 72
    // + 4 = 136 bytes follow the header.
    EXPECT_EQ(bytes.size(), kCookedHeaderSize + 12 * 5 + 4 * 18 + 4);
    EXPECT_EQ(std::memcmp(bytes.data(), "OTCM", 4), 0);
    TriangleMeshData back;
    ASSERT_TRUE(DecodeCookedMesh(bytes.data(), bytes.size(), back));
    ASSERT_EQ(back.vertices.size(), mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i)
        EXPECT_EQ(back.vertices[i], mesh.vertices[i]);
    EXPECT_EQ(back.indices, mesh.indices);

    ScratchFolder folder;
    const std::string path = folder.File("pyramid.mesh.cooked");
    std::string error;
    ASSERT_TRUE(WriteCookedMeshFile(path, mesh, &error)) << error;
    TriangleMeshData fromFile;
    ASSERT_TRUE(ReadCookedMeshFile(path, fromFile, &error)) << error;
    EXPECT_EQ(fromFile.indices, mesh.indices);
    bool exists = false;
    std::shared_ptr<TriangleMesh> loaded = LoadCookedMesh(path, &error, &exists);
    ASSERT_TRUE(loaded) << error;
    EXPECT_TRUE(exists);
    EXPECT_EQ(loaded->TriangleCount(), 6u);
    EXPECT_NEAR(loaded->LocalBounds().max.y, 2.0f, 1e-6f);

    // A loaded mesh collides.
    World world;
    ShapeDesc s;
    s.type = ShapeType::TriangleMesh;
    s.mesh = loaded;
    AddActor(world, ActorType::Static, Vec3(), s);
    RaycastHit hit;
    // The ray comes straight down on the apex, so the hit height of 2 shows that the shape
    // survived the trip and not just the counts.
    ASSERT_TRUE(world.RaycastClosest(Vec3(0, 5, 0), Vec3(0, -1, 0), 10, QueryFilter(), hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
}

TEST(CookedMesh, MissingFileIsToldApart)
{
    ScratchFolder folder;
    std::string error;
    // Starts as true so that the check below passes only if the call writes false itself.
    bool exists = true;
    EXPECT_FALSE(LoadCookedMesh(folder.File("absent.cooked"), &error, &exists));
    EXPECT_FALSE(exists);
    EXPECT_FALSE(error.empty());
}

TEST(CookedMesh, EveryTruncationIsRefused)
{
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(EncodeCookedMesh(Pyramid(), bytes));
    ScratchFolder folder;
    const std::string path = folder.File("cut.cooked");
    // Tries each length from 0 to one byte short of the whole, so a cut can fall inside the
    // header, a vertex, an index or the checksum.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        WriteBytes(path, bytes, length);
        TriangleMeshData data;
        std::string error;
        EXPECT_FALSE(ReadCookedMeshFile(path, data, &error)) << length;
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(data.vertices.empty());
        // The same from memory, with an exactly sized copy so that reading past
        // the end would be caught by the sanitizers.
        std::vector<uint8_t> exact(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        // An empty vector may return any pointer from data(), so length 0 is passed as an explicit
        // null.
        EXPECT_FALSE(DecodeCookedMesh(exact.empty() ? nullptr : exact.data(), exact.size(), data)) << length;
    }
}

TEST(CookedMesh, LyingHeadersAreRefused)
{
    std::vector<uint8_t> good;
    ASSERT_TRUE(EncodeCookedMesh(Pyramid(), good));
    struct Case
    {
        const char* what;
        size_t offset;
        uint32_t value;
        const char* expected;
    };
    // Offset 4 holds the version, 8 the vertex count and 12 the index count. Wrong counts are
    // picked to pass the earlier checks: 21 is a multiple of 3, so only the size can refuse it,
    // and 0xFFFFFFF0 is one too, so only its magnitude is at fault. The last case writes index 5,
    // the first value past vertices 0 to 4.
    const Case cases[] = {
        {"more vertices than the file holds", 8, 6, "bytes"},
        {"fewer vertices than the file holds", 8, 4, "bytes"},
        {"more indices than the file holds", 12, 21, "bytes"},
        {"an index count not a multiple of 3", 12, 17, "out of range"},
        {"a huge vertex count", 8, 0xFFFFFFF0u, "out of range"},
        {"a huge index count", 12, 0xFFFFFFF0u, "out of range"},
        {"too few vertices", 8, 2, "out of range"},
        {"a newer version", 4, 2, "version"},
        {"an index past the vertices", kCookedHeaderSize + 12 * 5 + 4 * 7, 5, "index"},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        PutU32(bytes, c.offset, c.value);
        Reseal(bytes);
        TriangleMeshData data;
        std::string error;
        EXPECT_FALSE(DecodeCookedMesh(bytes.data(), bytes.size(), data, &error)) << c.what;
        // Matching a word of the message ensures that the intended check refused the data and not
        // some other one.
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    }
}

TEST(CookedMesh, DamagedOrForeignFilesAreRefused)
{
    std::vector<uint8_t> good;
    ASSERT_TRUE(EncodeCookedMesh(Pyramid(), good));
    TriangleMeshData data;
    std::string error;

    std::vector<uint8_t> flipped = good;
    // This turns the top byte of the first x from 0xBF to 0xFF, which makes -1 into minus
    // infinity. The checksum isn't renewed and must be what is reported, so it has to be checked
    // before the values.
    flipped[kCookedHeaderSize + 3] ^= 0x40;
    EXPECT_FALSE(DecodeCookedMesh(flipped.data(), flipped.size(), data, &error));
    EXPECT_NE(error.find("checksum"), std::string::npos);

    std::vector<uint8_t> foreign = good;
    // The checksum is stale here as well, yet the message must name the magic, so that is looked
    // at first.
    foreign[0] = 'N';
    EXPECT_FALSE(DecodeCookedMesh(foreign.data(), foreign.size(), data, &error));
    EXPECT_NE(error.find("magic"), std::string::npos);

    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_FALSE(DecodeCookedMesh(longer.data(), longer.size(), data, &error));

    std::vector<uint8_t> notANumber = good;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    uint32_t bits;
    // Copying the bytes gives the float's bit pattern without breaking the aliasing rules. It goes
    // into the first vertex's y.
    std::memcpy(&bits, &nan, 4);
    PutU32(notANumber, kCookedHeaderSize + 4, bits);
    Reseal(notANumber);
    EXPECT_FALSE(DecodeCookedMesh(notANumber.data(), notANumber.size(), data, &error));
    EXPECT_NE(error.find("finite"), std::string::npos);
    EXPECT_TRUE(data.vertices.empty());
}

TEST(CookedMesh, WriterRefusesBadTriangleData)
{
    ScratchFolder folder;
    TriangleMeshData bad = Pyramid();
    // 19 indices don't make whole triangles; the next case has the right count but points past the
    // five vertices.
    bad.indices.push_back(1);
    std::string error;
    EXPECT_FALSE(WriteCookedMeshFile(folder.File("bad.cooked"), bad, &error));
    bad = Pyramid();
    bad.indices[4] = 99;
    EXPECT_FALSE(WriteCookedMeshFile(folder.File("bad.cooked"), bad, &error));
    TriangleMeshData tiny;
    tiny.vertices = {Vec3(), Vec3(1, 0, 0)};
    // These indices are in range and a multiple of 3, so the count of two vertices is left to be
    // refused.
    tiny.indices = {0, 1, 0};
    EXPECT_FALSE(WriteCookedMeshFile(folder.File("bad.cooked"), tiny, &error));
    EXPECT_FALSE(TriangleMesh::Create(tiny, &error));
    // The three refused writes share one path, and it must not open: a refusal happens before a
    // file is created.
    std::ifstream probe(folder.File("bad.cooked"));
    EXPECT_FALSE(probe.good());
}
