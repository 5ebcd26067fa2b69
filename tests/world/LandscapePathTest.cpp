// The path map of a planet surface on a generated height map and real
// Bullet: walkable flat ground and steep cells for a trooper, the cells an
// obstacle decor or a tree stands on, cover positions from cover trees whose
// ground all around is walkable, and the landscape letting go of it all when
// it is left.
#include <gtest/gtest.h>

#include <OgreMeshManager.h>
#include <OgreRoot.h>

#include "ai/PathMap.h"
#include "ai/PathSystem.h"
#include "ai/TacticData.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "platform/physics/TriangleMesh.h"
#include "render/CameraSystem.h"
#include "support/LandscapeTestFile.h"
#include "support/LandscapeTestTerrain.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"
#include "support/SceneSupport.h"
#include "support/TrunkMesh.h"
#include "world/Decor.h"
#include "world/Landscape.h"
#include "world/SceneCameraWorld.h"

namespace
{
constexpr int kPathSize = 65;
constexpr float kPathWorldSize = 128.0f;
constexpr float kPathCell = kPathWorldSize / (kPathSize - 1);
constexpr float kGround = 20.0f;
// Flat ground at 20 west of x = 80; there a cliff climbs 80 within 8 units
// (84 degrees) to a flat top.
constexpr int kCliffColumn = 40;
constexpr float kCliffX = kCliffColumn * kPathCell;

unsigned Sample(int column, int)
{
    if (column <= kCliffColumn)
        return 13107;
    if (column >= kCliffColumn + 4)
        return 65535;
    return 13107 + unsigned(column - kCliffColumn) * (65535 - 13107) / 4;
}

Ogre::Vector3 At(float x, float z)
{
    return Ogre::Vector3(x, 0.0f, z);
}

class LandscapePathTest : public ::testing::Test
{
protected:
    LandscapePathTest()
    {
        landscape = world.GetScene().AsLandscape();
        TrunkMesh shape;
        shape.Make("PathTrunk.mesh");
        physics::TriangleMeshData data;
        for (const Ogre::Vector3& corner : shape.corners)
            data.vertices.push_back(PhysicsSystem::ToPhysics(corner));
        data.indices.assign(shape.indices.begin(), shape.indices.end());
        PhysicsFactory::Get()->AddCookedMesh(PhysicsFactory::GetCookedMeshFileName("PathTrunk.mesh"),
                                             physics::TriangleMesh::Create(data));
        landscape->SetActive(true);
        SceneCameraWorld::OnSceneActivated(landscape);
        CameraSystem::Get()->CreateCamera(CameraSystem::CameraType_Basic);
    }
    ~LandscapePathTest() override
    {
        landscape->DestroyVegetation();
        CameraSystem::Get()->DestroyCamera();
        SceneCameraWorld::OnSceneDeactivated();
        Ogre::MeshManager::getSingleton().remove("PathTrunk.mesh", Ogre::RGN_DEFAULT);
    }

    // The landscape's activation steps for paths: its map, then the path
    // system takes it.
    void Activate() const
    {
        landscape->BuildPathMap();
        PathSystem::Get()->OnLandscapeActivated(landscape);
    }

    // Trunks listed at the given places in a layer whose mesh is a cover mesh.
    void Plant(const std::vector<Ogre::Vector3>& places) const
    {
        std::string placements;
        for (const Ogre::Vector3& p : places)
            placements += "<placement><position>" + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
                          std::to_string(p.z) + "</position><orientation>1 0 0 0</orientation></placement>";
        landscape->LoadXML(ParseElement(
            LandscapeTestFile("<decor_mesh_name_cover>PathTrunk.mesh</decor_mesh_name_cover>"
                              "<paged_geometry><name>cover</name><page_size>32</page_size>"
                              "<mesh_entry><mesh>PathTrunk.mesh</mesh><physics_mesh>PathTrunk.mesh</physics_mesh>" +
                                  placements +
                                  "</mesh_entry><detail_level><page_type>batch</page_type><max_range>40</max_range>"
                                  "<transition_length>0</transition_length></detail_level></paged_geometry>",
                              "Verdant")));
        landscape->CreateVegetation();
    }

    const PathMap& Map() const { return *landscape->GetPathMap(); }
    bool BlockedAt(float x, float z) const { return Map().IsBlocked(Map().GetCellIndex(At(x, z))); }

    PersonTestWorld world{Scene::KindLandscape, -50.0f};
    Landscape* landscape = nullptr;
    LandscapeTestTerrain terrain{
        world.GetSceneManager(), *world.GetScene().AsLandscape(), kPathSize, kPathWorldSize, 100.0f, Sample};
};
}

