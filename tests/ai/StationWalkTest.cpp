// The crew of the sample station walks through its real rooms on Bullet: the
// demo save's Velmora Station with its walking graph, its crew and the game's
// activity.xml. Two colonists sent to the two ends of the station meet in
// the hallway, pass each other and the quartermaster at his place, and each
// stops on its destination, where it pauses. The station's props stand in
// their way as their physics data builds them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <OgreEntity.h>
#include <OgreParticle.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneNode.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "ai/ActivityData.h"
#include "ai/ActivityDirectory.h"
#include "ai/IndoorPathSystem.h"
#include "ai/PathData.h"
#include "ai/TaskDirectory.h"
#include "app/LoadSaveSystem.h"
#include "core/TimeSystem.h"
#include "items/PossessionData.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "objects/BoardingMarker.h"
#include "physics/Trigger.h"
#include "objects/UsageData.h"
#include "objects/UsageDirectory.h"
#include "objects/UsageType.h"
#include "platform/particles/ParticleEffect.h"
#include "world/RoomPiece.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "objects/DropShip.h"
#include "objects/DropShipFactory.h"
#include "ai/Task.h"
#include "travel/DockSystem.h"
#include "travel/DropShipSystem.h"
#include "ai/TaskSupport.h"
#include "combat/HealthData.h"
#include "objects/ActionData.h"
#include "render/CameraSystem.h"
#include "physics/ActorUserData.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "platform/physics/Shape.h"
#include "platform/physics/World.h"
#include "support/ObjectWorld.h"
#include "support/TestSupport.h"
#include "support/SampleStartUp.h"
#include "world/RoomSystem.h"
#include "world/SceneSystem.h"
#include "world/SceneWorld.h"
#include "world/Station.h"
#include "world/UniverseSystem.h"
#include "world/Decor.h"

namespace
{
constexpr float kStationDt = 1.0f / 30.0f;

class SampleStationWalk : public ::testing::Test
{
protected:
    SampleStationWalk()
    {
        EXPECT_TRUE(LinkStagedMedia(world.Folder()));
        const std::string sheets = "../../media/spreadsheet/";
        LoadSampleStartUp(sheets);
        RoomSystem::Get()->LoadRoomSets();
        ActivityDirectory::Get()->Load();
        TaskDirectory::Get()->RegisterTasks();
        // The demo save among the player's saves, as the game tests put it.
        LoadSaveSystem* saves = LoadSaveSystem::Get();
        std::filesystem::create_directories(saves->GetSavedGamesFolder());
        std::ifstream from(sheets + "demo_station.xml", std::ios::binary);
        std::ofstream(saves->MakeSavePath("demo_station"), std::ios::binary) << from.rdbuf();
        saves->LoadGame(saves->MakeSavePath("demo_station"), false);
        SceneSystem::Get()->ProcessSceneRequests();
        station = UniverseSystem::Get()->GetStation("Velmora Station", false);
    }

    Person* Crew(MID mid) const { return UniverseSystem::Get()->GetPerson(mid); }

    // The walker heads for the station's destination of that purpose: it is
    // his, and his way there is planned, as if he had just chosen it.
    void SendTo(Person* walker, int purpose) const
    {
        const std::vector<StationPathDestination>& destinations = station->GetPathDestinations();
        for (size_t i = 0; i < destinations.size(); ++i)
        {
            if (destinations[i].m_purpose != purpose)
                continue;
            station->ReleasePathDestinations(walker->GetMID());
            station->SetPathDestinationOwner(int(i), walker->GetMID());
            PathData& path = *walker->GetPathData();
            ASSERT_TRUE(
                IndoorPathSystem::Get()->PathToPosition(path, walker->GetPosition(), destinations[i].m_position));
            path.SetStationDestination(destinations[i]);
            walker->GetActivityData()->LoadXML(
                ParseElement("<activity_data><activity>WanderStation</activity><task>1</task></activity_data>"));
            return;
        }
        FAIL() << "no destination of purpose " << purpose;
    }

    // A troop lander of the sample's templates parked on the station's
    // drop-ship pad, at height y over it; null when it could not be made.
    DropShip* ParkLanderOnThePad(float y) const
    {
        DropShipFactory::Get()->LoadXML(XML::OpenDocument("../../media/spreadsheet/drop_ship.xml", "drop_ships"));
        DropShip* lander = DropShipFactory::Get()->InstantiateNamed("troop lander", "Lander");
        if (!lander)
            return nullptr;
        lander->SetDockSpot("Velmora Drop Pad", station->GetName());
        if (!station->AssignDockSpot("Velmora Drop Pad", lander))
            return nullptr;
        SceneSystem::Get()->EnterScene(lander, station, Ogre::Vector3(16, y, 34), Ogre::Quaternion::IDENTITY,
                                       "Velmora Drop Pad");
        return lander;
    }

    void WalkIntoTheBlock(Person* tamsin, float startX);

