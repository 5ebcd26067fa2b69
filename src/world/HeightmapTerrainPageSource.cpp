/*
 * Builds a landscape's terrain from its configuration and a raw 16-bit height map. loadHeightmap
 * reads the settings, falling back on the landscape's own sizes, and checks them before it stores
 * either size in the landscape. It then gathers the texture layers, has the samples checked and
 * converted to floats, and hands all of it to the landscape's terrain group as the page at slot 0,
 * 0. Refusals leave as Ogre exceptions, while an absent configuration is only a false result.
 */
#include "world/HeightmapTerrainPageSource.h"

#include <cmath>
#include <cstring>

#include <OgreConfigFile.h>
#include <OgreException.h>
#include <OgreResourceGroupManager.h>
#include <OgreStringConverter.h>
#include <Terrain/OgreTerrain.h>
#include <Terrain/OgreTerrainGroup.h>

#include "world/Landscape.h"

namespace
{
// The layers of a landscape file that names none: world size and the
// diffuse-specular and normal-height textures.
struct DefaultLayer
{
    float worldSize;
    const char* diffuseSpecular;
    const char* normalHeight;
};
// Used as a whole, and only when the landscape lists no diffuse-specular textures; it never fills
// gaps in a partial list.
const DefaultLayer kDefaultLayers[] = {
    {100.0f, "dirt_grayrocky_diffusespecular.dds", "dirt_grayrocky_normalheight.dds"},
    {30.0f, "grass_green-01_diffusespecular.dds", "grass_green-01_normalheight.dds"},
    {200.0f, "growth_weirdfungus-03_diffusespecular.dds", "growth_weirdfungus-03_normalheight.dds"},
};

// The terrain's batches of samples a side, and the sides it takes: 2^n + 1
// samples, at least its largest batch and at most what its 16-bit size
// holds.
constexpr Ogre::uint16 kMaxBatchSize = 65;
constexpr Ogre::uint16 kMinBatchSize = 33;
constexpr int kSmallestTerrainSize = kMaxBatchSize;
// 2^15 + 1. The next terrain size, 65537, would overflow the uint16 that the import data keeps it
// in.
constexpr int kLargestTerrainSize = 32769;

bool IsTerrainSize(long long size)
{
    // The range goes first: a size of 1 leaves 0 cells, which would pass the bit test below.
    if (size < kSmallestTerrainSize || size > kLargestTerrainSize)
        return false;
    const long long cells = size - 1;
    // A power of two shares no bit with the number below it. For 513 samples, 512 & 511 is 0 and
    // the size passes; for 512 samples, 511 & 510 is 510 and it is refused.
    return (cells & (cells - 1)) == 0;
}

// Never returns, so callers carry on after it as if the value had been accepted.
[[noreturn]] void RefuseConfiguration(const std::string& config, const std::string& what)
{
    OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, "Terrain configuration \"" + config + "\": " + what,
                "HeightmapTerrainPageSource::loadHeightmap");
}

// A number of the configuration, or the refusal naming the file and key.
template <class Number>
Number ConfigNumber(const std::string& config, const std::string& key, const Ogre::String& text)
{
    Number value{};
    if (!Ogre::StringConverter::parse(text, value))
        RefuseConfiguration(config, key + " \"" + text + "\" is not a number");
    return value;
}

Ogre::Terrain::LayerInstance MakeLayer(float worldSize, const std::string& diffuse, const std::string& normal)
{
    Ogre::Terrain::LayerInstance layer;
    layer.worldSize = worldSize;
    layer.textureNames = {diffuse, normal};
    return layer;
}
}

void HeightmapTerrainPageSource::CheckRawSize(size_t byteCount, int mapSize)
{
    // A side of no samples is refused whatever the byte count.
    const size_t side = mapSize > 0 ? size_t(mapSize) : 0;
    // Two bytes a sample: a side of 513 needs exactly 526338 bytes, and a longer file is refused
    // just like a shorter one.
    if (side == 0 || byteCount != side * side * 2)
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    "RAW size (" + Ogre::StringConverter::toString(byteCount) +
                        ") does not agree with configuration settings.",
                    "HeightmapTerrainPageSource::loadHeightmap");
}

std::vector<float> HeightmapTerrainPageSource::ConvertRaw(const std::vector<unsigned char>& bytes, int mapSize)
{
    // Must come before the cast below, where a negative size would turn into a huge unsigned one.
    CheckRawSize(bytes.size(), mapSize);
    const size_t side = size_t(mapSize);
    std::vector<float> heights(side * side);
    for (size_t row = 0; row < side; ++row)
    {
        const unsigned char* in = bytes.data() + row * side * 2;
        // With a side of 3, row 0 of the file is written from index 6 and row 2 from index 0.
        float* out = heights.data() + (side - 1 - row) * side;
        for (size_t column = 0; column < side; ++column)
        {
            // Put together byte by byte, so the result doesn't depend on the machine's byte order:
            // 0x34 followed by 0x12 gives 0x1234, or 4660, which becomes about 0.071. The highest
            // sample, 65535, becomes exactly 1.
            const unsigned value = unsigned(in[2 * column]) | (unsigned(in[2 * column + 1]) << 8);
            out[column] = float(value) / 65535.0f;
        }
    }
    return heights;
}

