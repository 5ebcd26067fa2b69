// Station interiors from room pieces: the room set file, placing a piece,
// linking pieces by their join points, which rooms see each other through
// the rays, and the camera's room deciding which rooms, lights and objects
// are in the scene.
#include <gtest/gtest.h>

#include <limits>

#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreMaterialManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>

#include "ai/IndoorPathMap.h"
#include "ai/IndoorPathSystem.h"
#include "core/EnumMap.h"
#include "input/InputSystem.h"
#include "missions/MissionData.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "story/IntroSystem.h"
#include "story/TutorialSystem.h"
#include "world/RoomSystem.h"
#include "world/SceneWorld.h"
#include "world/Station.h"
#include "physics/PhysicsSystem.h"
#include "world/Decor.h"
#include "world/StationRooms.h"
#include "support/PhysicsProbe.h"

using scenetest::kHallwayPiece;
using scenetest::Light;
using scenetest::Parse;
using scenetest::Prop;
using scenetest::SceneWorld;
using scenetest::StationRooms;

namespace
{
// By Ogre's right-handed turn about +y this takes (x, y, z) to (z, y, -x), so (4, 0, 2) becomes
// (2, 0, -4) and the height stays. The expected numbers of the tests that place a turned piece
// rest on this direction; a turn of -90 degrees would flip the signs of x and z.
Ogre::Quaternion QuarterTurn()
{
    return Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
}

// A closed room without join points: its walls stop the rays.
const char* const kWallPiece = "<room_piece><mesh>StationArmory.mesh</mesh>"
                               "<bounding_box_min>0 0 -8</bounding_box_min>"
                               "<bounding_box_max>16 6 8</bounding_box_max></room_piece>";

}

TEST(RoomSetTest, TheFileGivesPiecesFlaresAndOccluders)
{
    SceneWorld world(false);
    RoomSet set;
    // The second piece repeats the first one's mesh but has another room type and no join points,
    // so the type and the join count read back below show which of the two a lookup by mesh found.
    // The flare entries have lists of unequal length on purpose: three positions with one colour,
    // and one position with two colours.
    set.LoadXML(Parse("<room_set><name>test</name>" + std::string(kHallwayPiece) +
                      "<room_piece><mesh>StationHallway.mesh</mesh><room_type>Armory</room_type>"
                      "<bounding_box_min>0 0 0</bounding_box_min><bounding_box_max>1 1 1</bounding_box_max>"
                      "</room_piece>"
                      "<visibility_check_offset>0 1 0</visibility_check_offset>"
                      "<light_flare><decor_mesh>lamp.mesh</decor_mesh><material>Flare</material><size>2</size>"
                      "<position>0 1 0</position><position>0 2 0</position><position>0 3 0</position>"
                      "<colour>1 0 0 1</colour></light_flare>"
                      "<light_flare><decor_mesh>bulb.mesh</decor_mesh><material>Flare</material><size>1</size>"
                      "<position>0 0 0</position><colour></colour><colour>0 0 1</colour></light_flare>"
                      "<light_flare_occluder>pillar.mesh</light_flare_occluder></room_set>"));
    EXPECT_EQ(set.GetName(), "test");
    // Both pieces stay in the list although they share a mesh. A duplicate is not dropped on
    // loading; it only loses the lookup by mesh.
    ASSERT_EQ(set.GetRoomPieces().size(), 2u);
    // The first piece of a mesh wins.
    ASSERT_NE(set.FindRoomPiece("StationHallway.mesh"), nullptr);
    EXPECT_EQ(set.FindRoomPiece("StationHallway.mesh")->GetRoomType(), RoomType_Hallway);
    EXPECT_EQ(set.FindRoomPiece("StationHallway.mesh")->GetJoinPoints().size(), 2u);
    EXPECT_EQ(set.FindRoomPiece("unknown.mesh"), nullptr);

    const DecorLightFlareDesc* lamp = set.FindLightFlareDesc("lamp.mesh");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->m_positions.size(), 3u);
    ASSERT_EQ(lamp->m_colours.size(), 1u);
    EXPECT_EQ(lamp->m_colours[0], Ogre::ColourValue::Red);
    // The lamp's element gives no render queue, so -1 is what the field holds when the file is
    // silent.
    EXPECT_EQ(lamp->m_renderQueueOverride, -1);
    // An empty colour is opaque white; the others are read as given.
    const DecorLightFlareDesc* bulb = set.FindLightFlareDesc("bulb.mesh");
    ASSERT_NE(bulb, nullptr);
    // The empty colour element keeps its place in the list instead of being skipped, so the blue
    // one stays at index 1. Blue is written with three numbers only, and comparing it with
    // ColourValue::Blue also checks that a missing alpha is read as opaque.
    ASSERT_EQ(bulb->m_colours.size(), 2u);
    EXPECT_EQ(bulb->m_colours[0], Ogre::ColourValue::White);
    EXPECT_EQ(bulb->m_colours[1], Ogre::ColourValue::Blue);
    EXPECT_EQ(set.GetLightFlareOccluders().count("pillar.mesh"), 1u);
    EXPECT_EQ(set.GetVisibilityCheckOffsets().size(), 1u);
}

