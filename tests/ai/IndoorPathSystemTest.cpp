// Routes through a station's walking graph: the nearest node of the room a
// person stands in, every connection costing the same so that fewer long
// connections beat more short ones, a start and goal at the same node, a
// start outside every room, and the route written into the person's path
// data with the direction of its first node.
#include <gtest/gtest.h>

#include <memory>

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreMaterialManager.h>
#include <OgreSceneManager.h>

#include "ai/IndoorPathMap.h"
#include "ai/IndoorPathSystem.h"
#include "ai/PathData.h"
#include "ai/PathSystem.h"
#include "core/TimeSystem.h"
#include "objects/Person.h"
#include "physics/ActorUserData.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "world/SceneSystem.h"
#include "support/PersonTestWorld.h"
#include "world/Station.h"

namespace
{
Ogre::Vector3 IndoorAt(float x, float z)
{
    return Ogre::Vector3(x, 0.0f, z);
}

// Two ways from a door at x = 0 to a door at x = 30 in one long room
// (piece 0, x from -5 to 35): along z = 0 through four short connections,
// or out to z = 20 and back through three long ones. A second room (piece
// 1, x from 40 to 60) is reached from the far door by nothing.
class IndoorPathSystemTest : public ::testing::Test
{
protected:
    IndoorPathSystemTest()
    {
        const Ogre::Vector3 start = IndoorAt(0, 0), end = IndoorAt(30, 0);
        const std::vector<Ogre::Vector3> shortWay = {start, IndoorAt(7.5f, 0), IndoorAt(15, 0), IndoorAt(22.5f, 0),
                                                     end};
        const std::vector<Ogre::Vector3> longWay = {start, IndoorAt(0, 20), IndoorAt(30, 20), end};
        for (const auto* way : {&shortWay, &longWay})
            for (size_t i = 0; i + 1 < way->size(); ++i)
            {
                map.AddNode(0, (*way)[i], {(*way)[i + 1]});
                map.AddNode(0, (*way)[i + 1], {(*way)[i]});
            }
        map.AddNode(1, IndoorAt(50, 0), {IndoorAt(55, 0)});
        IndoorPathSystem::Get()->OnStationActivated(&Station(), &map, [](const Ogre::Vector3& p) {
            if (p.x >= -5.0f && p.x <= 35.0f)
                return 0;
            return p.x >= 40.0f && p.x <= 60.0f ? 1 : -1;
        });
    }
    ~IndoorPathSystemTest() override { IndoorPathSystem::Get()->OnStationDeactivated(); }

    int Node(float x, float z) const { return map.FindNode(IndoorAt(x, z)); }

    ::Station& Station() const { return static_cast<::Station&>(world.GetScene()); }

    PersonTestWorld world{Scene::KindStation};
    IndoorPathMap map;
    Person walker;
};
}

TEST_F(IndoorPathSystemTest, ThreeLongConnectionsBeatFourShortOnes)
{
    IndoorPathSystem* paths = IndoorPathSystem::Get();
    std::vector<int> path;
    float cost = 0.0f;
    // The nearest nodes of the room: a person a step off each door.
    ASSERT_EQ(paths->Solve(path, &walker, IndoorAt(1, 1), IndoorAt(29, -1), cost), SolveResult_Solved);
    EXPECT_EQ(path, (std::vector<int>{Node(0, 0), Node(0, 20), Node(30, 20), Node(30, 0)}));
    EXPECT_FLOAT_EQ(cost, 3.0f);
    // And back the same way.
    ASSERT_EQ(paths->Solve(path, &walker, IndoorAt(30, 0), IndoorAt(0, 0), cost), SolveResult_Solved);
    EXPECT_EQ(path, (std::vector<int>{Node(30, 0), Node(30, 20), Node(0, 20), Node(0, 0)}));
    EXPECT_EQ(world.Asserts(), 0);
}

TEST_F(IndoorPathSystemTest, SameNodeNoWayAndNoRoom)
{
    IndoorPathSystem* paths = IndoorPathSystem::Get();
    std::vector<int> path{7};
    float cost = 0.0f;
    // Both ends nearest the same node: done already, nothing to walk.
    EXPECT_EQ(paths->Solve(path, &walker, IndoorAt(14, 1), IndoorAt(16, -1), cost), SolveResult_StartEndSame);
    EXPECT_TRUE(path.empty());
    // The second room is reached from nowhere.
    EXPECT_EQ(paths->Solve(path, &walker, IndoorAt(1, 0), IndoorAt(50, 0), cost), SolveResult_NoSolution);
    EXPECT_EQ(world.Asserts(), 0);
    // A person between the rooms has no start node: reported, and no way.
    EXPECT_EQ(paths->FindNearestNode(IndoorAt(38, 0)), -1);
    EXPECT_EQ(world.Asserts(), 1);
    EXPECT_EQ(paths->Solve(path, &walker, IndoorAt(38, 0), IndoorAt(1, 0), cost), SolveResult_NoSolution);
    // Without a mobile nothing is searched.
    const int before = world.Asserts();
    EXPECT_EQ(paths->Solve(path, nullptr, IndoorAt(1, 0), IndoorAt(29, 0), cost), SolveResult_None);
    EXPECT_EQ(world.Asserts(), before + 1);
}

