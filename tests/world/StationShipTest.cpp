// A station and the station ship that carries it through its star system:
// the ship the station ship's dock is launching stays in sight from every
// room of the interior.
#include <gtest/gtest.h>

#include "objects/Dock.h"
#include "objects/Ship.h"
#include "world/SceneWorld.h"
#include "world/Stellar.h"
#include "world/StationRooms.h"

using scenetest::kHallwayPiece;
using scenetest::Parse;
using scenetest::Prop;
using scenetest::StationRooms;

namespace
{
constexpr MID kStationShip = 900;

// Three hallways in a row (the first and the last do not see each other)
// in a station whose station ship flies in Velmora, of the Inner Reach.
class StationWithShip
{
public:
    explicit StationWithShip(const std::string& places = "")
    {
        std::string decors;
        for (int i = 0; i < 3; ++i)
            decors += Prop("StationHallway.mesh", Ogre::Vector3(20.0f * i, 0, 0));
        station = rooms.Activate("<room_set><name>test</name>" + std::string(kHallwayPiece) + "</room_set>", decors,
                                 "", "<stellar><name>Velmora</name><galaxy>Inner Reach</galaxy></stellar>" + places);
        if (!station)
            return;
        stationShip = new Ship();
        stationShip->LoadXML(Parse("<ship><MID>" + std::to_string(kStationShip) +
                                   "</MID><name>Station Ship</name><mesh>ShipStation.mesh</mesh></ship>"));
        dock = new Dock();
        if (!stationShip->AddComponent(dock))
            delete dock;
        SceneSystem::Get()->EnterScene(stationShip, UniverseSystem::Get()->GetStellar("Velmora", false),
                                       Ogre::Vector3::ZERO);
        station->LoadState(Parse("<station><mid_associated_ship>" + std::to_string(kStationShip) +
                                 "</mid_associated_ship><faction>Ostravine</faction></station>"));
    }

    StationRooms rooms;
    Station* station = nullptr;
    Ship* stationShip = nullptr;
    Dock* dock = nullptr;
};
}

TEST(StationShipTest, TheLaunchingShipStaysInSightFromEveryRoom)
{
    StationWithShip world;
    ASSERT_NE(world.station, nullptr);
    ASSERT_EQ(world.station->GetAssociatedShip(), world.stationShip);
    const int asserts = world.rooms.world.Asserts();
    Ship* leaving = new Ship();
    leaving->LoadXML(Parse("<ship><MID>901</MID><name>Leaving</name><mesh>ShipStation.mesh</mesh></ship>"));
    Ship* parked = new Ship();
    parked->LoadXML(Parse("<ship><MID>902</MID><name>Parked</name><mesh>ShipStation.mesh</mesh></ship>"));
    // Both in the last hallway, out of sight of the first.
    SceneSystem::Get()->EnterScene(leaving, world.station, Ogre::Vector3(45, 1, 0));
    SceneSystem::Get()->EnterScene(parked, world.station, Ogre::Vector3(45, 1, 2));
    world.rooms.CameraAt(Ogre::Vector3(-5, 3, 0));
    ASSERT_NE(leaving->GetSceneNode(), nullptr);
    EXPECT_FALSE(leaving->GetSceneNode()->isInSceneGraph());
    EXPECT_FALSE(parked->GetSceneNode()->isInSceneGraph());

    // Once the dock launches it, the ship is shown wherever it goes; the
    // other stays with its room.
    world.dock->SetLaunchingShip(901);
    leaving->SetPosition(Ogre::Vector3(46, 1, 0));
    parked->SetPosition(Ogre::Vector3(46, 1, 2));
    EXPECT_TRUE(leaving->GetSceneNode()->isInSceneGraph());
    EXPECT_TRUE(leaving->IsVisible());
    EXPECT_FALSE(parked->GetSceneNode()->isInSceneGraph());
    // Out of every room too.
    leaving->SetPosition(Ogre::Vector3(500, 1, 0));
    EXPECT_TRUE(leaving->GetSceneNode()->isInSceneGraph());
    EXPECT_TRUE(leaving->IsVisible());

    // After the launch it is hidden with its room again.
    world.dock->SetLaunchingShip(0);
    leaving->SetPosition(Ogre::Vector3(45, 1, 0));
    EXPECT_FALSE(leaving->GetSceneNode()->isInSceneGraph());
    EXPECT_EQ(world.rooms.world.Asserts(), asserts);
}
