// Hangars: the two gates of a hangar room sliding open and shut over their
// time with a sound, and which hangar a point of the station belongs to.
#include <gtest/gtest.h>

#include <OgreSceneNode.h>

#include "combat/DetectSystem.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "physics/PhysicsSystem.h"
#include "world/Decor.h"
#include "world/Hangar.h"
#include "world/SceneSystem.h"
#include "world/StationRooms.h"

using scenetest::Prop;
using scenetest::StationRooms;

namespace
{
const char* const kHangarPiece = "<room_piece><mesh>StationHangar.mesh</mesh><room_type>ShipHangar</room_type>"
                                 "<join_point>0 3 0</join_point>"
                                 "<bounding_box_min>0 0 -15</bounding_box_min>"
                                 "<bounding_box_max>30 12 15</bounding_box_max></room_piece>";
const std::string kGateSound = "station/HangarGate.ogg";

// A hangar room at x with its gate halves in the far wall (without bodies).
std::string HangarRoom(float x)
{
    return Prop("StationHangar.mesh", Ogre::Vector3(x, 0, 0)) +
           Prop("StationHangarGateLower.mesh", Ogre::Vector3(x + 29.7f, 0, 0), false) +
           Prop("StationHangarGateUpper.mesh", Ogre::Vector3(x + 29.7f, 5, 0), false);
}

std::string HangarKeys(const std::string& name, float x, float seconds)
{
    return "<hangar><name>" + name + "</name><room_position>" + std::to_string(x + 15) +
           " 3 0</room_position><lower_gate>StationHangarGateLower.mesh</lower_gate>"
           "<upper_gate>StationHangarGateUpper.mesh</upper_gate>"
           "<lower_gate_open_offset>0 -5 0</lower_gate_open_offset>"
           "<upper_gate_open_offset>0 5 0</upper_gate_open_offset><sec_animation>" +
           std::to_string(seconds) + "</sec_animation><sound>" + kGateSound + "</sound></hangar>";
}

// Two hangar rooms, at 0 (2 s gates) and at 100 (gates without a time).
class TwoHangars
{
public:
    TwoHangars()
    {
        rooms.StartSound();
        station =
            rooms.Activate("<room_set><name>test</name>" + std::string(kHangarPiece) + "</room_set>",
                           HangarRoom(0) + HangarRoom(100), HangarKeys("Slow", 0, 2) + HangarKeys("Sudden", 100, 0));
    }
    static Ogre::Vector3 At(const Decor* gate) { return gate->GetSceneNode()->_getDerivedPosition(); }

    StationRooms rooms;
    Station* station = nullptr;
};
}

TEST(HangarTest, TheGatesSlideOpenOverTheirTimeAndCloseBackFromFullyOpen)
{
    TwoHangars world;
    ASSERT_NE(world.station, nullptr);
    Hangar* hangar = world.station->FindHangar("Slow");
    ASSERT_NE(hangar, nullptr);
    ASSERT_NE(hangar->GetLowerGate(), nullptr);
    ASSERT_NE(hangar->GetUpperGate(), nullptr);
    EXPECT_EQ(hangar->GetLowerGate()->GetMesh(), "StationHangarGateLower.mesh");
    const Ogre::Vector3 lower(29.7f, 0, 0);
    const Ogre::Vector3 upper(29.7f, 5, 0);
    auto gatesAt = [&](float f) {
        EXPECT_TRUE(TwoHangars::At(hangar->GetLowerGate()).positionEquals(lower + f * Ogre::Vector3(0, -5, 0), 1e-3f))
            << TwoHangars::At(hangar->GetLowerGate());
        EXPECT_TRUE(TwoHangars::At(hangar->GetUpperGate()).positionEquals(upper + f * Ogre::Vector3(0, 5, 0), 1e-3f))
            << TwoHangars::At(hangar->GetUpperGate());
    };
    StationRooms& rooms = world.rooms;
    rooms.world.SetGameTime(10);
    hangar->Update();
    gatesAt(0);
    EXPECT_FALSE(hangar->IsOpen());

    // Opened at 10, half open at 11, with one sound at the lower gate.
    hangar->OpenGates();
    EXPECT_EQ(StationRooms::SoundsOf(kGateSound), 1);
    rooms.world.SetGameTime(10.5f);
    hangar->OpenGates();
    EXPECT_EQ(StationRooms::SoundsOf(kGateSound), 1);
    rooms.world.SetGameTime(11);
    hangar->Update();
    gatesAt(0.5f);
    EXPECT_TRUE(hangar->IsOpen());

    // Closed before they were fully open: back from the open end.
    hangar->CloseGates();
    EXPECT_EQ(StationRooms::SoundsOf(kGateSound), 2);
    hangar->Update();
    gatesAt(1);
    rooms.world.SetGameTime(12);
    hangar->Update();
    gatesAt(0.5f);
    rooms.world.SetGameTime(13.5f);
    hangar->Update();
    gatesAt(0);
    EXPECT_FALSE(hangar->IsOpen());
    // Closing closed gates does nothing.
    hangar->CloseGates();
    EXPECT_EQ(StationRooms::SoundsOf(kGateSound), 2);

    // Gates without a time stand at the end of their motion at once.
    Hangar* sudden = world.station->FindHangar("Sudden");
    ASSERT_NE(sudden, nullptr);
    ASSERT_NE(sudden->GetLowerGate(), nullptr);
    sudden->OpenGates();
    sudden->Update();
    EXPECT_TRUE(TwoHangars::At(sudden->GetLowerGate()).positionEquals(Ogre::Vector3(129.7f, -5, 0), 1e-3f));
    sudden->CloseGates();
    sudden->Update();
    EXPECT_TRUE(TwoHangars::At(sudden->GetLowerGate()).positionEquals(Ogre::Vector3(129.7f, 0, 0), 1e-3f));
    EXPECT_FALSE(sudden->IsOpen());
}

