// Ships coming into a station's hangar and going out of it: the carrier's
// queues, its docking beam, berths that only the player may take, arrivals
// and launches that nobody sees, and berths given back.
#include <gtest/gtest.h>

#include <fstream>

#include <OgreDataStream.h>
#include <OgreParticleSystem.h>
#include <OgreScriptCompiler.h>

#include "core/LogSystem.h"
#include "fleets/Fleet.h"
#include "ai/ActivityData.h"
#include "core/GameRun.h"
#include "core/OptionSystem.h"
#include "core/PlayerControl.h"
#include "core/TimeSystem.h"
#include "combat/CombatData.h"
#include "combat/HealthData.h"
#include "fleets/FleetSystem.h"
#include "items/PossessionData.h"
#include "objects/Dock.h"
#include "objects/Engine.h"
#include "objects/PersonFactory.h"
#include "objects/ShipFactory.h"
#include "objects/EMP.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "objects/ShieldGen.h"
#include "render/CameraSystem.h"
#include "story/IntroSystem.h"
#include "support/ShipWorld.h"
#include "support/TestSupport.h"
#include "travel/DockSpot.h"
#include "travel/DockSystem.h"
#include "world/SceneWorld.h"
#include "world/StationRooms.h"
#include "world/Stellar.h"

using scenetest::Parse;
using scenetest::StationRooms;

namespace
{
// The ships that the tests make by number start at 901, so none of them shares the carrier's MID.
constexpr MID kCarrierMID = 900;
// Visitors are placed along z from this point, so the distance given for a visitor is exactly its
// distance from the carrier.
const Ogre::Vector3 kCarrierAt(1000, 0, 0);

// Builds the XML of one berth. Only its name, kind and place vary: a person steps out where the
// ship stands, and the launch point is fixed at (20, 3, 0), which the sliding tests rely on.
// `extra` goes in unescaped just before the closing tag, so it has to be whole elements such as
// the hidden or reserved flags.
std::string Spot(const std::string& name, const std::string& at, const std::string& extra = "",
                 const std::string& type = "Ship")
{
    return "<dock_spot><name>" + name + "</name><type>" + type + "</type><ship_position>" + at +
           "</ship_position><ship_orientation>1 0 0 0</ship_orientation><person_exit_position>" + at +
           "</person_exit_position><person_exit_orientation>1 0 0 0</person_exit_orientation>"
           "<launch_position>20 3 0</launch_position><launch_orientation>1 0 0 0</launch_orientation>" +
           extra + "</dock_spot>";
}

// A station with the given dock spots, its carrier out in Velmora, and the
// player on foot in the station (the scene on screen).
class Harbour
{
public:
    // Sets up the station first and everything else from it; MakeCarrier() hands back the
    // carrier's dock through its last argument. If the rooms cannot be activated the other
    // pointers stay null, which is why each test checks `station` before it goes on. The camera
    // watches the player on foot, so the station is the scene on screen until a test changes that.
    explicit Harbour(const std::string& spots)
    {
        station = rooms.Activate("<room_set><name>test</name>" + std::string(scenetest::kHangarPiece) + "</room_set>",
                                 scenetest::HangarProps(), spots,
                                 "<stellar><name>Velmora</name><galaxy>Inner Reach</galaxy></stellar>"
                                 "<stellar><name>Ashkar</name><galaxy>Inner Reach</galaxy></stellar>");
        if (!station)
            return;
        velmora = UniverseSystem::Get()->GetStellar("Velmora", false);
        carrier = scenetest::MakeCarrier(station, velmora, kCarrierMID, kCarrierAt, dock);
        player = PersonFactory::Get()->Instantiate("marine");
        SceneSystem::Get()->EnterScene(player, station, Ogre::Vector3(5, 1, 0));
        CameraSystem::Get()->Watch(player->GetMID());
        PlayerControl::Get()->SetControlledMobile(player, false);
    }
    // This body runs before the member `rooms` is destroyed, so the systems it calls are still
    // there. The player's MIDs are cleared so that they do not name people and ships of a world
    // that is gone, and the scene is asked for first because a failed set-up may have left none.
    ~Harbour()
    {
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
        if (SceneSystem::Get()->HasCurrentScene())
            SceneSystem::Get()->DeactivateCurrentScene();
    }

    // The ship is in no scene yet. A caller either enters it into one or, like the test with the
    // stray ship, deletes it itself.
    static Ship* MakeShip(MID mid, const std::string& name, const std::string& mesh = "ShipStation.mesh")
    {
        return scenetest::MakeNamedShip(mid, name, mesh);
    }

    // A ship out in Velmora at that distance from the carrier.
    Ship* Arrive(MID mid, float distance) const
    {
        Ship* ship = MakeShip(mid, "Visitor " + std::to_string(mid));
        // The distance runs from position to position, so tests that want the visitor outside the
        // carrier's hull add the carrier's bounding radius to it.
        SceneSystem::Get()->EnterScene(ship, velmora, kCarrierAt + Ogre::Vector3(0, 0, distance));
        return ship;
    }

