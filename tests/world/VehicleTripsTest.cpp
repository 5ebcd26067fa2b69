// The player's road through a station: on foot he finds his parked ship
// marked for boarding, boards it, and its launch takes it through the
// hangar into the star system; he can get out again at the berth or beside
// his ship out in space; a drop ship takes him nowhere without an invasion to
// join, and he leaves one at its pad; parked ship and drop ship are solid
// to him until they leave; a ship the dock
// pulls in takes its berth inside; losing the station ship sends him out in
// his own.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include <OgreDataStream.h>
#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreScriptCompiler.h>

#include "core/PlayerControl.h"
#include "core/TimeSystem.h"
#include "input/InputSystem.h"
#include "items/PossessionData.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "strategy/Faction.h"
#include "objects/Dock.h"
#include "objects/DropShip.h"
#include "objects/DropShipFactory.h"
#include "objects/Hull.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "objects/UsageData.h"
#include "objects/UsageDirectory.h"
#include "objects/UsageSystem.h"
#include "objects/UsageType.h"
#include "combat/DetectSystem.h"
#include "physics/PhysicsSystem.h"
#include "physics/Trigger.h"
#include "render/CameraSystem.h"
#include "story/IntroSystem.h"
#include "travel/DockSpot.h"
#include "travel/DockSystem.h"
#include "world/Hangar.h"
#include "world/SceneWorld.h"
#include "world/StationRooms.h"
#include "world/Stellar.h"

using scenetest::Parse;
using scenetest::Prop;
using scenetest::StationRooms;