TEST_F(IndoorPathSystemTest, ARouteIsWrittenIntoThePersonsPathData)
{
    PathData& data = *walker.GetPathData();
    data.m_path = {4, 4, 4};
    data.m_pathIndex = 2;
    IndoorPathSystem* paths = IndoorPathSystem::Get();
    StationPathDestination destination;
    destination.m_position = IndoorAt(30, 1);
    destination.m_purpose = PathDestinationPurpose_ComputerTerminal;
    // Standing 3 units south of the first door.
    const Ogre::Vector3 from = IndoorAt(0, -3);
    ASSERT_TRUE(paths->PathToStationDestination(data, from, destination));
    EXPECT_EQ(data.m_pathIndex, 0);
    ASSERT_EQ(data.GetPathStepsLeft(), 4);
    EXPECT_EQ(data.GetPathNode(0), Node(0, 0));
    EXPECT_TRUE(data.dir_path_node.positionEquals(Ogre::Vector3::UNIT_Z, 1e-5f)) << data.dir_path_node;

    // Nowhere to go: false, and the old route is gone.
    EXPECT_FALSE(paths->PathToPosition(data, from, IndoorAt(55, 0)));
    EXPECT_FALSE(data.HasPath());
    // Already there: true with nothing to walk.
    EXPECT_TRUE(paths->PathToPosition(data, from, IndoorAt(1, 1)));
    EXPECT_FALSE(data.HasPath());
    EXPECT_EQ(world.Asserts(), 0);
}

TEST_F(IndoorPathSystemTest, ConnectionsEnteredAfterASearchAreFollowedByTheNext)
{
    IndoorPathSystem* paths = IndoorPathSystem::Get();
    std::vector<int> path;
    float cost = 0.0f;
    // Searched once, the far door leads nowhere new.
    ASSERT_EQ(paths->Solve(path, &walker, IndoorAt(1, 0), IndoorAt(50, 0), cost), SolveResult_NoSolution);
    // A room placed later joins the far door to the second room's node.
    map.AddNode(0, IndoorAt(30, 0), {IndoorAt(50, 0)});
    ASSERT_EQ(paths->Solve(path, &walker, IndoorAt(1, 0), IndoorAt(50, 0), cost), SolveResult_Solved);
    EXPECT_EQ(path, (std::vector<int>{Node(0, 0), Node(0, 20), Node(30, 20), Node(30, 0), Node(50, 0)}));
    EXPECT_FLOAT_EQ(cost, 4.0f);
    EXPECT_EQ(world.Asserts(), 0);
}

namespace
{
// A static box of the half size at the centre, in the collision group.
void AddBlock(PersonTestWorld& world, const Ogre::Vector3& centre, const Ogre::Vector3& half, uint32_t group)
{
    physics::ShapeDesc box;
    box.type = physics::ShapeType::Box;
    box.halfExtents = PhysicsSystem::ToPhysics(half);
    box.group = group;
    physics::ActorDesc desc;
    desc.type = physics::ActorType::Static;
    desc.pose = physics::Pose(PhysicsSystem::ToPhysics(centre), PhysicsSystem::ToPhysics(Ogre::Quaternion::IDENTITY));
    desc.shapes.push_back(box);
    PhysicsFactory::Get()->CreateActor(&world.World(), desc, ActorUserData::ForPagedGeometry());
}
}