    // A ship parked at the berth with a pilot aboard.
    Ship* Parked(MID mid, const std::string& berth) const
    {
        Ship* ship = MakeShip(mid, "Parked " + std::to_string(mid), "Beacon.mesh");
        SceneSystem* scenes = SceneSystem::Get();
        // The berth's name is what ties the ship to its place, not the zero position: right after
        // this the station names the ship as the berth's occupant.
        scenes->EnterScene(ship, station, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, berth);
        Person* pilot = PersonFactory::Get()->Instantiate("marine");
        scenes->EnterScene(pilot, station, Ogre::Vector3(6, 1, 0));
        // Ship and pilot name each other by MID, one link each way, and both links are set before
        // he goes aboard.
        ship->SetPilotMID(pilot->GetMID());
        pilot->GetPossessionData()->SetShipMID(mid);
        scenes->EnterShip(pilot, mid);
        return ship;
    }

    // The player sits in his ship out in Velmora, which is on screen.
    Ship* PlayerFlying(MID mid, float distance)
    {
        Ship* ship = Arrive(mid, distance);
        // The player's marine is not moved and stays in the station's scene. What makes this ship
        // his is that control, camera and the pair of player MIDs all point at it.
        PlayerControl::Get()->SetControlledMobile(ship, false);
        CameraSystem::Get()->Watch(mid);
        IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), mid);
        return ship;
    }

    // Velmora comes on screen (without the save a change of scene makes).
    void ShowVelmora() const
    {
        OptionSystem::Get()->m_autoSaveOnSceneChange = false;
        SceneSystem::Get()->ActivateScene(velmora);
    }

    // The two arguments are independent. `time` is the absolute game time, by which launches are
    // measured; `dt` is how long the beam pulls in this step. Frame(1.1f, 0.5f) after Frame(1.0f)
    // therefore moves the clock by a tenth of a second but draws a ship in for half a second.
    void Frame(float time, float dt = 0.1f) const
    {
        rooms.world.SetGameTime(time);
        dock->Update(dt);
    }

    // Declared before the pointers, which own nothing: the harbour never deletes what they point
    // to.
    StationRooms rooms;
    Station* station = nullptr;
    Stellar* velmora = nullptr;
    Ship* carrier = nullptr;
    Dock* dock = nullptr;
    Person* player = nullptr;
};

// Copies the queue into a vector so that a test can compare its whole order with a braced list in
// one go.
std::vector<MID> Queue(const std::list<MID>& queue)
{
    return std::vector<MID>(queue.begin(), queue.end());
}
}

// The queue grows as 901, then 901 902, then 903 901 902 when the player's ship joins. The two
// repeated calls after that must leave it as it is.
TEST(Docking, ThePlayersShipGoesAheadOfTheQueueOnceAndOthersQueueBehind)
{
    Harbour harbour(Spot("berth", "15 1 0"));
    ASSERT_NE(harbour.station, nullptr);
    DockSystem* docks = DockSystem::Get();
    Ship* first = harbour.Arrive(901, 500.0f);
    Ship* second = harbour.Arrive(902, 600.0f);
    Ship* own = harbour.PlayerFlying(903, 700.0f);

    EXPECT_TRUE(docks->QueueForDocking(harbour.carrier, first));
    EXPECT_TRUE(docks->QueueForDocking(harbour.carrier, second));
    EXPECT_TRUE(docks->QueueForDocking(harbour.carrier, own));
    EXPECT_TRUE(docks->QueueForDocking(harbour.carrier, own));
    // Queueing a ship that already waits still reports success, but it neither adds a second entry
    // nor changes the ship's place.
    EXPECT_TRUE(docks->QueueForDocking(harbour.carrier, first));

    EXPECT_EQ(Queue(harbour.dock->GetDockEnterQueue()), (std::vector<MID>{903, 901, 902}));
    EXPECT_TRUE(docks->IsQueuedToDock(harbour.carrier, second));
    docks->CancelDocking(harbour.carrier, second);
    EXPECT_FALSE(docks->IsQueuedToDock(harbour.carrier, second));
    EXPECT_EQ(Queue(harbour.dock->GetDockEnterQueue()), (std::vector<MID>{903, 901}));
}

