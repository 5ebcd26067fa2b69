#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <Terrain/OgreTerrain.h>
#include <Terrain/OgreTerrainGroup.h>

#include "world/HeightmapTerrainPageSource.h"
#include "world/Landscape.h"

// The small terrain the terrain tests build: 65 samples a side over 128
// units, up to 100 high.
namespace landscapetest
{
constexpr int kSize = 65;
constexpr float kWorldSize = 128.0f;
constexpr float kCell = kWorldSize / (kSize - 1);
constexpr float kMaxHeight = 100.0f;
// The raw sample of flat ground and the height it gives.
constexpr unsigned kFlatSample = 13107;
constexpr float kFlatHeight = 20.0f;
}

// A terrain from a raw 16-bit height map put straight into slot (0, 0) of a
// landscape's terrain group, prepared for queries and not loaded for
// rendering. The landscape forgets it again when this goes.
class LandscapeTestTerrain
{
public:
    // `sample` gives the raw value at a column and file row.
    LandscapeTestTerrain(Ogre::SceneManager* manager, Landscape& landscape, int size, float worldSize, float maxHeight,
                         const std::function<unsigned(int, int)>& sample)
        : m_landscape(landscape)
    {
        m_heights = HeightmapTerrainPageSource::ConvertRaw(RawMap(size, sample), size);
        m_group = std::make_unique<Group>(manager, Ogre::Terrain::ALIGN_X_Z, size, worldSize);
        Ogre::Terrain* terrain = OGRE_NEW Ogre::Terrain(manager);
        Ogre::Terrain::ImportData import;
        import.terrainAlign = Ogre::Terrain::ALIGN_X_Z;
        import.terrainSize = static_cast<Ogre::uint16>(size);
        import.worldSize = worldSize;
        import.inputScale = maxHeight;
        import.pos = Ogre::Vector3(worldSize / 2, 0, worldSize / 2);
        import.inputFloat = m_heights.data();
        import.deleteInputData = false;
        terrain->prepare(import);
        m_group->Put(terrain);
        landscape.SetTerrainSize(size);
        landscape.SetTerrainWorldSize(worldSize);
        landscape.SetTerrainGroup(m_group.get());
    }

    ~LandscapeTestTerrain() { m_landscape.SetTerrainGroup(nullptr); }

    // The little-endian bytes of a raw map of `size` samples a side.
    static std::vector<unsigned char> RawMap(int size, const std::function<unsigned(int, int)>& sample)
    {
        std::vector<unsigned char> bytes;
        for (int row = 0; row < size; ++row)
            for (int column = 0; column < size; ++column)
            {
                const unsigned value = sample(column, row);
                bytes.push_back(static_cast<unsigned char>(value & 0xff));
                bytes.push_back(static_cast<unsigned char>(value >> 8));
            }
        return bytes;
    }

private:
    class Group : public Ogre::TerrainGroup
    {
    public:
        using Ogre::TerrainGroup::TerrainGroup;
        void Put(Ogre::Terrain* terrain) { getTerrainSlot(0, 0, true)->instance = terrain; }
    };

    Landscape& m_landscape;
    std::unique_ptr<Ogre::TerrainGlobalOptions> m_options = std::make_unique<Ogre::TerrainGlobalOptions>();
    std::vector<float> m_heights;
    std::unique_ptr<Group> m_group;
};

// The small test terrain, flat at landscapetest::kFlatHeight.
class FlatTestTerrain : public LandscapeTestTerrain
{
public:
    FlatTestTerrain(Ogre::SceneManager* manager, Landscape& landscape)
        : LandscapeTestTerrain(manager, landscape, landscapetest::kSize, landscapetest::kWorldSize,
                               landscapetest::kMaxHeight, [](int, int) { return landscapetest::kFlatSample; })
    {
    }
};
