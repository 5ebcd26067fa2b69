// A drop ship's trip down to a planet surface and back up, driven by its
// pilot's tasks on Ogre and Bullet: the drop spot it takes (the player's is
// the fourth), the jump to its spot from afar, the descent, the legs and the
// troops stepping out one per delay (the player, a recruit, last) onto the
// ground, the turn to the departure heading and the climb, a home without
// a free berth, and a departure its pilot ends in his own update, which
// takes the ship to its home station's pad.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/ActivityData.h"
#include "ai/ActivityDirectory.h"
#include "ai/TaskDirectory.h"
#include "ai/TaskDropShip.h"
#include "app/GameInvasionWorld.h"
#include "objects/Dock.h"
#include "objects/DropShip.h"
#include "objects/DropShipCustomScript.h"
#include "objects/DropShipFactory.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Planet.h"
#include "physics/PersonMovementData.h"
#include "story/IntroSystem.h"
#include "support/PersonTestWorld.h"
#include "travel/DropShipSystem.h"
#include "world/Landscape.h"
#include "world/Station.h"
#include "world/UniverseSystem.h"

namespace
{
// The tests step at 30 frames a second, so frame limits read as time: 900 frames are 30 s and 3000
// are 100 s.
constexpr float kLandingDt = 1.0f / 30.0f;

// Only the first template sets a disembark delay, the 2 s that the troop test measures. The second
// carries two child entities, so that a ship with parts of its own can be followed out of the
// scene.
const char* const kLanders = "<drop_ships><drop_ship><template>lander</template><name>Lander</name>"
                             "<mesh>Beacon.mesh</mesh><custom_script>DropShip</custom_script>"
                             "<max_forward_speed>40</max_forward_speed><max_ascend_speed>10</max_ascend_speed>"
                             "<max_descend_speed>8</max_descend_speed><disembark_delay>2</disembark_delay>"
                             "</drop_ship>"
                             "<drop_ship><template>rotor lander</template><name>Rotor Lander</name>"
                             "<mesh>Beacon.mesh</mesh><custom_script>DropShip</custom_script>"
                             "<child_entity><child_name>rotor front</child_name><mesh>TurretBarrel.mesh</mesh>"
                             "<offset>0 4 -3</offset></child_entity>"
                             "<child_entity><child_name>rotor back</child_name><mesh>TurretBarrel.mesh</mesh>"
                             "<offset>0 4 3</offset></child_entity>"
                             "<max_forward_speed>40</max_forward_speed><max_ascend_speed>10</max_ascend_speed>"
                             "</drop_ship></drop_ships>";

// Each argument is a vector written as "x y z" text and goes into the XML unchecked.
std::string LandingSpot(const std::string& enter, const std::string& drop, const std::string& heading)
{
    return "<drop_spot><enter_position>" + enter + "</enter_position><drop_position>" + drop +
           "</drop_position><depart_heading>" + heading + "</depart_heading></drop_spot>";
}

class Landing : public ::testing::Test
{
protected:
    Landing()
    {
        world.LoadGameTemplates();
        DropShipFactory::Get()->LoadXML(ParseElement(kLanders));
        world.AddGround(0.0f, 3000.0f);
        m_landscape = world.GetScene().AsLandscape();
        // The order of the spots in the XML is their index, 0 to 3. They lie 100 apart along x,
        // each entered 200 above its drop position, and only the last departs towards +z instead
        // of +x.
        m_landscape->LoadXML(
            ParseElement("<landscape><name>test scene</name><entrance_position>0 0 0</entrance_position>"
                         "<landing_position>0 0 0</landing_position><resource_planet>false</resource_planet>" +
                         LandingSpot("0 200 0", "0 0 0", "1 0 0") + LandingSpot("100 200 0", "100 0 0", "1 0 0") +
                         LandingSpot("200 200 0", "200 0 0", "1 0 0") + LandingSpot("300 200 0", "300 0 0", "0 0 1") +
                         "<colony_center>0 0 -500</colony_center></landscape>"));
        m_planet->LoadXML(ParseElement("<planet><name>test scene</name><MID>600</MID><planet_type>rocky</planet_type>"
                                       "</planet>"));
        TimeSystem::Get()->SetGameTime(10.0f);
        m_drops = DropShipSystem::Get();
    }

