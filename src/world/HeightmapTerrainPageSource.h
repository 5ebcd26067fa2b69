#pragma once
#include <cstddef>
#include <string>
#include <vector>

class Landscape;

// A landscape's terrain from a configuration file ("PageSize", "PageWorldX",
// "MaxHeight", "Heightmap.image") and the raw height map it names: PageSize
// x PageSize unsigned 16-bit little-endian samples, row after row.
class HeightmapTerrainPageSource
{
public:
    // Reads the landscape's "terrain" configuration and its height map and
    // defines the landscape's terrain group from them; false when there is
    // no such configuration. A size the terrain cannot take (a side that is
    // not 2^n + 1 samples from 65 to 32769, a world size that is not
    // positive, a height that is not finite) throws Ogre's invalid-parameters
    // exception naming the configuration and the key; so does a height map
    // of the wrong size (see CheckRawSize).
    static bool loadHeightmap(Landscape& landscape);

    // Throws Ogre's invalid-parameters exception ("RAW size (...)") unless
    // a raw height map of `byteCount` bytes holds mapSize x mapSize samples,
    // at least one.
    static void CheckRawSize(size_t byteCount, int mapSize);

    // The samples of a raw height map as fractions of the highest value,
    // with the rows turned over: the first row of the file is the last of
    // the terrain. Throws Ogre's invalid-parameters exception unless the
    // bytes hold exactly mapSize x mapSize samples.
    static std::vector<float> ConvertRaw(const std::vector<unsigned char>& bytes, int mapSize);
};
