// The ship tasks of the activities, for pilots of the game's ships: the
// stages of a route across two star systems and their tunnels, the stay at
// the target, a target that is gone, the way home and its teleport, boarding,
// docking and launching, idling, defending, leaving for good, guarding and
// invading, and the flight instructor shot by his pupil.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <tuple>
#include <vector>

#include "ai/ActivityData.h"
#include "ai/ActivityDirectory.h"
#include "ai/ActivitySystem.h"
#include "ai/FlightSystem.h"
#include "ai/FlightWorld.h"
#include "ai/Task.h"
#include "ai/TaskDirectory.h"
#include "combat/HealthData.h"
#include "core/EnumMap.h"
#include "travel/JumpSystem.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "missions/MissionData.h"
#include "missions/RankData.h"
#include "objects/Dock.h"
#include "objects/Wormhole.h"
#include "objects/WormholeFactory.h"
#include "story/IntroSystem.h"
#include "story/TutorialSystem.h"
#include "strategy/CommandSystem.h"
#include "support/ObjectWorld.h"
#include "support/PilotWorld.h"
#include "travel/DockSystem.h"
#include "ui/UIMessage.h"
#include "ui/UISystem.h"
#include "support/UITestWorld.h"
#include "core/TextDirectory.h"
#include "core/UIText.h"
#include "world/Station.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

using pilottest::PilotWorld;

namespace
{
constexpr float kShipTaskDt = 0.1f;

class ShipTaskTest : public ::testing::Test
{
protected:
    ShipTaskTest()
    {
        ActivityDirectory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/activity.xml", "activities"));
        TaskDirectory::Get()->RegisterTasks();
        const std::vector<Wormhole*>& gates = WormholeFactory::Get()->GetTemplates();
        if (std::none_of(gates.begin(), gates.end(),
                         [](const Wormhole* gate) { return gate->GetTemplateName() == "test gate"; }))
            WormholeFactory::Get()->LoadXML(
                ParseElement("<wormholes><wormhole><template>test gate</template><name>Gate</name>"
                             "<mesh>WormholeRing.mesh</mesh><stability>Stable</stability></wormhole></wormholes>"));
    }

    static int Run(int task, Mobile* pilot, bool offScene = false)
    {
        Task* found = TaskDirectory::Get()->GetTask(task);
        if (!found)
            return 0;
        return offScene ? found->RunOffScene(pilot, kShipTaskDt) : found->Run(pilot, kShipTaskDt);
    }

    // A ship of the template in the scene with a pilot aboard.
    Ship* Flown(const char* templateName, Scene* scene, const Ogre::Vector3& at)
    {
        Ship* ship = world.EnterShip(templateName, scene, at);
        if (ship)
            PilotWorld::Seat(ship, "zid pilot");
        return ship;
    }

    Wormhole* Gate(Scene* scene, const Ogre::Vector3& at)
    {
        Wormhole* gate = WormholeFactory::Get()->Instantiate("test gate");
        if (gate)
            SceneSystem::Get()->EnterScene(gate, scene, at);
        return gate;
    }

    // The ship's own fleet, led by it.
    static void GiveFleet(Ship* ship, MID homeBase)
    {
        Fleet* fleet = FleetSystem::Get()->FindFleet(FleetSystem::Get()->CreateFleet(homeBase));
        fleet->AddShip(ship->GetMID());
        ship->SetFleetId(fleet->GetId());
        fleet->SetLeadShip(ship->GetMID());
    }

    PilotWorld world;
};
}