    ~Landing() override
    {
        // The intro system is a singleton and outlives the test, so the player's MID is cleared
        // before the person it belongs to is deleted.
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
        Scene& scene = world.GetScene();
        // Passengers go first, while their ships are still alive. The loop walks a copy of the
        // set, because RemovePassenger changes the original under it.
        for (Mobile* ship : m_ships)
            for (Mobile* passenger : std::set<Mobile*>(ship->GetPassengers()))
            {
                ship->RemovePassenger(passenger);
                passenger->SetParent(nullptr);
                delete passenger;
            }
        // Whatever stands in the scene is freed here, ships and troops that stepped out alike. The
        // copied map keeps the loop valid while entries are taken out of the scene.
        for (const auto& entry : std::map<MID, Mobile*>(scene.GetMobiles()))
        {
            entry.second->RemoveFromScene();
            TakeFromScene(scene, entry.second);
            delete entry.second;
        }
    }

    // Makes a ship and brings it fully into the active scene. The caller must not delete it: the
    // destructor empties it through m_ships and frees it through the scene's map, so it has to be
    // in that scene when the test ends.
    DropShip* Lander(const Ogre::Vector3& at, const char* templateName = "lander")
    {
        DropShip* ship = DropShipFactory::Get()->InstantiateNamed(templateName, "Lander");
        ship->SetStoredPosition(at);
        PutInScene(world.GetScene(), ship);
        EXPECT_TRUE(ship->AddToScene(&world.GetScene()));
        SceneSystem::PlaceMobile(ship, at, Ogre::Quaternion::IDENTITY);
        ship->OnSceneActivated(&world.GetScene());
        m_ships.push_back(ship);
        return ship;
    }

    // Enters the person into the ship as one would enter a scene, which makes them a passenger.
    // The tests put the pilot aboard first; anyone still aboard at the end is deleted by the
    // destructor.
    Person* Aboard(DropShip* ship, const std::string& templateName)
    {
        Person* person = PersonFactory::Get()->Instantiate(templateName);
        SceneSystem::Get()->EnterMobile(ship, person);
        return person;
    }

    // A frame: the clock, the drop ship's own update, the task and physics.
    int Frame(Task& task, Mobile* pilot, DropShip* ship)
    {
        // The clock moves first, so that the ship and the task both see the new time in this
        // frame. Physics comes last, so positions read after the call include this frame's motion,
        // while the returned result was decided before it.
        TimeSystem::Get()->AddGameTime(kLandingDt);
        ship->Update(kLandingDt);
        const int result = task.Run(pilot, kLandingDt);
        // A copy again, since a person's update may change which mobiles the scene holds.
        for (const auto& entry : std::map<MID, Mobile*>(world.GetScene().GetMobiles()))
            if (entry.second->IsMobileType(MobileType_Person))
                entry.second->Update(kLandingDt);
        PhysicsSystem::Get()->Tick(kLandingDt);
        return result;
    }

    // Declared first, so it is built before the other members and destroyed after them, the planet
    // included.
    PersonTestWorld world{Scene::KindLandscape};
    Landscape* m_landscape = nullptr;
    std::unique_ptr<Planet> m_planet = std::make_unique<Planet>();
    DropShipSystem* m_drops = nullptr;
    // Does not own the ships; it is kept to find their passengers at the end.
    std::vector<DropShip*> m_ships;
};
}

