// Pilots on their way through the galaxy: the queue of ships entering a
// wormhole, the cone in which a ship counts as lined up, the pause before a
// jump (short for a fleet's lead), the route's wormholes in this star
// system, the choice between jumping and flying, and the jump asked for
// once the pause is over.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <string>

#include "ai/ActivityData.h"
#include "ai/ActivityDirectory.h"
#include "ai/TaskType.h"
#include "ai/FlightSystem.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "objects/Engine.h"
#include "objects/Wormhole.h"
#include "objects/WormholeFactory.h"
#include "strategy/Faction.h"
#include "support/ObjectWorld.h"
#include "support/PilotWorld.h"
#include "world/Stellar.h"

using pilottest::PilotWorld;

namespace
{
float Squared(float distance)
{
    return distance * distance;
}

// A gate in the pilots' star system at the origin, its axis along Z.
Wormhole* MakeGate(PilotWorld& world, const Ogre::Vector3& at = Ogre::Vector3::ZERO)
{
    const std::vector<Wormhole*>& gates = WormholeFactory::Get()->GetTemplates();
    if (std::none_of(gates.begin(), gates.end(),
                     [](const Wormhole* gate) { return gate->GetTemplateName() == "test gate"; }))
        WormholeFactory::Get()->LoadXML(
            ParseElement("<wormholes><wormhole><template>test gate</template><name>Gate</name>"
                         "<mesh>WormholeRing.mesh</mesh><stability>Stable</stability></wormhole></wormholes>"));
    Wormhole* gate = WormholeFactory::Get()->Instantiate("test gate");
    if (gate)
        SceneSystem::Get()->EnterScene(gate, world.GetStellar(), at);
    return gate;
}

// A position that far from the origin and that many degrees off the +Z axis.
Ogre::Vector3 OffAxis(float distance, float degrees)
{
    const float radians = Ogre::Degree(degrees).valueRadians();
    return Ogre::Vector3(distance * std::sin(radians), 0.0f, distance * std::cos(radians));
}
}