TEST(HangarTest, APointBelongsToTheHangarOfItsRoom)
{
    TwoHangars world;
    ASSERT_NE(world.station, nullptr);
    EXPECT_EQ(world.station->FindHangarAt(Ogre::Vector3(5, 6, 10)), world.station->FindHangar("Slow"));
    EXPECT_EQ(world.station->FindHangarAt(Ogre::Vector3(125, 1, -10)), world.station->FindHangar("Sudden"));
    EXPECT_EQ(world.station->FindHangar("Nowhere"), nullptr);
    // A point outside every room is reported.
    const int asserts = world.rooms.world.Asserts();
    EXPECT_EQ(world.station->FindHangarAt(Ogre::Vector3(60, 3, 0)), nullptr);
    EXPECT_GT(world.rooms.world.Asserts(), asserts);
}

TEST(HangarTest, AGateMissingFromItsRoomIsReportedAndTheOtherStillMoves)
{
    StationRooms rooms;
    Station* station = rooms.Activate("<room_set><name>test</name>" + std::string(kHangarPiece) + "</room_set>",
                                      Prop("StationHangar.mesh", Ogre::Vector3::ZERO) +
                                          Prop("StationHangarGateLower.mesh", Ogre::Vector3(29.7f, 0, 0), false),
                                      HangarKeys("Half", 0, 2));
    ASSERT_NE(station, nullptr);
    EXPECT_NE(rooms.world.LogText().find("Hangar Half: the gate StationHangarGateUpper.mesh is not in its room"),
              std::string::npos);
    Hangar* hangar = station->FindHangar("Half");
    ASSERT_NE(hangar, nullptr);
    EXPECT_EQ(hangar->GetUpperGate(), nullptr);
    rooms.world.SetGameTime(1);
    hangar->OpenGates();
    rooms.world.SetGameTime(3);
    hangar->Update();
    EXPECT_TRUE(TwoHangars::At(hangar->GetLowerGate()).positionEquals(Ogre::Vector3(29.7f, -5, 0), 1e-3f));
}

TEST(HangarTest, ASecondActivationFindsTheRebuiltRoomAndStartsClosed)
{
    TwoHangars world;
    ASSERT_NE(world.station, nullptr);
    Hangar* hangar = world.station->FindHangar("Slow");
    ASSERT_NE(hangar, nullptr);
    // Left half open.
    world.rooms.world.SetGameTime(10);
    hangar->OpenGates();
    world.rooms.world.SetGameTime(11);
    hangar->Update();
    ASSERT_TRUE(hangar->IsOpen());

    // The interior is torn down and built again.
    SceneSystem::Get()->DeactivateCurrentScene();
    SceneSystem::Get()->ActivateScene(world.station);
    ASSERT_EQ(SceneSystem::Get()->GetCurrentScene(), world.station);
    ASSERT_NE(hangar->GetLowerGate(), nullptr);
    ASSERT_NE(hangar->GetUpperGate(), nullptr);
    ASSERT_NE(hangar->GetLowerGate()->GetSceneNode(), nullptr);
    hangar->Update();
    EXPECT_FALSE(hangar->IsOpen());
    EXPECT_TRUE(TwoHangars::At(hangar->GetLowerGate()).positionEquals(Ogre::Vector3(29.7f, 0, 0), 1e-3f))
        << TwoHangars::At(hangar->GetLowerGate());
    // The hangar still belongs to its room, and its gates still move.
    EXPECT_EQ(world.station->FindHangarAt(Ogre::Vector3(5, 6, 10)), hangar);
    world.rooms.world.SetGameTime(20);
    hangar->OpenGates();
    world.rooms.world.SetGameTime(21);
    hangar->Update();
    EXPECT_TRUE(TwoHangars::At(hangar->GetUpperGate()).positionEquals(Ogre::Vector3(29.7f, 7.5f, 0), 1e-3f))
        << TwoHangars::At(hangar->GetUpperGate());
    // No activation found the hangar without its room or gates.
    EXPECT_EQ(world.rooms.world.LogText().find("Hangar Slow:"), std::string::npos);
}

