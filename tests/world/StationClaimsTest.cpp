// The places of a station that others claim for a while: dock spots for
// ships and drop ships, and the walking destinations of persons.
#include <gtest/gtest.h>

#include <memory>

#include "objects/DropShip.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "world/SceneWorld.h"
#include "world/Station.h"
#include "ai/StationPathDestination.h"

using scenetest::MakeObject;
using scenetest::Parse;
using scenetest::SceneWorld;

namespace
{
// Checks who may hold the dock spots and walking destinations of a station, and when a claim ends.
// Spot builds the XML of one dock spot, and the station file made from four of them is loaded
// either straight into a Station or as part of a universe. The tests then claim, refuse, take over
// and release places by spot name or destination index. A claim is kept as the holder's MID, with
// 0 for a free place, and the world's assert count tells a quiet result from a reported one.
std::string Spot(const std::string& name, const std::string& type, bool reserved)
{
    // The reserved element is left out for ordinary spots, so these also cover its default.
    return "<dock_spot><name>" + name + "</name><type>" + type +
           "</type><ship_position>0 0 0</ship_position><ship_orientation>1 0 0 0</ship_orientation>"
           "<person_exit_position>0 0 0</person_exit_position><person_exit_orientation>1 0 0 0"
           "</person_exit_orientation><launch_position>5 0 0</launch_position>"
           "<launch_orientation>1 0 0 0</launch_orientation>" +
           (reserved ? "<reserved_for_player>true</reserved_for_player>" : "") + "</dock_spot>";
}

// The tests rely on this content: four spots, one of them for the player and one for drop ships,
// and three destinations addressed as 0 to 2 in this order. Only destination 0 has a position and
// a purpose; the others show the defaults.
const std::string kStationFile = "<station><name>Claims</name><entrance_position>0 1 0</entrance_position>"
                                 "<room_set>test</room_set><troop_spawn_location>0 1 0</troop_spawn_location>"
                                 "<troop_spawn_radius>4</troop_spawn_radius>" +
                                 Spot("pad", "Ship", false) + Spot("second pad", "Ship", false) +
                                 Spot("drop pad", "DropShip", false) + Spot("player pad", "Ship", true) +
                                 "<path_destination><position>4 0 2</position><purpose>ArmoryShop</purpose>"
                                 "<sec_pause_min>3</sec_pause_min><sec_pause_max>5</sec_pause_max>"
                                 "</path_destination>"
                                 "<path_destination><sec_pause_min>1</sec_pause_min><sec_pause_max>2</sec_pause_max>"
                                 "</path_destination>"
                                 "<path_destination><sec_pause_min>1</sec_pause_min><sec_pause_max>2</sec_pause_max>"
                                 "</path_destination></station>";
}

