// The aliens' arena on Cinder Hollow, read from the height map the game
// loads: its floor lies flat under every point where the battle master
// calls up his legion and under the place the player is set before him, so
// that the legion appears just above the ground rather than inside a slope
// and the player stands on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <OgreVector.h>

namespace
{
constexpr int kArenaFloorSamples = 513;
constexpr float kArenaFloorWorld = 2048.0f;
constexpr float kArenaFloorMaxHeight = 60.0f;
// A person's capsule: 1 between the ends of radius 0.5, its middle 1 above
// its feet.
constexpr float kArenaPersonHalfHeight = 1.0f;

class ArenaHeightMap
{
public:
    explicit ArenaHeightMap(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        m_heights.reserve(bytes.size() / 2);
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            m_heights.push_back(static_cast<uint16_t>(static_cast<unsigned char>(bytes[i]) |
                                                      (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    bool IsWhole() const { return m_heights.size() == size_t(kArenaFloorSamples) * kArenaFloorSamples; }
    // The ground's height at world x (east) and z (south), between the four
    // samples around it.
    float At(float x, float z) const
    {
        const float spacing = kArenaFloorWorld / (kArenaFloorSamples - 1);
        const float fx = x / spacing;
        const float fz = z / spacing;
        const int column = std::clamp(static_cast<int>(fx), 0, kArenaFloorSamples - 2);
        const int row = std::clamp(static_cast<int>(fz), 0, kArenaFloorSamples - 2);
        const float tx = fx - column;
        const float tz = fz - row;
        const float top = Sample(column, row) * (1 - tx) + Sample(column + 1, row) * tx;
        const float bottom = Sample(column, row + 1) * (1 - tx) + Sample(column + 1, row + 1) * tx;
        return (top * (1 - tz) + bottom * tz) * kArenaFloorMaxHeight;
    }
    // The highest and lowest ground within a radius of a point.
    void Range(float x, float z, float radius, float& low, float& high) const
    {
        low = high = At(x, z);
        for (int ring = 1; ring <= 4; ++ring)
            for (int step = 0; step < 16; ++step)
            {
                const float angle = step * 2.0f * 3.14159265f / 16.0f;
                const float r = radius * ring / 4.0f;
                const float h = At(x + r * std::cos(angle), z + r * std::sin(angle));
                low = std::min(low, h);
                high = std::max(high, h);
            }
    }

private:
    float Sample(int column, int row) const
    {
        return m_heights[size_t(row) * kArenaFloorSamples + size_t(column)] / 65535.0f;
    }
    std::vector<uint16_t> m_heights;
};
}

TEST(AlienArenaFloor, TheFloorLiesFlatUnderEverySummonPointAndThePlayersPlace)
{
    const ArenaHeightMap ground(std::string(TALMIREK_STAGE_DIR) + "/media/landscape/alien_home_height.raw");
    ASSERT_TRUE(ground.IsWhole());
    const float floor = 39.5f;
    const struct
    {
        const char* what;
        Ogre::Vector3 at;
        // How far the point lies above the ground it stands over: the
        // legion appears a little above the floor and settles on it; the
        // player's middle is his half height above his feet.
        float lowestAbove;
        float highestAbove;
    } points[] = {
        {"first summon point", {389.3f, 41.8f, 1766.8f}, 1.5f, 3.0f},
        {"second summon point", {498.4f, 41.8f, 1734.8f}, 1.5f, 3.0f},
        {"third summon point", {408.7f, 41.8f, 1827.7f}, 1.5f, 3.0f},
        {"fourth summon point", {483.5f, 41.8f, 1809.6f}, 1.5f, 3.0f},
        {"summon point used while the next one is taken", {434.8f, 41.5f, 1718.5f}, 1.5f, 3.0f},
        {"player's place before the battle master",
         {429.0f, 40.5f, 1739.0f},
         kArenaPersonHalfHeight - 0.05f,
         kArenaPersonHalfHeight + 0.05f},
    };
    for (const auto& p : points)
    {
        SCOPED_TRACE(p.what);
        float low = 0.0f;
        float high = 0.0f;
        // Flat for a few steps around, wide enough for one of the legion.
        ground.Range(p.at.x, p.at.z, 4.0f, low, high);
        EXPECT_NEAR(low, floor, 0.05f);
        EXPECT_NEAR(high, floor, 0.05f);
        const float above = p.at.y - ground.At(p.at.x, p.at.z);
        EXPECT_GE(above, p.lowestAbove);
        EXPECT_LE(above, p.highestAbove);
    }
    // Beyond the floor the basin rises to the plateau.
    EXPECT_GT(ground.At(455.0f, 1770.0f + 140.0f), floor + 5.0f);
}