// Follows one docking through its stages: queued, given berth and beam together, pulled closer
// while still in space, then moved into the station's scene, when the beam is free for another
// ship.
TEST(Docking, TheBeamPullsAShipInUntilItEntersTheStationAtItsBerth)
{
    Harbour harbour(Spot("berth", "15 1 0"));
    ASSERT_NE(harbour.station, nullptr);
    // With Velmora on screen the arrival can be seen, so the ship has to be pulled in instead of
    // being put inside at once.
    harbour.ShowVelmora();
    const float radius = harbour.carrier->GetBoundingRadius();
    Ship* visitor = harbour.Arrive(901, radius + 2000.0f);
    const int asserts = harbour.rooms.world.Asserts();
    ASSERT_TRUE(DockSystem::Get()->QueueForDocking(harbour.carrier, visitor));

    // Its turn: it gets the berth and the carrier's beam.
    harbour.Frame(1.0f);
    EXPECT_EQ(harbour.dock->GetDockingShip(), 901);
    EXPECT_EQ(visitor->GetDockingStation(), kCarrierMID);
    EXPECT_EQ(harbour.station->GetDockSpotOccupant("berth"), 901);
    EXPECT_EQ(visitor->GetOwnScene(), harbour.velmora);

    // The beam draws it towards the carrier at the beam's speed.
    const float before = visitor->GetPosition().distance(kCarrierAt);
    harbour.Frame(1.1f, 0.5f);
    // Half a second at 1000 units a second brings the ship 500 closer, whatever the clock says.
    EXPECT_NEAR(before - visitor->GetPosition().distance(kCarrierAt), 0.5f * 1000.0f, 1.0f);
    EXPECT_EQ(visitor->GetOwnScene(), harbour.velmora);

    // The ship is still 1500 units outside the carrier's bounding radius. Ten frames of 500 cover
    // 5000, so the loop has room to spare and yet ends if the ship never gets in.
    for (int frame = 0; frame < 10 && visitor->GetOwnScene() == harbour.velmora; ++frame)
        harbour.Frame(1.2f + frame * 0.5f, 0.5f);
    EXPECT_EQ(visitor->GetOwnScene(), harbour.station);
    EXPECT_TRUE(visitor->GetPosition().positionEquals(Ogre::Vector3(15, 1, 0), 0.01f)) << visitor->GetPosition();
    EXPECT_EQ(harbour.dock->GetDockingShip(), 0);
    EXPECT_EQ(visitor->GetDockingStation(), 0);
    // Only the carrier and its beam are released on arrival; the berth stays taken for as long as
    // the ship is parked there.
    EXPECT_EQ(harbour.station->GetDockSpotOccupant("berth"), 901);
    EXPECT_EQ(harbour.rooms.world.Asserts(), asserts);
}

TEST(Docking, ThePlayersEscortComingHomeIsInsideTheMomentHisShipArrives)
{
    // One berth is kept for the player and two are open, so a shortage of berths cannot be what
    // keeps the second escort outside.
    Harbour harbour(Spot("a", "15 1 0", "<reserved_for_player>true</reserved_for_player>") + Spot("b", "15 1 20") +
                    Spot("c", "15 1 40"));
    ASSERT_NE(harbour.station, nullptr);
    harbour.ShowVelmora();
    const float radius = harbour.carrier->GetBoundingRadius();
    Ship* own = harbour.PlayerFlying(901, radius + 400.0f);
    // Two ships of his fleet out in the star system: one on its way home, one
    // still at its work.
    FleetSystem* fleets = FleetSystem::Get();
    Fleet* fleet = fleets->FindFleet(fleets->CreateFleet(kCarrierMID));
    ASSERT_TRUE(fleet);
    std::vector<Ship*> escorts;
    for (MID mid : {MID(902), MID(903)})
    {
        // The escorts start 5200 and 5300 units beyond the carrier's bounding radius, against the
        // player's 400, and neither is ever queued. If one is inside at the end, it came in
        // through the player's arrival and not by the beam.
        Ship* escort = harbour.Arrive(mid, radius + 5000.0f + 100.0f * float(mid - 900));
        Person* pilot = PersonFactory::Get()->Instantiate("marine");
        SceneSystem::Get()->EnterMobile(escort, pilot);
        escort->SetPilotMID(pilot->GetMID());
        pilot->GetPossessionData()->SetShipMID(mid);
        // The pilot's activity is the one thing that sets the two escorts apart, besides a slight
        // difference in distance.
        pilot->GetActivityData()->StartActivity(mid == 902 ? ActivityData::Activity_ReturnToHomeBase
                                                           : ActivityData::Activity_DefendStation);
        escorts.push_back(escort);
    }
    for (Ship* ship : {own, escorts[0], escorts[1]})
    {
        // Membership is kept on both sides: the fleet lists the ship's MID and the ship holds the
        // fleet's id.
        fleet->AddShip(ship->GetMID());
        ship->SetFleetId(fleet->GetId());
    }
    const int asserts = harbour.rooms.world.Asserts();
    ASSERT_TRUE(DockSystem::Get()->QueueForDocking(harbour.carrier, own));
    harbour.Frame(1.0f);
    ASSERT_EQ(harbour.dock->GetDockingShip(), 901);
    // Stops at the frame in which the player's ship gets in, so the checks below see the escorts
    // at that very moment with no later frame to help them.
    for (int frame = 0; frame < 10 && own->GetOwnScene() == harbour.velmora; ++frame)
        harbour.Frame(1.1f + frame * 0.5f, 0.5f);
    EXPECT_EQ(own->GetOwnScene(), harbour.station);
    EXPECT_EQ(escorts[0]->GetOwnScene(), harbour.station) << "the one coming home docks with him";
    EXPECT_TRUE(escorts[0]->HasDockSpot());
    EXPECT_EQ(escorts[1]->GetOwnScene(), harbour.velmora) << "the other goes on with its work";
    EXPECT_EQ(harbour.rooms.world.Asserts(), asserts);
}