TEST(FlightRouteTest, TheQueueRanksShipsByDistanceAndHoldsThoseTooCloseBehind)
{
    struct Row
    {
        const char* name;
        float distance;
        std::vector<float> others;
        int order;
        float gap;
        bool waits;
    };
    const std::vector<float> nine = {100, 200, 300, 400, 500, 600, 700, 800, 900};
    const std::vector<float> eight(nine.begin(), nine.end() - 1);
    const Row rows[] = {
        {"alone", 1800, {}, 1, -1, false},
        {"nearest", 1800, {1900, 2500}, 1, -1, false},
        // Second at 1800: it waits while the ship ahead is less than 1800 x
        // 0.125 = 225 nearer.
        {"second, 224 behind", 1800, {1576, 3000}, 2, 224, true},
        {"second, 226 behind", 1800, {1574, 3000}, 2, 226, false},
        {"second, far out", 2100, {1900}, 2, 200, false},
        {"ninth behind eight", 1500, eight, 9, 700, true},
        {"behind nine", 1500, nine, 999, -1, true},
        {"behind nine, far out", 2500, nine, 999, -1, false},
        {"fourth of nine, 50 behind", 350, nine, 4, 50, false},
        {"fourth of nine, 40 behind", 340, nine, 4, 40, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::vector<float> others;
        for (float d : row.others)
            others.push_back(Squared(d));
        const FlightSystem::EntryOrder entry = FlightSystem::RankInEntryQueue(Squared(row.distance), others);
        EXPECT_EQ(entry.order, row.order);
        EXPECT_NEAR(entry.gap, row.gap, 0.01f);
        EXPECT_EQ(FlightSystem::MustWaitForEntry(entry, row.distance), row.waits);
    }
}

TEST(FlightRouteTest, AShipIsLinedUpWithinAConeThatWidensNearTheGate)
{
    PilotWorld world;
    Wormhole* gate = MakeGate(world);
    ASSERT_TRUE(gate);
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3(0, 0, 5000));
    ASSERT_TRUE(ship);
    struct Row
    {
        float distance;
        float degrees;
        bool inFront;
        bool close;
    };
    // 60 degrees within 250, 40 within 500, 20 beyond; close within 1500;
    // either side of the gate counts.
    const Row rows[] = {
        {200, 50, true, true},   {600, 50, false, true}, {600, 15, true, true},
        {400, 35, true, true},   {400, 45, false, true}, {1499, 10, true, true},
        {1501, 10, true, false}, {600, 170, true, true}, {3000, 25, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.distance << " at " << row.degrees);
        SceneSystem::PlaceMobile(ship, OffAxis(row.distance, row.degrees), Ogre::Quaternion::IDENTITY);
        const FlightSystem::EntryOrder entry = FlightSystem::Get()->ComputeWormholeEntryOrder(gate, ship);
        EXPECT_EQ(entry.inFront, row.inFront);
        EXPECT_EQ(entry.close, row.close);
        EXPECT_EQ(entry.order, 1);
    }
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(FlightRouteTest, OnlyShipsOfTheFactionOnTheirWayIntoThisGateQueue)
{
    PilotWorld world;
    Wormhole* gate = MakeGate(world);
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3(0, 0, 1000));
    Ship* other = world.FlownShip("zid scout", Ogre::Vector3(0, 0, 500));
    Ship* foe = world.FlownShip("dade scout", Ogre::Vector3(0, 0, 300));
    ASSERT_TRUE(gate && ship && other && foe);
    ship->SetFaction(Faction_Zid);
    other->SetFaction(Faction_Zid);
    foe->SetFaction(Faction_Pirate);
    PilotWorld::ActivityOf(foe).SetEnteringWormhole(gate->GetMID());
    // Nobody else names the gate: first in line.
    EXPECT_EQ(FlightSystem::Get()->ComputeWormholeEntryOrder(gate, ship).order, 1);
    EXPECT_EQ(world.Asserts(), 0);
    // A ship of the faction naming the gate while flying no route has left
    // the line: it is reported and forgets the gate.
    PilotWorld::ActivityOf(other).SetEnteringWormhole(gate->GetMID());
    EXPECT_EQ(FlightSystem::Get()->ComputeWormholeEntryOrder(gate, ship).order, 1);
    EXPECT_EQ(world.Asserts(), 1);
    EXPECT_EQ(PilotWorld::ActivityOf(other).GetEnteringWormhole(), MID(0));
    // One of a fleet sent against a station, on the fourth task of its
    // activity, the flight to the target, is in line: nearer the gate, it
    // goes first.
    ActivityDirectory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/activity.xml", "activities"));
    ActivityData& fleet = PilotWorld::ActivityOf(other);
    fleet.StartActivity(1);
    for (int i = 0; i < 3; ++i)
        fleet.NextTask();
    ASSERT_EQ(fleet.GetCurrentTask(), TaskType_PathToTarget);
    fleet.SetEnteringWormhole(gate->GetMID());
    EXPECT_EQ(FlightSystem::Get()->ComputeWormholeEntryOrder(gate, ship).order, 2);
    EXPECT_EQ(world.Asserts(), 1);
    EXPECT_EQ(fleet.GetEnteringWormhole(), gate->GetMID());
}