namespace
{
constexpr MID kTripStationShip = 900;
constexpr MID kTripOwnShip = 903;

const Ogre::Vector3 kTripBerth(15, 1, 0);
const Ogre::Vector3 kTripBerthExit(15, 0, 5);
const Ogre::Vector3 kTripPadExit(8, 0, 6);

// A hangar room whose gates open at once, a berth for ships and a pad for
// drop ships (across it, as in the sample station) launching into it, and the station ship out in Velmora.
class HangarWithShip
{
public:
    HangarWithShip()
    {
        // What the running game has loaded by then: the control schemes the
        // player's controls switch between, the boarding beam's effect and
        // trigger, and the star systems' sky boxes.
        const std::string media(TALMIREK_SOURCE_DIR "/media/");
        InputSystem::Get()->m_defaultSchemeFolder = media + "spreadsheet/";
        InputSystem::Get()->LoadControlSchemes();
        for (const char* file : {"ship_effects.material", "ship_effects.particle"})
        {
            Ogre::DataStreamPtr stream(
                OGRE_NEW Ogre::MemoryDataStream(file, Ogre::DataStreamPtr(OGRE_NEW Ogre::FileStreamDataStream(
                                                          OGRE_NEW std::ifstream(media + "materials/" + file)))));
            Ogre::ScriptCompilerManager::getSingleton().parseScript(stream, Ogre::RGN_DEFAULT);
        }
        rooms.world.Write("media/physics/ship_beam_cylinder.phs",
                          ReadTextFile(TALMIREK_STAGE_DIR "/media/physics/ship_beam_cylinder.phs"));
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.createResourceGroup("Sky");
        groups.initialiseResourceGroup("Sky");
        Ogre::MaterialManager::getSingleton().create("Generated/Debris", "Sky");

        const std::string hangarPiece = scenetest::kHangarPiece;
        const std::string decors = scenetest::HangarProps();
        const std::string keys =
            "<hangar><name>Bay</name><room_position>15 3 0</room_position>"
            "<lower_gate>StationHangarGateLower.mesh</lower_gate><upper_gate>StationHangarGateUpper.mesh"
            "</upper_gate><lower_gate_open_offset>0 -5 0</lower_gate_open_offset><upper_gate_open_offset>0 5 0"
            "</upper_gate_open_offset><sec_animation>0</sec_animation></hangar>"
            "<dock_spot><name>berth</name><type>Ship</type><ship_position>15 1 0</ship_position>"
            "<ship_orientation>1 0 0 0</ship_orientation><person_exit_position>15 0 5</person_exit_position>"
            "<person_exit_orientation>1 0 0 0</person_exit_orientation><launch_position>20 3 0</launch_position>"
            "<launch_orientation>1 0 0 0</launch_orientation></dock_spot>"
            "<dock_spot><name>pad</name><type>DropShip</type><ship_position>8 1 10</ship_position>"
            "<ship_orientation>0.7071068 0 -0.7071068 0</ship_orientation><person_exit_position>8 0 "
            "6</person_exit_position>"
            "<person_exit_orientation>1 0 0 0</person_exit_orientation><launch_position>20 3 0"
            "</launch_position><launch_orientation>1 0 0 0</launch_orientation></dock_spot>";
        station = rooms.Activate("<room_set><name>test</name>" + hangarPiece + "</room_set>", decors, keys,
                                 "<stellar><name>Velmora</name><galaxy>Inner Reach</galaxy>"
                                 "<skybox>Generated/Debris</skybox></stellar>"
                                 "<stellar><name>Vevudav</name><galaxy>Inner Reach</galaxy></stellar>");
        if (!station)
            return;
        velmora = UniverseSystem::Get()->GetStellar("Velmora", false);
        stationShip = scenetest::MakeCarrier(station, velmora, kTripStationShip, Ogre::Vector3(1000, 0, 0), dock);

        UsageDirectory::Get()->LoadXML(Parse("<usage><usage_sequence><type>EnterShip</type></usage_sequence>"
                                             "<usage_sequence><type>EnterDropShip</type></usage_sequence></usage>"));
        player = PersonFactory::Get()->Instantiate("marine");
        SceneSystem::Get()->EnterScene(player, station, Ogre::Vector3(5, 1, 0));
        IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), kTripOwnShip);
        CameraSystem::Get()->Watch(player->GetMID());
        PlayerControl::Get()->SetControlledMobile(player, false);
    }
    ~HangarWithShip()
    {
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
        if (SceneSystem::Get()->HasCurrentScene())
            SceneSystem::Get()->DeactivateCurrentScene();
        Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("Sky");
    }

    static Ship* MakeShip(MID mid, const std::string& name) { return scenetest::MakeNamedShip(mid, name); }

    // The player's own ship, parked at the berth; it names no pilot.
    Ship* ParkOwnShip()
    {
        Ship* ship = MakeShip(kTripOwnShip, "Own");
        player->GetPossessionData()->SetShipMID(kTripOwnShip);
        SceneSystem::Get()->EnterScene(ship, station, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, "berth");
        return ship;
    }

    // The player's own scout, drawn at half size in stations, parked at the
    // berth; it names no pilot.
    Ship* ParkOwnScout()
    {
        Ship* ship = scenetest::MakeNamedShip(kTripOwnShip, "Own", "ShipFighter.mesh");
        auto* hull = new Hull();
        hull->LoadXML(Parse("<hull><name>Scout Hull</name><mesh>ShipFighter.mesh</mesh>"
                            "<station_scale>0.5</station_scale><thruster>Left</thruster>"
                            "<thruster_offset>1 0 0</thruster_offset><thruster_direction>1 0 0</thruster_direction>"
                            "</hull>"));
        if (!ship->AddComponent(hull))
            delete hull;
        player->GetPossessionData()->SetShipMID(kTripOwnShip);
        SceneSystem::Get()->EnterScene(ship, station, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, "berth");
        return ship;
    }

    // Frames of the physics and of the ship for that long from the time.
    static void Walk(float from, float seconds, Ship* ship)
    {
        constexpr float kDt = 1.0f / 60.0f;
        for (float t = 0.0f; t < seconds; t += kDt)
        {
            TimeSystem::Get()->SetGameTime(from + t);
            PhysicsSystem::Get()->Tick(kDt);
            if (ship && ship->GetScene() == SceneSystem::Get()->GetCurrentScene())
                ship->Update(kDt);
        }
    }

    // A frame of the station ship's dock and of the hangars, at that time.
    void Frame(float time) const
    {
        rooms.world.SetGameTime(time);
        dock->Update(0.1f);
        station->UpdateHangars();
    }

    StationRooms rooms;
    Station* station = nullptr;
    Stellar* velmora = nullptr;
    Ship* stationShip = nullptr;
    Dock* dock = nullptr;
    Person* player = nullptr;
};
}