TEST(Docking, AShipNobodyCanSeeComingInIsInsideAtOnce)
{
    // The station is on screen: a ship heading for a hidden berth is not
    // seen arriving, one heading for a berth in view is pulled in.
    struct Case
    {
        const char* extra;
        bool inside;
    };
    for (const Case& c : {Case{"<hidden>true</hidden>", true}, Case{"", false}})
    {
        // Each case has a harbour of its own, so the berth taken in the first is free again in the
        // second.
        Harbour harbour(Spot("berth", "15 1 0", c.extra));
        ASSERT_NE(harbour.station, nullptr);
        Ship* visitor = harbour.Arrive(901, harbour.carrier->GetBoundingRadius() + 2000.0f);
        DockSystem::Get()->QueueForDocking(harbour.carrier, visitor);
        harbour.Frame(1.0f);
        EXPECT_EQ(visitor->GetOwnScene() == harbour.station, c.inside) << c.extra;
        EXPECT_EQ(harbour.station->GetDockSpotOccupant("berth"), 901) << c.extra;
        if (!c.inside)
        {
            // Watched from inside, the beam pulls three times as fast.
            const float before = visitor->GetPosition().distance(kCarrierAt);
            harbour.Frame(1.1f, 0.1f);
            // 300 units in a tenth of a second are 3000 a second, against the 1000 when the
            // arrival is watched from space.
            EXPECT_NEAR(before - visitor->GetPosition().distance(kCarrierAt), 300.0f, 1.0f);
        }
    }
}

// The two ships take different paths: the visitor is restored by docking, while for the player's
// ship the restoring call is made directly and has to leave it alone.
TEST(Docking, AComputersShipComesHomeWithFullChargesAndHealthButThePlayersIsLeftAsItIs)
{
    // A hidden berth lets the visitor in within a single frame, with no pulling to step through.
    Harbour harbour(Spot("berth", "15 1 0", "<hidden>true</hidden>"));
    ASSERT_NE(harbour.station, nullptr);
    // Both ships come back spent: two shield charges and one EMP charge
    // left, a third of their health.
    auto spend = [](Ship* ship) {
        ship->AddComponent(new ShieldGen());
        ship->AddComponent(new EMP());
        ship->GetShieldGen()->SetCharges(2);
        ship->GetEMP()->SetCharges(1);
        ship->GetHealthData()->SetMaxHealth(300.0f);
        // A third of 300 is 100, the health the player's ship must still have at the end.
        ship->GetHealthData()->SetHealthFraction(1.0f / 3.0f);
    };
    Ship* visitor = harbour.Arrive(901, harbour.carrier->GetBoundingRadius() + 2000.0f);
    spend(visitor);
    ASSERT_TRUE(DockSystem::Get()->QueueForDocking(harbour.carrier, visitor));
    harbour.Frame(1.0f);
    ASSERT_EQ(visitor->GetOwnScene(), harbour.station);
    EXPECT_EQ(visitor->GetShieldGen()->GetCharges(), visitor->GetShieldGen()->GetMaxCharges());
    EXPECT_EQ(visitor->GetEMP()->GetCharges(), visitor->GetEMP()->GetMaxCharges());
    EXPECT_FLOAT_EQ(visitor->GetHealthData()->GetHealth(), 300.0f);

    Ship* own = harbour.PlayerFlying(902, 5000.0f);
    spend(own);
    FleetSystem::Get()->RestoreShip(own);
    EXPECT_EQ(own->GetShieldGen()->GetCharges(), 2);
    EXPECT_EQ(own->GetEMP()->GetCharges(), 1);
    EXPECT_FLOAT_EQ(own->GetHealthData()->GetHealth(), 100.0f);
}

// Goes through three outcomes of a turn at the front of the queue: out of range means going to the
// back, having no berth one may use means leaving the queue, and the player's ship gets the
// reserved berth.
TEST(Docking, BerthsKeptForThePlayerTurnOtherShipsAwayAndShipsOutOfRangeWait)
{
    Harbour harbour(Spot("own", "15 1 0", "<reserved_for_player>true</reserved_for_player>"));
    ASSERT_NE(harbour.station, nullptr);
    harbour.ShowVelmora();
    DockSystem* docks = DockSystem::Get();
    Ship* visitor = harbour.Arrive(901, 500.0f);
    Ship* far = harbour.Arrive(902, 500000.0f);
    // The far ship is queued first on purpose for the order below: 902 901 becomes 901 902 in the
    // first frame and 902 alone in the second.
    docks->QueueForDocking(harbour.carrier, far);
    docks->QueueForDocking(harbour.carrier, visitor);

    // The far ship goes to the back; the other is turned away.
    harbour.Frame(1.0f);
    EXPECT_EQ(Queue(harbour.dock->GetDockEnterQueue()), (std::vector<MID>{901, 902}));
    harbour.Frame(1.1f);
    EXPECT_EQ(Queue(harbour.dock->GetDockEnterQueue()), (std::vector<MID>{902}));
    // Being turned away must leave nothing behind, neither a ship in the beam nor a claim on the
    // berth by the ship or the station.
    EXPECT_EQ(harbour.dock->GetDockingShip(), 0);
    EXPECT_EQ(harbour.station->GetDockSpotOccupant("own"), 0);
    EXPECT_FALSE(visitor->HasDockSpot());

    // The player's ship gets the berth kept for it.
    Ship* own = harbour.PlayerFlying(903, 800.0f);
    docks->QueueForDocking(harbour.carrier, own);
    // The far ship still waits in the queue, but the player's goes ahead of it and so has its turn
    // in this one frame.
    harbour.Frame(1.2f);
    EXPECT_EQ(harbour.dock->GetDockingShip(), 903);
    EXPECT_EQ(harbour.station->GetDockSpotOccupant("own"), 903);
    EXPECT_TRUE(docks->IsInDockingRange(harbour.carrier, own, 1.0f));
    EXPECT_FALSE(docks->IsInDockingRange(harbour.carrier, far, 1.0f));
}