TEST_F(ShipTaskTest, ARouteTwoStarSystemsAwayPassesBothGatesStageByStageAndEndsFlyingToTheTarget)
{
    world.LoadUniverse("<universe><stellar><name>Ashkar</name></stellar><stellar><name>Virgo</name></stellar>"
                       "<stellar><name>Far Reach</name></stellar>"
                       "<stellar><name>Tunnel One</name><stable_point>0 0 0</stable_point>"
                       "<stable_point>0 0 -5000</stable_point></stellar>"
                       "<stellar><name>Tunnel Two</name><stable_point>0 0 0</stable_point>"
                       "<stable_point>0 0 -5000</stable_point></stellar></universe>");
    UniverseSystem& universe = *UniverseSystem::Get();
    Stellar* ashkar = universe.GetStellar("Ashkar", false);
    Stellar* virgo = universe.GetStellar("Virgo", false);
    Stellar* far = universe.GetStellar("Far Reach", false);
    ASSERT_TRUE(ashkar && virgo && far);
    // Ashkar's gate leads through the first tunnel to Virgo, Virgo's through
    // the second to the Far Reach, where the target waits.
    Wormhole* outOfAshkar = Gate(ashkar, Ogre::Vector3(0, 0, -50000));
    Wormhole* intoVirgo = Gate(virgo, Ogre::Vector3::ZERO);
    Wormhole* outOfVirgo = Gate(virgo, Ogre::Vector3(0, 0, -50000));
    Wormhole* intoFar = Gate(far, Ogre::Vector3::ZERO);
    ASSERT_TRUE(outOfAshkar && intoVirgo && outOfVirgo && intoFar);
    outOfAshkar->SetLinkedWormholeMID(intoVirgo->GetMID());
    outOfAshkar->SetWormholeStellar("Tunnel One");
    outOfVirgo->SetLinkedWormholeMID(intoFar->GetMID());
    outOfVirgo->SetWormholeStellar("Tunnel Two");
    Ship* target = world.EnterShip("dade scout", far, Ogre::Vector3(0, 0, -3000));
    Ship* ship = Flown("zid scout", ashkar, Ogre::Vector3::ZERO);
    ASSERT_TRUE(target && ship);
    GiveFleet(ship, 0);
    Person* pilot = PilotWorld::PilotOf(ship);
    ActivityData& activity = *pilot->GetActivityData();
    activity.StartActivity(ActivityData::Activity_DestroyStation);
    activity.SetTarget(target->GetMID());
    PilotWorld::DataOf(ship).SetWormholeRoute({outOfAshkar->GetMID(), outOfVirgo->GetMID()});
    const int asserts = world.Asserts();

    // Each tick of the route task out of sight, with what the ship goes
    // through between ticks: the jump drive engaging and ending, the tunnel
    // and the way out of it.
    std::vector<int> stages;
    const auto tick = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(Run(TaskType_PathToTarget, pilot, true), TaskResult_Ongoing);
        if (stages.empty() || stages.back() != activity.GetNavigationStage())
            stages.push_back(activity.GetNavigationStage());
    };
    tick("the pause before the jump");
    world.SetGameTime(world.GameTime() + 3.0f);
    tick("the jump asked for");
    EXPECT_TRUE(ship->IsJumpPending());
    ship->SetTimeJumpEngage(world.GameTime());
    tick("the jump engaged");
    tick("jumping");
    ship->ResetJump();
    SceneSystem::PlaceMobile(ship, Ogre::Vector3(0, 0, -49500), Ogre::Quaternion::IDENTITY);
    tick("out of the jump by the gate");
    tick("into the gate");
    EXPECT_EQ(ship->GetOwnScene()->GetName(), "Tunnel One");
    // Inside, the gate he was entering is behind him.
    EXPECT_EQ(activity.GetEnteringWormhole(), MID(0));
    tick("through the tunnel");
    SceneSystem::Get()->EnterScene(ship, virgo, Ogre::Vector3(0, 0, -1000));
    tick("out of the tunnel");
    tick("the fleet is out: on along the route");
    SceneSystem::PlaceMobile(ship, Ogre::Vector3(0, 0, -49500), Ogre::Quaternion::IDENTITY);
    tick("too near the next gate for a jump");
    tick("into the next gate");
    EXPECT_EQ(ship->GetOwnScene()->GetName(), "Tunnel Two");
    SceneSystem::Get()->EnterScene(ship, far, Ogre::Vector3::ZERO);
    tick("out into the target's star system");
    tick("the fleet is out: on to the target");
    const std::vector<int> expected = {NavigationStage_InitJumpToWormhole, NavigationStage_JumpingToWormhole,
                                       NavigationStage_FlyingToWormhole,   NavigationStage_NavigatingWormhole,
                                       NavigationStage_WaitingForFleet,    NavigationStage_InitJumpToWormhole,
                                       NavigationStage_FlyingToWormhole,   NavigationStage_NavigatingWormhole,
                                       NavigationStage_WaitingForFleet,    NavigationStage_FlyingToTarget};
    EXPECT_EQ(stages, expected);
    // At the target the ship stays, braking: the task never ends by itself.
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(Run(TaskType_PathToTarget, pilot, true), TaskResult_Ongoing);
    EXPECT_EQ(activity.GetNavigationStage(), NavigationStage_FlyingToTarget);
    EXPECT_EQ(world.Asserts(), asserts);
}