// Spot 0 goes to the first ship, and the player's ship takes 3 although 1 and 2 are still free.
// Two more ships fill those, so the late one has to wait until spot 0 is released.
TEST_F(Landing, ThePlayersDropShipTakesTheFourthSpotAndOthersTheLowestFree)
{
    DropShip* first = Lander(Ogre::Vector3(0, 1000, 0));
    Person* firstPilot = Aboard(first, "marine");
    DropShip* theirs = Lander(Ogre::Vector3(0, 1000, 50));
    Aboard(theirs, "marine");
    Person* player = Aboard(theirs, "marine");
    // Must come before the spot is chosen, as the choice depends on whether the player is aboard.
    IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);

    TaskDropShipSelectDropSpot select;
    EXPECT_EQ(select.Run(firstPilot, kLandingDt), TaskResult_Complete);
    EXPECT_EQ(first->GetDropSpot(), 0);
    EXPECT_TRUE(first->GetPosition().positionEquals(Ogre::Vector3(0, 200, 0), 0.01f)) << "at the spot's way in";
    EXPECT_TRUE(m_drops->SelectDropSpot(m_landscape, theirs));
    EXPECT_EQ(theirs->GetDropSpot(), DropShipSystem::kPlayerDropSpot);
    EXPECT_TRUE(m_landscape->IsDropSpotTaken(3));
    EXPECT_EQ(m_landscape->GetDropSpotOfDropShip(theirs), m_landscape->GetDropSpot(3));

    // Once every spot is held, a drop ship waits for one.
    DropShip* late = Lander(Ogre::Vector3(0, 1000, 100));
    Person* latePilot = Aboard(late, "marine");
    // These two take spots 1 and 2, the last ones free.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(m_drops->SelectDropSpot(m_landscape, Lander(Ogre::Vector3(0, 1000, 200 + 10.0f * i))));
    // A full landscape is no failure: the task stays ongoing and the same task object can be run
    // again later. An index of -1 means that the ship holds no spot.
    EXPECT_EQ(select.Run(latePilot, kLandingDt), TaskResult_Ongoing);
    EXPECT_EQ(late->GetDropSpot(), -1);
    m_drops->ReleaseDropSpot(m_landscape, first);
    // Releasing clears both sides, the index kept by the ship and the landscape's record of who
    // holds the spot.
    EXPECT_EQ(first->GetDropSpot(), -1);
    EXPECT_EQ(m_landscape->GetDropSpotOfDropShip(first), nullptr);
    EXPECT_EQ(select.Run(latePilot, kLandingDt), TaskResult_Complete);
    EXPECT_EQ(late->GetDropSpot(), 0);
}

TEST_F(Landing, ADropShipComesDownOntoItsSpotAndJumpsThereFromAfar)
{
    DropShip* ship = Lander(Ogre::Vector3(0, 1000, 0));
    Person* pilot = Aboard(ship, "marine");
    ASSERT_TRUE(m_drops->SelectDropSpot(m_landscape, ship));
    // Far off: at once beside and above the spot.
    PhysicsSystem::Get()->SetMobilePosition(Ogre::Vector3(5000, 3000, 0), ship);
    TaskDropShipLand land;
    EXPECT_EQ(Frame(land, pilot, ship), TaskResult_Ongoing);
    // The ship holds spot 0, whose drop position is the origin, so the jump puts it 1000 off on
    // each axis. One frame is enough to get there from 5000 away.
    EXPECT_TRUE(ship->GetPosition().positionEquals(Ogre::Vector3(1000, 1000, 1000), 0.01f)) << ship->GetPosition();

    // From here the ship is near enough to fly the rest. At the template's descent limit of 8, a
    // height of 200 takes 25 s or 750 frames, so the limit of 3000 only stops a ship that never
    // lands.
    PhysicsSystem::Get()->SetMobilePosition(Ogre::Vector3(60, 200, 0), ship);
    float height = ship->GetPosition().y;
    int frames = 0;
    int result = TaskResult_Ongoing;
    while (result == TaskResult_Ongoing && frames++ < 3000)
    {
        result = Frame(land, pilot, ship);
        EXPECT_LE(ship->GetPosition().y, height + 1e-3f) << "it never climbs on the way down";
        height = ship->GetPosition().y;
    }
    EXPECT_EQ(result, TaskResult_Complete);
    // It started 60 to the side, so it has to close in on the spot as well as sink. It comes to
    // rest at or below the landing height but still above the ground at 0.
    EXPECT_NEAR(ship->GetPosition().x, 0.0f, 2.0f);
    EXPECT_LE(ship->GetPosition().y, m_drops->GetLandingHeight(ship));
    EXPECT_GT(ship->GetPosition().y, 0.0f);
    // Landed: the next tick reports it at once.
    EXPECT_EQ(land.Run(pilot, kLandingDt), TaskResult_Complete);
}