// Each trouble is set before the ship is queued. Queueing still succeeds; it is at the ship's turn
// that the dock drops it, and no berth may be claimed on the way.
TEST(Docking, AShipInAFightJumpingOrAlreadyDockingLeavesTheQueueWithoutABerth)
{
    enum Trouble
    {
        Fighting,
        Jumping,
        AlreadyDocking
    };
    for (const Trouble trouble : {Fighting, Jumping, AlreadyDocking})
    {
        SCOPED_TRACE(trouble);
        Harbour harbour(Spot("berth", "15 1 0"));
        ASSERT_NE(harbour.station, nullptr);
        Ship* visitor = harbour.Arrive(901, 500.0f);
        switch (trouble)
        {
        case Fighting:
        {
            Person* pilot = PersonFactory::Get()->Instantiate("marine");
            // Being in combat is kept by the person, not the ship, so this case needs a pilot
            // aboard.
            SceneSystem::Get()->EnterMobile(visitor, pilot);
            visitor->SetPilotMID(pilot->GetMID());
            pilot->GetCombatData()->SetInCombat(true);
            break;
        }
        case Jumping:
            // A jump engaged at the present game time makes the ship one that is jumping now.
            visitor->SetTimeJumpEngage(TimeSystem::Get()->GetGameTime());
            break;
        case AlreadyDocking:
            // MID 950 belongs to no ship here; it is enough that the visitor names a station other
            // than this carrier.
            visitor->SetDockingStation(kCarrierMID + 50);
            break;
        }
        ASSERT_TRUE(DockSystem::Get()->QueueForDocking(harbour.carrier, visitor));
        harbour.Frame(1.0f);
        EXPECT_TRUE(harbour.dock->GetDockEnterQueue().empty());
        EXPECT_EQ(harbour.dock->GetDockingShip(), 0);
        EXPECT_EQ(harbour.station->GetDockSpotOccupant("berth"), 0);
        EXPECT_FALSE(visitor->HasDockSpot());
    }
}

TEST(Docking, AShipThatLeavesWhileBeingPulledInFreesTheCarrierAndItsBerth)
{
    Harbour harbour(Spot("berth", "15 1 0"));
    ASSERT_NE(harbour.station, nullptr);
    harbour.ShowVelmora();
    Ship* visitor = harbour.Arrive(901, harbour.carrier->GetBoundingRadius() + 5000.0f);
    DockSystem::Get()->QueueForDocking(harbour.carrier, visitor);
    harbour.Frame(1.0f);
    ASSERT_EQ(harbour.dock->GetDockingShip(), 901);

    // The ship goes to another star system behind the dock's back. The dock is updated once more
    // before the checks, which gives it the chance to notice.
    SceneSystem::Get()->EnterScene(visitor, UniverseSystem::Get()->GetStellar("Ashkar", false), Ogre::Vector3::ZERO);
    harbour.Frame(1.1f);
    EXPECT_EQ(harbour.dock->GetDockingShip(), 0);
    EXPECT_EQ(harbour.station->GetDockSpotOccupant("berth"), 0);
    EXPECT_FALSE(visitor->HasDockSpot());
}

// The carrier holds all it can lose: a ship in its beam, one waiting to come in and one waiting to
// go out.
TEST(Docking, ACarrierThatExplodesDropsItsQueuesAndLetsGoOfTheShipItWasPullingIn)
{
    Harbour harbour(Spot("berth", "15 1 0") + Spot("second", "25 1 0"));
    ASSERT_NE(harbour.station, nullptr);
    harbour.ShowVelmora();
    const float radius = harbour.carrier->GetBoundingRadius();
    Ship* pulled = harbour.Arrive(901, radius + 5000.0f);
    Ship* waiting = harbour.Arrive(902, radius + 6000.0f);
    ASSERT_TRUE(DockSystem::Get()->QueueForDocking(harbour.carrier, pulled));
    harbour.Frame(1.0f);
    ASSERT_EQ(harbour.dock->GetDockingShip(), 901);
    // Queued only after the frame that gave 901 the beam, so this ship is still waiting when the
    // carrier explodes.
    ASSERT_TRUE(DockSystem::Get()->QueueForDocking(harbour.carrier, waiting));
    // There is no ship 903. The MID is put straight into the list, as the queue only has to hold
    // something that the explosion must clear.
    harbour.dock->GetDockExitQueue().push_back(903);
    ASSERT_FALSE(harbour.dock->GetDockEnterQueue().empty());

    // (This world holds no description of the carrier's explosion itself.)
    harbour.carrier->Explode();
    // No frame runs after the explosion, so the queues and the pulled ship must be let go by
    // Explode() itself and not by a later update.
    EXPECT_TRUE(harbour.dock->GetDockEnterQueue().empty());
    EXPECT_TRUE(harbour.dock->GetDockExitQueue().empty());
    EXPECT_EQ(harbour.dock->GetDockingShip(), 0);
    EXPECT_EQ(pulled->GetDockingStation(), 0) << "the beam lets go";
    EXPECT_FALSE(pulled->HasDockSpot());
    EXPECT_EQ(harbour.station->GetDockSpotOccupant("berth"), 0);
}