TEST(VehicleTrips, ThePlayerBoardsHisParkedShipAndItLeavesThroughTheHangar)
{
    HangarWithShip world;
    ASSERT_NE(world.station, nullptr);
    Ship* own = world.ParkOwnShip();
    const int asserts = world.rooms.world.Asserts();

    // On foot in the hangar his ship shows him where to board it.
    own->Update(0.0f);
    ASSERT_TRUE(own->HasEnterShipMarker());
    EXPECT_EQ(world.rooms.world.Asserts(), asserts);

    // Stepping into the beam offers the boarding; using it boards the ship,
    // which he then steers.
    world.player->GetUsageData()->AddEntry(UsageType_EnterShip, kTripOwnShip, -1.0f, "");
    EXPECT_TRUE(UsageSystem::Get()->Use(world.player));
    EXPECT_EQ(world.player->GetParent(), own);
    EXPECT_EQ(PlayerControl::Get()->GetControlledMID(), kTripOwnShip);
    EXPECT_EQ(CameraSystem::Get()->GetWatchedMID(), kTripOwnShip);
    own->Update(0.0f);
    EXPECT_FALSE(own->HasEnterShipMarker());

    // Queued for launch, he waits for the hangar, which opens for him, and
    // leaves through it into Velmora, giving up his berth.
    ASSERT_TRUE(DockSystem::Get()->QueueForLaunch(world.stationShip, own));
    Hangar* bay = world.station->FindHangar("Bay");
    ASSERT_NE(bay, nullptr);
    world.Frame(20.0f);
    world.Frame(20.0f);
    EXPECT_TRUE(bay->IsOpen());
    EXPECT_EQ(own->GetOwnScene(), world.station);
    world.Frame(22.5f);
    world.Frame(30.0f);
    EXPECT_EQ(own->GetOwnScene(), world.station) << "still warming its engines";
    world.Frame(34.0f);
    EXPECT_EQ(own->GetOwnScene(), world.velmora);
    EXPECT_EQ(world.player->GetParent(), own);
    EXPECT_EQ(world.station->GetDockSpotOccupant("berth"), 0);
    EXPECT_FALSE(own->HasDockSpot());
    EXPECT_EQ(world.dock->GetLaunchingShip(), 0);
    // He comes out at the station ship's launch point, clear of its hull.
    const Ogre::Vector3 out = world.stationShip->GetLaunchPosition();
    EXPECT_GT(out.distance(world.stationShip->GetPosition()), 1.0f);
    EXPECT_TRUE(own->GetPosition().positionEquals(out, 0.01f)) << own->GetPosition() << " " << out;
    EXPECT_EQ(world.rooms.world.Asserts(), asserts);
}