TEST(RoomSetTest, APlacedPieceTurnsItsJoinPointsBoxAndDestination)
{
    SceneWorld world(false);
    RoomPiece piece;
    piece.LoadXML(Parse("<room_piece><mesh>StationArmory.mesh</mesh><join_point>0 3 0</join_point>"
                        "<path_node><position>1 0 0</position></path_node>"
                        "<path_node><position>4 0 2</position><connection>1 0 0</connection>"
                        "<is_path_destination>true</is_path_destination></path_node>"
                        "<path_node><position>8 0 0</position><is_path_destination>true</is_path_destination>"
                        "</path_node>"
                        "<bounding_box_min>-1 0 -8</bounding_box_min><bounding_box_max>16 6 8</bounding_box_max>"
                        "</room_piece>"));
    // The count is taken just before the piece is placed, so the check after it can ask for
    // exactly one report. Placing without an entity is reported, yet the constructor still works
    // out the box, the join points and the destination.
    const int asserts = world.Asserts();
    // A quarter turn about the vertical: x and z extents swap, then the box
    // moves by the placement.
    const Ogre::Vector3 at(100, 0, 50);
    const RoomPiece placed(piece, nullptr, at, QuarterTurn());
    EXPECT_EQ(world.Asserts(), asserts + 1) << "a piece without its entity";
    EXPECT_EQ(placed.GetRoomEntity(), nullptr);
    const Ogre::AxisAlignedBox& box = placed.GetBoundingBox();
    // Worked through: the local box has x from -1 to 16 and z from -8 to 8. Turned, x runs from -8
    // to 8 and z from -16 to 1. Adding (100, 0, 50) gives x 92 to 108 and z 34 to 51. All corners
    // have to be turned and the extremes taken again, since turning only the old minimum and
    // maximum would mix up the bounds.
    EXPECT_TRUE(box.getMinimum().positionEquals(Ogre::Vector3(92, 0, 34), 1e-3f)) << box.getMinimum();
    EXPECT_TRUE(box.getMaximum().positionEquals(Ogre::Vector3(108, 6, 51), 1e-3f)) << box.getMaximum();
    // The placement point has y = 0, which is the floor of the box, so a point on the boundary
    // counts as inside.
    EXPECT_TRUE(placed.Contains(at));
    // x = 109 is just past the turned box's 108. The box moved without turning would reach x = 116
    // and still hold this point, so the check tells the two apart.
    EXPECT_FALSE(placed.Contains(at + Ogre::Vector3(9, 0, 0)));
    ASSERT_EQ(placed.GetJoinPoints().size(), 1u);
    // The local join point (0, 3, 0) lies on the axis of the turn, so only the placement moves it.
    EXPECT_TRUE(placed.GetJoinPoints()[0].positionEquals(Ogre::Vector3(100, 3, 50), 1e-3f));
    // The first marked node is the destination: (4, 0, 2) turned is (2, 0, -4).
    EXPECT_TRUE(placed.GetPathDestinationPosition().positionEquals(Ogre::Vector3(102, 0, 46), 1e-3f))
        << placed.GetPathDestinationPosition();
}