TEST_F(ShipTaskTest, AShipWhoseTargetIsGoneJumpsOutAndMovesOnOnceUnlessItHoldsItsCourse)
{
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    Ship* rock = world.FlownShip("dade scout", Ogre::Vector3(0, 0, -60000));
    ASSERT_TRUE(ship && rock);
    GiveFleet(ship, 0);
    Person* pilot = PilotWorld::PilotOf(ship);
    ActivityData& activity = *pilot->GetActivityData();
    activity.StartActivity(ActivityData::Activity_DestroyStation);
    // Jumping toward it when it went.
    ASSERT_TRUE(JumpSystem::Get()->RequestJump(rock, ship));
    const int asserts = world.Asserts();
    EXPECT_EQ(Run(TaskType_PathToTarget, pilot), TaskResult_Complete);
    EXPECT_EQ(world.Asserts(), asserts + 1) << "no target is reported";
    JumpSystem::Get()->UpdateShipJump(ship, kShipTaskDt);
    EXPECT_TRUE(ship->IsJumpEngaged()) << "the countdown was cut short";
    // With the jump engaged the ship holds its course until it is over.
    EXPECT_EQ(Run(TaskType_PathToTarget, pilot), TaskResult_Ongoing);
    // Run by the activity: the task is done, so the pilot moves on.
    ship->ResetJump();
    activity.LoadXML(ParseElement("<activity_data><task>3</task></activity_data>"));
    ASSERT_EQ(activity.GetCurrentTask(), TaskType_PathToTarget);
    ActivitySystem::Get()->UpdateMobile(pilot, kShipTaskDt);
    EXPECT_EQ(activity.GetCurrentTask(), TaskType_PathToHomeStation);
}

TEST_F(ShipTaskTest, TheWayHomeEndsInTheHomeStationAndWhileThePlayerCommandsEndsWithATeleport)
{
    Ship* home = world.EnterShip("station", world.GetStellar(), Ogre::Vector3(0, 0, -150000));
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    ASSERT_TRUE(home && ship);
    ship->SetHomeBaseMID(home->GetMID());
    GiveFleet(ship, home->GetMID());
    Person* pilot = PilotWorld::PilotOf(ship);
    ActivityData& activity = *pilot->GetActivityData();
    activity.StartActivity(ActivityData::Activity_ReturnToHomeBase);

    // Before the player commands his faction the ship takes the route home.
    EXPECT_EQ(Run(TaskType_PathToHomeStation, pilot), TaskResult_Ongoing);
    EXPECT_EQ(activity.GetNavigationStage(), NavigationStage_InitJumpToTarget);

    // A commander's ships brake for 1 to 12 s, then flash home and are done.
    const Person* tmpl = PersonFactory::Get()->FindTemplate("zid pilot");
    ASSERT_TRUE(tmpl);
    auto commander = std::make_unique<Person>(*tmpl);
    commander->SetTemplate(false);
    commander->GetRankData()->SetRank(8);
    IntroSystem::Get()->SetPlayerMIDs(commander->GetMID(), 0);
    ASSERT_TRUE(CommandSystem::Get()->PlayerCanCommandFaction());
    activity.StartActivity(ActivityData::Activity_ReturnToHomeBase);
    const float start = world.GameTime();
    EXPECT_EQ(Run(TaskType_PathToHomeStation, pilot), TaskResult_Ongoing);
    const float wait = activity.GetTimeDelayTaskUntil() - start;
    EXPECT_GE(wait, 1.0f);
    EXPECT_LE(wait, 12.0f);
    world.SetGameTime(start + wait - 0.05f);
    EXPECT_EQ(Run(TaskType_PathToHomeStation, pilot), TaskResult_Ongoing);
    world.SetGameTime(start + wait);
    EXPECT_EQ(Run(TaskType_PathToHomeStation, pilot), TaskResult_Complete);
    EXPECT_FALSE(activity.IsTimeDelayTaskUntilSet());
    IntroSystem::Get()->SetPlayerMIDs(0, 0);

    // Parked in its home station it is home; in another station it is lost.
    Station* homeStation = world.MakeScene<Station>(home->GetName(), false);
    Ship* otherShip = world.EnterShip("station", world.GetStellar(), Ogre::Vector3(0, 0, 150000));
    ASSERT_TRUE(otherShip);
    otherShip->SetName("Other Station");
    Station* other = world.MakeScene<Station>("Other Station", false);
    homeStation->SetAssociatedShip(home);
    other->SetAssociatedShip(otherShip);
    const int asserts = world.Asserts();
    for (int task : {TaskType_PathToHomeStation, TaskType_EnterStation})
    {
        SCOPED_TRACE(task);
        SceneSystem::Get()->EnterScene(ship, homeStation, Ogre::Vector3::ZERO);
        EXPECT_EQ(Run(task, pilot), TaskResult_Complete);
        SceneSystem::Get()->EnterScene(ship, other, Ogre::Vector3::ZERO);
        EXPECT_EQ(Run(task, pilot), TaskResult_Failed);
    }
    EXPECT_EQ(world.Asserts(), asserts + 2);
}