// Parked in the hangar his scout is solid to him: walking at it he stops at
// its side, where he is offered the boarding, and a sweep from him towards it
// (the on-foot camera's) meets it. Launched, it takes its hull along, and
// once it is gone a walker crosses its berth.
TEST(VehicleTrips, HisParkedShipStopsHimAtItsSideUntilItLeaves)
{
    HangarWithShip world;
    ASSERT_NE(world.station, nullptr);
    Ship* own = world.ParkOwnScout();
    const Ogre::AxisAlignedBox hull = own->GetParkedHull().GetWorldBounds();
    ASSERT_TRUE(hull.isFinite());
    // Half the scout's size about the berth, from below his head to above it.
    EXPECT_NEAR(hull.getCenter().x, kTripBerth.x, 0.5f);
    EXPECT_LT(hull.getMaximum().z, 4.5f);
    EXPECT_GT(hull.getMaximum().z, 3.0f);
    EXPECT_LT(hull.getMinimum().y, 1.5f);
    const int asserts = world.rooms.world.Asserts();

    // He walks at its side from 8 away along z.
    PhysicsSystem::Get()->SetMobilePosition(Ogre::Vector3(kTripBerth.x, 1, 12), world.player);
    PhysicsSystem::Get()->ApplyPersonMovement(world.player, Movement_Forward, 1.0f, 1.0f, false);
    HangarWithShip::Walk(10.0f, 6.0f, own);
    const Ogre::Vector3 stopped = world.player->GetPosition();
    EXPECT_GT(stopped.z, hull.getMaximum().z) << stopped;
    EXPECT_LT(stopped.z, hull.getMaximum().z + 1.0f) << stopped;
    EXPECT_NEAR(stopped.x, kTripBerth.x, 0.1f);

    // The on-foot camera's sweep from him towards the ship meets its hull.
    Ogre::Vector3 touch;
    physics::Actor* met = nullptr;
    ASSERT_TRUE(DetectSystem::Get()->RayCastStatic(stopped, Ogre::Vector3(0, 0, -6), 0.1f, touch, met));
    EXPECT_EQ(met, own->GetParkedHull().GetActor());

    // At its side he is offered the boarding, and takes it.
    ASSERT_TRUE(own->HasEnterShipMarker());
    EXPECT_TRUE(world.player->GetUsageData()->HasUsage(UsageType_EnterShip, kTripOwnShip));
    EXPECT_TRUE(UsageSystem::Get()->Use(world.player));
    EXPECT_EQ(world.player->GetParent(), own);

    // Launched, the ship takes its hull to the launch point, then out.
    ASSERT_TRUE(DockSystem::Get()->QueueForLaunch(world.stationShip, own));
    world.Frame(20.0f);
    world.Frame(22.5f);
    own->Update(0.0f);
    EXPECT_TRUE(own->GetParkedHull().GetWorldBounds().getCenter().positionEquals(
        own->GetPosition() + hull.getCenter() - kTripBerth, 0.05f))
        << own->GetParkedHull().GetWorldBounds().getCenter() << " " << own->GetPosition();
    world.Frame(34.0f);
    ASSERT_EQ(own->GetOwnScene(), world.velmora);
    EXPECT_EQ(own->GetParkedHull().GetActor(), nullptr);

    // A walker now crosses the empty berth.
    Person* walker = PersonFactory::Get()->Instantiate("marine");
    SceneSystem::Get()->EnterScene(walker, world.station, Ogre::Vector3(kTripBerth.x, 1, 12));
    PhysicsSystem::Get()->ApplyPersonMovement(walker, Movement_Forward, 1.0f, 1.0f, false);
    HangarWithShip::Walk(40.0f, 6.0f, nullptr);
    EXPECT_LT(walker->GetPosition().z, hull.getMinimum().z) << walker->GetPosition();
    EXPECT_EQ(world.rooms.world.Asserts(), asserts);
}

TEST(VehicleTrips, ThePlayerGetsOutOfHisShipAtTheBerthsExit)
{
    HangarWithShip world;
    ASSERT_NE(world.station, nullptr);
    Ship* own = world.ParkOwnShip();
    SceneSystem* scenes = SceneSystem::Get();
    scenes->EnterShip(world.player, kTripOwnShip);
    ASSERT_EQ(world.player->GetParent(), own);
    const int asserts = world.rooms.world.Asserts();

    scenes->ExitShip(world.player);

    EXPECT_EQ(world.player->GetParent(), nullptr);
    EXPECT_EQ(world.player->GetOwnScene(), world.station);
    EXPECT_TRUE(world.player->GetPosition().positionEquals(kTripBerthExit, 0.01f)) << world.player->GetPosition();
    EXPECT_EQ(PlayerControl::Get()->GetControlledMID(), world.player->GetMID());
    EXPECT_EQ(CameraSystem::Get()->GetWatchedMID(), world.player->GetMID());
    // The ship stays at its berth, marked for boarding again.
    EXPECT_EQ(world.station->GetDockSpotOccupant("berth"), kTripOwnShip);
    own->Update(0.0f);
    EXPECT_TRUE(own->HasEnterShipMarker());
    EXPECT_EQ(world.rooms.world.Asserts(), asserts);
}