    // Frames of the station: the physics, then the scene's update (its
    // persons and its doors).
    void Frame() const
    {
        TimeSystem::Get()->AddGameTime(kStationDt);
        PhysicsSystem::Get()->Tick(kStationDt);
        SceneSystem::Get()->UpdateCurrentScene(kStationDt);
    }

    scenetest::SceneWorld world{true, true};
    Station* station = nullptr;
};
}

TEST_F(SampleStationWalk, TwoColonistsPassEachOtherInTheHallwayAndEachStopsOnItsDestination)
{
    ASSERT_TRUE(station);
    ASSERT_EQ(SceneSystem::Get()->GetCurrentScene(), station);
    ASSERT_TRUE(IndoorPathSystem::Get()->GetPathMap());
    Person* tamsin = Crew(1012);
    Person* jory = Crew(1013);
    Person* player = UniverseSystem::Get()->GetPlayerPerson();
    ASSERT_TRUE(tamsin && jory && player);
    EXPECT_GE(station->GetPathDestinations().size(), 4u);
    // The player stands aside in the medical room's corner, out of the way.
    SceneSystem::PlaceMobile(player, Ogre::Vector3(56, 1, -6), Ogre::Quaternion::IDENTITY);
    // Tamsin by the armory end goes to the medical counter, Jory from the
    // junction to the armory: they meet in the hallway.
    SendTo(tamsin, PathDestinationPurpose_MedicalShop);
    SendTo(jory, PathDestinationPurpose_ArmoryShop);
    const Ogre::Vector3 medical = tamsin->GetPathData()->GetStationDestination().m_position;
    const Ogre::Vector3 armory = jory->GetPathData()->GetStationDestination().m_position;
    const size_t logBefore = world.LogText().size();

    float closest = 1e9f;
    bool tamsinArrived = false, joryArrived = false, passed = false;
    float arrivedAt = -1.0f, departAt = -1.0f;
    const StationPathDestination counter = tamsin->GetPathData()->GetStationDestination();
    const float startX = jory->GetPosition().x - tamsin->GetPosition().x;
    // After each node she reaches, the side of her next stretch is taken
    // from the next node back toward the node just reached.
    PathData& tamsinPath = *tamsin->GetPathData();
    const IndoorPathSystem& indoor = *IndoorPathSystem::Get();
    int nodesPassed = 0;
    for (int frame = 0; frame < int(40.0f / kStationDt) && !(tamsinArrived && joryArrived); ++frame)
    {
        const int stepsBefore = tamsinPath.GetPathStepsLeft();
        const Ogre::Vector3 nodeBefore =
            stepsBefore > 0 ? indoor.GetNodePosition(tamsinPath.GetPathNode(0)) : Ogre::Vector3::ZERO;
        Frame();
        if (stepsBefore > 1 && tamsinPath.GetPathStepsLeft() == stepsBefore - 1)
        {
            ++nodesPassed;
            const Ogre::Vector3 back = nodeBefore - indoor.GetNodePosition(tamsinPath.GetPathNode(0));
            EXPECT_GT(tamsinPath.dir_path_node.dotProduct(back.normalisedCopy()), 0.7f) << tamsinPath.dir_path_node;
        }
        closest = std::min(closest, tamsin->GetPosition().distance(jory->GetPosition()));
        if ((jory->GetPosition().x - tamsin->GetPosition().x) * startX < 0.0f)
            passed = true;
        // At the spot the walk is over: the pause there is next.
        if (!tamsinArrived && tamsin->GetActivityData()->GetTask() == 2)
        {
            tamsinArrived = true;
            arrivedAt = GameNow();
            departAt = tamsin->GetPathData()->time_depart_station_destination;
        }
        joryArrived = joryArrived || jory->GetActivityData()->GetTask() == 2;
    }
    EXPECT_GT(nodesPassed, 0);
    EXPECT_TRUE(passed) << "closest " << closest;
    EXPECT_LT(closest, 8.0f);
    ASSERT_TRUE(tamsinArrived) << "Tamsin at " << tamsin->GetPosition();
    ASSERT_TRUE(joryArrived) << "Jory at " << jory->GetPosition();
    const auto flat = [](Ogre::Vector3 v) { return Ogre::Vector2(v.x, v.z); };
    EXPECT_LT(flat(tamsin->GetPosition()).distance(flat(medical)), 1.0f);
    EXPECT_LT(flat(jory->GetPosition()).distance(flat(armory)), 1.0f);
    // The pause is drawn from the destination's own range; she stands there
    // until it is over and then moves on.
    EXPECT_GE(departAt - arrivedAt, counter.m_secPauseMin);
    EXPECT_LE(departAt - arrivedAt, counter.m_secPauseMax);
    float leftAt = -1.0f;
    for (int frame = 0; frame < int((counter.m_secPauseMax + 1.0f) / kStationDt) && leftAt < 0.0f; ++frame)
    {
        Frame();
        if (tamsin->GetActivityData()->GetTask() != 2)
            leftAt = GameNow();
    }
    EXPECT_GE(leftAt, departAt);
    EXPECT_LT(leftAt, departAt + 2.0f * kStationDt);
    // The walk itself reported nothing wrong.
    EXPECT_EQ(world.LogText().find("GAME_ASSERT]: src/ai/", logBefore), std::string::npos);
}