TEST(StationClaimsTest, DockSpotsGoToTheFirstObjectOfTheirKindAndPlayerBerthsToThePlayer)
{
    // No engine is needed, as no scene is activated here.
    SceneWorld world(false);
    Station station;
    station.LoadXML(Parse(kStationFile));
    ASSERT_EQ(station.GetDockSpots().size(), 4u);
    auto first = MakeObject<Ship>("<MID>501</MID><name>First</name>");
    auto second = MakeObject<Ship>("<MID>502</MID><name>Second</name>");
    auto lander = MakeObject<DropShip>("<MID>503</MID><name>Lander</name>");
    auto player = MakeObject<Ship>("<MID>504</MID><name>Player</name>");
    // The player's ship is known by its MID alone; this must be set before the rows on the
    // player's berth.
    IntroSystem::Get()->SetPlayerShipMID(504);

    struct Case
    {
        const char* spot;
        const Mobile* mobile;
        bool assigned;
        // Only whether the assert count grew is compared, not by how much.
        bool asserts;
        MID holder;  // of the spot afterwards
    };
    // All rows work on the same station, so their order counts: the second needs the pad that the
    // first gave to 501, and the drop pad must refuse a ship while still free. The row without an
    // object names a free spot, so no holder can be the reason for the refusal.
    const Case cases[] = {
        {"pad", first.get(), true, false, 501},
        // A held spot stays with its holder, quietly.
        {"pad", second.get(), false, false, 501},
        // A berth of another kind refuses, with a report.
        {"second pad", lander.get(), false, true, 0},
        {"drop pad", second.get(), false, true, 0},
        {"drop pad", lander.get(), true, false, 503},
        // The player's berth takes only the player's ship.
        {"player pad", second.get(), false, true, 0},
        {"player pad", player.get(), true, false, 504},
        {"nowhere", first.get(), false, true, 0},
        {"second pad", nullptr, false, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.spot) + " for " + (c.mobile ? c.mobile->GetName() : "nobody"));
        const int asserts = world.Asserts();
        EXPECT_EQ(station.AssignDockSpot(c.spot, c.mobile), c.assigned);
        EXPECT_EQ(world.Asserts() > asserts, c.asserts);
        // An unknown spot has no holder to compare.
        if (std::string(c.spot) != "nowhere")
        {
            EXPECT_EQ(station.GetDockSpotOccupant(c.spot), c.holder);
            EXPECT_EQ(station.IsDockSpotAssigned(c.spot), c.holder != 0);
        }
    }

    // Freeing: a held spot quietly; a free one with a report; an unknown
    // one not at all.
    int asserts = world.Asserts();
    EXPECT_TRUE(station.UnassignDockSpot("pad"));
    EXPECT_EQ(world.Asserts(), asserts);
    EXPECT_EQ(station.GetDockSpotOccupant("pad"), 0);
    // The result tells whether the spot exists, not whether it was held: freeing "pad" again still
    // gives true and only adds a report.
    EXPECT_TRUE(station.UnassignDockSpot("pad"));
    EXPECT_GT(world.Asserts(), asserts);
    asserts = world.Asserts();
    EXPECT_FALSE(station.UnassignDockSpot("nowhere"));
    EXPECT_GT(world.Asserts(), asserts);
    // Freeing one spot leaves the other claims alone.
    EXPECT_EQ(station.GetDockSpotOccupant("drop pad"), 503);
    IntroSystem::Get()->SetPlayerShipMID(0);
}