TEST(FlightRouteTest, AFleetsLeadPausesTwoSecondsBeforeItsJumpAndTheOthersThreeToTwenty)
{
    PilotWorld world;
    Ship* lead = world.FlownShip("zid scout", Ogre::Vector3(0, 0, 0));
    Ship* wing = world.FlownShip("zid scout", Ogre::Vector3(200, 0, 0));
    ASSERT_TRUE(lead && wing);
    ASSERT_LT(lead->GetMID(), wing->GetMID());
    Fleet* fleet = FleetSystem::Get()->FindFleet(FleetSystem::Get()->CreateFleet(12345));
    for (Ship* ship : {lead, wing})
    {
        fleet->AddShip(ship->GetMID());
        ship->SetFleetId(fleet->GetId());
    }
    FleetSystem::Get()->ChooseLeadShip(fleet->GetId());
    FlightSystem* flight = FlightSystem::Get();
    const float now = world.GameTime();
    EXPECT_TRUE(flight->PauseBeforeJump(PilotWorld::PilotOf(lead), lead, 0.1f));
    EXPECT_FLOAT_EQ(PilotWorld::ActivityOf(lead).GetTimeDelayTaskUntil(), now + 2.0f);
    for (int i = 0; i < 30; ++i)
    {
        PilotWorld::ActivityOf(wing).SetTimeDelayTaskUntil(-1.0f);
        EXPECT_TRUE(flight->PauseBeforeJump(PilotWorld::PilotOf(wing), wing, 0.1f));
        const float wait = PilotWorld::ActivityOf(wing).GetTimeDelayTaskUntil() - now;
        EXPECT_GE(wait, 3.0f);
        EXPECT_LE(wait, 20.0f);
    }
    // Still waiting just before the end, done just after, and reset.
    world.SetGameTime(now + 1.9f);
    EXPECT_TRUE(flight->PauseBeforeJump(PilotWorld::PilotOf(lead), lead, 0.1f));
    world.SetGameTime(now + 2.1f);
    EXPECT_FALSE(flight->PauseBeforeJump(PilotWorld::PilotOf(lead), lead, 0.1f));
    EXPECT_FLOAT_EQ(PilotWorld::ActivityOf(lead).GetTimeDelayTaskUntil(), -1.0f);
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(FlightRouteTest, TheRoutesGatesInThisSystemAndTheChoiceToJumpOrFly)
{
    PilotWorld world;
    Wormhole* gate = MakeGate(world, Ogre::Vector3(0, 0, -50000));
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    Ship* near = world.FlownShip("dade scout", Ogre::Vector3(0, 0, -3000));
    ASSERT_TRUE(gate && ship && near);
    Person* pilot = PilotWorld::PilotOf(ship);
    PilotData& data = PilotWorld::DataOf(ship);
    FlightSystem* flight = FlightSystem::Get();
    Stellar* here = world.GetStellar();
    // The route starts with a gate of another system (gone) and then this one.
    data.SetWormholeRoute({987654, gate->GetMID()});
    EXPECT_EQ(flight->GetNextRouteWormhole(pilot, true), nullptr);
    EXPECT_EQ(data.GetWormholeRoute().size(), 2u) << "a peek leaves the route alone";
    EXPECT_EQ(flight->GetNextRouteWormhole(pilot, false), gate);
    EXPECT_EQ(data.GetWormholeRoute().size(), 1u);
    EXPECT_EQ(flight->GetNextRouteWormhole(pilot, true), gate);

    struct Row
    {
        const char* name;
        Mobile* destination;
        int stage;
    };
    // The gate lies 50000 away: beyond its jump threshold. The near ship
    // lies within its own. A destination elsewhere goes by the route.
    const Row rows[] = {
        {"near ship", near, FlightSystem::Stage_FlyingToTarget},
        {"far gate", gate, FlightSystem::Stage_InitJumpToTarget},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(flight->ChooseNavigationStage(here, row.destination, pilot, ship), row.stage);
    }
    Stellar* elsewhere = world.MakeScene<Stellar>("Ashkar", false);
    EXPECT_EQ(flight->ChooseNavigationStage(elsewhere, near, pilot, ship), FlightSystem::Stage_InitJumpToWormhole);
    SceneSystem::PlaceMobile(ship, Ogre::Vector3(0, 0, -45000), Ogre::Quaternion::IDENTITY);
    EXPECT_EQ(flight->ChooseNavigationStage(elsewhere, near, pilot, ship), FlightSystem::Stage_FlyingToWormhole);
    data.ClearWormholeRoute();
    EXPECT_EQ(flight->ChooseNavigationStage(elsewhere, near, pilot, ship), FlightSystem::Stage_None);
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(FlightRouteTest, AShipOutOfLineMakesForTheNearerOfThePointsBeforeAndBehindTheGate)
{
    PilotWorld world;
    Wormhole* gate = MakeGate(world);
    ASSERT_TRUE(gate);
    FlightSystem* flight = FlightSystem::Get();
    // Facing -X, far to the gate's side: the point before the gate (-Z)
    // lies on the ship's right, the one behind it (+Z) on its left.
    const Ogre::Quaternion facingMinusX(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    struct Case
    {
        const char* what;
        float z;
        float turn;  // the sign of the heading rate: + to the left
        bool lead = false;
    };
    const Case cases[] = {{"nearer the point behind", 200.0f, 1.0f},
                          {"nearer the point before", -200.0f, -1.0f},
                          {"a fleet's lead", 200.0f, 1.0f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Ship* ship = world.FlownShip("zid scout", Ogre::Vector3(3000, 0, c.z), facingMinusX);
        ASSERT_TRUE(ship);
        Person* pilot = PilotWorld::PilotOf(ship);
        PilotWorld::DataOf(ship).SetWormholeRoute({gate->GetMID()});
        if (c.lead)
        {
            FleetSystem* fleets = FleetSystem::Get();
            Fleet* fleet = fleets->FindFleet(fleets->CreateFleet(77));
            ASSERT_TRUE(fleet);
            fleet->AddShip(ship->GetMID());
            fleet->SetLeadShip(ship->GetMID());
            ship->SetFleetId(fleet->GetId());
        }
        Engine* engine = ship->GetEngine();
        const float cruise = 0.9f * engine->GetMaxSpeed();
        ship->Body().SetVelocity(cruise);
        engine->SetHeadingRate(0.0f);
        EXPECT_EQ(flight->FlyIntoWormhole(world.GetStellar(), ship, pilot, 0.1f), FlightSystem::Status_Running);
        EXPECT_GT(engine->GetHeadingRateFraction() * c.turn, 0.0f);
        if (c.lead)
        {
            EXPECT_GT(ship->Body().GetVelocity(), cruise) << "the lead comes round at full speed";
        }
        else
        {
            EXPECT_LT(ship->Body().GetVelocity(), cruise) << "a ship that leads no fleet comes round at 0.8 of its top";
        }
        ActivityData* activity = pilot->GetActivityData();
        EXPECT_EQ(activity->GetEnteringWormhole(), gate->GetMID());
        // Out of the way of the next one.
        activity->ClearEnteringWormhole();
        SceneSystem::PlaceMobile(ship, Ogre::Vector3(0, 50000, 0), Ogre::Quaternion::IDENTITY);
    }
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(FlightRouteTest, APilotPausesThenAsksForTheJumpToItsRoutesGate)
{
    PilotWorld world;
    Wormhole* gate = MakeGate(world, Ogre::Vector3(0, 0, -50000));
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    ASSERT_TRUE(gate && ship);
    Person* pilot = PilotWorld::PilotOf(ship);
    PilotWorld::DataOf(ship).SetWormholeRoute({gate->GetMID()});
    FlightSystem* flight = FlightSystem::Get();
    Stellar* here = world.GetStellar();
    const float now = world.GameTime();

    EXPECT_EQ(flight->FlyToRouteWormhole(pilot, ship, here, 0.1f), FlightSystem::Status_Running);
    EXPECT_FALSE(ship->IsJumpPending()) << "first a pause";
    world.SetGameTime(now + 21.0f);
    EXPECT_EQ(flight->FlyToRouteWormhole(pilot, ship, here, 0.1f), FlightSystem::Status_Running);
    EXPECT_TRUE(ship->IsJumpPending());
    EXPECT_EQ(flight->HoldCourseDuringJump(ship, here, pilot, 0.1f), FlightSystem::Status_Done) << "not yet engaged";
    ship->SetTimeJumpEngage(world.GameTime());
    EXPECT_EQ(flight->FlyToRouteWormhole(pilot, ship, here, 0.1f), FlightSystem::Status_Done);
    EXPECT_EQ(flight->HoldCourseDuringJump(ship, here, pilot, 0.1f), FlightSystem::Status_Running);
    EXPECT_EQ(world.Asserts(), 0);

    // A route without a gate in this system has failed.
    ship->ResetJump();
    PilotWorld::DataOf(ship).ClearWormholeRoute();
    EXPECT_EQ(flight->FlyToRouteWormhole(pilot, ship, here, 0.1f), FlightSystem::Status_Failed);
    EXPECT_EQ(world.Asserts(), 1);
}

TEST(FlightRouteTest, FlyingToAnObjectEndsWithinTheRadiusAndFailsForAnotherScene)
{
    PilotWorld world;
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    Ship* goal = world.FlownShip("dade scout", Ogre::Vector3(800, 0, 0));
    ASSERT_TRUE(ship && goal);
    Person* pilot = PilotWorld::PilotOf(ship);
    FlightSystem* flight = FlightSystem::Get();
    Stellar* here = world.GetStellar();
    EXPECT_EQ(flight->FlyToMobile(goal, here, pilot, ship, 900.0f, 0.1f), FlightSystem::Status_Done);
    // Out of reach it steers: the ship turns right, toward the goal.
    for (int frame = 0; frame < 60; ++frame)
    {
        ASSERT_EQ(flight->FlyToMobile(goal, here, pilot, ship, 100.0f, 1.0f / 60.0f), FlightSystem::Status_Running);
        world.RunFrames(1, 1.0f / 60.0f);
    }
    const Ogre::Vector3 facing = ship->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    EXPECT_GT(facing.x, 0.1f);
    Stellar* elsewhere = world.MakeScene<Stellar>("Ashkar", false);
    EXPECT_EQ(flight->FlyToMobile(goal, elsewhere, pilot, ship, 100.0f, 0.1f), FlightSystem::Status_Failed);
    EXPECT_EQ(world.Asserts(), 0);
}