TEST_F(SampleStationWalk, AShipBeyondTheStationsRoomsLaunchesAtOnceAndOneInsideThemQueues)
{
    ASSERT_TRUE(station);
    Ship* inside = ShipFactory::Get()->Instantiate("zid scout");
    Ship* beyond = ShipFactory::Get()->Instantiate("zid scout");
    ASSERT_TRUE(inside && beyond);
    // In the hangar, and out past its mouth.
    SceneSystem::Get()->EnterScene(inside, station, Ogre::Vector3(16, 2, 30));
    SceneSystem::Get()->EnterScene(beyond, station, Ogre::Vector3(16, 2, 90));
    Person* pilots[2] = {};
    int i = 0;
    for (Ship* ship : {inside, beyond})
    {
        pilots[i] = new Person(*PersonFactory::Get()->FindTemplate("zid pilot"));
        pilots[i]->SetTemplate(false);
        SceneSystem::Get()->EnterMobile(ship, pilots[i]);
        ship->SetPilotMID(pilots[i]->GetMID());
        pilots[i]->GetPossessionData()->SetShipMID(ship->GetMID());
        ++i;
    }
    Task* exit = TaskDirectory::Get()->GetTask(TaskType_ExitStation);
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->Run(pilots[0], kStationDt), TaskResult_Ongoing);
    EXPECT_EQ(exit->Run(pilots[1], kStationDt), TaskResult_Ongoing);
    Ship* carrier = station->GetAssociatedShip();
    ASSERT_TRUE(carrier);
    EXPECT_TRUE(DockSystem::Get()->IsQueuedToLaunch(carrier, inside, true));
    EXPECT_NE(world.LogText().find("DockSystem::FinishLaunch: " + beyond->GetName()), std::string::npos);
    ASSERT_TRUE(beyond->GetOwnScene());
    EXPECT_TRUE(beyond->GetOwnScene()->IsStellar());
    EXPECT_EQ(exit->Run(pilots[1], kStationDt), TaskResult_Complete);
}

TEST_F(SampleStationWalk, MoreThanFifteenTroopsStandingFreeCrowdTheStation)
{
    ASSERT_TRUE(station);
    const Person* tmpl = PersonFactory::Get()->FindTemplate("ostravine troop");
    ASSERT_TRUE(tmpl && tmpl->IsTroop());
    std::vector<Person*> troops;
    const auto addTroop = [&](const Ogre::Vector3& at) {
        Person* troop = new Person(*tmpl);
        troop->SetTemplate(false);
        SceneSystem::Get()->EnterScene(troop, station, at);
        troops.push_back(troop);
        return troop;
    };
    for (int i = 0; i < 15; ++i)
        addTroop(Ogre::Vector3(-24.0f + float(i % 5) * 1.5f, 1.0f, -4.0f + float(i / 5) * 2.0f));
    // The crew are no troops: fifteen troops are not too many.
    EXPECT_FALSE(DropShipSystem::Get()->IsStationCrowded(station));
    Person* sixteenth = addTroop(Ogre::Vector3(30, 1, 2));
    EXPECT_TRUE(DropShipSystem::Get()->IsStationCrowded(station));
    EXPECT_EQ(sixteenth->GetScene(), station);
}

// A station full of troops, as many as stand free in it, and its walking
// crew: each finds a place of his own to walk to and a way there. A walker
// who finds every place taken fails his choice on every tick.
TEST_F(SampleStationWalk, AStationFullOfTroopsAndItsCrewEachFindAPlaceToWalkTo)
{
    ASSERT_TRUE(station);
    const Person* tmpl = PersonFactory::Get()->FindTemplate("ostravine troop");
    ASSERT_TRUE(tmpl);
    std::vector<Person*> walkers{Crew(1012), Crew(1013)};
    ASSERT_TRUE(walkers[0] && walkers[1]);
    for (int i = 0; i < 15; ++i)
    {
        Person* troop = new Person(*tmpl);
        troop->SetTemplate(false);
        SceneSystem::Get()->EnterScene(troop, station,
                                       Ogre::Vector3(-2.0f + float(i % 5) * 1.5f, 1.0f, -2.0f + float(i / 5) * 1.5f));
        walkers.push_back(troop);
    }
    ASSERT_FALSE(DropShipSystem::Get()->IsStationCrowded(station));
    Task* choose = TaskDirectory::Get()->GetTask(TaskType_ChooseStationDestination);
    ASSERT_TRUE(choose);
    const int asserts = LogSystem::Get()->GetCountedAssertTotal();
    std::set<std::string> taken;
    for (Person* walker : walkers)
    {
        ASSERT_EQ(choose->Run(walker, kStationDt), TaskResult_Complete) << walker->GetName() << " " << walker->GetMID();
        const PathData& path = *walker->GetPathData();
        ASSERT_TRUE(path.HasStationDestination());
        const Ogre::Vector3 at = path.GetStationDestination().m_position;
        // A place by his own node needs no steps on the way.
        EXPECT_TRUE(path.HasPath() || walker->GetPosition().distance(at) < 10.0f) << walker->GetPosition() << at;
        EXPECT_TRUE(taken.insert(Ogre::StringConverter::toString(at)).second) << "two walkers head for " << at;
    }
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), asserts);
}