// Four hallways in a row along x: A at 0, B at 20, C at 40, D at 60.
TEST(RoomSystemTest, RoomsSeeEachOtherByTouchOrByAFreeRay)
{
    // The expected maps go from a room's index to a number that, in this row, equals the steps
    // between the two rooms: from A, room 3 has the value 3. A room that is not seen has no entry,
    // and neither has the room one looks from.
    struct Case
    {
        const char* what;
        std::string offsets;
        std::string pieces;
        std::string blocker;
        std::map<int, int> fromA;
        std::map<int, int> fromD;
    };
    const std::string wallPiece = kWallPiece;
    // A closed room whose far wall crosses the hallways at x = 21.
    const std::string wall = Prop("StationArmory.mesh", Ogre::Vector3(5, 0, 0));
    // The last two cases put the same wall mesh in the same place and differ only in the room set:
    // where it lists the mesh, the wall is a room piece and stops rays; where it does not, the
    // wall is a prop and does not. In the wall case the result is lopsided because x = 21 lies
    // between A at 0 and C at 40, but not between D at 60 and B at 20, so D still sees B while A
    // loses C.
    const Case cases[] = {
        {"without offsets only touching rooms", "", "", "", {{1, 1}}, {{2, 1}}},
        {"a free ray reaches every room",
         "<visibility_check_offset>0 0 0</visibility_check_offset>",
         "",
         "",
         {{1, 1}, {2, 2}, {3, 3}},
         {{2, 1}, {1, 2}, {0, 3}}},
        {"a wall hides the rooms behind it, but not the touching one",
         "<visibility_check_offset>0 0 0</visibility_check_offset>",
         wallPiece,
         wall,
         {{1, 1}},
         {{2, 1}, {1, 2}}},
        {"props are no walls for the rays",
         "<visibility_check_offset>0 0 0</visibility_check_offset>",
         "",
         wall,
         {{1, 1}, {2, 2}, {3, 3}},
         {{2, 1}, {1, 2}, {0, 3}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StationRooms station;
        // The rooms are numbered in the order of the decors. The blocker is added after the four
        // hallways, so these keep the indices 0 to 3 that the checks below use, whether or not the
        // wall becomes a room itself.
        std::string decors;
        for (int i = 0; i < 4; ++i)
            decors += Prop("StationHallway.mesh", Ogre::Vector3(20.0f * i, 0, 0));
        ASSERT_NE(station.Activate("<room_set><name>test</name>" + std::string(kHallwayPiece) + c.pieces + c.offsets +
                                       "</room_set>",
                                   decors + c.blocker),
                  nullptr);
        // The two end pieces have one neighbour for two join points each.
        EXPECT_NE(station.world.LogText().find("has 2 join points but 1 neighbours"), std::string::npos);
        EXPECT_EQ(station.Seen(0), c.fromA);
        EXPECT_EQ(station.Seen(3), c.fromD);
        // Links come from touching join points alone. The second hallway has the same two
        // neighbours in each case, even where free rays let rooms further off be seen.
        EXPECT_EQ(station.m_rooms->GetRoomPieces()[1].GetLinks(), (std::set<int>{0, 2}));
    }
}

// While the rooms are searched for what they see, the props outside the
// room pieces collide with nothing; afterwards they do again.
TEST(RoomSystemTest, PropsStopCollidingOnlyWhileTheRoomsAreSearched)
{
    StationRooms station;
    const std::string decors =
        Prop("StationHallway.mesh", Ogre::Vector3::ZERO) + Prop("Cube100x100x100.mesh", Ogre::Vector3(2, 1, 0));
    Station* scene =
        station.Activate("<room_set><name>test</name>" + std::string(kHallwayPiece) + "</room_set>", decors);
    ASSERT_NE(scene, nullptr);
    // Decors without an actor are passed over. The two size checks that follow prove that the cube
    // and the hallway each got one, and they end the test before an empty list could be indexed.
    std::vector<physics::Actor*> props, pieces;
    for (const auto& entry : scene->GetDecors())
        if (entry.second->GetActor())
            (entry.second->GetMesh() == "StationHallway.mesh" ? pieces : props).push_back(entry.second->GetActor());
    ASSERT_EQ(props.size(), 1u);
    ASSERT_EQ(pieces.size(), 1u);
    // The rooms were already searched while the station was being activated, so finding the
    // collision on here shows that the search switched it back on when it was done.
    EXPECT_TRUE(physicsprobe::CollisionEnabled(props[0]));
    // The search runs inside the activation, where a test cannot look in between, so the switch it
    // uses is called directly. The room pieces have to stay solid while it is off, because their
    // walls are what the rays must hit.
    station.m_rooms->SetDecorPhysicsEnabled(false);
    EXPECT_FALSE(physicsprobe::CollisionEnabled(props[0]));
    EXPECT_TRUE(physicsprobe::CollisionEnabled(pieces[0]));
    station.m_rooms->SetDecorPhysicsEnabled(true);
    EXPECT_TRUE(physicsprobe::CollisionEnabled(props[0]));
}

TEST(RoomSystemTest, TheCameraRoomShowsItsRoomsLightsAndObjects)
{
    StationRooms station;
    std::string decors;
    for (int i = 0; i < 3; ++i)
        decors += Prop("StationHallway.mesh", Ogre::Vector3(20.0f * i, 0, 0)) + Light(Ogre::Vector3(20.0f * i, 5, 0));
    // A prop in the last hallway goes with its room.
    decors += Prop("Cube100x100x100.mesh", Ogre::Vector3(42, 1, 0), false);
    Station* scene =
        station.Activate("<room_set><name>test</name>" + std::string(kHallwayPiece) + "</room_set>", decors);
    ASSERT_NE(scene, nullptr);
    RoomSystem* rooms = station.m_rooms;
    ASSERT_EQ(rooms->GetRoomPieces().size(), 3u);
    Person* person = PersonFactory::Get()->Instantiate("marine");
    ASSERT_NE(person, nullptr);
    // The person is put into the third hallway before the camera has been placed in a room, so the
    // room system has to sort it into a room on its own and hide it once the camera's room is
    // known.
    SceneSystem::Get()->EnterScene(person, scene, Ogre::Vector3(40, 1, 0));

    station.CameraAt(Ogre::Vector3(-5, 3, 0));
    ASSERT_NE(rooms->GetCurrentRoomPiece(), nullptr);
    EXPECT_EQ(rooms->GetCurrentRoomPiece(), &rooms->GetRoomPieces()[0]);
    // The set has no visibility offsets, so only touching rooms see each other. From the first
    // hallway that makes two of three rooms, the current one included, and their two lights. The
    // cube is the single prop counted, as the room pieces are not counted as decor, and it stands
    // in the unseen third room.
    EXPECT_EQ(rooms->GetDiagnosticsText(), "Visible Rooms: 2 / 3\nVisible Lights: 2 / 3\nVisible Decor: 0 / 1\n"
                                           "Current Room: StationHallway.mesh\n");
    // The log follows the camera's room; a frame in the same room adds no
    // line.
    const std::string firstRoom = "RoomSystem: Current Room: StationHallway.mesh at 0 0 0, Visible Rooms: 2 / 3\n";
    EXPECT_NE(station.world.LogText().find(firstRoom), std::string::npos);
    station.CameraAt(Ogre::Vector3(-2, 3, 1));
    // The first and the last place of the text coincide only when it occurs once, or not at all,
    // and the check before has ruled out the latter. So the second camera position in the same
    // hallway has added no line.
    EXPECT_EQ(station.world.LogText().find("RoomSystem: Current Room:"),
              station.world.LogText().rfind("RoomSystem: Current Room:"));
    // The node is looked up through the room list at each call, so the same helper reads the state
    // after each camera move.
    auto node = [&](int i) { return rooms->GetRoomPieces()[i].GetRoomEntity()->getParentSceneNode(); };
    EXPECT_TRUE(node(0)->isInSceneGraph());
    EXPECT_TRUE(node(1)->isInSceneGraph());
    EXPECT_FALSE(node(2)->isInSceneGraph());
    // Ogre draws its render queue groups in rising order by default, so the camera's own room, in
    // group 48, comes after the neighbouring room it sees, in group 46. The groups depend on which
    // room is current and are not fixed properties of the pieces.
    EXPECT_EQ(rooms->GetRoomPieces()[0].GetRoomEntity()->getRenderQueueGroup(), 48);
    EXPECT_EQ(rooms->GetRoomPieces()[1].GetRoomEntity()->getRenderQueueGroup(), 46);
    EXPECT_TRUE(rooms->GetRoomPieces()[1].GetLights().at(0)->isVisible());
    EXPECT_FALSE(rooms->GetRoomPieces()[2].GetLights().at(0)->isVisible());
    // The prop hangs under its room's node and leaves the scene with it.
    const Ogre::Entity* prop = rooms->GetRoomPieces()[2].GetEntities().at(1);
    // Entity 0 of a room is the piece itself and the props follow, hence index 1 for the cube. The
    // cube keeps a node of its own, and that node hangs under the room's node, so taking the
    // room's node out of the scene takes the cube along without touching it separately.
    EXPECT_EQ(prop->getParentSceneNode()->getParentSceneNode(), node(2));
    EXPECT_FALSE(prop->isInScene() && prop->getParentSceneNode()->isInSceneGraph());
    // The room's node stands at x = 40, so hanging the prop under it must convert its position to
    // the room's frame. The derived position has to remain the placed (42, 1, 0); keeping 42 as
    // the local value would push the cube to 82.
    EXPECT_TRUE(prop->getParentSceneNode()->_getDerivedPosition().positionEquals(Ogre::Vector3(42, 1, 0), 1e-3f));
    // The person in the unseen room is hidden; walking into the seen room
    // shows it.
    EXPECT_FALSE(person->GetSceneNode()->isInSceneGraph());
    // x = 25 lies in the second hallway, which the first one sees. No camera call comes between
    // this line and the checks, so moving the person has to update its visibility by itself.
    person->SetPosition(Ogre::Vector3(25, 1, 0));
    EXPECT_TRUE(person->GetSceneNode()->isInSceneGraph());
    EXPECT_TRUE(person->IsVisible());

    // Into the last hallway: the first leaves the scene.
    station.CameraAt(Ogre::Vector3(45, 3, 0));
    EXPECT_FALSE(node(0)->isInSceneGraph());
    EXPECT_TRUE(node(2)->isInSceneGraph());
    EXPECT_FALSE(rooms->GetRoomPieces()[0].GetLights().at(0)->isVisible());
    EXPECT_TRUE(prop->getParentSceneNode()->isInSceneGraph());
    // The first 21 characters are exactly the line about rooms with its line break; the lines
    // about lights and props after it are left out of the comparison.
    EXPECT_EQ(rooms->GetDiagnosticsText().substr(0, 21), "Visible Rooms: 2 / 3\n");
    EXPECT_NE(
        station.world.LogText().find("RoomSystem: Current Room: StationHallway.mesh at 40 0 0, Visible Rooms: 2 / 3\n"),
        std::string::npos);

    // Outside every room nothing changes.
    station.CameraAt(Ogre::Vector3(500, 3, 0));
    // Losing the current room and hiding rooms are separate things. The lookup now answers null,
    // but what was shown last stays shown, so a camera that leaves the boxes for a moment does not
    // blank the interior.
    EXPECT_EQ(rooms->GetCurrentRoomPiece(), nullptr);
    EXPECT_TRUE(node(2)->isInSceneGraph());
    EXPECT_FALSE(node(0)->isInSceneGraph());
}

TEST(RoomSystemTest, OnlyTheRoomsMaterialsReceiveShadows)
{
    StationRooms station;
    // The materials say the opposite before the station is entered.
    auto material = [](const Ogre::Entity* entity) { return entity->getSubEntity(0)->getMaterial(); };
    // This makes the material under its name, or fetches it if it exists, before the station's
    // meshes are used. Ogre shares materials by name, so the test holds the same object the
    // entities will refer to and can set its flag beforehand. The checks at the end compare the
    // pointers to confirm this.
    auto made = [](const std::string& name) {
        return Ogre::MaterialManager::getSingleton()
            .createOrRetrieve(name, Ogre::RGN_DEFAULT)
            .first.staticCast<Ogre::Material>();
    };
    Ogre::MaterialPtr hallway = made("Station/Hallway");
    Ogre::MaterialPtr door = made("Station/Door");
    // Both flags start at the value opposite to the one expected. Without that, a material that
    // already happened to have the right value would pass although the room system had done
    // nothing. The flag belongs to the material and not to the entity, so a change shows on each
    // entity that uses it.
    hallway->setReceiveShadows(false);
    door->setReceiveShadows(true);
    Station* scene = station.Activate("<room_set><name>test</name>" + std::string(kHallwayPiece) + "</room_set>",
                                      Prop("StationHallway.mesh", Ogre::Vector3::ZERO) +
                                          Prop("StationHangarGateLower.mesh", Ogre::Vector3(2, 0, 0), false));
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(station.m_rooms->GetRoomPieces().size(), 1u);
    const std::vector<Ogre::Entity*>& entities = station.m_rooms->GetRoomPieces()[0].GetEntities();
    ASSERT_EQ(entities.size(), 2u);
    EXPECT_EQ(material(entities[0]), hallway);
    EXPECT_EQ(material(entities[1]), door);
    EXPECT_TRUE(hallway->getReceiveShadows());
    EXPECT_FALSE(door->getReceiveShadows());
}

TEST(RoomSystemTest, BadInteriorsAreReportedAndPlayGoesOn)
{
    StationRooms station;
    const int asserts = station.world.Asserts();
    // A room set that no file holds: nothing is assembled.
    Station* scene = station.Activate("<room_set><name>other</name>" + std::string(kHallwayPiece) + "</room_set>",
                                      Prop("StationHallway.mesh", Ogre::Vector3::ZERO));
    // The failed lookup of the room set does not stop the activation: a station still comes back,
    // only without rooms. The number of reports is not fixed here, just that there is at least one
    // more than before.
    ASSERT_NE(scene, nullptr);
    EXPECT_GT(station.world.Asserts(), asserts);
    EXPECT_NE(station.world.LogText().find("names the unknown room set \"test\""), std::string::npos);
    EXPECT_TRUE(station.m_rooms->GetRoomPieces().empty());
    // The camera stands where the hallway was placed, so a null room is due to the empty room list
    // and not to a camera outside. It also runs a frame of the room system with no rooms at all.
    station.CameraAt(Ogre::Vector3(0, 3, 0));
    EXPECT_EQ(station.m_rooms->GetCurrentRoomPiece(), nullptr);
}

TEST(RoomSystemTest, APropOutsideEveryRoomIsReportedAndTheInteriorStillWorks)
{
    StationRooms station;
    const int asserts = station.world.Asserts();
    // The third argument keeps the cubes from getting a physics mesh. One stands at x = 5 in the
    // first hallway and the other at x = 200, far from both rooms, so the same mesh appears once
    // as a room's prop and once as a stray.
    const std::string decors = Prop("StationHallway.mesh", Ogre::Vector3::ZERO) +
                               Prop("StationHallway.mesh", Ogre::Vector3(20, 0, 0)) +
                               Prop("Cube100x100x100.mesh", Ogre::Vector3(5, 1, 0), false) +
                               Prop("Cube100x100x100.mesh", Ogre::Vector3(200, 1, 0), false);
    const std::string roomSet = "<room_set><name>test</name>" + std::string(kHallwayPiece) + "</room_set>";
    Station* scene = station.Activate(roomSet, decors);
    ASSERT_NE(scene, nullptr);
    // Twice, as a player leaving and coming back assembles it again.
    for (int visit = 0; visit < 2; ++visit)
    {
        SCOPED_TRACE(visit);
        if (visit > 0)
            SceneSystem::Get()->ActivateScene(scene);
        // The room list is emptied at the end of each pass and filled again on entering, so the
        // rooms and entities must be fetched afresh in each pass. Pointers kept from the first
        // visit would refer to objects that were taken down.
        RoomSystem* rooms = station.m_rooms;
        // One line per assembly names the prop.
        const std::string log = station.world.LogText();
        int reports = 0;
        // Searching again from one past the last match finds the next line and does not stop on
        // the same one. The log keeps the lines of both visits, so the first pass counts one
        // report and the second two, which is the visit number plus one.
        for (size_t at = log.find("RoomSystem: the prop Cube100x100x100.mesh"); at != std::string::npos;
             at = log.find("RoomSystem: the prop Cube100x100x100.mesh", at + 1))
        {
            // The 27 characters are the rest of the line from " stands" to its line break.
            // Comparing the break as well shows that nothing follows the words.
            EXPECT_EQ(log.substr(log.find(" stands", at), 27), " stands outside every room\n");
            ++reports;
        }
        EXPECT_EQ(reports, visit + 1);
        EXPECT_GT(station.world.Asserts(), asserts);
        ASSERT_EQ(rooms->GetRoomPieces().size(), 2u);
        // The prop inside goes with its room; the one outside belongs to
        // none and stays drawn where it is.
        ASSERT_EQ(rooms->GetRoomPieces()[0].GetEntities().size(), 2u);
        const Ogre::Entity* inside = rooms->GetRoomPieces()[0].GetEntities()[1];
        EXPECT_EQ(rooms->GetRoomPieces()[1].GetEntities().size(), 1u);
        const Ogre::Entity* outside = nullptr;
        // The stray prop is in no room's entity list, so it is searched for among the scene
        // manager's entities by its position in the world. If it had been lost, the pointer would
        // stay null and the check below would end the test.
        for (const auto& entry : scene->GetSceneManager()->getMovableObjects("Entity"))
        {
            const Ogre::SceneNode* node = entry.second->getParentSceneNode();
            if (node && node->_getDerivedPosition().positionEquals(Ogre::Vector3(200, 1, 0), 1e-3f))
                outside = static_cast<const Ogre::Entity*>(entry.second);
        }
        ASSERT_NE(outside, nullptr);
        EXPECT_NE(outside, inside);
        // Play goes on: the camera's room shows its rooms and props.
        station.CameraAt(Ogre::Vector3(25, 3, 0));
        // x = 25 is in the second hallway and the prop in the first, which is the touching
        // neighbour. That the prop is in the scene graph therefore shows that props of seen rooms
        // are drawn, not only those of the current room.
        EXPECT_EQ(rooms->GetCurrentRoomPiece(), &rooms->GetRoomPieces()[1]);
        EXPECT_EQ(rooms->GetDiagnosticsText().substr(0, 21), "Visible Rooms: 2 / 2\n");
        EXPECT_TRUE(inside->getParentSceneNode()->isInSceneGraph());
        EXPECT_TRUE(outside->getParentSceneNode()->isInSceneGraph());
        // Leaving is part of each pass: it empties the room list, and the next pass enters the
        // same station again. Without it the second activation would not show that the stray prop
        // is reported anew.
        SceneSystem::Get()->DeactivateCurrentScene();
        EXPECT_TRUE(rooms->GetRoomPieces().empty()) << "leaving the station takes its rooms down";
    }
}

namespace
{
// The keys every station file holds.
const std::string kStationKeys = "<entrance_position>1 2 3</entrance_position><room_set>test</room_set>"
                                 "<troop_spawn_location>0 1 0</troop_spawn_location>"
                                 "<troop_spawn_radius>4</troop_spawn_radius>";
}

TEST(StationTest, AFilenameElementIsReadOnlyFromTheFileAndNeverNamesItself)
{
    SceneWorld world(false);
    world.Write("media/station/alpha.xml", "<station><name>Alpha</name>" + kStationKeys + "</station>");
    // The two files point at each other. Reading starts with self.xml, goes on to other.xml and is
    // sent back to self.xml, which must not be opened a second time, or the loading would go round
    // without end.
    world.Write("media/station/self.xml", "<station><filename>other.xml</filename></station>");
    world.Write("media/station/other.xml", "<station><filename>self.xml</filename></station>");
    struct Case
    {
        const char* what;
        std::string element;
        std::string name;
        std::string log;
    };
    // In the redirect the element gives the name Beta itself, but the expected name is Alpha: once
    // a file is named, its content is read in place of the element's own keys. In the other cases
    // no content is reached, so the name stays empty.
    const Case cases[] = {
        {"a redirect", "<station><filename>alpha.xml</filename><name>Beta</name></station>", "Alpha", ""},
        {"a file naming itself through another", "<station><filename>self.xml</filename></station>", "",
         "Station: the file \"self.xml\" names itself through \"filename\"; it is not read again"},
        {"an unreadable file", "<station><filename>missing.xml</filename></station>", "", "missing.xml"},
        {"a path out of the folder", "<station><filename>../alpha.xml</filename></station>", "",
         "refused the file \"../alpha.xml\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Station station;
        station.LoadXML(Parse(c.element));
        EXPECT_EQ(station.GetName(), c.name);
        // An empty text means that the case expects no report in particular. The log is shared by
        // all cases, so each text looked for must be one that an earlier case does not write.
        if (!c.log.empty())
        {
            EXPECT_NE(world.LogText().find(c.log), std::string::npos);
        }
    }
    Station alpha;
    alpha.LoadXML(Parse("<station><filename>alpha.xml</filename></station>"));
    EXPECT_EQ(alpha.GetEntrancePosition(), Ogre::Vector3(1, 2, 3));
    EXPECT_EQ(alpha.GetRoomSetName(), "test");
    EXPECT_FLOAT_EQ(alpha.GetTroopSpawnRadius(), 4.0f);
    // The station file has no key for gravity, so -50 is the value a station has when its file is
    // silent.
    EXPECT_FLOAT_EQ(alpha.GetGravity(), -50.0f);
}

TEST(StationTest, TheSavedStateComesBackAndUnequalListsReadOnlyThePairs)
{
    SceneWorld world(false);
    // Berths a, b and c, and two walking destinations.
    std::string file = "<station><name>Alpha</name>" + kStationKeys;
    for (const char* name : {"a", "b", "c"})
        file += std::string("<dock_spot><name>") + name + "</name><type>Ship</type>" +
                "<ship_position>0 0 0</ship_position><ship_orientation>1 0 0 0</ship_orientation>"
                "<person_exit_position>0 0 0</person_exit_position><person_exit_orientation>1 0 0 0"
                "</person_exit_orientation><launch_position>0 0 0</launch_position>"
                "<launch_orientation>1 0 0 0</launch_orientation></dock_spot>";
    for (int i = 0; i < 2; ++i)
        file += "<path_destination><sec_pause_min>1</sec_pause_min><sec_pause_max>2</sec_pause_max>"
                "</path_destination>";
    file += "</station>";
    // The file is loaded before the state on purpose. The state refers to berths by name and to
    // walking destinations by their place in the list, so both must exist before holders can be
    // assigned to them.
    auto load = [&](Station& station, const std::string& state) {
        station.LoadXML(Parse(file));
        station.LoadState(Parse("<station><name>Alpha</name><mid_orbit_planet>1000</mid_orbit_planet>"
                                "<faction>Ostravine</faction><mid_associated_ship>1010</mid_associated_ship>" +
                                state +
                                "<communications_officer>5</communications_officer>"
                                "<mission_officer>6</mission_officer></station>"));
    };
    Station station;
    // Only berth a and destination 1 get a holder, and no bounty officer is given. The checks
    // below can thus also show that what the state leaves out reads as 0, both after loading and
    // after a round through the save.
    load(station, "<dock_spot_name>a</dock_spot_name><dock_spot_assignment>1003</dock_spot_assignment>"
                  "<cartographer>7</cartographer><path_destination>1</path_destination>"
                  "<path_destination_owner>1004</path_destination_owner>");
    XmlElement saved = XmlElement::Create("save");
    station.SaveState(saved, "station");
    // The copy gets the same file but sees the state only through what SaveState wrote. Running
    // the same checks on both stations shows that no value was lost or changed on the way out and
    // back.
    Station copy;
    copy.LoadXML(Parse(file));
    copy.LoadState(saved.GetChild("station"));
    for (const Station* s : {&station, &copy})
    {
        EXPECT_EQ(s->GetOrbitPlanet(), 1000);
        EXPECT_EQ(s->GetAssociatedShipMID(), 1010);
        EXPECT_EQ(s->GetFaction(), station.GetFaction());
        // Comparing the two stations alone would also pass if the faction's name had been read as
        // nothing in both, so the value must differ from 0 as well.
        EXPECT_NE(s->GetFaction(), 0);
        EXPECT_EQ(s->GetDockSpotOccupant("a"), 1003);
        EXPECT_EQ(s->GetDockSpotOccupant("b"), 0);
        EXPECT_EQ(s->GetPathDestinationOwner(1), 1004);
        EXPECT_EQ(s->GetPathDestinationOwner(0), 0);
        EXPECT_EQ(s->GetCartographer(), 7);
        EXPECT_EQ(s->GetBountyOfficer(), 0);
        EXPECT_EQ(s->GetCommunicationsOfficer(), 5);
        EXPECT_EQ(s->GetMissionOfficer(), 6);
    }
    // Three names but one holder, one destination but two owners: only the
    // whole pairs, each with a report.
    const int asserts = world.Asserts();
    Station uneven;
    load(uneven, "<dock_spot_name>a</dock_spot_name><dock_spot_name>b</dock_spot_name>"
                 "<dock_spot_name>c</dock_spot_name><dock_spot_assignment>9</dock_spot_assignment>"
                 "<path_destination>0</path_destination><path_destination_owner>11</path_destination_owner>"
                 "<path_destination_owner>12</path_destination_owner>");
    EXPECT_GT(world.Asserts(), asserts);
    EXPECT_NE(world.LogText().find("3 saved dock spot names but 1 holders"), std::string::npos);
    EXPECT_NE(world.LogText().find("1 saved path destination names but 2 holders"), std::string::npos);
    // Names and holders are paired by position up to the shorter list. Holder 9 goes to a, while b
    // and c stay free; destination 0 gets owner 11, and owner 12 is dropped because no second
    // destination was named.
    EXPECT_EQ(uneven.GetDockSpotOccupant("a"), 9);
    EXPECT_EQ(uneven.GetDockSpotOccupant("b"), 0);
    EXPECT_EQ(uneven.GetDockSpotOccupant("c"), 0);
    EXPECT_EQ(uneven.GetPathDestinationOwner(0), 11);
    EXPECT_EQ(uneven.GetPathDestinationOwner(1), 0);
}

TEST(StationTest, APersonBelowTheFloorIsPutBackAtTheTroopSpawn)
{
    StationRooms station;
    Station* scene = station.Activate("<room_set><name>test</name>" + std::string(kHallwayPiece) + "</room_set>",
                                      Prop("StationHallway.mesh", Ogre::Vector3::ZERO));
    ASSERT_NE(scene, nullptr);
    Person* person = PersonFactory::Get()->Instantiate("marine");
    ASSERT_NE(person, nullptr);
    SceneSystem::Get()->EnterScene(person, scene, Ogre::Vector3(5, 1, 0));
    struct Case
    {
        float height;
        bool moved;
    };
    // The two heights lie on either side of the limit: exactly -10 still counts as standing, and
    // only a height below it brings the person back.
    for (const Case& c : {Case{-10.0f, false}, Case{-10.01f, true}})
    {
        SCOPED_TRACE(c.height);
        const Ogre::Vector3 fallen(5, c.height, 0);
        // The person is set down through the physics system and checked at once. No frame runs in
        // between that could let it fall further, so the height tested is the one given.
        PhysicsSystem::Get()->SetMobilePosition(fallen, person);
        scene->CheckFallThroughFloor(person);
        const Ogre::Vector3 expected = c.moved ? scene->GetTroopSpawnLocation() : fallen;
        EXPECT_TRUE(person->GetPosition().positionEquals(expected, 1e-3f)) << person->GetPosition();
    }
    EXPECT_NE(station.world.LogText().find("Fall thru floor: " + person->GetName()), std::string::npos);
}

// Two hallways, the second turned half round: the waypoints of each piece
// enter the walking graph in station coordinates, and the door they share
// is one node.
TEST(StationTest, TheRoomsWaypointsMakeTheWalkingGraphOfTheStationWhileItIsActive)
{
    StationRooms station;
    // Joined at the door end only, so that the two pieces pair up.
    const std::string hallway = "<room_piece><mesh>StationHallway.mesh</mesh><room_type>Hallway</room_type>"
                                "<join_point>10 3 0</join_point>"
                                "<path_node><position>10 1 0</position><connection>5 1 2</connection></path_node>"
                                "<path_node><position>5 1 2</position><connection>10 1 0</connection>"
                                "<connection>-10 1 0</connection></path_node>"
                                "<bounding_box_min>-10 0 -4</bounding_box_min>"
                                "<bounding_box_max>10 6 4</bounding_box_max></room_piece>";
    // The rotation is written as w, x, y, z, so 0 0 1 0 is half a turn about y: x and z change
    // sign. The door at (10, 1, 0) becomes (-10, 1, 0) and, moved by 20, lands on (10, 1, 0)
    // again, the same point as the first piece's door.
    const std::string turned = "<decor><mesh>StationHallway.mesh</mesh><physics_mesh>StationHallway.mesh"
                               "</physics_mesh><position>20 0 0</position><rotation>0 0 1 0</rotation></decor>";
    const int before = station.world.Asserts();
    Station* scene = station.Activate("<room_set><name>test</name>" + hallway + "</room_set>",
                                      Prop("StationHallway.mesh", Ogre::Vector3::ZERO) + turned);
    ASSERT_NE(scene, nullptr);
    // What a station without ship or captions reports on its way in.
    const int entering = station.world.Asserts() - before;
    IndoorPathMap* map = scene->GetPathMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(IndoorPathSystem::Get()->GetPathMap(), map);
    EXPECT_EQ(IndoorPathSystem::Get()->GetStation(), scene);

    // The first piece as placed; the second turned: (5, 1, 2) lies at
    // (15, 1, -2) and (-10, 1, 0) at (30, 1, 0); the door (10, 1, 0) is shared.
    const int door = map->FindNode(Ogre::Vector3(10, 1, 0));
    const int near = map->FindNode(Ogre::Vector3(5, 1, 2));
    const int farSide = map->FindNode(Ogre::Vector3(15, 1, -2));
    const int west = map->FindNode(Ogre::Vector3(-10, 1, 0));
    const int east = map->FindNode(Ogre::Vector3(30, 1, 0));
    for (int node : {door, near, farSide, west, east})
        EXPECT_GE(node, 0);
    // Each piece speaks of three points: the door, the inner waypoint and the far end. Two pieces
    // give six, and the shared door makes them five. The far end has no waypoint entry and is only
    // named by a connection, yet it becomes a node.
    EXPECT_EQ(map->GetNodeCount(), 5);
    EXPECT_EQ(*map->GetConnections(door), (std::set<int>{near, farSide}));
    EXPECT_EQ(*map->GetConnections(farSide), (std::set<int>{door, east}));
    // Only waypoints that a piece lists itself belong to it. The far ends, known just through a
    // connection, are in the graph but in no room's set, while the shared door is in both sets.
    EXPECT_EQ(*map->GetNodesOfRoomPiece(0), (std::set<int>{door, near}));
    EXPECT_EQ(*map->GetNodesOfRoomPiece(1), (std::set<int>{door, farSide}));

    // Leaving the station drops the graph; coming back builds it anew.
    SceneSystem::Get()->DeactivateCurrentScene();
    EXPECT_EQ(scene->GetPathMap(), nullptr);
    EXPECT_EQ(IndoorPathSystem::Get()->GetPathMap(), nullptr);
    EXPECT_EQ(IndoorPathSystem::Get()->GetStation(), nullptr);
    // Nothing more is reported on the way in again: no graph was left over.
    const int again = station.world.Asserts();
    SceneSystem::Get()->ActivateScene(scene);
    // Entering brings some reports of its own in this bare setup, so the second entry is compared
    // with the first and not with zero. A graph left over from before would show as an additional
    // report.
    EXPECT_EQ(station.world.Asserts() - again, entering);
    ASSERT_NE(scene->GetPathMap(), nullptr);
    EXPECT_EQ(scene->GetPathMap()->GetNodeCount(), 5);
    EXPECT_EQ(IndoorPathSystem::Get()->GetPathMap(), scene->GetPathMap());
}

TEST(StationTest, TeleportersAreFoundByTheirPlaceInTheList)
{
    StationRooms station;
    Station* scene = station.Activate(
        "<room_set><name>test</name>" + std::string(kHallwayPiece) + "</room_set>",
        Prop("StationHallway.mesh", Ogre::Vector3::ZERO),
        "<teleporter_position>1 0 2</teleporter_position><teleporter_position>3 0 4</teleporter_position>");
    ASSERT_NE(scene, nullptr);
    struct Case
    {
        int index;
        Ogre::Vector3 position;
        int asserts;
    };
    // Two teleporters are given, so index 2 is one past the end and -1 lies before the start. Both
    // answer the zero vector with exactly one report instead of reading outside the list, so zero
    // alone does not tell a caller that a teleporter exists there.
    const Case cases[] = {{0, Ogre::Vector3(1, 0, 2), 0},
                          {1, Ogre::Vector3(3, 0, 4), 0},
                          {2, Ogre::Vector3::ZERO, 1},
                          {-1, Ogre::Vector3::ZERO, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        const int asserts = station.world.Asserts();
        EXPECT_EQ(scene->GetTeleporterPosition(c.index), c.position);
        EXPECT_EQ(station.world.Asserts(), asserts + c.asserts);
    }
}

TEST(RoomSystemTest, APointBelongsToTheFirstPlacedPieceThatHoldsIt)
{
    StationRooms station;
    // Two hallways in a row, one across both of them (so the boxes overlap),
    // one turned a quarter and one far off, which stretches the station.
    const auto turned = [](const Ogre::Vector3& at) {
        // The quaternion is a quarter turn about y, since the cosine and sine of 45 degrees are
        // both 0.7071068. The hallway's half extents of 10 along x and 4 along z change places, so
        // around (50, 30) the piece covers x 46 to 54 and z 20 to 40.
        return "<decor><mesh>StationHallway.mesh</mesh><physics_mesh>StationHallway.mesh</physics_mesh><position>" +
               Ogre::StringConverter::toString(at) + "</position><rotation>0.7071068 0 0.7071068 0</rotation></decor>";
    };
    const std::string decors = Prop("StationHallway.mesh", Ogre::Vector3::ZERO) +
                               Prop("StationHallway.mesh", Ogre::Vector3(20, 0, 0)) +
                               Prop("StationHallway.mesh", Ogre::Vector3(10, 0, 2)) + turned(Ogre::Vector3(50, 0, 30)) +
                               Prop("StationHallway.mesh", Ogre::Vector3(400, 0, -300));
    ASSERT_NE(station.Activate("<room_set><name>test</name>" + std::string(kHallwayPiece) + "</room_set>", decors),
              nullptr);
    const RoomSystem& rooms = *station.m_rooms;
    const std::vector<RoomPiece>& pieces = rooms.GetRoomPieces();
    ASSERT_EQ(pieces.size(), 5u);
    // This plain walk over the pieces in order is the yardstick for FindRoomPieceIndex: however
    // the room system finds a room, it must give the same answer, with -1 for no piece.
    const auto firstHolding = [&](const Ogre::Vector3& point) {
        for (size_t i = 0; i < pieces.size(); ++i)
            if (pieces[i].Contains(point))
                return int(i);
        return -1;
    };
    // Where the boxes overlap the earlier piece wins; outside every box none.
    EXPECT_EQ(rooms.FindRoomPieceIndex(Ogre::Vector3(15, 1, 3)), 1);
    // z = 5 is outside the first hallway, which ends at 4, but inside the third, which is moved by
    // 2 and ends at 6. The point before it, (15, 1, 3), lies in both the second and the third, so
    // there the order decides.
    EXPECT_EQ(rooms.FindRoomPieceIndex(Ogre::Vector3(5, 1, 5)), 2);
    EXPECT_EQ(rooms.FindRoomPieceIndex(Ogre::Vector3(52, 1, 38)), 3) << "the turned piece reaches 10 along z";
    EXPECT_EQ(rooms.FindRoomPieceIndex(Ogre::Vector3(58, 1, 30)), -1) << "and only 4 along x";
    EXPECT_EQ(rooms.FindRoomPieceIndex(Ogre::Vector3(200, 1, 0)), -1);
    EXPECT_EQ(rooms.FindRoomPieceIndex(Ogre::Vector3(5, 7, 0)), -1) << "above the ceiling";
    // Every point of a lattice over the whole station and beyond, and the
    // corners of every box and just past them, as a walk over the pieces
    // finds them.
    std::vector<Ogre::Vector3> points;
    for (float x = -25.0f; x <= 425.0f; x += 1.7f)
        for (float z = -320.0f; z <= 50.0f; z += 1.3f)
            points.emplace_back(x, 1.0f, z);
    // Five boxes with eight corners and six steps each give 240 points. They sit on the edges or
    // 0.01 beside them, where a lookup that rounds or treats a bound differently from Contains
    // would first disagree; the lattice seldom meets an edge so closely.
    for (const RoomPiece& piece : pieces)
        for (const Ogre::Vector3& corner : piece.GetBoundingBox().getAllCorners())
            for (const Ogre::Vector3& step :
                 {Ogre::Vector3::ZERO, Ogre::Vector3(0.01f, 0, 0), Ogre::Vector3(-0.01f, 0, 0),
                  Ogre::Vector3(0, 0, 0.01f), Ogre::Vector3(0, 0, -0.01f), Ogre::Vector3(0, -0.01f, 0)})
                points.push_back(corner + step);
    int held = 0;
    for (const Ogre::Vector3& point : points)
    {
        const int expected = firstHolding(point);
        held += expected >= 0 ? 1 : 0;
        // The fatal check ends the test at the first disagreement and prints its point, where a
        // mild one could fill the log with thousands of lines.
        ASSERT_EQ(rooms.FindRoomPieceIndex(point), expected) << point;
    }
    // If the lookup and the walk both found nothing anywhere, the loop would pass without meaning.
    // The corner points number only 240, so more than 300 hits also require that the lattice
    // really crosses the rooms.
    EXPECT_GT(held, 300);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each comparison with a NaN is false, so a test that merely looks for "too small" or "too
    // large" would let such a point through. The lookup has to answer that no room holds it.
    EXPECT_EQ(rooms.FindRoomPieceIndex(Ogre::Vector3(nan, 1, 0)), -1);
    // Leaving and coming back assembles the same rooms, found again.
    Station* scene = rooms.GetStation();
    // The station was read from the room system before leaving, as it is needed to enter again.
    // The reference to the room list stays, but its rooms are gone from here on, so the checks
    // below ask by index only.
    SceneSystem::Get()->DeactivateCurrentScene();
    EXPECT_EQ(station.m_rooms->FindRoomPieceIndex(Ogre::Vector3(15, 1, 3)), -1) << "no rooms while away";
    SceneSystem::Get()->ActivateScene(scene);
    EXPECT_EQ(station.m_rooms->FindRoomPieceIndex(Ogre::Vector3(15, 1, 3)), 1);
    EXPECT_EQ(station.m_rooms->FindRoomPieceIndex(Ogre::Vector3(401, 1, -299)), 4);
}

// The combat tutorial's area: the player who walks out of it into another
// room of the station gives the tutorial up; out into the holo room, or
// where no room stands, he is still in it. Only the person he controls
// counts, and only while the tutorial is neither done nor given up.
TEST(RoomSystemTest, LeavingTheTutorialAreaIntoAnotherRoomAbandonsTheCombatTutorial)
{
    StationRooms station;
    // Giving the tutorial up queues the transfer of its credits.
    station.world.AddSystem("EventSystem");
    const std::string holoPiece = "<room_piece><mesh>StationHoloRoom.mesh</mesh><room_type>HoloRoom</room_type>"
                                  "<bounding_box_min>0 0 -8</bounding_box_min>"
                                  "<bounding_box_max>16 6 8</bounding_box_max></room_piece>";
    const std::string decors =
        Prop("StationHallway.mesh", Ogre::Vector3::ZERO) + Prop("StationHoloRoom.mesh", Ogre::Vector3(40, 0, 0));
    Station* scene = station.Activate(
        "<room_set><name>test</name>" + std::string(kHallwayPiece) + holoPiece + "</room_set>", decors);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(station.m_rooms->GetRoomPieces().size(), 2u);
    Person* player = PersonFactory::Get()->Instantiate("marine");
    Person* other = PersonFactory::Get()->Instantiate("marine");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(other, nullptr);
    SceneSystem::Get()->EnterScene(player, scene, Ogre::Vector3(100, 1, 0));
    SceneSystem::Get()->EnterScene(other, scene, Ogre::Vector3(0, 1, 0));
    // The player is made known in two places: as the intro's player and as the person the input
    // controls. The second marine is entered in neither and serves as the bystander.
    IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
    InputSystem::Get()->SetControlledMID(player->GetMID());
    TutorialSystem* tutorial = TutorialSystem::Get();
    // The flag is read from the player's mission data at each call, never from the other person's,
    // so one helper serves all the steps.
    const auto abandoned = [&] {
        return player->GetMissionData()->HasStoryFlag(GetEnum(EnumMap::StoryFlag, "Tutorial_CombatTutorialAbandoned"));
    };

    // The steps that must not give the tutorial up come first. Nothing here clears the flag once
    // it is set, so after the successful step no later check for its absence could mean anything.
    tutorial->OnLeaveTutorialArea(player);
    EXPECT_FALSE(abandoned()) << "out where no room stands";
    // The holo room stands at x = 40 and is 16 long, so 48 is its middle.
    player->SetPosition(Ogre::Vector3(48, 1, 0));
    tutorial->OnLeaveTutorialArea(player);
    EXPECT_FALSE(abandoned()) << "into the holo room";
    tutorial->OnLeaveTutorialArea(other);
    EXPECT_FALSE(abandoned()) << "somebody else into the hallway";

    // Done with the tutorial, the player may go where he likes.
    const int complete = GetEnum(EnumMap::StoryFlag, "Tutorial_CombatTutorialComplete");
    // The player is then moved into the hallway, the very place that gives the tutorial up further
    // down. The completion flag is the only difference between the two calls, so it alone must be
    // what holds the first one back.
    player->GetMissionData()->AddStoryFlag(complete);
    player->SetPosition(Ogre::Vector3(0, 1, 0));
    tutorial->OnLeaveTutorialArea(player);
    EXPECT_FALSE(abandoned()) << "after the tutorial";
    player->GetMissionData()->RemoveStoryFlag(complete);

    tutorial->OnLeaveTutorialArea(player);
    EXPECT_TRUE(abandoned()) << "into the hallway";
    EXPECT_NE(station.world.LogText().find("TutorialSystem::OnCombatTutorialFinished i_bAbandoned-1"),
              std::string::npos);
    // The systems are reached through Get() and not owned by this test, so the player's ids are
    // taken out of them again. The fatal checks all stand before the ids are set, so a failed
    // expectation in between does not skip this.
    InputSystem::Get()->SetControlledMID(0);
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
}