// Seven go aboard and six leave. A frame in which the passenger count drops adds one time to the
// list, so six times for six leavers also prove that no two stepped out in the same frame.
TEST_F(Landing, TroopsStepOutOnePerDelayOntoTheGroundAndARecruitPlayerLast)
{
    DropShip* ship = Lander(Ogre::Vector3(0, 10, 0));
    Person* pilot = Aboard(ship, "marine");
    std::vector<Person*> troops;
    for (int i = 0; i < 5; ++i)
        troops.push_back(Aboard(ship, "ostravine troop"));
    Person* player = Aboard(ship, "marine");
    IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
    ASSERT_TRUE(m_drops->SelectDropSpot(m_landscape, ship));
    PhysicsSystem::Get()->SetMobilePosition(Ogre::Vector3(0, 10, 0), ship);

    TaskDropShipDisembark disembark;
    std::vector<float> outAt;
    std::vector<Mobile*> order;
    int result = TaskResult_Ongoing;
    for (int frame = 0; frame < 900 && result == TaskResult_Ongoing; ++frame)
    {
        // Counted before the frame, to be compared with the count after it.
        const size_t aboard = ship->GetPassengers().size();
        result = Frame(disembark, pilot, ship);
        if (ship->GetPassengers().size() < aboard)
        {
            outAt.push_back(GameNow());
            // The scene's map is sorted by MID and not by arrival, so the order is built up by
            // adding whoever was not seen in an earlier frame.
            for (const auto& entry : world.GetScene().GetMobiles())
                if (entry.second->IsMobileType(MobileType_Person) &&
                    std::find(order.begin(), order.end(), entry.second) == order.end())
                    order.push_back(entry.second);
        }
    }
    EXPECT_EQ(result, TaskResult_Complete);
    ASSERT_EQ(outAt.size(), 6u);
    // The times are only known to the frame, hence a tolerance of two frames, about 0.07 s, around
    // the 2 s delay.
    for (size_t i = 1; i < outAt.size(); ++i)
        EXPECT_NEAR(outAt[i] - outAt[i - 1], 2.0f, 2.0f * kLandingDt) << i;
    EXPECT_EQ(order.back(), player) << "the recruit goes last";
    EXPECT_EQ(ship->GetPassengers().size(), 1u) << "the pilot stays";
    // Read straight after the task completes, with no frame in between, so the task may not
    // complete before the legs are up.
    const auto* script = dynamic_cast<const DropShipCustomScript*>(ship->GetCustomScript());
    ASSERT_NE(script, nullptr);
    EXPECT_LE(script->GetLegAngle(), 0.0f) << "the legs are up again";

    // They stand on the ground a little later, looking towards the colony.
    for (int i = 0; i < 60; ++i)
        PhysicsSystem::Get()->Tick(kLandingDt);
    for (Person* troop : troops)
    {
        EXPECT_EQ(troop->GetOwnScene(), &world.GetScene());
        // The reference point borrows the troop's own height, so only the distance across the
        // ground counts: a troop at (3, 1, 4) is 5 away.
        EXPECT_LT(troop->GetPosition().distance(Ogre::Vector3(0, troop->GetPosition().y, 0)), 15.0f);
        EXPECT_GT(troop->GetPosition().y, 0.0f);
        EXPECT_LT(troop->GetPosition().y, 3.0f) << "on the ground";
    }
}