TEST_F(SampleStationWalk, AColonistTakesOnlyAFreeDestinationHeDoesNotPassOverAndADeadOwnersIsFree)
{
    ASSERT_TRUE(station);
    Person* tamsin = Crew(1012);
    Person* jory = Crew(1013);
    Person* odo = Crew(1011);
    ASSERT_TRUE(tamsin && jory && odo);
    Task* choose = TaskDirectory::Get()->GetTask(TaskType_ChooseStationDestination);
    ASSERT_TRUE(choose);
    // The colonist's own entry has her pass over the terminals and the
    // training marks; the others are held by the crew, the first medical
    // counter by the quartermaster.
    tamsin->GetPathData()->LoadXML(
        ParseElement("<path_data>"
                     "<valid_station_destination>ComputerTerminal</valid_station_destination>"
                     "<valid_station_destination>CombatTraining</valid_station_destination>"
                     "</path_data>"));
    const std::vector<StationPathDestination>& destinations = station->GetPathDestinations();
    int medical = -1;
    for (int i = 0; i < int(destinations.size()); ++i)
    {
        const int purpose = destinations[size_t(i)].m_purpose;
        if (purpose == PathDestinationPurpose_ComputerTerminal || purpose == PathDestinationPurpose_CombatTraining)
            continue;
        if (purpose == PathDestinationPurpose_MedicalShop && medical < 0)
        {
            medical = i;
            station->SetPathDestinationOwner(i, odo->GetMID());
        }
        else
            station->SetPathDestinationOwner(i, jory->GetMID());
    }
    ASSERT_GE(medical, 0);
    tamsin->GetPathData()->ClearStationDestination();
    const int asserts = LogSystem::Get()->GetCountedAssertTotal();
    // Nothing left to pick: she reports it and fails, tick after tick.
    for (int tick = 0; tick < 3; ++tick)
        EXPECT_EQ(choose->Run(tamsin, kStationDt), TaskResult_Failed);
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), asserts + 3);
    EXPECT_FALSE(tamsin->GetPathData()->HasStationDestination());
    // The quartermaster dies: the medical counter he held is free for her.
    odo->GetHealthData()->Kill();
    EXPECT_EQ(choose->Run(tamsin, kStationDt), TaskResult_Complete);
    EXPECT_EQ(station->GetPathDestinationOwner(medical), tamsin->GetMID());
    EXPECT_EQ(tamsin->GetPathData()->GetStationDestination().m_purpose, PathDestinationPurpose_MedicalShop);
    EXPECT_TRUE(tamsin->GetPathData()->HasPath());
}

TEST_F(SampleStationWalk, AWalkerStopsForThePlayerInHisWayAndWalksOnOnceHeIsGone)
{
    ASSERT_TRUE(station);
    Person* tamsin = Crew(1012);
    Person* player = UniverseSystem::Get()->GetPlayerPerson();
    ASSERT_TRUE(tamsin && player);
    ASSERT_EQ(CameraSystem::Get()->GetWatchedMID(), player->GetMID());
    // The player stands in the hallway between her and the armory.
    SceneSystem::PlaceMobile(Crew(1013), Ogre::Vector3(56, 1, 6), Ogre::Quaternion::IDENTITY);
    SceneSystem::PlaceMobile(tamsin, Ogre::Vector3(12, 1, 2), Ogre::Quaternion::IDENTITY);
    SceneSystem::PlaceMobile(Crew(1011), Ogre::Vector3(56, 1, 0), Ogre::Quaternion::IDENTITY);
    // The station runs once its assets are in: until then nobody moves.
    for (int frame = 0; frame < int(10.0f / kStationDt) && station->Preload().IsPreloading(); ++frame)
        Frame();
    ASSERT_FALSE(station->Preload().IsPreloading());
    SendTo(tamsin, PathDestinationPurpose_ArmoryShop);
    // Once she is on her way he steps into it, 4 ahead of her.
    for (int frame = 0; frame < int(0.5f / kStationDt); ++frame)
        Frame();
    Ogre::Vector3 ahead = tamsin->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    ahead.y = 0.0f;
    SceneSystem::PlaceMobile(player, tamsin->GetPosition() + 4.0f * ahead.normalisedCopy(), Ogre::Quaternion::IDENTITY);
    for (int frame = 0; frame < int(6.0f / kStationDt); ++frame)
        Frame();
    const Ogre::Vector3 stopped = tamsin->GetPosition();
    EXPECT_GT(stopped.x, player->GetPosition().x) << "she never got past him";
    EXPECT_LT(stopped.distance(player->GetPosition()), 6.0f);
    for (int frame = 0; frame < int(2.0f / kStationDt); ++frame)
    {
        Frame();
        ASSERT_FALSE(tamsin->GetActionData()->IsActionRequested(TaskAction::kWalk));
    }
    EXPECT_LT(tamsin->GetPosition().distance(stopped), 0.3f);
    // He steps aside into the medical room: she walks on to the armory.
    SceneSystem::PlaceMobile(player, Ogre::Vector3(56, 1, -6), Ogre::Quaternion::IDENTITY);
    bool arrived = false;
    for (int frame = 0; frame < int(20.0f / kStationDt) && !arrived; ++frame)
    {
        Frame();
        arrived = tamsin->GetActivityData()->GetTask() == 2;
    }
    EXPECT_TRUE(arrived) << tamsin->GetPosition();
}