TEST(VehicleTrips, WithoutAnInvasionADropShipTakesThePlayerNowhereAndHeLeavesOneAtThePadsExit)
{
    HangarWithShip world;
    ASSERT_NE(world.station, nullptr);
    DropShipFactory::Get()->LoadXML(
        Parse("<drop_ships><drop_ship><template>lander</template><name>Lander</name><mesh>Beacon.mesh</mesh>"
              "</drop_ship></drop_ships>"));
    DropShip* lander = DropShipFactory::Get()->InstantiateNamed("lander", "Lander");
    ASSERT_NE(lander, nullptr);
    SceneSystem* scenes = SceneSystem::Get();
    scenes->EnterScene(lander, world.station, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, "pad");
    const int asserts = world.rooms.world.Asserts();

    // With no invasion to join, using the drop ship is reported and takes
    // him nowhere.
    world.player->GetUsageData()->AddEntry(UsageType_EnterDropShip, lander->GetMID(), -1.0f, "");
    EXPECT_TRUE(UsageSystem::Get()->Use(world.player));
    EXPECT_EQ(world.rooms.world.Asserts(), asserts + 1);
    EXPECT_EQ(world.player->GetParent(), nullptr);
    EXPECT_EQ(world.player->GetOwnScene(), world.station);
    EXPECT_FALSE(world.player->GetUsageData()->HasUsage(UsageType_EnterDropShip, lander->GetMID()));

    // Boarding (as for an invasion) and getting out again.
    scenes->EnterDropShip(world.player, lander->GetMID());
    EXPECT_EQ(world.player->GetParent(), lander);
    EXPECT_EQ(world.player->GetOwnScene(), nullptr);
    EXPECT_EQ(CameraSystem::Get()->GetWatchedMID(), lander->GetMID());

    scenes->ExitDropShip(world.player);
    EXPECT_EQ(world.player->GetParent(), nullptr);
    EXPECT_EQ(world.player->GetOwnScene(), world.station);
    EXPECT_TRUE(world.player->GetPosition().positionEquals(kTripPadExit, 0.01f)) << world.player->GetPosition();
    EXPECT_EQ(CameraSystem::Get()->GetWatchedMID(), world.player->GetMID());
    EXPECT_EQ(world.rooms.world.Asserts(), asserts + 1);
}

// A troop lander standing across its pad is solid to him: walking at it he
// stops at its side, a sweep from him (the on-foot camera's) meets it, and
// with his invasion under way the boarding is offered there. Once it has
// lifted off for the star system he walks on across the pad.
TEST(VehicleTrips, ADropShipOnItsPadStopsHimAtItsSideUntilItLiftsOff)
{
    HangarWithShip world;
    ASSERT_NE(world.station, nullptr);
    DropShipFactory::Get()->LoadXML(Parse("<drop_ships><drop_ship><template>hull lander</template><name>Lander</name>"
                                          "<mesh>DropShipHull.mesh</mesh></drop_ship></drop_ships>"));
    DropShip* lander = DropShipFactory::Get()->InstantiateNamed("hull lander", "Lander");
    ASSERT_NE(lander, nullptr);
    SceneSystem::Get()->EnterScene(lander, world.station, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, "pad");
    auto frames = [&](float from, float seconds) {
        constexpr float kDt = 1.0f / 60.0f;
        for (float t = 0.0f; t < seconds; t += kDt)
        {
            TimeSystem::Get()->SetGameTime(from + t);
            PhysicsSystem::Get()->Tick(kDt);
            if (lander->GetScene() == world.station)
                lander->Update(kDt);
        }
    };
    frames(10.0f, 0.5f);
    const Ogre::AxisAlignedBox hull = lander->GetParkedHull().GetWorldBounds();
    ASSERT_TRUE(hull.isFinite());
    // Twelve long across the pad, five wide, from the pad up (give or take
    // its sway).
    EXPECT_NEAR(hull.getSize().x, 12.0f, 0.8f);
    EXPECT_NEAR(hull.getSize().z, 5.0f, 0.8f);
    EXPECT_NEAR(hull.getCenter().z, 10.0f, 0.3f);
    EXPECT_LT(hull.getMinimum().y, 1.5f);
    const int asserts = world.rooms.world.Asserts();

    // His invasion is under way: the lander waits to be boarded.
    auto made = std::make_unique<Mission>(MissionType_Invasion, Faction_Ostravine);
    made->SetStage(MissionStage_AssignedUnderway);
    Mission* mission = MissionSystem::Get()->RegisterMission(std::move(made));
    world.player->GetMissionData()->AddMission(mission);

    // He walks at its side from the room's end wall along z.
    PhysicsSystem::Get()->SetMobilePosition(Ogre::Vector3(8, 1, 14), world.player);
    PhysicsSystem::Get()->ApplyPersonMovement(world.player, Movement_Forward, 1.0f, 1.0f, false);
    frames(11.0f, 6.0f);
    const Ogre::Vector3 stopped = world.player->GetPosition();
    EXPECT_GT(stopped.z, hull.getMaximum().z) << stopped;
    EXPECT_LT(stopped.z, hull.getMaximum().z + 1.0f) << stopped;
    EXPECT_NEAR(stopped.x, 8.0f, 0.5f) << "the swaying hull turns him aside a little";

    // The on-foot camera's sweep from him towards it meets its hull.
    Ogre::Vector3 touch;
    physics::Actor* met = nullptr;
    ASSERT_TRUE(DetectSystem::Get()->RayCastStatic(stopped, Ogre::Vector3(0, 0, -6), 0.1f, touch, met));
    EXPECT_EQ(met, lander->GetParkedHull().GetActor());

    // At its side the boarding is offered to him.
    ASSERT_TRUE(lander->HasBoardingMarker());
    EXPECT_TRUE(world.player->GetUsageData()->HasUsage(UsageType_EnterDropShip, lander->GetMID()));

    // It lifts off for the star system, taking its hull along; he now walks
    // on across the pad.
    SceneSystem::Get()->EnterScene(lander, world.velmora, Ogre::Vector3(1200, 0, 0));
    ASSERT_EQ(lander->GetOwnScene(), world.velmora);
    EXPECT_EQ(lander->GetParkedHull().GetActor(), nullptr);
    PhysicsSystem::Get()->ApplyPersonMovement(world.player, Movement_Forward, 1.0f, 1.0f, false);
    frames(20.0f, 4.0f);
    EXPECT_LT(world.player->GetPosition().z, hull.getMinimum().z) << world.player->GetPosition();
    EXPECT_EQ(world.rooms.world.Asserts(), asserts);
}