// With Velmora on screen nobody sees the hangar, so a launch needs no slide off the berth. The
// checks trace the spacing by the clock: the first ship leaves at 10.0, the second is chosen by
// 10.4, is still inside at 10.9 and leaves at 11.0.
TEST(Docking, LaunchesNobodySeesFollowEachOtherASecondApartAheadOfTheHangar)
{
    Harbour harbour(Spot("a", "15 1 0") + Spot("b", "15 1 8"));
    ASSERT_NE(harbour.station, nullptr);
    harbour.ShowVelmora();
    DockSystem* docks = DockSystem::Get();
    Ship* first = harbour.Parked(901, "a");
    Ship* second = harbour.Parked(902, "b");
    const int asserts = harbour.rooms.world.Asserts();
    docks->QueueForLaunch(harbour.carrier, first);
    docks->QueueForLaunch(harbour.carrier, second);
    EXPECT_TRUE(docks->IsQueuedToLaunch(harbour.carrier, second, false));

    harbour.Frame(10.0f);
    EXPECT_TRUE(docks->IsLaunching(harbour.carrier, 901));
    EXPECT_TRUE(docks->IsLaunchingFromStation(first));
    // The last argument decides whether a ship already launching counts: with true it does, with
    // false only those still waiting do.
    EXPECT_TRUE(docks->IsQueuedToLaunch(harbour.carrier, first, true));
    EXPECT_FALSE(docks->IsQueuedToLaunch(harbour.carrier, first, false));
    // The clock has not moved since the last frame, so what the first launch still needed was one
    // more update and no waiting time.
    harbour.Frame(10.0f);
    EXPECT_EQ(first->GetOwnScene(), harbour.velmora);
    EXPECT_EQ(harbour.station->GetDockSpotOccupant("a"), 0);

    harbour.Frame(10.4f);
    EXPECT_TRUE(docks->IsLaunching(harbour.carrier, 902));
    harbour.Frame(10.9f);
    EXPECT_EQ(second->GetOwnScene(), harbour.station) << "a second after the first";
    harbour.Frame(11.0f);
    EXPECT_EQ(second->GetOwnScene(), harbour.velmora);

    // Neither is the player's: both fly out ahead of the carrier's hangar,
    // clear of each other.
    const Ogre::Vector3 mouth = harbour.carrier->GetLaunchPosition();
    for (const Ship* ship : {first, second})
    {
        const float out = ship->GetPosition().distance(mouth);
        // A ship put right at the hangar's mouth would fail the lower bound, one scattered too far
        // out the upper.
        EXPECT_GE(out, 300.0f);
        EXPECT_LE(out, 1100.0f);
    }
    // Four bounding radii between the centres leave two radii of open space between the hulls, as
    // the ships are of one size.
    EXPECT_GE(first->GetPosition().distance(second->GetPosition()), 4.0f * first->GetBoundingRadius());
    EXPECT_EQ(harbour.rooms.world.Asserts(), asserts);
}

TEST(Docking, ALaunchUnderWayWhenTheGameWasSavedEndsOnTheFirstFrame)
{
    Harbour harbour(Spot("a", "15 1 0"));
    ASSERT_NE(harbour.station, nullptr);
    Ship* ship = harbour.Parked(901, "a");
    // As a load leaves it: the launching ship without its start time.
    harbour.dock->SetLaunchingShip(901);
    // With no real start time the launch counts as long overdue at 500. The station is on screen
    // here, where a fresh launch takes more than twelve seconds, so leaving in one frame shows
    // that the stages are skipped.
    harbour.dock->SetLaunchStartTime(-1.0f);
    harbour.Frame(500.0f);
    EXPECT_EQ(ship->GetOwnScene(), harbour.velmora);
    EXPECT_EQ(harbour.dock->GetLaunchingShip(), 0);
}

TEST(Docking, ACancelledLaunchPutsTheShipBackOnItsBerth)
{
    Harbour harbour(Spot("a", "15 1 0"));
    ASSERT_NE(harbour.station, nullptr);
    DockSystem* docks = DockSystem::Get();
    Ship* ship = harbour.Parked(901, "a");
    docks->QueueForLaunch(harbour.carrier, ship);
    harbour.Frame(10.0f);
    // Three seconds in, the launch is under way but not over, so the cancelling meets a ship in
    // the middle of it.
    harbour.Frame(13.0f);
    ASSERT_TRUE(docks->IsLaunching(harbour.carrier, 901));

    docks->CancelLaunchAtStation(harbour.station, ship);
    EXPECT_FALSE(docks->IsQueuedToLaunch(harbour.carrier, ship, true));
    EXPECT_TRUE(ship->GetPosition().positionEquals(Ogre::Vector3(15, 1, 0), 0.01f)) << ship->GetPosition();
    // Twenty seconds after the start a launch in sight would long be over. The ship still being
    // here shows that the cancelled one does not go on.
    harbour.Frame(30.0f);
    EXPECT_EQ(ship->GetOwnScene(), harbour.station);
    EXPECT_EQ(harbour.station->GetDockSpotOccupant("a"), 901);
}