TEST_F(SampleStationWalk, TroopsStepOutOfTheirDropShipWhenItsExitIsClearAndTheStationIsNotCrowded)
{
    ASSERT_TRUE(station);
    // Parked on the station's drop-ship pad, whose exit is at (16, 0, 31).
    DropShip* lander = ParkLanderOnThePad(1.0f);
    ASSERT_TRUE(lander);
    const Person* tmpl = PersonFactory::Get()->FindTemplate("ostravine troop");
    ASSERT_TRUE(tmpl);
    Person* troop = new Person(*tmpl);
    troop->SetTemplate(false);
    SceneSystem::Get()->EnterMobile(lander, troop);
    troop->GetActivityData()->StartActivity(ActivityData::Activity_WanderStation);
    Task* choose = TaskDirectory::Get()->GetTask(TaskType_ChooseStationDestination);
    ASSERT_TRUE(choose);
    const size_t logBefore = world.LogText().size();

    // Somebody stands at the exit: the troop waits aboard. The lander itself
    // by its own exit is no one in the way.
    Person* jory = Crew(1013);
    SceneSystem::PlaceMobile(jory, Ogre::Vector3(17, 1, 30), Ogre::Quaternion::IDENTITY);
    EXPECT_EQ(choose->Run(troop, kStationDt), TaskResult_Ongoing);
    EXPECT_EQ(troop->GetParent(), lander);
    // Sixteen troops walking the station: too many for one more.
    const Person* walkerTemplate = tmpl;
    std::vector<Person*> others;
    for (int i = 0; i < 16; ++i)
    {
        Person* other = new Person(*walkerTemplate);
        other->SetTemplate(false);
        SceneSystem::Get()->EnterScene(other, station,
                                       Ogre::Vector3(-24.0f + float(i % 4) * 2.0f, 1.0f, -4.0f + float(i / 4) * 2.0f));
        others.push_back(other);
    }
    SceneSystem::PlaceMobile(jory, Ogre::Vector3(50, 1, 4), Ogre::Quaternion::IDENTITY);
    EXPECT_EQ(choose->Run(troop, kStationDt), TaskResult_Ongoing);
    EXPECT_EQ(troop->GetParent(), lander);
    // Fifteen: the exit clear, it steps out and sets off.
    SceneSystem::Get()->QueueDelete(others.back(), 0.0f);
    station->ProcessDeleteQueue(0.0f, false);
    EXPECT_EQ(choose->Run(troop, kStationDt), TaskResult_Complete);
    EXPECT_EQ(troop->GetParent(), nullptr);
    EXPECT_EQ(troop->GetOwnScene(), station);
    EXPECT_TRUE(troop->GetPathData()->HasStationDestination());
    // A troop made from its template passes over nothing: whatever place it
    // took is one of the station's and now its own.
    const int purpose = troop->GetPathData()->GetStationDestination().m_purpose;
    EXPECT_NE(purpose, PathDestinationPurpose_None);
    EXPECT_EQ(world.LogText().find("GAME_ASSERT]: src/ai/", logBefore), std::string::npos);
}

// Only a drop ship lets persons out onto the station's floor; a pilot aboard
// a scout in the hangar is reported and the walk goes on without him leaving.
TEST_F(SampleStationWalk, APersonAboardAShipThatIsNoDropShipIsReportedAndStaysAboard)
{
    ASSERT_TRUE(station);
    Ship* scout = ShipFactory::Get()->Instantiate("zid scout");
    ASSERT_TRUE(scout);
    SceneSystem::Get()->EnterScene(scout, station, Ogre::Vector3(16, 2, 30));
    Person* pilot = new Person(*PersonFactory::Get()->FindTemplate("zid pilot"));
    pilot->SetTemplate(false);
    SceneSystem::Get()->EnterMobile(scout, pilot);
    Task* choose = TaskDirectory::Get()->GetTask(TaskType_ChooseStationDestination);
    ASSERT_TRUE(choose);
    const size_t logBefore = world.LogText().size();
    choose->Run(pilot, kStationDt);
    EXPECT_NE(world.LogText().find("GAME_ASSERT]: src/app/GameActivityWorld.cpp", logBefore), std::string::npos);
    EXPECT_EQ(pilot->GetParent(), scout);
}

