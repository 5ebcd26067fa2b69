// The planet surfaces' pictures: Velmora Prime's 16-bit height map (513
// samples a side) and the alien home world's (513) with the configurations
// that describe them, the two blend maps of the terrain layers and the
// colour and normal-height textures of the three default layers.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Canvas.h"
#include "TextureImages.h"

namespace fs = std::filesystem;

namespace
{
constexpr int kSamples = 513;
constexpr int kBlendSize = 512;
constexpr int kLayerSize = 256;
constexpr float kPi = 3.14159265f;

float Smooth(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The ground at u (east) and v (south) from 0 to 1, as a fraction of the
// highest height: rolling hills, a river valley across the south that lies
// below the water (at 0.15) and a flat colony site north-west of the middle.
float Height(float u, float v)
{
    float h = 0.32f + 0.12f * std::sin(u * 2.0f * kPi * 2.0f) * std::cos(v * 2.0f * kPi * 1.5f) +
              0.06f * std::sin((u + 2.0f * v) * 2.0f * kPi * 3.0f);
    // Hills rise towards the east edge.
    h += 0.35f * Smooth(0.6f, 1.0f, u);
    // The valley: a trough along v = 0.78 whose floor lies under the water.
    const float valley = std::exp(-std::pow((v - 0.78f) / 0.07f, 2.0f));
    h = h * (1.0f - valley) + 0.05f * valley;
    // The colony site: flat at 0.3 within 0.08 of (0.35, 0.35), blending out
    // by 0.16.
    const float d = std::hypot(u - 0.35f, v - 0.35f);
    const float flat = 1.0f - Smooth(0.08f, 0.16f, d);
    h = h * (1.0f - flat) + 0.3f * flat;
    return std::clamp(h, 0.0f, 1.0f);
}

bool WriteHeightmap(const fs::path& folder)
{
    std::vector<unsigned char> bytes;
    bytes.reserve(size_t(kSamples) * kSamples * 2);
    for (int row = 0; row < kSamples; ++row)
        for (int column = 0; column < kSamples; ++column)
        {
            const float h = Height(float(column) / (kSamples - 1), float(row) / (kSamples - 1));
            const unsigned value = unsigned(std::lround(h * 65535.0f));
            bytes.push_back(static_cast<unsigned char>(value & 0xff));
            bytes.push_back(static_cast<unsigned char>(value >> 8));
        }
    std::ofstream raw(folder / "velmora_prime_height.raw", std::ios::binary);
    raw.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::ofstream config(folder / "velmora_prime_terrain.cfg");
    config << "# Velmora Prime's terrain: 513 x 513 samples over 2048 units, 200 high.\n"
              "PageSize=513\nPageWorldX=2048\nMaxHeight=200\nHeightmap.image=velmora_prime_height.raw\n";
    return bool(raw) && bool(config);
}

// The alien home world's ground: 513 samples over 2048 units, 60 high. In
// the north-west corner a ring of ridges closes a sunken plain where the
// portal and the altar stand (512 units across); a rough plateau stretches
// from there, and far to the south the aliens' arena lies in a flat basin
// (its floor 39 high, 85 units around (455, 1770), rising to the plateau
// over the next 30): the floor reaches past the ring of stones to the
// farthest point where the battle master calls up his legion, 74 out. The
// terrain shares Velmora Prime's layers and blend maps.
constexpr int kAlienHomeSamples = 513;
constexpr float kAlienHomeWorld = 2048.0f;
constexpr float kAlienHomeMaxHeight = 60.0f;

// The height at world x (east) and z (south), as a fraction of the highest.
float AlienHomeHeight(float x, float z)
{
    const float u = x / 512.0f;
    const float v = z / 512.0f;
    const float d = std::hypot(u - 0.5f, v - 0.5f);
    const float ridge = Smooth(0.3f, 0.45f, d);
    const float ripple = 0.08f * std::sin(u * 2.0f * kPi * 5.0f) * std::sin(v * 2.0f * kPi * 4.0f);
    float h = 0.2f + 0.6f * ridge + ripple * ridge;
    const float arena = 1.0f - Smooth(85.0f, 115.0f, std::hypot(x - 455.0f, z - 1770.0f));
    h = h * (1.0f - arena) + (39.0f / kAlienHomeMaxHeight) * arena;
    return std::clamp(h, 0.0f, 1.0f);
}

bool WriteAlienHomeHeightmap(const fs::path& folder)
{
    std::vector<unsigned char> bytes;
    bytes.reserve(size_t(kAlienHomeSamples) * kAlienHomeSamples * 2);
    const float spacing = kAlienHomeWorld / (kAlienHomeSamples - 1);
    for (int row = 0; row < kAlienHomeSamples; ++row)
        for (int column = 0; column < kAlienHomeSamples; ++column)
        {
            const float h = AlienHomeHeight(column * spacing, row * spacing);
            const unsigned value = unsigned(std::lround(h * 65535.0f));
            bytes.push_back(static_cast<unsigned char>(value & 0xff));
            bytes.push_back(static_cast<unsigned char>(value >> 8));
        }
    std::ofstream raw(folder / "alien_home_height.raw", std::ios::binary);
    raw.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::ofstream config(folder / "alien_home_terrain.cfg");
    config << "# The alien home world's terrain: 513 x 513 samples over 2048 units, 60 high.\n"
              "PageSize=513\nPageWorldX=2048\nMaxHeight=60\nHeightmap.image=alien_home_height.raw\n";
    return bool(raw) && bool(config);
}

// The story's plains, 513 samples over their world (2048 units unless
// said). Jalakar (40 high): a wide grassy plain 2.6 units up, where two
// armies face each other around (1550, 550), under low hills to the north
// and west. Alaydro (50 high): a marsh 18 units up around (520, 580), sunk
// with pools (below), with wooded banks rising towards the south and east.
// Vevudav (40 high): the barren floor of the tombs, 8 units up around (1024,
// 1024), ringed by hills. The other planets of Pyxis: Gema (4096 units, 320
// high), the monolith's high table 216 units up around (2095.5, 1957), where
// the mirror puzzle leaves its rune; Pyroclast (60 high), the altar's floor
// of cooled lava 21 units up around (740.8, 356.2), where the chosen rune is
// set down; Ruva (50 high), a shallow basin 10 units up around (1024, 1024).
// Velmora Reach (60 high): a frozen moon whose colony site is a field of
// snow 12 units up, level within 260 of (1024, 1024), under icy hills.
// Tessun (60 high): Ashkar's airless moon, whose observatory colony stands
// on a field of bare rock 10 units up, level within 240 of (1024, 1024).
// Selvane (50 high): the dusty world of Virgo, a dry lake bed 14 units up,
// level within 300 of (1024, 1024), among worn ridges.
struct StoryPlain
{
    const char* name;
    float maxHeight;
    float plainHeight;
    float centreX;
    float centreZ;
    float plainRadius;
    float world = 2048.0f;
};
constexpr StoryPlain kStoryPlains[] = {{"jalakar", 40.0f, 2.6f, 1550.0f, 550.0f, 400.0f},
                                       {"alaydro", 50.0f, 18.0f, 520.0f, 580.0f, 300.0f},
                                       {"vevudav", 40.0f, 8.0f, 1024.0f, 1024.0f, 350.0f},
                                       {"gema", 320.0f, 216.0f, 2095.5f, 1957.0f, 300.0f, 4096.0f},
                                       {"pyroclast", 60.0f, 21.0f, 740.8f, 356.2f, 250.0f},
                                       {"ruva", 50.0f, 10.0f, 1024.0f, 1024.0f, 350.0f},
                                       {"velmora_reach", 60.0f, 12.0f, 1024.0f, 1024.0f, 260.0f},
                                       {"tessun", 60.0f, 10.0f, 1024.0f, 1024.0f, 240.0f},
                                       {"selvane", 50.0f, 14.0f, 1024.0f, 1024.0f, 300.0f}};

// Alaydro's marsh holds pools sunk into its floor: a flat bottom 4 units
// below the marsh out to 0.4 of the pool's radius, its banks rising back to
// the marsh at the radius. The water of the landscape (17 units up) covers
// the bottom and the lower banks; the marsh floor stays a unit above it.
struct MarshPool
{
    float x;
    float z;
    float radius;
};
constexpr MarshPool kAlaydroPools[] = {
    {505.0f, 610.0f, 35.0f}, {610.0f, 560.0f, 30.0f}, {470.0f, 520.0f, 40.0f}, {600.0f, 650.0f, 25.0f}};
constexpr float kAlaydroPoolDepth = 4.0f;

float StoryPlainHeight(const StoryPlain& plain, float x, float z)
{
    const float d = std::hypot(x - plain.centreX, z - plain.centreZ);
    const float rise = Smooth(plain.plainRadius, plain.plainRadius * 2.5f, d);
    const float hills =
        0.5f + 0.25f * std::sin(x / plain.world * 2.0f * kPi * 3.0f) * std::cos(z / plain.world * 2.0f * kPi * 2.0f);
    float floor = plain.plainHeight;
    if (std::string(plain.name) == "alaydro")
        for (const MarshPool& pool : kAlaydroPools)
        {
            const float bank = Smooth(0.4f * pool.radius, pool.radius, std::hypot(x - pool.x, z - pool.z));
            floor = std::min(floor, plain.plainHeight - kAlaydroPoolDepth * (1.0f - bank));
        }
    const float flat = floor / plain.maxHeight;
    return std::clamp(flat * (1.0f - rise) + hills * rise, 0.0f, 1.0f);
}

bool WriteStoryPlains(const fs::path& folder)
{
    bool ok = true;
    for (const StoryPlain& plain : kStoryPlains)
    {
        std::vector<unsigned char> bytes;
        bytes.reserve(size_t(kSamples) * kSamples * 2);
        const float spacing = plain.world / (kSamples - 1);
        for (int row = 0; row < kSamples; ++row)
            for (int column = 0; column < kSamples; ++column)
            {
                const float h = StoryPlainHeight(plain, column * spacing, row * spacing);
                const unsigned value = unsigned(std::lround(h * 65535.0f));
                bytes.push_back(static_cast<unsigned char>(value & 0xff));
                bytes.push_back(static_cast<unsigned char>(value >> 8));
            }
        const std::string name = plain.name;
        std::ofstream raw(folder / (name + "_height.raw"), std::ios::binary);
        raw.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        std::ofstream config(folder / (name + "_terrain.cfg"));
        config << "# " << name << "'s terrain: 513 x 513 samples over " << plain.world << " units, " << plain.maxHeight
               << " high.\nPageSize=513\nPageWorldX=" << plain.world << "\nMaxHeight=" << plain.maxHeight
               << "\nHeightmap.image=" << name << "_height.raw\n";
        ok = ok && bool(raw) && bool(config);
    }
    return ok;
}

// Blend map 0 carries the grass layer (the middle heights), blend map 1 the
// fungus layer (the wet ground near the valley).
bool WriteBlendMaps(const fs::path& folder)
{
    texgen::Canvas grass(kBlendSize, kBlendSize);
    texgen::Canvas fungus(kBlendSize, kBlendSize);
    for (int y = 0; y < kBlendSize; ++y)
        for (int x = 0; x < kBlendSize; ++x)
        {
            const float u = (x + 0.5f) / kBlendSize;
            const float v = (y + 0.5f) / kBlendSize;
            const float h = Height(u, v);
            const float g = Smooth(0.18f, 0.25f, h) * (1.0f - Smooth(0.5f, 0.6f, h));
            const float f = 1.0f - Smooth(0.12f, 0.2f, h);
            const auto level = [](float value) {
                const uint8_t b = static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
                return texgen::Colour{b, b, b, 255};
            };
            grass.Set(x, y, level(g));
            fungus.Set(x, y, level(f));
        }
    return grass.WritePNG((folder / "blendmap0.png").string()) && fungus.WritePNG((folder / "blendmap1.png").string());
}

// Where Velmora Prime's trees grow: the middle heights, away from the
// colony site and the water, thinning towards the hills.
bool WriteTreeDensity(const fs::path& folder)
{
    constexpr int kDensitySize = 128;
    texgen::Canvas density(kDensitySize, kDensitySize);
    for (int y = 0; y < kDensitySize; ++y)
        for (int x = 0; x < kDensitySize; ++x)
        {
            const float u = (x + 0.5f) / kDensitySize;
            const float v = (y + 0.5f) / kDensitySize;
            const float h = Height(u, v);
            const float away = Smooth(0.22f, 0.3f, std::hypot(u - 0.35f, v - 0.35f));
            const float value = away * Smooth(0.2f, 0.26f, h) * (1.0f - Smooth(0.55f, 0.7f, h));
            const uint8_t b = static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
            density.Set(x, y, texgen::Colour{b, b, b, 255});
        }
    return density.WritePNG((folder / "velmora_prime_trees.png").string());
}

float Noise(int x, int y, unsigned seed);

// Where Velmora Prime's grass grows: the dry ground above the water, thick
// on the low slopes and thinning up the hills.
bool WriteGrassDensity(const fs::path& folder)
{
    constexpr int kDensitySize = 128;
    texgen::Canvas density(kDensitySize, kDensitySize);
    for (int y = 0; y < kDensitySize; ++y)
        for (int x = 0; x < kDensitySize; ++x)
        {
            const float h = Height((x + 0.5f) / kDensitySize, (y + 0.5f) / kDensitySize);
            const float value = Smooth(0.17f, 0.22f, h) * (1.0f - Smooth(0.45f, 0.65f, h));
            const uint8_t b = static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
            density.Set(x, y, texgen::Colour{b, b, b, 255});
        }
    return density.WritePNG((folder / "velmora_prime_grass.png").string());
}

// A tuft of grass blades on a clear background, the roots at the bottom
// edge.
bool WriteGrassBlades(const fs::path& folder)
{
    constexpr int kSize = 64;
    texgen::Canvas blades(kSize, kSize);
    blades.FillRect(0, 0, kSize, kSize, texgen::Colour{60, 110, 40, 0});
    const float tips[][2] = {{6, 14}, {14, 4}, {22, 10}, {30, 2}, {38, 12}, {46, 5}, {54, 16}, {60, 8}};
    int i = 0;
    for (const auto& tip : tips)
    {
        const float root = 4.0f + float(i) * 8.0f;
        const uint8_t g = static_cast<uint8_t>(120 + (i * 37) % 80);
        blades.FillTriangle(root - 3.0f, float(kSize), root + 3.0f, float(kSize), tip[0], tip[1],
                            texgen::Colour{uint8_t(50 + (i * 23) % 40), g, 35, 255});
        ++i;
    }
    return blades.WritePNG((folder / "grass_blades.png").string());
}

// Decal pictures, clear at their borders so that the clamped edges of a
// decal stay unseen: a soot-black scorch mark and a bomb aiming circle.
bool WriteDecals(const fs::path& folder)
{
    constexpr int kSize = 128;
    const float centre = kSize * 0.5f;
    texgen::Canvas scorch(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const float r = std::hypot(x + 0.5f - centre, y + 0.5f - centre) / (centre - 4.0f);
            const float ragged = 0.85f + 0.3f * Noise(x / 6, y / 6, 11);
            const float alpha = 1.0f - Smooth(0.45f * ragged, 1.0f * ragged, r);
            const uint8_t shade = static_cast<uint8_t>(20 + 40 * Noise(x, y, 12));
            scorch.Set(x, y, texgen::Colour{shade, shade, shade, static_cast<uint8_t>(alpha * 230.0f)});
        }
    texgen::Canvas aim(kSize, kSize);
    aim.FillRect(0, 0, kSize, kSize, texgen::Colour{255, 40, 20, 0});
    aim.Ring(centre, centre, centre - 10.0f, 5.0f, texgen::Colour{255, 60, 30, 230});
    aim.Line(centre, 20.0f, centre, kSize - 20.0f, 2.0f, texgen::Colour{255, 60, 30, 200});
    aim.Line(20.0f, centre, kSize - 20.0f, centre, 2.0f, texgen::Colour{255, 60, 30, 200});
    return scorch.WritePNG((folder / "decal_scorch.png").string()) &&
           aim.WritePNG((folder / "decal_bomb_aim.png").string());
}

float Noise(int x, int y, unsigned seed)
{
    unsigned n = unsigned(x) * 374761393u + unsigned(y) * 668265263u + seed * 2246822519u;
    n = (n ^ (n >> 13)) * 1274126177u;
    return float((n ^ (n >> 16)) & 0xffff) / 65535.0f;
}

// A tiling ground texture: the colour with speckles, the specular in alpha.
teximages::Image Diffuse(const std::string& name, float r, float g, float b, float specular, unsigned seed)
{
    teximages::Image image{name, kLayerSize, std::vector<uint8_t>(size_t(kLayerSize) * kLayerSize * 4)};
    for (int y = 0; y < kLayerSize; ++y)
        for (int x = 0; x < kLayerSize; ++x)
        {
            const float shade = 0.75f + 0.5f * Noise(x, y, seed) * Noise(x / 4, y / 4, seed + 1);
            uint8_t* pixel = &image.rgba[(size_t(y) * kLayerSize + x) * 4];
            pixel[0] = static_cast<uint8_t>(std::min(255.0f, r * shade * 255.0f));
            pixel[1] = static_cast<uint8_t>(std::min(255.0f, g * shade * 255.0f));
            pixel[2] = static_cast<uint8_t>(std::min(255.0f, b * shade * 255.0f));
            pixel[3] = static_cast<uint8_t>(specular * 255.0f);
        }
    return image;
}

// A flat normal map (straight up in tangent space) with the height in alpha.
teximages::Image NormalHeight(const std::string& name, unsigned seed)
{
    teximages::Image image{name, kLayerSize, std::vector<uint8_t>(size_t(kLayerSize) * kLayerSize * 4)};
    for (int y = 0; y < kLayerSize; ++y)
        for (int x = 0; x < kLayerSize; ++x)
        {
            uint8_t* pixel = &image.rgba[(size_t(y) * kLayerSize + x) * 4];
            pixel[0] = 128;
            pixel[1] = 128;
            pixel[2] = 255;
            pixel[3] = static_cast<uint8_t>(Noise(x / 8, y / 8, seed) * 255.0f);
        }
    return image;
}

bool WriteDds(const fs::path& folder, const teximages::Image& image)
{
    const std::vector<uint8_t> bytes = teximages::EncodeDds(image);
    std::ofstream file(folder / image.name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}
}

namespace landscapeimages
{
bool WriteAll(const fs::path& out)
{
    fs::create_directories(out / "landscape");
    fs::create_directories(out / "textures");
    const std::vector<teximages::Image> layers = {
        Diffuse("dirt_grayrocky_diffusespecular.dds", 0.45f, 0.42f, 0.4f, 0.2f, 1),
        NormalHeight("dirt_grayrocky_normalheight.dds", 2),
        Diffuse("grass_green-01_diffusespecular.dds", 0.25f, 0.5f, 0.18f, 0.05f, 3),
        NormalHeight("grass_green-01_normalheight.dds", 4),
        Diffuse("growth_weirdfungus-03_diffusespecular.dds", 0.5f, 0.3f, 0.45f, 0.1f, 5),
        NormalHeight("growth_weirdfungus-03_normalheight.dds", 6),
        // The weathered stone of Alaydro's statues.
        Diffuse("alaydro_statue_stone.dds", 0.5f, 0.52f, 0.44f, 0.1f, 7),
    };
    bool ok = WriteHeightmap(out / "landscape") && WriteAlienHomeHeightmap(out / "landscape") &&
              WriteStoryPlains(out / "landscape") && WriteBlendMaps(out / "landscape") &&
              WriteTreeDensity(out / "landscape") && WriteGrassDensity(out / "landscape") &&
              WriteGrassBlades(out / "textures") && WriteDecals(out / "textures");
    for (const teximages::Image& image : layers)
        ok = WriteDds(out / "textures", image) && ok;
    if (!ok)
        std::fprintf(stderr, "texgen: cannot write the landscape pictures\n");
    return ok;
}
}
