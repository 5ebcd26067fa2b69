// Terrain tile benchmark: a landscape of 513 vertices per side (9 tiles of
// up to 256 x 256 vertices) cooked into cooked-mesh files, then loaded back
// as a later run does. Prints milliseconds for both and the files' size.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "physics/PhysicsFactory.h"
#include "platform/physics/CookedMesh.h"

namespace
{
// A floating-point duration keeps fractions of a millisecond, and the steady clock is not moved by
// changes to the system time.
double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}
}

int main()
{
    // mkdtemp writes the folder's real name over the X's, so this has to be a writable array, and
    // folder points into it.
    char pattern[] = "/tmp/talmirek-terrain-bench-XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (!folder)
        return 1;
    constexpr int kSize = 513;
    constexpr float kCell = 2.0f;
    // The same ranges serve for columns and rows: 3 of them give the 9 tiles.
    const auto ranges = PhysicsFactory::GetLandscapeTileRanges(kSize);

    size_t bytes = 0;
    size_t triangles = 0;
    auto start = std::chrono::steady_clock::now();
    for (const auto& columns : ranges)
    {
        for (const auto& rows : ranges)
        {
            const physics::TriangleMeshData data = PhysicsFactory::MakeLandscapeTileData(
                columns.first, columns.second, rows.first, rows.second, kCell,
                [](float x, float z) { return 20.0f * std::sin(x * 0.01f) * std::cos(z * 0.013f); });
            // The pair of first column and first row differs from tile to tile, so no file
            // overwrites another.
            const std::string path = std::string(folder) + "/tile_" + std::to_string(columns.first) + "_" +
                                     std::to_string(rows.first) + ".cooked";
            // A file that fails to write is not loaded. The cook figure covers making the tile's
            // data, writing it and this first load.
            if (!physics::WriteCookedMeshFile(path, data) || !physics::LoadCookedMesh(path))
                return 1;
            bytes += std::filesystem::file_size(path);
            triangles += data.indices.size() / 3;
        }
    }
    const double cookMs = Milliseconds(start);

    start = std::chrono::steady_clock::now();
    // The folder was created empty, so it holds just the tiles written above. Their order does not
    // matter, since each is loaded once.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        if (!physics::LoadCookedMesh(entry.path().string()))
            return 1;
    }
    const double loadMs = Milliseconds(start);
    // Removed after loadMs is taken, so deleting the files is not part of the figure.
    std::filesystem::remove_all(folder);

    std::printf("terrain %d x %d: %zu tiles, %zu triangles, %.1f MB of cooked files\n", kSize, kSize,
                ranges.size() * ranges.size(), triangles, double(bytes) / (1024.0 * 1024.0));
    std::printf("cook (first run): %.1f ms\n", cookMs);
    std::printf("load (later runs): %.1f ms\n", loadMs);
    return 0;
}