// Everyone else out of the hallway; a block across it at x = 3, no person,
// stops the walker on her way to the armory. She walks until she first tries
// to escape (at most 12 s), and a second on.
void SampleStationWalk::WalkIntoTheBlock(Person* tamsin, float startX)
{
    SceneSystem::PlaceMobile(UniverseSystem::Get()->GetPlayerPerson(), Ogre::Vector3(56, 1, -6),
                             Ogre::Quaternion::IDENTITY);
    SceneSystem::PlaceMobile(Crew(1011), Ogre::Vector3(56, 1, 0), Ogre::Quaternion::IDENTITY);
    SceneSystem::PlaceMobile(Crew(1012), Ogre::Vector3(56, 1, 6), Ogre::Quaternion::IDENTITY);
    SceneSystem::PlaceMobile(tamsin, Ogre::Vector3(startX, 1, 0), Ogre::Quaternion::IDENTITY);
    physics::ActorDesc desc;
    desc.type = physics::ActorType::Static;
    desc.pose = physics::Pose(PhysicsSystem::ToPhysics(Ogre::Vector3(3, 2, 0)), physics::Quat());
    physics::ShapeDesc shape;
    shape.type = physics::ShapeType::Box;
    shape.halfExtents = PhysicsSystem::ToPhysics(Ogre::Vector3(0.5f, 2.0f, 3.6f));
    shape.group = CollisionGroup_CollidableNonMovable;
    desc.shapes.push_back(shape);
    ASSERT_TRUE(
        PhysicsFactory::Get()->CreateActor(station->GetPhysicsScene(), desc, ActorUserData::ForPagedGeometry()));
    SendTo(tamsin, PathDestinationPurpose_ArmoryShop);

    const auto escape = [tamsin] {
        for (int action : {TaskAction::kStrafeLeft, TaskAction::kStrafeRight, TaskAction::kWalkBackward})
            if (tamsin->GetActionData()->IsActionRequested(action))
                return action;
        return 0;
    };
    // She walks into the block, gets nowhere and, 3 s on, steps aside: the
    // step takes her away from where she was stuck.
    const float start = GameNow();
    float firstEscape = -1.0f;
    Ogre::Vector3 stuckAt;
    for (int frame = 0; frame < int(12.0f / kStationDt) && firstEscape < 0.0f; ++frame)
    {
        Frame();
        if (escape() != 0)
        {
            firstEscape = GameNow();
            stuckAt = tamsin->GetPosition();
        }
    }
    ASSERT_GE(firstEscape, 0.0f) << "she never tried to get out of the jam; at " << tamsin->GetPosition();
    EXPECT_GE(firstEscape - start, 3.0f) << "only after 3 s without getting anywhere";
    EXPECT_LT(tamsin->GetPosition().x, 5.0f) << "she had walked up to the block";
    for (int frame = 0; frame < int(1.0f / kStationDt); ++frame)
        Frame();
    EXPECT_GT(tamsin->GetPosition().distance(stuckAt), 1.0f);
}

TEST_F(SampleStationWalk, AWalkerThatGetsNowhereForThreeSecondsStepsAside)
{
    ASSERT_TRUE(station);
    ASSERT_TRUE(Crew(1013));
    WalkIntoTheBlock(Crew(1013), 8.0f);
}

// Blocked less than 3 from where she set off, she never gets far enough to
// count as having moved; her clock runs from her setting off all the same.
TEST_F(SampleStationWalk, AWalkerBlockedRightWhereSheSetsOffStepsAsideToo)
{
    ASSERT_TRUE(station);
    ASSERT_TRUE(Crew(1013));
    WalkIntoTheBlock(Crew(1013), 5.5f);
}

namespace
{
// The station's props of that mesh.
std::vector<const Decor*> PropsOf(const Station& station, const std::string& mesh)
{
    std::vector<const Decor*> props;
    for (const auto& entry : station.GetDecors())
        if (entry.second->GetMesh() == mesh)
            props.push_back(entry.second);
    return props;
}

// Where a ray straight down from (x, from, z) strikes the station's scene
// geometry, and the actor it strikes.
bool StrikeDown(const Station& station, float x, float from, float z, physics::RaycastHit& hit)
{
    physics::QueryFilter environment;
    environment.groups = 1u << CollisionGroup_CollidableEnvironment;
    return station.GetPhysicsScene()->RaycastClosest(physics::Vec3(x, from, z), physics::Vec3(0.0f, -1.0f, 0.0f),
                                                     from + 1.0f, environment, hit);
}
}

