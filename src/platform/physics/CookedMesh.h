#pragma once
// Cooked meshes: our own binary file for triangle meshes, written once and
// read back instead of rebuilding the mesh from the render mesh.
//
// Layout, all numbers little-endian:
//   offset 0   4 bytes   magic "OTCM"
//   offset 4   uint32    format version (1)
//   offset 8   uint32    vertex count V (3 .. kMaxCookedVertices)
//   offset 12  uint32    index count I (3 .. kMaxCookedIndices, a multiple of 3)
//   offset 16  float32   3 x V vertex coordinates (x, y, z per vertex)
//   then       uint32    I vertex indices, each below V
//   then       uint32    FNV-1a checksum of every byte before it
// The file is exactly 20 + 12 V + 4 I bytes long. A reader refuses anything
// else: wrong magic or version, counts out of range or not matching the
// file's length, a bad checksum, an index out of range or a coordinate that
// is not finite. It never reads past the end of the data.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/TriangleMesh.h"

namespace physics
{
constexpr uint32_t kCookedMeshVersion = 1;
constexpr uint32_t kMaxCookedVertices = 1u << 24;
constexpr uint32_t kMaxCookedIndices = 3u << 24;
constexpr size_t kCookedHeaderSize = 16;

// The file's bytes for valid triangle data; false (and the reason) otherwise.
bool EncodeCookedMesh(const TriangleMeshData& data, std::vector<uint8_t>& bytes, std::string* error = nullptr);
bool DecodeCookedMesh(const uint8_t* bytes, size_t size, TriangleMeshData& data, std::string* error = nullptr);

// Writes through a temporary file renamed over the target, so that a failed
// write never leaves a half-written cooked file.
bool WriteCookedMeshFile(const std::string& path, const TriangleMeshData& data, std::string* error = nullptr);
bool ReadCookedMeshFile(const std::string& path, TriangleMeshData& data, std::string* error = nullptr);
// Reads a cooked file and makes the collision mesh; null on any failure. A
// missing file is a failure too: check with `exists` to tell it apart.
std::shared_ptr<TriangleMesh> LoadCookedMesh(const std::string& path, std::string* error = nullptr,
                                             bool* exists = nullptr);
}