TEST_F(ShipTaskTest, PilotsBoardInTheirStationQueueToLaunchAndWaitOutTheirJumps)
{
    Ship* home = world.EnterShip("station", world.GetStellar(), Ogre::Vector3(0, 0, -5000));
    ASSERT_TRUE(home);
    Station* station = world.MakeScene<Station>(home->GetName(), false);
    Station* elsewhere = world.MakeScene<Station>("Elsewhere", false);
    station->SetAssociatedShip(home);
    Ship* ship = world.EnterShip("zid scout", station, Ogre::Vector3(0, 0, 40));
    ASSERT_TRUE(ship);
    Person* pilot = PilotWorld::Seat(ship, "zid pilot");
    ASSERT_TRUE(pilot);
    // Aboard already: nothing moves.
    EXPECT_EQ(Run(TaskType_EnterShip, pilot), TaskResult_Complete);
    EXPECT_EQ(pilot->GetParent(), ship);
    // On foot in another station than his ship's: he cannot board it.
    SceneSystem::Get()->EnterScene(pilot, elsewhere, Ogre::Vector3::ZERO);
    int asserts = world.Asserts();
    EXPECT_EQ(Run(TaskType_EnterShip, pilot), TaskResult_Failed);
    EXPECT_EQ(world.Asserts(), asserts + 1);
    // In the same station he walks aboard.
    SceneSystem::Get()->EnterScene(pilot, station, Ogre::Vector3(2, 1, 40));
    EXPECT_EQ(Run(TaskType_EnterShip, pilot), TaskResult_Complete);
    EXPECT_EQ(pilot->GetParent(), ship);

    // Parked in a station out of sight, it joins the dock's launch queue.
    EXPECT_EQ(Run(TaskType_ExitStation, pilot), TaskResult_Ongoing);
    EXPECT_TRUE(DockSystem::Get()->IsQueuedToLaunch(home, ship, true));
    EXPECT_EQ(Run(TaskType_ExitStation, pilot), TaskResult_Ongoing) << "once";
    SceneSystem::Get()->SetCurrentScene(world.GetStellar());
    SceneSystem::Get()->EnterScene(ship, world.GetStellar(), Ogre::Vector3(0, 0, -1000));
    EXPECT_EQ(Run(TaskType_ExitStation, pilot), TaskResult_Complete) << "outside already";

    // The jump markers: the one that begins a jump is no task of any list.
    EXPECT_EQ(Run(TaskType_ExitJump, pilot), TaskResult_Complete);
    ship->SetTimeJumpEngage(world.GameTime());
    EXPECT_EQ(Run(TaskType_ExitJump, pilot), TaskResult_Ongoing);
    asserts = world.Asserts();
    EXPECT_EQ(Run(TaskType_InitiateJump, pilot), TaskResult_Complete);
    EXPECT_EQ(world.Asserts(), asserts + 1);
}