// Gates with bodies of their own: the bodies stay where the shut gates
// stand, so a sweep along the floor out through the gateway meets the lower
// one shut and open alike, and a walker heading out while the gates stand
// open for a launch stops at the gateway, in the hangar, instead of walking
// out over the edge of its floor.
TEST(HangarTest, AGatesBodyHoldsWalkersInWhileTheGatesStandOpen)
{
    StationRooms rooms;
    Station* station = rooms.Activate("<room_set><name>test</name>" + std::string(kHangarPiece) + "</room_set>",
                                      Prop("StationHangar.mesh", Ogre::Vector3::ZERO) +
                                          Prop("StationHangarGateLower.mesh", Ogre::Vector3(29.7f, 0, 0)) +
                                          Prop("StationHangarGateUpper.mesh", Ogre::Vector3(29.7f, 5, 0)),
                                      HangarKeys("Solid", 0, 2));
    ASSERT_NE(station, nullptr);
    Hangar* hangar = station->FindHangar("Solid");
    ASSERT_NE(hangar, nullptr);
    ASSERT_NE(hangar->GetLowerGate(), nullptr);
    const physics::Actor* gate = hangar->GetLowerGate()->GetActor();
    ASSERT_NE(gate, nullptr);
    const int asserts = rooms.world.Asserts();
    // From the hangar's middle, a walker's height above its floor, out
    // through the gate.
    auto metAtGate = [&]() {
        Ogre::Vector3 touch;
        physics::Actor* met = nullptr;
        return DetectSystem::Get()->RayCastStatic(Ogre::Vector3(15, 1, 0), Ogre::Vector3(20, 0, 0), 0.3f, touch, met) &&
               met == gate;
    };
    rooms.world.SetGameTime(10);
    hangar->Update();
    EXPECT_TRUE(metAtGate()) << "shut";

    // Open: the gate has slid away, its body holds the gateway.
    hangar->OpenGates();
    rooms.world.SetGameTime(12);
    hangar->Update();
    ASSERT_TRUE(hangar->IsOpen());
    EXPECT_NEAR(hangar->GetLowerGate()->GetSceneNode()->getPosition().y, -5.0f, 1e-3f);
    EXPECT_TRUE(metAtGate()) << "open";

    // A walker facing the open gateway heads out.
    Person* walker = PersonFactory::Get()->Instantiate("marine");
    SceneSystem::Get()->EnterScene(walker, station, Ogre::Vector3(24, 1, 0),
                                   Ogre::Quaternion(Ogre::Degree(-90), Ogre::Vector3::UNIT_Y));
    PhysicsSystem::Get()->ApplyPersonMovement(walker, Movement_Forward, 1.0f, 1.0f, false);
    constexpr float kDt = 1.0f / 60.0f;
    for (float t = 0.0f; t < 4.0f; t += kDt)
    {
        rooms.world.SetGameTime(12.0f + t);
        PhysicsSystem::Get()->Tick(kDt);
    }
    const Ogre::Vector3 stopped = walker->GetPosition();
    EXPECT_GT(stopped.x, 27.0f) << stopped;
    EXPECT_LT(stopped.x, 29.7f) << stopped;
    EXPECT_GT(stopped.y, 0.0f) << stopped;
    EXPECT_EQ(rooms.world.Asserts(), asserts);

    hangar->CloseGates();
    rooms.world.SetGameTime(18);
    hangar->Update();
    EXPECT_FALSE(hangar->IsOpen());
    EXPECT_TRUE(metAtGate()) << "shut again";
}