// The training deck's four teleporters stand where the station's file puts
// them and collide by their own physics mesh, pad and posts: a ray from
// under the ceiling passes the canopy over the pad and strikes the pad.
TEST_F(SampleStationWalk, TheTeleportersCollideByTheirPadsAndPostsAndNotByTheCanopyOverhead)
{
    ASSERT_NE(station, nullptr);
    const std::vector<const Decor*> teleporters = PropsOf(*station, "TeleporterNew.mesh");
    ASSERT_EQ(teleporters.size(), 4u);
    const PhysicsFactory::MeshPtr body =
        PhysicsFactory::Get()->FindCookedMesh(PhysicsFactory::GetCookedMeshFileName("TeleporterNewPhysics.mesh"));
    ASSERT_NE(body, nullptr);
    for (const Decor* teleporter : teleporters)
    {
        const Ogre::Vector3 at = teleporter->GetPosition();
        SCOPED_TRACE(at);
        bool onDeck = false;
        for (int i = 0; i < 4; ++i)
            onDeck = onDeck || station->GetTeleporterPosition(i).positionEquals(at, 1e-3f);
        EXPECT_TRUE(onDeck);
        physics::Actor* actor = teleporter->GetActor();
        ASSERT_NE(actor, nullptr);
        EXPECT_TRUE(actor->IsStatic());
        ASSERT_EQ(actor->Shapes().size(), 1u);
        EXPECT_EQ(actor->Shapes()[0]->Mesh(), body.get());
        EXPECT_EQ(PhysicsSystem::GetActorUserData(actor)->m_pEntity, teleporter->GetEntity());
        physics::RaycastHit hit;
        ASSERT_TRUE(StrikeDown(*station, at.x, 5.0f, at.z, hit));
        EXPECT_EQ(hit.actor, actor);
        EXPECT_NEAR(hit.point.y, 0.1f, 1e-3f);
        // A post at the back stands as high as the canopy.
        ASSERT_TRUE(StrikeDown(*station, at.x + 0.78f, 5.0f, at.z + 0.78f, hit));
        EXPECT_EQ(hit.actor, actor);
        EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f);
    }
}

// The crates in the hangar's corner collide by the boxes of their
// physics-editor file, one for each crate: rays from above strike the top
// of the upper crate and of the one beside it.
TEST_F(SampleStationWalk, TheHangarsCratesCollideByTheBoxesOfTheirPhysicsFile)
{
    ASSERT_NE(station, nullptr);
    const std::vector<const Decor*> crates = PropsOf(*station, "StationCargoCrates.mesh");
    ASSERT_EQ(crates.size(), 1u);
    const Decor& stack = *crates[0];
    EXPECT_EQ(stack.GetPhysicsScythe(), "StationCargoCrates.phs");
    physics::Actor* actor = stack.GetActor();
    ASSERT_NE(actor, nullptr);
    EXPECT_TRUE(actor->IsStatic());
    ASSERT_EQ(actor->Shapes().size(), 3u);
    for (const physics::Shape* box : actor->Shapes())
    {
        EXPECT_EQ(box->Type(), physics::ShapeType::Box);
        EXPECT_EQ(box->Group(), uint32_t(CollisionGroup_CollidableEnvironment));
        EXPECT_EQ(box->GetGroupsMask(), PhysicsFactory::Get()->GetNormalGroupsMask());
    }
    EXPECT_EQ(actor->Shapes()[2]->HalfExtents(), physics::Vec3(0.8f, 0.8f, 0.8f));
    EXPECT_EQ(PhysicsSystem::GetActorUserData(actor)->m_pEntity, stack.GetEntity());

    const Ogre::Vector3 at = stack.GetPosition();
    const struct
    {
        const char* crate;
        Ogre::Vector3 top;
    } tops[] = {{"the upper crate", at + Ogre::Vector3(0.2f, 3.6f, 0.2f)},
                {"the crate beside it", at + Ogre::Vector3(2.6f, 2.0f, 0.6f)}};
    for (const auto& top : tops)
    {
        SCOPED_TRACE(top.crate);
        physics::RaycastHit hit;
        ASSERT_TRUE(StrikeDown(*station, top.top.x, 10.0f, top.top.z, hit));
        EXPECT_EQ(hit.actor, actor);
        EXPECT_NEAR(hit.point.y, top.top.y, 1e-3f);
    }
}

