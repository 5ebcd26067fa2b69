// The ground of the aliens' arena on their home world, read from the height
// map the game stages: one flat floor under every place a fight puts
// somebody. The player and the battle master are set standing on it, and
// each of the four places the battle master's legion appears at (and the
// spare one) lies over the floor, a little above it, never in a slope.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <OgreVector.h>

namespace
{
struct ArenaTerrain
{
    int samples = 0;
    float worldSize = 0.0f;
    float maxHeight = 0.0f;
    std::vector<unsigned char> bytes;

    float Sample(int column, int row) const
    {
        const size_t at = 2 * (size_t(row) * size_t(samples) + size_t(column));
        return float(bytes[at] | (bytes[at + 1] << 8)) / 65535.0f * maxHeight;
    }
    // The lowest and highest samples of the cell under the point.
    void CellRange(float x, float z, float& low, float& high) const
    {
        const float spacing = worldSize / float(samples - 1);
        const int column = int(std::floor(x / spacing)), row = int(std::floor(z / spacing));
        low = high = Sample(column, row);
        for (int dc = 0; dc <= 1; ++dc)
            for (int dr = 0; dr <= 1; ++dr)
            {
                low = std::min(low, Sample(column + dc, row + dr));
                high = std::max(high, Sample(column + dc, row + dr));
            }
    }
};

bool LoadArenaTerrain(ArenaTerrain& terrain)
{
    const std::string folder = std::string(TALMIREK_STAGE_DIR) + "/media/landscape/";
    std::ifstream config(folder + "alien_home_terrain.cfg");
    std::string line, image;
    while (std::getline(config, line))
    {
        const size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        if (key == "PageSize")
            terrain.samples = std::stoi(value);
        else if (key == "PageWorldX")
            terrain.worldSize = std::stof(value);
        else if (key == "MaxHeight")
            terrain.maxHeight = std::stof(value);
        else if (key == "Heightmap.image")
            image = value;
    }
    std::ifstream raw(folder + image, std::ios::binary);
    terrain.bytes.assign(std::istreambuf_iterator<char>(raw), std::istreambuf_iterator<char>());
    return terrain.samples > 1 && terrain.bytes.size() == 2 * size_t(terrain.samples) * size_t(terrain.samples);
}
}

TEST(AlienArenaFloor, EveryPlaceOfTheFightLiesOverOneFlatFloorAndTheLegionAppearsAboveIt)
{
    ArenaTerrain terrain;
    ASSERT_TRUE(LoadArenaTerrain(terrain));
    // The player is set with his middle one unit (half his height) up.
    float floor = 0.0f, high = 0.0f;
    terrain.CellRange(429.0f, 1739.0f, floor, high);
    EXPECT_NEAR(floor, 40.5f - 1.0f, 0.01f);
    struct Place
    {
        const char* name;
        Ogre::Vector3 at;
        bool appears;
    };
    const Place places[] = {
        {"the player", {429.0f, 40.5f, 1739.0f}, false},
        {"the battle master", {483.5f, 40.0f, 1804.0f}, false},
        {"the player walking in from the south", {455.0f, 40.5f, 1790.0f}, false},
        {"the first legionary", {389.3f, 41.8f, 1766.8f}, true},
        {"the second legionary", {498.4f, 41.8f, 1734.8f}, true},
        {"the third legionary", {408.7f, 41.8f, 1827.7f}, true},
        {"the fourth and later legionaries", {483.5f, 41.8f, 1809.6f}, true},
        {"a legionary whose place is taken", {434.8f, 41.5f, 1718.5f}, true},
    };
    for (const Place& place : places)
    {
        SCOPED_TRACE(place.name);
        float low = 0.0f;
        terrain.CellRange(place.at.x, place.at.z, low, high);
        EXPECT_NEAR(low, floor, 0.01f);
        EXPECT_NEAR(high, floor, 0.01f) << "the ground slopes there";
        if (place.appears)
        {
            // A legionary (two units tall) appears with his feet clear of
            // the floor and drops onto it.
            EXPECT_GT(place.at.y - 1.0f, high);
            EXPECT_LT(place.at.y - 1.0f - high, 2.0f);
        }
    }
}