// From -z to +x is 90 degrees the short way, but turning about +y leads through -x and +z, 270
// degrees in all. The angle to the heading therefore grows to 180 before it shrinks, which is why
// it is compared with its starting value only after the loop.
TEST_F(Landing, ADepartingDropShipTurnsOneWayToItsHeadingClimbsAndStaysWithoutABerthAtHome)
{
    DropShip* ship = Lander(Ogre::Vector3(0, 10, 0));
    Person* pilot = Aboard(ship, "marine");
    ASSERT_TRUE(m_drops->SelectDropSpot(m_landscape, ship));
    ship->SetLandingDirection(Ogre::Vector3::NEGATIVE_UNIT_Z);
    const Ogre::Vector3 heading = m_drops->GetDepartHeading(ship);
    TaskDropShipDepart depart;
    float lastAngle = ship->GetLandingDirection().angleBetween(heading).valueDegrees();
    Ogre::Vector3 last = ship->GetLandingDirection();
    int turning = 0;
    while (ship->GetLandingDirection().angleBetween(heading).valueDegrees() > 5.0f && turning++ < 600)
    {
        EXPECT_EQ(Frame(depart, pilot, ship), TaskResult_Ongoing);
        // Always about +y: the cross product keeps its sign.
        EXPECT_GE(last.crossProduct(ship->GetLandingDirection()).y, 0.0f);
        last = ship->GetLandingDirection();
    }
    EXPECT_LT(turning, 600);
    // The slack is one frame's turn at 30 degrees a second, which is 1 degree.
    EXPECT_LE(ship->GetLandingDirection().angleBetween(heading).valueDegrees(), 5.0f + 30.0f * kLandingDt);
    EXPECT_LT(ship->GetLandingDirection().angleBetween(heading).valueDegrees(), lastAngle);

    // It climbs away; above 1000 with no home station it stays over the
    // planet and the departure does not complete.
    for (int i = 0; i < 3000 && ship->GetPosition().y < 1000.0f; ++i)
        EXPECT_EQ(Frame(depart, pilot, ship), TaskResult_Ongoing);
    // Rising from 10 to 1000 at the template's limit of 10 takes 99 s or 2970 frames, close to the
    // 3000 allowed above. A slower lander would need a higher limit.
    EXPECT_GE(ship->GetPosition().y, 1000.0f);
    // SetHomeBase was not called for this ship, so it has nowhere to go and the task keeps
    // running.
    EXPECT_EQ(Frame(depart, pilot, ship), TaskResult_Ongoing);
    EXPECT_EQ(ship->GetOwnScene(), &world.GetScene());
    EXPECT_EQ(ship->GetDropSpot(), 0) << "the spot is kept until the drop ship leaves";
}

TEST_F(Landing, APilotInNoDropShipFailsEveryTaskThatNeedsOne)
{
    Person* walker = PersonFactory::Get()->Instantiate("marine");
    SceneSystem::Get()->EnterScene(walker, &world.GetScene(), Ogre::Vector3(0, 1, 0));
    TaskDropShipSelectDropSpot select;
    TaskDropShipLand land;
    TaskDropShipDisembark disembark;
    TaskDropShipDepart depart;
    TaskDropShipEnterDock dock;
    TaskDropShipPathToPlanet path;
    for (Task* task : std::vector<Task*>{&select, &land, &disembark, &depart, &dock, &path})
        EXPECT_EQ(task->Run(walker, kLandingDt), TaskResult_Failed) << task->GetId();
    // The steps that take no time of their own are done at once.
    TaskDropShipLoadTroops load;
    TaskDropShipPathToStation home;
    // These two complete even for a person who is in no drop ship, unlike the six above.
    EXPECT_EQ(load.Run(walker, kLandingDt), TaskResult_Complete);
    EXPECT_EQ(home.Run(walker, kLandingDt), TaskResult_Complete);
}