TEST(VehicleTrips, AShipAndADropShipPulledInTakeTheirBerthsInside)
{
    HangarWithShip world;
    ASSERT_NE(world.station, nullptr);
    SceneSystem* scenes = SceneSystem::Get();
    Ship* guest = HangarWithShip::MakeShip(904, "Guest");
    scenes->EnterScene(guest, world.velmora, Ogre::Vector3(900, 0, 0));
    ASSERT_TRUE(world.station->AssignDockSpot("berth", guest));
    guest->SetDockSpot("berth", world.station->GetName());
    world.dock->SetDockingShip(904);
    guest->SetDockingStation(kTripStationShip);
    guest->Body().SetVelocity(80.0f);
    DropShipFactory::Get()->LoadXML(
        Parse("<drop_ships><drop_ship><template>lander</template><name>Lander</name><mesh>Beacon.mesh</mesh>"
              "</drop_ship></drop_ships>"));
    DropShip* lander = DropShipFactory::Get()->InstantiateNamed("lander", "Lander");
    ASSERT_NE(lander, nullptr);
    scenes->EnterScene(lander, world.velmora, Ogre::Vector3(950, 0, 0));
    ASSERT_TRUE(world.station->AssignDockSpot("pad", lander));
    lander->SetDockSpot("pad", world.station->GetName());
    const int asserts = world.rooms.world.Asserts();

    scenes->EnterStation(world.stationShip, guest);
    scenes->DropShipEnterStation(world.stationShip, lander);

    EXPECT_EQ(guest->GetOwnScene(), world.station);
    EXPECT_TRUE(guest->GetPosition().positionEquals(kTripBerth, 0.01f)) << guest->GetPosition();
    EXPECT_EQ(guest->Body().GetVelocity(), 0.0f);
    EXPECT_EQ(world.dock->GetDockingShip(), 0);
    EXPECT_EQ(guest->GetDockingStation(), 0);
    // Inside, both keep the berths they came for.
    EXPECT_EQ(world.station->GetDockSpotOccupant("berth"), 904);
    EXPECT_EQ(guest->GetDockSpotName(), "berth");
    EXPECT_EQ(lander->GetOwnScene(), world.station);
    EXPECT_TRUE(lander->GetPosition().positionEquals(Ogre::Vector3(8, 1, 10), 0.01f)) << lander->GetPosition();
    EXPECT_EQ(world.station->GetDockSpotOccupant("pad"), lander->GetMID());
    EXPECT_EQ(world.rooms.world.Asserts(), asserts);
}

