// The walking graph of a station interior: points that nearly meet are one
// node, connections run one way, and lookups of what is not there are
// reported.
#include <gtest/gtest.h>

#include <set>

#include "ai/IndoorPathMap.h"
#include "support/TestSupport.h"

TEST(IndoorPathMapTest, RoomsThatMeetShareTheirNodesAndConnectionsRunOneWay)
{
    InitialisedLog log;
    IndoorPathMap map;
    // Piece 0 leads from its door at (10, 0, 5) inwards; piece 1 meets it a
    // little off, within the tolerance, and leads on.
    map.AddNode(0, Ogre::Vector3(0, 0, 5), {Ogre::Vector3(10, 0, 5)});
    map.AddNode(0, Ogre::Vector3(10, 0, 5), {Ogre::Vector3(0, 0, 5)});
    map.AddNode(1, Ogre::Vector3(10.0005f, 0, 5), {Ogre::Vector3(20, 0, 5)});
    EXPECT_EQ(map.GetNodeCount(), 3);
    const int inner = map.FindNode(Ogre::Vector3(0, 0, 5));
    const int door = map.FindNode(Ogre::Vector3(10, 0, 5));
    const int far = map.FindNode(Ogre::Vector3(20, 0, 5));
    ASSERT_GE(inner, 0);
    ASSERT_GE(door, 0);
    ASSERT_GE(far, 0);
    EXPECT_EQ(map.FindNode(Ogre::Vector3(10.0015f, 0, 5)), -1) << "beyond the tolerance on one axis";
    EXPECT_EQ(map.FindNode(Ogre::Vector3(9.9991f, 0.0009f, 5.0009f)), door);

    // The door belongs to both pieces and leads both ways.
    EXPECT_EQ(*map.GetNodesOfRoomPiece(0), (std::set<int>{inner, door}));
    EXPECT_EQ(*map.GetNodesOfRoomPiece(1), (std::set<int>{door}));
    EXPECT_EQ(*map.GetConnections(door), (std::set<int>{inner, far}));
    EXPECT_EQ(*map.GetConnections(inner), (std::set<int>{door}));
    EXPECT_TRUE(map.GetNodePosition(door).positionEquals(Ogre::Vector3(10, 0, 5), 1e-6f));
    const int asserts = log.Asserts();
    // Reached only as a connection: the far node leads nowhere.
    EXPECT_EQ(map.GetConnections(far), nullptr);
    EXPECT_EQ(log.Asserts(), asserts + 1);

    // Two nodes within the tolerance of a point: the earlier one answers.
    IndoorPathMap close;
    close.AddNode(0, Ogre::Vector3(0, 0, 0), {});
    close.AddNode(0, Ogre::Vector3(0.0015f, 0, 0), {});
    EXPECT_EQ(close.GetNodeCount(), 2);
    EXPECT_EQ(close.FindNode(Ogre::Vector3(0.0008f, 0, 0)), 0);
}

TEST(IndoorPathMapTest, LookupsOfMissingNodesAndPiecesAreReported)
{
    InitialisedLog log;
    IndoorPathMap map;
    map.AddNode(3, Ogre::Vector3(1, 2, 3), {Ogre::Vector3(4, 5, 6)});
    const int asserts = log.Asserts();
    EXPECT_EQ(map.GetNodePosition(2), Ogre::Vector3::ZERO);
    EXPECT_EQ(map.GetNodePosition(-1), Ogre::Vector3::ZERO);
    EXPECT_EQ(map.GetConnections(7), nullptr);
    EXPECT_EQ(map.GetNodesOfRoomPiece(0), nullptr);
    EXPECT_EQ(log.Asserts(), asserts + 4);
    EXPECT_NE(map.GetNodesOfRoomPiece(3), nullptr);
}