TEST_F(LandscapePathTest, OneCellPerTerrainQuadWalkableWhereTheGroundIsFlatEnough)
{
    world.LoadGameTemplates();
    const Person* trooper = PersonFactory::Get()->FindTemplate("ostravine troop");
    ASSERT_NE(trooper, nullptr);
    Activate();
    ASSERT_NE(landscape->GetPathMap(), nullptr);
    EXPECT_EQ(PathSystem::Get()->GetLandscape(), landscape);
    EXPECT_EQ(Map().GetRowCount(), kPathSize - 1);
    EXPECT_EQ(Map().GetColumnCount(), kPathSize - 1);
    EXPECT_FLOAT_EQ(Map().GetCellSize(), kPathCell);

    struct Case
    {
        float x, z;
        bool walkable;
        const char* what;
    };
    const Case cases[] = {
        {30.0f, 60.0f, true, "flat ground"},
        {kCliffX - 1.0f, 60.0f, true, "the last flat cell before the cliff"},
        {kCliffX + 3.0f, 60.0f, false, "the cliff"},
        {kCliffX + 7.0f, 10.0f, false, "the cliff's top edge"},
        {120.0f, 60.0f, true, "the flat top"},
        // Truncation: just below 0 is still the first row.
        {-0.5f * kPathCell, 60.0f, true, "half a cell before the first row"},
        {kPathWorldSize, 60.0f, false, "the far edge, off the map"},
        {-3.0f * kPathCell, 60.0f, false, "west of the map"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathSystem::Get()->IsPositionWalkable(At(c.x, c.z), trooper), c.walkable) << c.what;
    // The cliff's cells hold its steepness: 80 up over 8 across.
    EXPECT_NEAR(Map().GetSlope(Map().GetCellIndex(At(kCliffX + 3.0f, 60.0f))),
                Ogre::Math::ATan(80.0f / (4 * kPathCell)).valueDegrees(), 0.01f);
    EXPECT_FLOAT_EQ(Map().GetSlope(Map().GetCellIndex(At(30.0f, 60.0f))), 0.0f);
    EXPECT_EQ(world.Asserts(), 0);
}

TEST_F(LandscapePathTest, TheCellsUnderObstacleDecorsAndTreesAreBlocked)
{
    // Two decors with box actors; the second is not an obstacle.
    auto* wall = new Decor();
    auto* arch = new Decor();
    arch->LoadXML(ParseElement("<decor><position>100 20 100</position><rotation>1 0 0 0</rotation>"
                               "<is_obstacle>false</is_obstacle></decor>"));
    ASSERT_FALSE(arch->IsObstacle());
    wall->SetActor(world.AddBox(Ogre::Vector3(20, kGround + 2, 30), Ogre::Vector3(3, 2, 1), 0));
    arch->SetActor(world.AddBox(Ogre::Vector3(100, kGround + 2, 100), Ogre::Vector3(3, 2, 3), 0));
    landscape->AddDecorList({wall, arch});
    Activate();

    // The wall reaches x 17..23 and z 29..31: the cells whose middle half
    // it touches.
    for (float x : {17.0f, 19.0f, 21.0f, 23.0f})
        for (float z : {29.0f, 31.0f})
            EXPECT_TRUE(BlockedAt(x, z)) << x << ", " << z;
    for (const Ogre::Vector2& free : {Ogre::Vector2(15, 30), Ogre::Vector2(25, 30), Ogre::Vector2(21, 27),
                                      Ogre::Vector2(21, 33), Ogre::Vector2(100, 100)})
        EXPECT_FALSE(BlockedAt(free.x, free.y)) << free;

    // A tree with an actor blocks the cells around its trunk (2 x 2 about
    // its foot) and no others.
    world.LoadGameTemplates();
    Plant({Ogre::Vector3(60, kGround, 60)});
    ASSERT_EQ(landscape->GetVegetationActors().size(), 1u);
    for (float x : {59.0f, 61.0f})
        for (float z : {59.0f, 61.0f})
            EXPECT_TRUE(BlockedAt(x, z)) << x << ", " << z;
    for (const Ogre::Vector2& free :
         {Ogre::Vector2(57, 59), Ogre::Vector2(63, 61), Ogre::Vector2(59, 57), Ogre::Vector2(61, 63)})
        EXPECT_FALSE(BlockedAt(free.x, free.y)) << free;
    // Blocked cells stay walkable: blocking only makes them dear to cross.
    EXPECT_TRUE(
        PathSystem::Get()->IsPositionWalkable(At(59, 59), PersonFactory::Get()->FindTemplate("ostravine troop")));
    EXPECT_EQ(world.Asserts(), 0);
}

TEST_F(LandscapePathTest, ACoverTreeGivesCoverOnlyWhereTheGroundAroundItIsWalkable)
{
    world.LoadGameTemplates();
    Activate();
    // On flat ground; 5 units from the cliff's foot, where the points 10 to
    // the east lie on the cliff; and a tree beyond the map's edge that no
    // point around can be tested for.
    const Ogre::Vector3 open(30, kGround, 60);
    const Ogre::Vector3 byTheCliff(kCliffX - 5.0f, kGround, 60);
    Plant({open, byTheCliff, Ogre::Vector3(40, kGround, 5)});
    EXPECT_EQ(landscape->GetVegetationActors().size(), 3u);
    ASSERT_EQ(PathSystem::Get()->GetCoverPoints().size(), 1u);
    EXPECT_EQ(PathSystem::Get()->GetCoverPoints()[0], open);

    // A tree whose mesh is not a cover mesh gives none; nor does a tree
    // without an actor (its cover call never comes).
    landscape->AddCoverPosition("Other.mesh", Ogre::Vector3(50, kGround, 30));
    EXPECT_EQ(PathSystem::Get()->GetCoverPoints().size(), 1u);
    EXPECT_EQ(world.Asserts(), 0);
}

TEST_F(LandscapePathTest, WithoutTheTrooperTemplateNoCoverIsAdded)
{
    Activate();
    const int before = world.Asserts();
    Plant({Ogre::Vector3(30, kGround, 60)});
    EXPECT_EQ(landscape->GetVegetationActors().size(), 1u);
    EXPECT_TRUE(PathSystem::Get()->GetCoverPoints().empty());
    EXPECT_GT(world.Asserts(), before);
}

TEST_F(LandscapePathTest, WithoutTerrainThereIsNoPathMapAndAskingReportsIt)
{
    landscape->SetTerrainGroup(nullptr);
    const int before = world.Asserts();
    landscape->BuildPathMap();
    EXPECT_EQ(landscape->GetPathMap(), nullptr);
    EXPECT_GT(world.Asserts(), before);
    world.LoadGameTemplates();
    PathSystem::Get()->OnLandscapeActivated(landscape);
    EXPECT_FALSE(
        PathSystem::Get()->IsPositionWalkable(At(30, 60), PersonFactory::Get()->FindTemplate("ostravine troop")));
}

// Leaving a landscape: its scene goes, then the path map, the path system's
// hold on it and the cover positions. A second landscape with its own
// scene manager and physics world, so the shared test world stays whole.
TEST(LandscapePathDeactivationTest, LeavingTheLandscapeDropsItsPathMapAndCoverPositions)
{
    PersonTestWorld world{Scene::KindLandscape, -50.0f};
    world.LoadGameTemplates();
    Landscape left;
    left.SetName("left");
    left.SetSceneManager(Ogre::Root::getSingleton().createSceneManager());
    left.SetPhysicsScene(PhysicsFactory::Get()->CreatePhysicsScene(-50.0f));
    left.SetActive(true);
    {
        LandscapeTestTerrain terrain{left.GetSceneManager(), left, kPathSize, kPathWorldSize, 100.0f, Sample};
        left.BuildPathMap();
        PathSystem::Get()->OnLandscapeActivated(&left);
        ASSERT_NE(left.GetPathMap(), nullptr);
        ASSERT_TRUE(
            PathSystem::Get()->IsPositionWalkable(At(30, 60), PersonFactory::Get()->FindTemplate("ostravine troop")));
    }
    const Ogre::Vector3 cover(30, kGround, 60);
    PathSystem::Get()->AddCoverPoint(cover);
    // A trooper of the place crouches behind that cover, claimed for him.
    const Person* tmpl = PersonFactory::Get()->FindTemplate("ostravine troop");
    ASSERT_TRUE(tmpl);
    Person* trooper = new Person(*tmpl);
    trooper->SetTemplate(false);
    PutInScene(left, trooper);
    PathSystem::Get()->ClaimCover(trooper->GetMID(), cover);
    trooper->GetTacticData()->m_coverPosition = cover;
    trooper->GetTacticData()->m_timeTookCover = 1.0f;

    left.Deactivate();
    EXPECT_EQ(left.GetSceneManager(), nullptr);
    EXPECT_EQ(left.GetPathMap(), nullptr);
    EXPECT_EQ(PathSystem::Get()->GetLandscape(), nullptr);
    EXPECT_TRUE(PathSystem::Get()->GetCoverPoints().empty());
    EXPECT_TRUE(PathSystem::Get()->GetCoverClaims().empty());
    // The trooper holds no cover any more, so that his going (as when a
    // game is loaded after the place was left) gives back nothing.
    EXPECT_EQ(trooper->GetTacticData()->m_coverPosition, Ogre::Vector3::ZERO);
    EXPECT_EQ(trooper->GetTacticData()->m_timeTookCover, -1.0f);
    const int held = world.Asserts();
    TakeFromScene(left, trooper);
    delete trooper;
    EXPECT_EQ(world.Asserts(), held) << "a cover given back that was no longer claimed";

    // The next landscape is taken without complaint.
    const int before = world.Asserts();
    PathSystem::Get()->OnLandscapeActivated(world.GetScene().AsLandscape());
    EXPECT_EQ(world.Asserts(), before);
}
