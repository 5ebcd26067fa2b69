// The ground grid on its own: the eight neighbours of a cell at the grid's
// corner and inside it, cells per owner freed together, the steeper of a
// cell's two slope samples, and the positions just inside and outside.
#include <gtest/gtest.h>

#include "ai/PathMap.h"
#include "support/TestSupport.h"

namespace
{
constexpr int kMapSide = 6;
constexpr float kMapCell = 4.0f;

PathMap FlatMap()
{
    PathMap map;
    map.Build([](float, float) { return 0.0f; }, kMapSide, kMapSide, kMapCell);
    return map;
}
}

TEST(PathMapTest, NeighboursOfTheCornerCellAndOfAnInnerCell)
{
    InitialisedLog log;
    const PathMap map = FlatMap();
    const int n = kMapSide;
    const int inner = 2 * n + 3;
    struct Case
    {
        int direction;
        int ofCorner;
        int ofInner;
    };
    const Case cases[] = {
        {PathMap::CompassDirection_North, -1, inner - n}, {PathMap::CompassDirection_NorthEast, -1, inner - n + 1},
        {PathMap::CompassDirection_East, 1, inner + 1},   {PathMap::CompassDirection_SouthEast, n + 1, inner + n + 1},
        {PathMap::CompassDirection_South, n, inner + n},  {PathMap::CompassDirection_SouthWest, -1, inner + n - 1},
        {PathMap::CompassDirection_West, -1, inner - 1},  {PathMap::CompassDirection_NorthWest, -1, inner - n - 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(map.GetNeighbour(0, c.direction), c.ofCorner) << "direction " << c.direction;
        EXPECT_EQ(map.GetNeighbour(inner, c.direction), c.ofInner) << "direction " << c.direction;
    }
    // The far corner: nothing to the south or east.
    const int last = n * n - 1;
    EXPECT_EQ(map.GetNeighbour(last, PathMap::CompassDirection_East), -1);
    EXPECT_EQ(map.GetNeighbour(last, PathMap::CompassDirection_South), -1);
    EXPECT_EQ(map.GetNeighbour(last, PathMap::CompassDirection_NorthWest), last - n - 1);
    // Off the grid is an answer, not a fault; a direction that is none of
    // the eight is.
    EXPECT_EQ(log.Asserts(), 0);
    EXPECT_EQ(map.GetNeighbour(inner, PathMap::CompassDirection_None), -1);
    EXPECT_EQ(map.GetNeighbour(inner, 9), -1);
    EXPECT_EQ(log.Asserts(), 2);
}

TEST(PathMapTest, UnblockingAnOwnerFreesOnlyItsCells)
{
    InitialisedLog log;
    PathMap map = FlatMap();
    map.SetBlocked(3, MID(0));
    map.SetBlocked(7, MID(0));
    map.SetBlocked(8, MID(41));
    map.SetBlocked(9, MID(41));
    map.SetBlocked(10, MID(42));
    map.SetBlocked(10, MID(41));  // the later owner replaces the first

    map.UnblockOwner(MID(99));
    for (int cell : {3, 7, 8, 9, 10})
        EXPECT_TRUE(map.IsBlocked(cell)) << cell;
    map.UnblockOwner(MID(42));
    EXPECT_TRUE(map.IsBlocked(10)) << "no longer the owner of 10";
    map.UnblockOwner(MID(41));
    for (int cell : {8, 9, 10})
        EXPECT_FALSE(map.IsBlocked(cell)) << cell;
    EXPECT_TRUE(map.IsBlocked(3));
    map.UnblockOwner(MID(0));
    EXPECT_FALSE(map.IsBlocked(3));
    EXPECT_FALSE(map.IsBlocked(7));
    EXPECT_EQ(log.Asserts(), 0);
}

TEST(PathMapTest, ACellKeepsTheSteeperOfItsTwoSamplesAndTheGridEndsAtItsEdges)
{
    InitialisedLog log;
    PathMap map;
    // 10 degrees west of each cell centre, 40 east of it, on row 1 only.
    map.Build(
        [](float x, float) {
            const float inCell = x - kMapCell * std::floor(x / kMapCell);
            const bool rowOne = x >= kMapCell && x < 2.0f * kMapCell;
            return rowOne ? (inCell > 0.5f * kMapCell ? 40.0f : 10.0f) : 0.0f;
        },
        kMapSide, kMapSide, kMapCell);
    EXPECT_FLOAT_EQ(map.GetSlope(kMapSide + 2), 40.0f);
    EXPECT_FLOAT_EQ(map.GetSlope(2), 0.0f);

    EXPECT_TRUE(map.IsInGrid(Ogre::Vector3(-0.5f * kMapCell, 0, 1)));
    EXPECT_EQ(map.GetCellIndex(Ogre::Vector3(-0.5f * kMapCell, 0, 1)), 0);
    EXPECT_FALSE(map.IsInGrid(Ogre::Vector3(kMapSide * kMapCell, 0, 1)));
    EXPECT_FALSE(map.IsInGrid(Ogre::Vector3(1, 0, -1.5f * kMapCell)));
    EXPECT_EQ(log.Asserts(), 0);
    EXPECT_EQ(map.GetCellIndex(Ogre::Vector3(kMapSide * kMapCell, 0, 1)), 0);
    EXPECT_EQ(log.Asserts(), 1);
}