TEST_F(SampleStationWalk, AnInvasionUnderWayMarksTheParkedDropShipForBoardingAndItsEndTakesTheMarkAway)
{
    ASSERT_TRUE(station);
    DropShip* lander = ParkLanderOnThePad(4.0f);
    ASSERT_TRUE(lander);
    // The ships' effects, the boarding mark among them.
    TempDir effects;
    effects.Write("ship_effects.particle",
                  ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/materials/ship_effects.particle"));
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(effects.Path(), "FileSystem", "BoardingEffects");
    Ogre::ResourceGroupManager::getSingleton().initialiseResourceGroup("BoardingEffects");
    UsageDirectory::Get()->LoadXML(XML::OpenDocument("../../media/spreadsheet/usage.xml", "usage"));
    Person* player = Crew(1004);
    ASSERT_TRUE(player);
    ASSERT_EQ(CameraSystem::Get()->GetWatchedPerson(false), player);
    const int asserts = world.Asserts();
    // A frame of the station with the drop ship's own update.
    const auto step = [&] {
        Frame();
        lander->Update(kStationDt);
    };

    // No invasion: no mark. One still to be reported for: none either.
    step();
    EXPECT_FALSE(lander->HasBoardingMarker());
    auto made = std::make_unique<Mission>(MissionType_Invasion, Faction_Ostravine);
    made->SetStage(MissionStage_AssignedReportToContact);
    Mission* mission = MissionSystem::Get()->RegisterMission(std::move(made));
    player->GetMissionData()->AddMission(mission);
    step();
    EXPECT_FALSE(lander->HasBoardingMarker());

    // Under way: beyond the station's rooms it cannot be marked, which is
    // reported; on its pad, the mark on the floor, the beam down to it
    // and the boarding offered to whoever walks into the beam.
    mission->SetStage(MissionStage_AssignedUnderway);
    const Ogre::Vector3 pad = lander->GetPosition();
    const Ogre::Quaternion across = lander->GetOrientation();
    ASSERT_FALSE(RoomSystem::Get()->FindRoomPiece(Ogre::Vector3(16, 4, 400)));
    SceneSystem::PlaceMobile(lander, Ogre::Vector3(16, 4, 400), Ogre::Quaternion::IDENTITY);
    step();
    EXPECT_FALSE(lander->HasBoardingMarker());
    EXPECT_EQ(world.Asserts(), asserts + 1) << "no room holds the ship";
    SceneSystem::PlaceMobile(lander, pad, across);
    step();
    ASSERT_TRUE(lander->HasBoardingMarker());
    const BoardingMarker& marker = lander->GetBoardingMarker();
    ASSERT_TRUE(marker.GetEffect());
    ASSERT_TRUE(marker.GetBeam());
    EXPECT_EQ(marker.GetTrigger()->GetUsageType(), UsageType_EnterDropShip);
    const RoomPiece* room = RoomSystem::Get()->FindRoomPiece(lander->GetPosition());
    ASSERT_TRUE(room);
    const float floor = room->GetBoundingBox().getMinimum().y + 1.0f;
    const Ogre::SceneNode* mark = marker.GetEffect()->GetSystem()->getParentSceneNode();
    ASSERT_TRUE(mark);
    EXPECT_NEAR(mark->_getDerivedPosition().y, floor, 1e-3f);
    EXPECT_NEAR(mark->_getDerivedPosition().x, 16.0f, 1e-3f);
    EXPECT_NEAR(marker.GetBeam()->getParentSceneNode()->getScale().y, lander->GetPosition().y - floor, 1e-3f);
    // Its sparks rise and fade with age; those right before the eye are
    // not drawn (they would fill the view), those well away glow.
    marker.GetEffect()->FastForward(1.0f);
    Ogre::ParticleSystem* sparks = marker.GetEffect()->GetSystem();
    ASSERT_GT(sparks->getNumParticles(), 20u);
    const Ogre::Vector3 eye = sparks->getParticle(0)->mPosition + Ogre::Vector3(0.3f, 0.2f, 0.0f);
    CameraSystem::Get()->GetCameraNode()->_setDerivedPosition(eye);
    lander->Update(kStationDt);
    const Ogre::ColourValue glow = sparks->getEmitter(0)->getColour();
    int nearEye = 0;
    int away = 0;
    for (size_t i = 0; i < sparks->getNumParticles(); ++i)
    {
        const Ogre::Particle* spark = sparks->getParticle(i);
        const float distance = spark->mPosition.distance(eye);
        const Ogre::ColourValue colour = spark->mColour;
        if (distance < 1.5f)
        {
            ++nearEye;
            EXPECT_EQ(colour, Ogre::ColourValue(0.0f, 0.0f, 0.0f, 0.0f)) << "a spark " << distance << " from the eye";
        }
        else if (distance > 4.0f)
        {
            ++away;
            const float life = spark->mTimeToLive / spark->mTotalTimeToLive;
            EXPECT_GT(colour.g, 0.0f);
            EXPECT_NEAR(colour.g, glow.g * life, 1e-3f) << "a spark " << distance << " from the eye";
            EXPECT_NEAR(colour.r / colour.g, glow.r / glow.g, 1e-3f) << "in the marker's green";
        }
    }
    EXPECT_GT(nearEye, 0);
    EXPECT_GT(away, 0);
    // Its hull stands over the beam's foot: the boarding is offered at its
    // side.
    const Ogre::AxisAlignedBox hull = lander->GetParkedHull().GetWorldBounds();
    ASSERT_TRUE(hull.isFinite());
    EXPECT_TRUE(hull.contains(Ogre::Vector3(16, 2, 34)));
    SceneSystem::PlaceMobile(player, Ogre::Vector3(16, 1, hull.getMinimum().z - 0.45f), Ogre::Quaternion::IDENTITY);
    for (int i = 0; i < 5; ++i)
        step();
    EXPECT_TRUE(player->GetUsageData()->HasUsage(UsageType_EnterDropShip, lander->GetMID()));

    // The invasion lost, the mark goes and with it the offer.
    mission->SetStage(MissionStage_Failed);
    step();
    EXPECT_FALSE(lander->HasBoardingMarker());
    EXPECT_FALSE(lander->GetBoardingMarker().Exists());
    EXPECT_FALSE(player->GetUsageData()->HasUsage(UsageType_EnterDropShip, lander->GetMID()));
    EXPECT_EQ(world.Asserts(), asserts + 1);
    Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("BoardingEffects");
}