// The departure runs here as the pilot's activity instead of a task the test calls, so the ship
// changes scenes in the middle of its own update.
TEST_F(Landing, ADropShipWhosePilotEndsTheDepartureInItsOwnUpdateGoesHomeLeavingNoPartBehind)
{
    // Home: a station ship with a dock, and its station with a pad for drop
    // ships; the pilot's activity is the climb away.
    auto home = std::make_unique<Ship>();
    // The MID has to match the one given to SetHomeBase below, which is how the ship finds its
    // home.
    home->LoadXML(ParseElement("<ship><MID>700</MID><name>Home</name><mesh>Beacon.mesh</mesh></ship>"));
    home->SetStation(true);
    auto* dock = new Dock();
    ASSERT_TRUE(home->AddComponent(dock));
    auto* station = new Station("Home", "outpost");
    station->LoadXML(ParseElement(
        "<station><name>Home</name><dock_spot><name>pad</name><type>DropShip</type><ship_position>8 1 10"
        "</ship_position><ship_orientation>1 0 0 0</ship_orientation><person_exit_position>8 0 6"
        "</person_exit_position><person_exit_orientation>1 0 0 0</person_exit_orientation><launch_position>20 3 0"
        "</launch_position><launch_orientation>1 0 0 0</launch_orientation></dock_spot></station>"));
    UniverseSystem::Get()->AddDynamicStation(station);
    station->SetAssociatedShip(home.get());
    TaskDirectory::Get()->RegisterTasks();
    // The pilot sits inside the ship, so the activity has to be allowed to run while its owner is
    // contained.
    ActivityDirectory::Get()->LoadXML(
        ParseElement("<activities><activity><type>DropShipDeliver</type><task>DropShipDepart</task>"
                     "<active_scene_only>false</active_scene_only><perform_while_contained>true"
                     "</perform_while_contained></activity></activities>"));

    // Just below the height where the departure completes, climbing.
    DropShip* ship = Lander(Ogre::Vector3(0, 999.9f, 0), "rotor lander");
    ship->SetHomeBase(700, "test scene");
    Person* pilot = Aboard(ship, "marine");
    pilot->GetActivityData()->StartActivity(ActivityData::Activity_DropShipDeliver);
    ASSERT_TRUE(m_drops->SelectDropSpot(m_landscape, ship));
    // Already facing its heading, the ship has no turn to make and can climb at once.
    ship->SetLandingDirection(m_drops->GetDepartHeading(ship));
    PhysicsSystem::Get()->SetMobilePosition(Ogre::Vector3(0, 999.9f, 0), ship);
    // Without a child entity to begin with, the check for parts left behind would prove nothing.
    ASSERT_NE(ship->SceneParts().GetChildEntity("rotor front"), nullptr);
    // Taken after the setup, so that only asserts raised during the flight home count.
    const int asserts = world.Asserts();

    // Frame is not used, as it would run a second departure task beside the pilot's own. The loop
    // ends as soon as the ship has left the landscape.
    for (int i = 0; i < 300 && ship->GetOwnScene() == &world.GetScene(); ++i)
    {
        TimeSystem::Get()->AddGameTime(kLandingDt);
        ship->Update(kLandingDt);
        PhysicsSystem::Get()->Tick(kLandingDt);
    }
    EXPECT_EQ(ship->GetOwnScene(), station);
    EXPECT_EQ(station->GetDockSpotOccupant("pad"), ship->GetMID());
    EXPECT_EQ(ship->GetEntity(), nullptr) << "its Ogre parts stay behind in no scene";
    EXPECT_EQ(world.Asserts(), asserts) << world.LogText();

    // Out of the station again before the test's worlds go.
    if (ship->GetOwnScene() == station)
    {
        // The destructor frees only what is in the test's scene, so the ship moves back there
        // before the station is deleted.
        TakeFromScene(*station, ship);
        PutInScene(world.GetScene(), ship);
    }
    // Taken out of the universe before it is deleted, so no pointer to it stays behind. The home
    // ship is a local and goes after the station that refers to it.
    UniverseSystem::Get()->RemoveDynamicStation(station);
    delete station;
}