TEST_F(ShipTaskTest, IdleDefendingLeavingGuardingAndInvadingShips)
{
    Ship* home = world.EnterShip("station", world.GetStellar(), Ogre::Vector3(0, 0, -8000));
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    ASSERT_TRUE(home && ship);
    Person* pilot = PilotWorld::PilotOf(ship);
    const int asserts = world.Asserts();

    // Idle: in a station nothing happens; in space it keeps still.
    EXPECT_EQ(Run(TaskType_IdleShip, pilot), TaskResult_Ongoing);
    // Defending: without a home base there is nothing to defend; a home
    // base that sees no enemy is safe.
    EXPECT_EQ(Run(TaskType_DefendStation, pilot), TaskResult_Complete);
    ship->SetHomeBaseMID(home->GetMID());
    EXPECT_EQ(Run(TaskType_DefendStation, pilot, true), TaskResult_Complete);
    EXPECT_EQ(world.Asserts(), asserts);

    // The home base destroyed: 1 to 5 s of braking, then the flash, and the
    // ship is gone half a second later.
    ActivityData& activity = *pilot->GetActivityData();
    const float start = world.GameTime();
    EXPECT_EQ(Run(TaskType_HomeBaseDestroyed, pilot), TaskResult_Ongoing);
    const float wait = activity.GetTimeDelayTaskUntil() - start;
    EXPECT_GE(wait, 1.0f);
    EXPECT_LE(wait, 5.0f);
    EXPECT_FALSE(ship->IsDeleteQueued());
    world.SetGameTime(start + wait);
    EXPECT_EQ(Run(TaskType_HomeBaseDestroyed, pilot), TaskResult_Complete);
    EXPECT_TRUE(ship->IsDeleteQueued());

    // An alien fighter without a station to invade jumps away; with one far
    // off it asks for the jump there.
    Ship* fighter = world.FlownShip("zid scout", Ogre::Vector3(3000, 0, 0));
    ASSERT_TRUE(fighter);
    Person* alien = PilotWorld::PilotOf(fighter);
    alien->GetActivityData()->StartActivity(ActivityData::Activity_AlienFighterInvadeStation);
    Ship* far = world.EnterShip("dade scout", world.GetStellar(), Ogre::Vector3(3000, 0, -90000));
    ASSERT_TRUE(far);
    ASSERT_TRUE(JumpSystem::Get()->RequestJump(far, fighter));
    EXPECT_EQ(Run(TaskType_AlienFighterInvadeStation, alien), TaskResult_Complete);
    JumpSystem::Get()->UpdateShipJump(fighter, kShipTaskDt);
    EXPECT_TRUE(fighter->IsJumpEngaged());
    fighter->ResetJump();
    alien->GetActivityData()->SetTarget(far->GetMID());
    EXPECT_EQ(Run(TaskType_AlienFighterInvadeStation, alien), TaskResult_Ongoing);
    EXPECT_TRUE(fighter->IsJumpPending());
}

TEST_F(ShipTaskTest, ABattleshipBrakesWithin249OfItsGuardPointAndSteersBackFrom250)
{
    Ship* home = world.EnterShip("station", world.GetStellar(), Ogre::Vector3(20000, 0, 0));
    ASSERT_TRUE(home);
    const Ogre::Vector3 guard = CommandSystem::Get()->GetBattleshipPosition(home);
    // 6000 from the station, square to the way to the centre.
    EXPECT_NEAR(guard.distance(home->GetPosition()), 6000.0f, 0.5f);
    EXPECT_NEAR((guard - home->GetPosition()).dotProduct(Ogre::Vector3::UNIT_X), 0.0f, 0.5f);
    for (const float off : {249.0f, 250.0f})
    {
        SCOPED_TRACE(off);
        // Off the guard point, facing away from it.
        Ship* ship = world.FlownShip("battleship", guard + Ogre::Vector3(0, 0, -off));
        ASSERT_TRUE(ship);
        ship->SetHomeBaseMID(home->GetMID());
        Person* pilot = PilotWorld::PilotOf(ship);
        // One tick's decision: held still, or turned toward the point.
        ASSERT_EQ(Run(TaskType_BattleShipGuardStation, pilot), TaskResult_Ongoing);
        const FlightEngine engine = FlightWorld::Get()->GetEngine(ship);
        const float turning = std::fabs(engine.headingRateFraction) + std::fabs(engine.pitchRateFraction);
        if (off < 250.0f)
            EXPECT_EQ(turning, 0.0f) << "holds its heading";
        else
            EXPECT_GT(turning, 0.01f) << "turns back toward the guard point";
        SceneSystem::Get()->QueueDelete(ship, 0.0f);
    }
}