TEST(StationClaimsTest, PathDestinationsAreReadSavedAndClaimedByPersonsOfTheStation)
{
    SceneWorld world(false);
    world.LoadUniverse("<universe>" + kStationFile + "</universe>");
    Station* station = UniverseSystem::Get()->GetStation("Claims", false);
    ASSERT_NE(station, nullptr);
    const std::vector<StationPathDestination>& destinations = station->GetPathDestinations();
    ASSERT_EQ(destinations.size(), 3u);
    EXPECT_EQ(destinations[0].m_position, Ogre::Vector3(4, 0, 2));
    EXPECT_EQ(destinations[0].m_purpose, PathDestinationPurpose_ArmoryShop);
    EXPECT_FLOAT_EQ(destinations[0].m_secPauseMax, 5.0f);
    // Without position and facing: at the origin, facing along -z.
    EXPECT_EQ(destinations[1].m_position, Ogre::Vector3::ZERO);
    EXPECT_EQ(destinations[1].m_directionFacePurpose, Ogre::Vector3::NEGATIVE_UNIT_Z);

    // Written back, a destination names only what differs from the defaults.
    StationPathDestination copy = destinations[0];
    XmlElement saved = copy.SaveXML("destination");
    EXPECT_TRUE(saved.GetChild("position"));
    EXPECT_TRUE(saved.GetChild("purpose"));
    EXPECT_FALSE(saved.GetChild("direction_face_purpose"));
    // Read back from its own saved form, a destination must equal the one it was copied from.
    StationPathDestination read;
    read.LoadXML(saved);
    EXPECT_EQ(read.m_position, copy.m_position);
    EXPECT_EQ(read.m_purpose, copy.m_purpose);
    EXPECT_FLOAT_EQ(read.m_secPauseMin, 3.0f);
    StationPathDestination plain = destinations[1];
    const XmlElement plainSaved = plain.SaveXML("destination");
    EXPECT_FALSE(plainSaved.GetChild("position"));
    EXPECT_FALSE(plainSaved.GetChild("purpose"));
    EXPECT_TRUE(plainSaved.GetChild("sec_pause_min"));

    Person* walker = PersonFactory::Get()->Instantiate("marine");
    Person* other = PersonFactory::Get()->Instantiate("marine");
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(other, nullptr);
    // Both persons must be in the station before they claim, since a claim by someone who is not
    // there is dropped at the next question.
    SceneSystem::Get()->EnterScene(walker, station, Ogre::Vector3(0, 1, 0));
    SceneSystem::Get()->EnterScene(other, station, Ogre::Vector3(2, 1, 0));
    for (int i = 0; i < 3; ++i)
        station->SetPathDestinationOwner(i, walker->GetMID());
    EXPECT_TRUE(station->IsPathDestinationOwned(2));
    // A second claim on a held destination is reported and wins.
    int asserts = world.Asserts();
    // Destination 2 passes from walker to other, while walker keeps 0 and 1. That mix lets the
    // release by person below show that it frees only that person's claims.
    station->SetPathDestinationOwner(2, other->GetMID());
    EXPECT_GT(world.Asserts(), asserts);
    EXPECT_EQ(station->GetPathDestinationOwner(2), other->GetMID());
    // Letting go of everything of one person keeps the other's claim.
    station->ReleasePathDestinations(walker->GetMID());
    EXPECT_FALSE(station->IsPathDestinationOwned(0));
    EXPECT_FALSE(station->IsPathDestinationOwned(1));
    EXPECT_TRUE(station->IsPathDestinationOwned(2));
    // This releases by index and asks for no owner, unlike the release by person above.
    station->ReleasePathDestination(2);
    EXPECT_FALSE(station->IsPathDestinationOwned(2));

    // A claim whose person is gone from the station is dropped on the next
    // question, and one held by no person at all too.
    station->SetPathDestinationOwner(0, other->GetMID());
    // No object has the MID 777; the world numbers its new objects from 1000.
    station->SetPathDestinationOwner(1, 777);
    station->RemoveMobile(other);
    EXPECT_EQ(station->GetPathDestinationOwner(0), 0);
    // The question above has already dropped this claim. It is set again so that
    // IsPathDestinationOwned meets a stale claim first and must drop it by itself.
    station->SetPathDestinationOwner(0, other->GetMID());
    EXPECT_FALSE(station->IsPathDestinationOwned(0));
    EXPECT_EQ(station->GetPathDestinationOwner(0), 0);
    // Here the claim of 777 is still in place, as nobody has asked about destination 1 since it
    // was set.
    EXPECT_FALSE(station->IsPathDestinationOwned(1));
    EXPECT_EQ(station->GetPathDestinationOwner(1), 0);
}

TEST(StationClaimsTest, AStationThatGoesFreesTheBerthsOfItsShips)
{
    SceneWorld world(false);
    // The vehicles are declared outside the inner block, so they outlive the station and can be
    // looked at after it.
    auto ship = MakeObject<Ship>("<MID>501</MID><name>First</name>");
    auto other = MakeObject<Ship>("<MID>502</MID><name>Elsewhere</name>");
    auto lander = MakeObject<DropShip>("<MID>503</MID><name>Lander</name>");
    // The same spot name at another station: freeing by spot name alone would wrongly clear this
    // berth.
    other->SetDockSpot("pad", "Another Station");
    {
        Station station;
        station.LoadXML(Parse(kStationFile));
        ASSERT_TRUE(station.AssignDockSpot("pad", ship.get()));
        ASSERT_TRUE(station.AssignDockSpot("drop pad", lander.get()));
        // A berth is recorded on both sides. AssignDockSpot notes the MID in the station,
        // SetDockSpot notes spot and station in the ship, so both calls are needed.
        ship->SetDockSpot("pad", "Claims");
        lander->SetDockSpot("drop pad", "Claims");
    }
    // The station was destroyed at the end of the block, and that cleared the ship's side of the
    // berth.
    EXPECT_FALSE(ship->HasDockSpot());
    EXPECT_EQ(ship->GetDockStation(), "");
    // Only its ships are told: a drop ship keeps its pad, and a ship it did
    // not hold keeps its berth elsewhere.
    EXPECT_EQ(lander->GetDockSpotName(), "drop pad");
    EXPECT_EQ(other->GetDockSpotName(), "pad");
    EXPECT_EQ(other->GetDockStation(), "Another Station");
}