TEST_F(IndoorPathSystemTest, TheWayIsClearOnlyWithNothingAheadNorBesideThePerson)
{
    const std::unique_ptr<Person> tmpl = PersonTestWorld::CapsuleTemplate(0.5f, 1.8f);
    // Standing at the first door facing +Z (turned half round from -Z).
    Person* person = world.AddPerson(*tmpl, IndoorAt(0, 0) + Ogre::Vector3(0, 1, 0));
    ASSERT_TRUE(person);
    SceneSystem::PlaceMobile(person, person->GetPosition(), Ogre::Quaternion(Ogre::Degree(180), Ogre::Vector3::UNIT_Y));
    const float side = 0.5f * person->GetLengthPlusHalfWidth();
    ASSERT_GT(side, 0.2f);
    IndoorPathSystem* paths = IndoorPathSystem::Get();
    const Ogre::Vector3 goal = person->GetPosition() + Ogre::Vector3(0, 0, 20);
    EXPECT_TRUE(paths->IsWayClear(person, goal));

    // A post beside the way, level with one side of the person, walls the
    // way; the answer for the same goal is kept for a second.
    AddBlock(world, person->GetPosition() + Ogre::Vector3(side, 0, 10), Ogre::Vector3(0.05f, 2, 0.5f),
             CollisionGroup_CollidableEnvironment);
    TimeSystem::Get()->SetGameTime(GameNow() + 0.5f);
    EXPECT_TRUE(paths->IsWayClear(person, goal)) << "kept";
    TimeSystem::Get()->SetGameTime(GameNow() + 0.6f);
    EXPECT_FALSE(paths->IsWayClear(person, goal));
    // Another goal is looked at afresh: one to the side of the post is clear.
    const Ogre::Vector3 aside = person->GetPosition() + Ogre::Vector3(-10, 0, 0);
    EXPECT_TRUE(paths->IsWayClear(person, aside));
    // Something of no group straight ahead blocks the middle ray.
    AddBlock(world, person->GetPosition() + Ogre::Vector3(-5, 0, 0), Ogre::Vector3(0.5f, 0.05f, 0.05f),
             CollisionGroup_None);
    TimeSystem::Get()->SetGameTime(GameNow() + 1.1f);
    EXPECT_FALSE(paths->IsWayClear(person, aside));
    EXPECT_EQ(world.Asserts(), 0);
    EXPECT_FALSE(paths->IsWayClear(nullptr, aside));
    EXPECT_EQ(world.Asserts(), 1);
}

TEST_F(IndoorPathSystemTest, TheDebugGraphDrawsAStripAlongEveryConnection)
{
    IndoorPathSystem* paths = IndoorPathSystem::Get();
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    if (!materials.resourceExists("GalaxyViewWormhole", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME))
        materials.create("GalaxyViewWormhole", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    paths->DrawPathMap();
    paths->DrawPathMap();
    Ogre::SceneManager* manager = world.GetSceneManager();
    ASSERT_TRUE(manager->hasBillboardSet("IndoorPathSystem::DrawPathMap"));
    Ogre::BillboardSet* strips = manager->getBillboardSet("IndoorPathSystem::DrawPathMap");
    // Four short and three long connections both ways, and one onward.
    ASSERT_EQ(strips->getNumBillboards(), 15);
    EXPECT_EQ(strips->getMaterialName(), "GalaxyViewWormhole");
    EXPECT_EQ(strips->getBillboardType(), Ogre::BBT_ORIENTED_SELF);
    bool sawLong = false;
    for (int i = 0; i < strips->getNumBillboards(); ++i)
    {
        Ogre::Billboard* strip = strips->getBillboard(i);
        EXPECT_FLOAT_EQ(strip->getPosition().y, 0.3f);
        EXPECT_FLOAT_EQ(strip->getOwnWidth(), 0.1f);
        // From (0, 0, 0) to (0, 0, 20): 20 long, pointing along +Z.
        if (strip->getPosition().positionEquals(IndoorAt(0, 0) + Ogre::Vector3(0, 0.3f, 0)) &&
            strip->mDirection.positionEquals(Ogre::Vector3::UNIT_Z))
        {
            sawLong = true;
            EXPECT_FLOAT_EQ(strip->getOwnHeight(), 20.0f);
        }
    }
    EXPECT_TRUE(sawLong);
    EXPECT_EQ(world.Asserts(), 0);
}

TEST_F(IndoorPathSystemTest, TheNearestWalkablePointIsANodeThatLeadsSomewhereInAnyRoom)
{
    const IndoorPathSystem* paths = IndoorPathSystem::Get();
    const struct
    {
        Ogre::Vector3 from;
        Ogre::Vector3 expected;
    } cases[] = {
        // In a room: its node nearest.
        {IndoorAt(14, 1), IndoorAt(15, 0)},
        // Beyond every wall, below the floor: the nearest node of the graph.
        {Ogre::Vector3(38, -3, 0), IndoorAt(30, 0)},
        // Past the second room's end: its dead end leads nowhere, so the
        // node before it.
        {IndoorAt(57, 0), IndoorAt(50, 0)},
    };
    for (const auto& c : cases)
    {
        Ogre::Vector3 point(-1, -1, -1);
        ASSERT_TRUE(paths->FindNearestWalkablePoint(c.from, point)) << c.from;
        EXPECT_EQ(point, c.expected) << c.from;
    }
    EXPECT_EQ(world.Asserts(), 0);
    // Out of the station there is no graph and no point.
    IndoorPathSystem::Get()->OnStationDeactivated();
    Ogre::Vector3 point = IndoorAt(1, 1);
    EXPECT_FALSE(paths->FindNearestWalkablePoint(IndoorAt(1, 1), point));
    IndoorPathSystem::Get()->OnStationActivated(&Station(), &map, [](const Ogre::Vector3&) { return 0; });
}