TEST_F(ShipTaskTest, TheFlightInstructorShotBelowHalfHealthAbandonsTheLessonOnce)
{
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    Ship* playerShip = world.FlownShip("zid scout", Ogre::Vector3(400, 0, 0));
    ASSERT_TRUE(ship && playerShip);
    Person* instructor = PilotWorld::PilotOf(ship);
    Person* player = PilotWorld::PilotOf(playerShip);
    IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), playerShip->GetMID());
    world.MakePlayers(playerShip);
    TutorialSystem::Get()->SetFlightInstructorMID(instructor->GetMID());
    instructor->GetActivityData()->StartActivity(ActivityData::Activity_FlightInstructor);
    instructor->GetActivityData()->LoadXML(ParseElement("<activity_data><task>2</task></activity_data>"));
    ASSERT_EQ(instructor->GetActivityData()->GetCurrentTask(), TaskType_FlightInstructor);
    ship->GetHealthData()->SetHealthFraction(0.4f);
    const int flag = GetEnum(EnumMap::StoryFlag, "Tutorial_ShotFlightInstructor");
    ASSERT_GT(flag, 0);
    UITestWorld ui{UITestWorld::kGameLayout};
    UIMessage* messages = UISystem::Get()->GetScreen<UIMessage>();
    ASSERT_NE(messages, nullptr);
    messages->ClearQueue(true);
    messages->SetQueueHold(1000.0f);
    const CEGUI::String complaint = ToCEGUIString(TextDirectory::Get()->LookupText("FLIGHT_INSTRUCTOR_BEING_SHOT"));
    const auto complaints = [&]() {
        std::vector<std::tuple<MID, int, bool>> found;
        for (const UIMessage::QueuedMessage& message : messages->GetQueue())
            if (message.text == complaint)
                found.emplace_back(message.speaker, message.priority, message.sceneBound);
        return found;
    };

    EXPECT_EQ(Run(TaskType_FlightInstructor, instructor), TaskResult_Ongoing);
    // He says so himself, about this lesson: leaving the scene drops it.
    const std::vector<std::tuple<MID, int, bool>> said = {{instructor->GetMID(), 10, true}};
    EXPECT_EQ(complaints(), said);
    messages->RemoveSceneBoundMessages();
    EXPECT_TRUE(complaints().empty());
    EXPECT_NE(world.LogText().find("TutorialSystem::AbandonFlightInstruction"), std::string::npos);
    EXPECT_TRUE(player->GetMissionData()->HasStoryFlag(flag));
    EXPECT_EQ(TutorialSystem::Get()->GetFlightInstructorMID(), MID(0));
    // The tutorial sent him home: the lesson is not abandoned again.
    EXPECT_EQ(instructor->GetActivityData()->GetActivityType(), ActivityData::Activity_ReturnToHomeBase);
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
}

TEST_F(ShipTaskTest, AFleetThatSawItsTargetFallGathersTwentySecondsBeforeGoingHomeAndIsHomeWellWithinTheDockBeam)
{
    Ship* home = world.EnterShip("station", world.GetStellar(), Ogre::Vector3(0, 0, -150000));
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3(0, 0, -2000));
    ASSERT_TRUE(home && ship);
    ASSERT_NE(home->GetDock(), nullptr);
    ship->SetHomeBaseMID(home->GetMID());
    GiveFleet(ship, home->GetMID());
    Fleet* fleet = FleetSystem::Get()->GetShipFleet(ship);
    ASSERT_NE(fleet, nullptr);
    fleet->SetTargetDestroyed(0, true);
    Person* pilot = PilotWorld::PilotOf(ship);
    ActivityData& activity = *pilot->GetActivityData();
    activity.StartActivity(ActivityData::Activity_ReturnToHomeBase);
    const float start = world.GameTime();
    const int asserts = world.Asserts();

    // Gathering toward the star system's centre, no route is taken yet.
    for (float at : {0.0f, 10.0f, 19.9f})
    {
        SCOPED_TRACE(at);
        world.SetGameTime(start + at);
        EXPECT_EQ(Run(TaskType_PathToHomeStation, pilot), TaskResult_Ongoing);
        EXPECT_EQ(activity.GetNavigationStage(), NavigationStage_None);
    }
    world.SetGameTime(start + 20.0f);
    EXPECT_EQ(Run(TaskType_PathToHomeStation, pilot), TaskResult_Ongoing);
    EXPECT_NE(activity.GetNavigationStage(), NavigationStage_None) << "after 20 s it sets out";

    // Home is near the station, at seven tenths of the dock's beam outside
    // the station's reach; a little farther out it still flies there.
    const float reach = FlightWorld::Get()->GetBody(home).Reach();
    const float beam = home->GetDock()->GetDockBeamRange();
    const struct
    {
        float outside;
        int result;
    } cases[] = {{0.69f * beam, TaskResult_Complete}, {0.71f * beam, TaskResult_Ongoing}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.outside);
        SceneSystem::PlaceMobile(ship, home->GetPosition() + Ogre::Vector3(0, 0, reach + c.outside),
                                 Ogre::Quaternion::IDENTITY);
        EXPECT_EQ(Run(TaskType_PathToHomeStation, pilot), c.result);
    }
    EXPECT_EQ(world.Asserts(), asserts);
}