bool HeightmapTerrainPageSource::loadHeightmap(Landscape& landscape)
{
    Ogre::ResourceGroupManager& resources = Ogre::ResourceGroupManager::getSingleton();
    const std::string& config = landscape.GetTerrainConfig();
    // Leaves before anything of the landscape is changed.
    if (config.empty() || !resources.resourceExists(Ogre::RGN_DEFAULT, config))
        return false;

    Ogre::ConfigFile file;
    file.load(resources.openResource(config, Ogre::RGN_DEFAULT), "\t:=", true);
    // Either size comes from the landscape's own file when the configuration
    // leaves it out; nothing is kept from a configuration that is refused.
    const Ogre::String pageSize = file.getSetting("PageSize");
    const Ogre::String worldX = file.getSetting("PageWorldX");
    const Ogre::String height = file.getSetting("MaxHeight");
    // An int, not yet the terrain's 16-bit type, so that a size too large is still seen as such by
    // the check below instead of wrapping round.
    const int mapSize =
        pageSize.empty() ? landscape.GetTerrainSize() : ConfigNumber<Ogre::int32>(config, "PageSize", pageSize);
    const float worldSize =
        worldX.empty() ? landscape.GetWorldSizeSetting() : ConfigNumber<float>(config, "PageWorldX", worldX);
    const float maxHeight = height.empty() ? 100.0f : ConfigNumber<float>(config, "MaxHeight", height);
    if (!IsTerrainSize(mapSize))
        RefuseConfiguration(config,
                            (pageSize.empty() ? "the landscape's mapSize " : "PageSize ") + std::to_string(mapSize) +
                                " is not a terrain size: 2^n + 1 samples a side from " +
                                std::to_string(kSmallestTerrainSize) + " to " + std::to_string(kLargestTerrainSize));
    // The finite test is needed beside the comparison, because NaN <= 0 is false and would slip
    // through.
    if (!std::isfinite(worldSize) || worldSize <= 0.0f)
        RefuseConfiguration(config, (worldX.empty() ? "the landscape's worldSize " : "PageWorldX ") +
                                        Ogre::StringConverter::toString(worldSize) + " is not a size");
    // Zero and negative heights are accepted; only infinities and NaN are refused.
    if (!std::isfinite(maxHeight))
        RefuseConfiguration(config, "MaxHeight " + Ogre::StringConverter::toString(maxHeight) + " is not a height");
    landscape.SetTerrainSize(mapSize);
    landscape.SetTerrainWorldSize(worldSize);
    const std::string image = file.getSetting("Heightmap.image");

    // The scale multiplies the 0 to 1 samples, so with the default MaxHeight of 100 a raw 65535
    // stands 100 units high and a raw 0 stands at 0.
    Ogre::Terrain::ImportData import;
    import.terrainAlign = Ogre::Terrain::ALIGN_X_Z;
    import.terrainSize = Ogre::uint16(mapSize);
    import.worldSize = worldSize;
    import.inputScale = maxHeight;
    import.maxBatchSize = kMaxBatchSize;
    import.minBatchSize = kMinBatchSize;
    const std::vector<std::string>& diffuse = landscape.GetTerrainDiffuseSpecular();
    if (diffuse.empty())
    {
        for (const DefaultLayer& layer : kDefaultLayers)
            import.layerList.push_back(MakeLayer(layer.worldSize, layer.diffuseSpecular, layer.normalHeight));
    }
    else
    {
        const std::vector<std::string>& normal = landscape.GetTerrainNormalHeight();
        const std::vector<float>& sizes = landscape.GetTerrainTexWorldSize();
        // Stops at the shortest of the three lists: three diffuse textures with two normal
        // textures give two layers.
        for (size_t i = 0; i < diffuse.size() && i < normal.size() && i < sizes.size(); ++i)
            import.layerList.push_back(MakeLayer(sizes[i], diffuse[i], normal[i]));
    }

    Ogre::DataStreamPtr stream = resources.openResource(image, Ogre::RGN_AUTODETECT);
    // The size first: a file far too large is refused before anything is
    // allocated for it.
    CheckRawSize(stream->size(), mapSize);
    std::vector<unsigned char> bytes(stream->size());
    // Cut to what was really read, so that a short read fails the size check in ConvertRaw instead
    // of passing as zero heights.
    bytes.resize(stream->read(bytes.data(), bytes.size()));
    const std::vector<float> heights = ConvertRaw(bytes, mapSize);
    // Owned by the import data, which the group copies with the samples.
    import.inputFloat = OGRE_ALLOC_T(float, heights.size(), Ogre::MEMCATEGORY_GEOMETRY);
    std::memcpy(import.inputFloat, heights.data(), heights.size() * sizeof(float));
    import.deleteInputData = true;

    Ogre::TerrainGroup* group = landscape.MakeTerrainGroup();
    // Only defines the slot; loading the terrain is a separate step of the group. The group keeps
    // its own copy, so the local import data may go at the end of this method.
    group->defineTerrain(0, 0, &import);
    return true;
}