TEST(Docking, AShipThatIsDestroyedGivesItsBerthBack)
{
    Harbour harbour(Spot("a", "15 1 0"));
    ASSERT_NE(harbour.station, nullptr);
    Ship* ship = harbour.Parked(901, "a");
    ASSERT_EQ(harbour.station->GetDockSpotOccupant("a"), 901);
    // Nothing is called to release the berth: deleting the ship has to do it.
    delete ship;
    EXPECT_EQ(harbour.station->GetDockSpotOccupant("a"), 0);
    EXPECT_NE(DockSystem::Get()->FindFreeDockSpot(harbour.station, MobileType_Ship, false), nullptr);

    // A ship naming a berth another ship holds, or one the station lacks, is
    // reported and keeps its names; the berth stays the other's. One naming a
    // station that is gone keeps them without a word.
    Ship* holder = harbour.Parked(903, "a");
    struct Case
    {
        const char* spot;
        const char* station;
        int reports;  // the station's look-up reports a berth it lacks as well
    };
    // The first case names a berth held by 903 and gives one report. The second names a berth the
    // station lacks, which the look-up and the release each report, so two. The third names an
    // unknown station and gives none.
    for (const Case& c : {Case{"a", "", 1}, Case{"z", "", 2}, Case{"a", "Nowhere Station", 0}})
    {
        SCOPED_TRACE(std::string(c.spot) + " " + c.station);
        Ship* stray = Harbour::MakeShip(904, "Stray");
        const std::string station = *c.station ? c.station : harbour.station->GetName();
        stray->SetDockSpot(c.spot, station);
        // The count is taken after the names are set, so only what the release itself reports is
        // measured.
        const int asserts = LogSystem::Get()->GetCountedAssertTotal();
        DockSystem::Get()->ReleaseDockSpot(stray);
        EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), asserts + c.reports);
        EXPECT_EQ(stray->GetDockSpotName(), c.spot);
        EXPECT_EQ(stray->GetDockStation(), station);
        EXPECT_EQ(harbour.station->GetDockSpotOccupant("a"), holder->GetMID());
        // Deleting a ship gives its berth back too, so the made-up names are wiped first and the
        // deletion has nothing left to release.
        stray->ClearDockSpot();
        delete stray;
    }
    // Frees berth "a" for the last ship below.
    delete holder;

    // While the game closes the berths are left alone: the stations go too.
    Ship* last = harbour.Parked(902, "a");
    ASSERT_TRUE(GameRun::Get());
    // The shutdown has to be requested before the deletion. After it the station goes on naming
    // 902, although that ship no longer exists.
    GameRun::Get()->RequestShutdown();
    delete last;
    EXPECT_EQ(harbour.station->GetDockSpotOccupant("a"), 902);
}

TEST(Docking, ADockSpotWritesItsTenKeysAndReadsThemBack)
{
    DockSpot spot;
    // The kind and both flags are given explicitly, so that a key lost in writing can show up as a
    // different value on reading.
    spot.LoadXML(Parse(
        Spot("berth", "15 1 0", "<reserved_for_player>true</reserved_for_player><hidden>true</hidden>", "DropShip")));
    DockSpot again;
    again.LoadXML(spot.SaveXML("dock_spot"));
    EXPECT_EQ(again.m_name, "berth");
    EXPECT_EQ(again.m_type, MobileType_DropShip);
    EXPECT_EQ(again.m_shipPosition, Ogre::Vector3(15, 1, 0));
    EXPECT_EQ(again.m_launchPosition, Ogre::Vector3(20, 3, 0));
    EXPECT_TRUE(again.m_reservedForPlayer);
    EXPECT_TRUE(again.m_hidden);
}

// A dock spot without its places, or of a kind that is none, is reported
// (with the file's name when read from one) and keeps what it could read.
TEST(Docking, ADockSpotMissingKeysOrOfNoKnownKindIsReportedAndKeepsWhatItRead)
{
    InitialisedLog log;
    DockSpot bare;
    bare.LoadXML(Parse("<dock_spot><name>bare</name><type>Ship</type></dock_spot>"));
    // The ship's place, the person's exit and the launch point lack a position and a facing each,
    // which makes three times two reports.
    EXPECT_EQ(log.Asserts(), 6) << "one for each place and facing missing";
    EXPECT_EQ(bare.m_name, "bare");
    EXPECT_EQ(bare.m_type, MobileType_Ship);
    DockSpot odd;
    odd.LoadXML(Parse(Spot("odd", "5 0 0", "", "Banana")));
    EXPECT_NE(log.Text().find("GetEnum bad lookup for \"Banana\""), std::string::npos);
    // An unknown kind does not stop the reading: the name before it and the position after it are
    // both taken.
    EXPECT_EQ(odd.m_name, "odd");
    EXPECT_EQ(odd.m_shipPosition, Ogre::Vector3(5, 0, 0));
}