TEST(VehicleTrips, TheOwnerOfAShipThatIsGoneOwnsNoShip)
{
    HangarWithShip world;
    ASSERT_NE(world.station, nullptr);
    Ship* own = world.ParkOwnShip();
    ASSERT_EQ(own->GetPilotMID(), 0);

    own->QueueDelete(0.0f);
    world.station->ProcessDeleteQueue(0.0f, true);

    EXPECT_EQ(UniverseSystem::Get()->GetMobile(kTripOwnShip), nullptr);
    EXPECT_EQ(world.player->GetPossessionData()->GetShipMID(), 0);
}

// Out in space he steps out beside his ship, five along x, except in
// Vevudav, where he comes out where the ship stands; the watched ship hands
// him the camera and the controls.
TEST(VehicleTrips, ThePlayerLeavingHisShipOutsideAStationStepsOutBesideIt)
{
    HangarWithShip world;
    ASSERT_NE(world.station, nullptr);
    Stellar* vevudav = UniverseSystem::Get()->GetStellar("Vevudav", false);
    ASSERT_NE(vevudav, nullptr);
    struct Case
    {
        Stellar* stellar;
        Ogre::Vector3 out;
    };
    const Ogre::Vector3 shipAt(100, 20, -40);
    for (const Case& c : {Case{world.velmora, shipAt + Ogre::Vector3(5, 0, 0)}, Case{vevudav, shipAt}})
    {
        SCOPED_TRACE(c.stellar->GetName());
        Ship* own = HangarWithShip::MakeShip(kTripOwnShip, "Own");
        world.player->GetPossessionData()->SetShipMID(kTripOwnShip);
        SceneSystem* scenes = SceneSystem::Get();
        scenes->EnterScene(own, c.stellar, shipAt);
        scenes->EnterScene(world.player, c.stellar, shipAt + Ogre::Vector3(0, 0, 3));
        CameraSystem::Get()->Watch(world.player->GetMID());
        PlayerControl::Get()->SetControlledMobile(world.player, false);
        scenes->EnterShip(world.player, kTripOwnShip);
        ASSERT_EQ(world.player->GetParent(), own);
        ASSERT_EQ(CameraSystem::Get()->GetWatchedMID(), kTripOwnShip);
        const int asserts = world.rooms.world.Asserts();

        scenes->ExitShip(world.player);

        EXPECT_EQ(world.rooms.world.Asserts(), asserts);
        EXPECT_EQ(world.player->GetParent(), nullptr);
        EXPECT_EQ(world.player->GetOwnScene(), c.stellar);
        EXPECT_TRUE(world.player->GetPosition().positionEquals(c.out, 0.01f)) << world.player->GetPosition();
        EXPECT_EQ(CameraSystem::Get()->GetWatchedMID(), world.player->GetMID());
        EXPECT_EQ(PlayerControl::Get()->GetControlledMID(), world.player->GetMID());
        // Back on board the station for the next case; the ship goes.
        scenes->EnterScene(world.player, world.station, Ogre::Vector3(5, 1, 0));
        own->QueueDelete(0.0f);
        c.stellar->ProcessDeleteQueue(0.0f, true);
    }
}

// When the station ship outside is lost while he walks its decks, the player
// is put aboard his own ship, which is launched into the star system under
// his control.
TEST(VehicleTrips, LosingTheStationShipPutsThePlayerAboardHisShipAndLaunchesIt)
{
    HangarWithShip world;
    ASSERT_NE(world.station, nullptr);
    Ship* own = world.ParkOwnShip();
    const Ogre::Vector3 launchPoint = world.stationShip->GetLaunchPosition();

    world.stationShip->QueueDelete(0.0f);
    world.velmora->ProcessDeleteQueue(0.0f, true);

    EXPECT_EQ(UniverseSystem::Get()->GetMobile(kTripStationShip), nullptr);
    EXPECT_EQ(world.player->GetParent(), own);
    EXPECT_EQ(own->GetOwnScene(), world.velmora);
    EXPECT_TRUE(own->GetPosition().positionEquals(launchPoint, 0.01f)) << own->GetPosition() << " " << launchPoint;
    EXPECT_EQ(CameraSystem::Get()->GetWatchedMID(), kTripOwnShip);
    EXPECT_EQ(PlayerControl::Get()->GetControlledMID(), kTripOwnShip);
}