namespace
{
// A scout of the game's own, with its engine and the engines' flames, on
// berth "a" with its pilot aboard, in a harbour that sounds.
Ship* ParkOutboundScout(Harbour& harbour)
{
    harbour.rooms.StartSound();
    for (const char* system : {"ComponentFactory", "ShipFactory"})
        harbour.rooms.world.AddSystem(system);
    // The systems are added before the game's ships are loaded, and the ships before one can be
    // made by its name "scout".
    shiptest::LoadGameShips();
    const std::string media(TALMIREK_SOURCE_DIR "/media/materials/");
    for (const char* file : {"ship_effects.material", "ship_effects.particle"})
    {
        // The file is read whole into a memory stream that carries the file's name, so the parser
        // knows which script it is reading.
        Ogre::DataStreamPtr stream(OGRE_NEW Ogre::MemoryDataStream(
            file, Ogre::DataStreamPtr(OGRE_NEW Ogre::FileStreamDataStream(OGRE_NEW std::ifstream(media + file)))));
        Ogre::ScriptCompilerManager::getSingleton().parseScript(stream, Ogre::RGN_DEFAULT);
    }
    Ship* ship = ShipFactory::Get()->InstantiateNamed("scout", "Outbound");
    // The callers use the engine straight away, so a scout without one is given back as null for
    // them to check.
    if (!ship || !ship->HasComponent(ShipComponent_Engine))
        return nullptr;
    SceneSystem* scenes = SceneSystem::Get();
    // The same berthing and boarding as in Harbour::Parked(), done here because the ship must be a
    // scout with a working engine.
    scenes->EnterScene(ship, harbour.station, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, "a");
    Person* pilot = PersonFactory::Get()->Instantiate("marine");
    scenes->EnterScene(pilot, harbour.station, Ogre::Vector3(6, 1, 0));
    ship->SetPilotMID(pilot->GetMID());
    pilot->GetPossessionData()->SetShipMID(ship->GetMID());
    scenes->EnterShip(pilot, ship->GetMID());
    return ship;
}
}

// The station stays on screen, so the launch runs in full by the clock. It starts at 10; the ship
// has reached the launch point by 16 and stays there while its flames grow, is 500 units out at
// 22.5 and is gone by 24.
TEST(Docking, ALaunchInSightSlidesOffTheBerthAndWarmsTheEnginesBeforeLeaving)
{
    Harbour harbour(Spot("a", "15 1 0"));
    ASSERT_NE(harbour.station, nullptr);
    Ship* ship = ParkOutboundScout(harbour);
    ASSERT_TRUE(ship);
    Engine* engine = ship->GetEngine();
    ASSERT_FALSE(engine->HasEngineParticles()) << "parked in a hangar its exhaust is dark";

    DockSystem* docks = DockSystem::Get();
    docks->QueueForLaunch(harbour.carrier, ship);
    harbour.Frame(10.0f);
    ASSERT_TRUE(docks->IsLaunching(harbour.carrier, ship->GetMID()));
    // Two seconds in: two fifths of the way from the berth to the launch
    // point, its drift twice as lively, and its engine heard.
    harbour.Frame(12.0f);
    // From (15, 1, 0) to (20, 3, 0) is 5 along x and 2 up; two fifths of that are 2 and 0.8, which
    // gives (17, 1.8, 0).
    EXPECT_TRUE(engine->GetDockedPosition().positionEquals(Ogre::Vector3(17, 1.8f, 0), 0.01f))
        << engine->GetDockedPosition();
    EXPECT_FLOAT_EQ(engine->GetDriftScale(), 2.0f);
    // One more frame of the same slide, so a sound started anew in each frame would be counted
    // twice.
    harbour.Frame(13.0f);
    EXPECT_EQ(StationRooms::SoundsOf(Engine::kLaunchSoundMono), 1) << "once, however many frames it slides";

    // Warming up at the launch point, its flames grow.
    harbour.Frame(16.0f);
    ASSERT_TRUE(engine->HasEngineParticles());
    EXPECT_TRUE(engine->GetDockedPosition().positionEquals(Ogre::Vector3(20, 3, 0), 0.01f));
    const float early = engine->GetEngineParticles().front().first->getDefaultWidth();
    // Eleven seconds after the start, against six for the width taken before.
    harbour.Frame(11.0f + 10.0f);
    const float late = engine->GetEngineParticles().front().first->getDefaultWidth();
    EXPECT_GT(late, 2.0f * early);

    // Then out along its launch heading, and into Velmora.
    harbour.Frame(22.5f);
    // The launch orientation is the identity, which faces along negative z, so 500 units ahead of
    // (20, 3, 0) is (20, 3, -500).
    EXPECT_TRUE(engine->GetDockedPosition().positionEquals(Ogre::Vector3(20, 3, -500), 0.5f))
        << engine->GetDockedPosition();
    harbour.Frame(24.0f);
    EXPECT_EQ(ship->GetOwnScene(), harbour.velmora);
}

// A launch in sight called off: the ship goes back to its berth and the roar
// of its engines dies away.
TEST(Docking, ALaunchCalledOffInSightSilencesTheEngines)
{
    Harbour harbour(Spot("a", "15 1 0"));
    ASSERT_NE(harbour.station, nullptr);
    Ship* ship = ParkOutboundScout(harbour);
    ASSERT_TRUE(ship);
    DockSystem* docks = DockSystem::Get();
    docks->QueueForLaunch(harbour.carrier, ship);
    harbour.Frame(10.0f);
    harbour.Frame(12.0f);
    // The roar must be heard before the launch is called off, or its absence afterwards would
    // prove nothing.
    ASSERT_EQ(StationRooms::SoundsOf(Engine::kLaunchSoundMono), 1);
    docks->CancelLaunchAtStation(harbour.station, ship);
    // No frame runs in between, so the cancelling itself has to end the sound.
    EXPECT_EQ(StationRooms::SoundsOf(Engine::kLaunchSoundMono), 0);
    EXPECT_EQ(ship->GetOwnScene(), harbour.station);
}
