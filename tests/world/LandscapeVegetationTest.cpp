// The paged vegetation of a landscape on Ogre and Bullet: layers built from
// the file's descriptions, listed, random and relative placement with the
// generator seeded the same on every visit, the trees' static actors taking
// part in queries only while their page is a batch near the camera, and bad
// descriptions that cost only their layer.
#include <gtest/gtest.h>

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreCamera.h>
#include <OgreMeshManager.h>
#include <OgreSceneManager.h>
#include "support/VegetationPages.h"

#include <set>

#include "combat/DetectSystem.h"
#include "core/MathUtil.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "platform/physics/TriangleMesh.h"
#include "platform/vegetation/GrassLoader.h"
#include "platform/vegetation/PagedGeometry.h"
#include "render/CameraSystem.h"
#include "render/GraphicsSystem.h"
#include "support/LandscapeTestFile.h"
#include "support/LandscapeTestTerrain.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"
#include "support/TrunkMesh.h"
#include "world/Landscape.h"
#include "world/PagedGeometryDesc.h"
#include "world/SceneCameraWorld.h"
#include "world/TreeLoader2DWithPhysics.h"
#include "world/TreeLoader3DWithPhysics.h"
#include "support/PhysicsProbe.h"

namespace
{
// Samples along one side of the square terrain: 64 steps of 2 units span the 128 units below.
// Ogre's terrain needs a power of two plus one here.
constexpr int kLandscapeVegetationSize = 65;
constexpr float kLandscapeVegetationWorldSize = 128.0f;
// Must agree with the height the fixture's terrain returns: 13107 of 65535 is one fifth, and one
// fifth of the height range of 100 is 20. Change one and the height checks fail.
constexpr float kLandscapeVegetationGround = 20.0f;

struct Tree
{
    Ogre::Vector3 position;
    float yaw;
    float scale;
    // Exact comparison on purpose: a second layout must repeat the first to the last bit, not just
    // come close.
    bool operator==(const Tree& o) const { return position == o.position && yaw == o.yaw && scale == o.scale; }
};

// Gives a test a flat landscape, a trunk mesh known to both Ogre and the physics, and a camera,
// but no vegetation. A test calls Look to place the camera, Grow to build layers, then
// UpdateVegetation to load the pages near the camera. Trees and their actors exist as soon as Grow
// returns; batches, impostors and blades come with the update.
class LandscapeVegetationTest : public ::testing::Test
{
protected:
    LandscapeVegetationTest()
    {
        landscape = world.GetScene().AsLandscape();
        // One shape serves both sides: Make registers the render mesh, and the same corners and
        // indices become the collision mesh, so what is drawn and what is queried match.
        TrunkMesh shape;
        shape.Make("VegTrunk.mesh");
        physics::TriangleMeshData data;
        for (const Ogre::Vector3& corner : shape.corners)
            data.vertices.push_back(PhysicsSystem::ToPhysics(corner));
        data.indices.assign(shape.indices.begin(), shape.indices.end());
        // Registered under the name the factory itself derives from the mesh name, so a layer's
        // physics_mesh of VegTrunk.mesh finds this shape.
        PhysicsFactory::Get()->AddCookedMesh(PhysicsFactory::GetCookedMeshFileName("VegTrunk.mesh"),
                                             physics::TriangleMesh::Create(data));
        // Active as the scene system leaves it, so that the camera can be made.
        landscape->SetActive(true);
        // The scene must be active before this call, and both steps come before the camera is
        // made. The destructor undoes them from the other end.
        SceneCameraWorld::OnSceneActivated(landscape);
        CameraSystem::Get()->CreateCamera(CameraSystem::CameraType_Basic);
    }
    ~LandscapeVegetationTest() override
    {
        // The vegetation goes first, while the scene manager, the camera and the physics it was
        // built on still exist. The members are destroyed after this body, the terrain before the
        // world.
        landscape->DestroyVegetation();
        CameraSystem::Get()->DestroyCamera();
        SceneCameraWorld::OnSceneDeactivated();
        // Removed once no tree uses it, so that the next test's fixture can make a mesh of the
        // same name.
        Ogre::MeshManager::getSingleton().remove("VegTrunk.mesh", Ogre::RGN_DEFAULT);
    }

    // Reads the landscape's file with the given layers and builds them.
    void Grow(const std::string& layers)
    {
        // LoadXML replaces the layer descriptions of an earlier call, and CreateVegetation then
        // builds from them. Tests that grow more than once destroy the old vegetation first.
        landscape->LoadXML(ParseElement(LandscapeTestFile(layers, "Verdant")));
        landscape->CreateVegetation();
    }

    static void Look(float x, float z)
    {
        // Moves the camera's node to 2 above the ground without turning it; the tests rely on its
        // distance to a page, not on what it faces.
        CameraSystem::Get()->GetCameraNode()->setPosition(x, kLandscapeVegetationGround + 2, z);
    }

    // The trees of a layer of random or relative placement.
    std::vector<Tree> Trees2D(size_t layer) const
    {
        std::vector<Tree> trees;
        // Listed placement uses a different loader, TreeLoader3DWithPhysics, so for such a layer
        // the cast gives null and the result is empty. A layer index past the list throws from
        // at().
        auto* loader =
            dynamic_cast<TreeLoader2DWithPhysics*>(landscape->GetPagedGeometries().at(layer).first->GetPageLoader());
        if (!loader)
            return trees;
        // Keeps the loader's own order, which the comparison of two layouts depends on.
        loader->ForEachTree([&](Ogre::Entity*, const Ogre::Vector3& p, float yaw, float scale, void*) {
            trees.push_back({p, yaw, scale});
        });
        return trees;
    }

    // Whether overlap queries find the actor: a ball inside its trunk that
    // reaches through the trunk's walls.
    static bool Queried(physics::Actor* actor)
    {
        std::set<physics::Actor*> found;
        // The centre is lifted 3 above the actor's origin, into the trunk. A triangle mesh is just
        // its surface, so a ball that stayed within the walls would touch nothing.
        DetectSystem::Get()->QueryCameraObstacles(PhysicsSystem::GetActorPosition(actor) + Ogre::Vector3(0, 3, 0), 1.5f,
                                                  found);
        // Looks for this one actor, since the query may also return other bodies near the ball.
        return found.count(actor) != 0;
    }

    // Must stay declared before the terrain, whose initialiser uses it.
    PersonTestWorld world{Scene::KindLandscape, -50.0f};
    // Null until the constructor's body runs, which is after the terrain is built; that is why the
    // terrain asks the world for the landscape instead of using this pointer.
    Landscape* landscape = nullptr;
    // Every sample has the same height, so the ground is flat and a test can state a tree's height
    // without looking up the terrain.
    LandscapeTestTerrain terrain{world.GetSceneManager(),
                                 *world.GetScene().AsLandscape(),
                                 kLandscapeVegetationSize,
                                 kLandscapeVegetationWorldSize,
                                 100.0f,
                                 [](int, int) { return 13107u; }};
};

// The well-formed layer that several tests share: 20 trees with physics, scales from 1 to 2, no
// fixed yaw, and a single batch level reaching 40.
const char* const kRandomLayer =
    "<paged_geometry><name>forest</name><page_size>32</page_size><use_random_placement>true</use_random_placement>"
    "<copies>20</copies><min_scale>1</min_scale><max_scale>2</max_scale>"
    "<mesh_entry><mesh>VegTrunk.mesh</mesh><physics_mesh>VegTrunk.mesh</physics_mesh></mesh_entry>"
    "<detail_level><page_type>batch</page_type><max_range>40</max_range><transition_length>0</transition_length>"
    "</detail_level></paged_geometry>";
}

TEST_F(LandscapeVegetationTest, ListedTreesStandAsTheFileSaysAndTheirActorsFollowTheirBatchPages)
{
    // The camera starts in the far corner, so the first update finds the tree's page out of range.
    Look(120, 120);
    // The orientation is written w x y z: a w and y of 0.7071068 are the cosine and sine of 45
    // degrees, which makes a turn of 90 degrees about the vertical. Batches reach to 40 and
    // impostors to 100, which the camera positions below are chosen around.
    Grow("<paged_geometry><name>rocks</name><page_size>32</page_size>"
         "<mesh_entry><mesh>VegTrunk.mesh</mesh><physics_mesh>VegTrunk.mesh</physics_mesh>"
         "<placement><position>20 25 20</position><orientation>0.7071068 0 0.7071068 0</orientation>"
         "<scale>1.5</scale></placement></mesh_entry>"
         "<detail_level><page_type>batch</page_type><max_range>40</max_range><transition_length>0</transition_length>"
         "</detail_level><detail_level><page_type>impostor</page_type><max_range>100</max_range>"
         "<transition_length>0</transition_length></detail_level></paged_geometry>");
    ASSERT_EQ(landscape->GetPagedGeometries().size(), 1u);
    vegetation::PagedGeometry* layer = landscape->GetPagedGeometries()[0].first;
    EXPECT_EQ(landscape->GetPagedGeometries()[0].second, "rocks");
    ASSERT_EQ(layer->GetDetailLevels().size(), 2u);
    EXPECT_EQ(layer->GetDetailLevels()[0].kind, vegetation::PageKind::Batch);
    // 300000 ms is 300 seconds; the long update of 301 seconds further down is chosen to pass it.
    EXPECT_FLOAT_EQ(layer->GetDetailLevels()[0].inactiveLifeMs, 300000.0f);
    EXPECT_EQ(layer->GetDetailLevels()[1].kind, vegetation::PageKind::Impostor);

    // The listed place and turn, with no terrain height applied.
    ASSERT_EQ(landscape->GetVegetationActors().size(), 1u);
    physics::Actor* actor = landscape->GetVegetationActors()[0];
    EXPECT_TRUE(PhysicsSystem::GetActorPosition(actor).positionEquals(Ogre::Vector3(20, 25, 20), 1e-3f));
    EXPECT_TRUE(physicsprobe::Orientation(actor).equals(Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y),
                                                        Ogre::Degree(0.1f)));
    // Queries are off until a batch page holds the tree.
    EXPECT_FALSE(Queried(actor));

    // Far off (the cell is 124 away) nothing is loaded.
    landscape->UpdateVegetation(0.016f);
    // The tree's page covers 0 to 32 on both axes. From 120, 120 its nearest corner is 88 away on
    // each axis, about 124 in all, beyond both levels.
    EXPECT_FALSE(Queried(actor));
    // 48 away: an impostor leaves the actor off.
    Look(80, 20);
    // From x 80 to the page's edge at 32 is 48, past the batch level's 40 but within the
    // impostor's 100. The z of 20 lies inside the page and adds nothing.
    landscape->UpdateVegetation(0.016f);
    EXPECT_FALSE(Queried(actor));
    EXPECT_FALSE(HasBatch(world.GetSceneManager(), layer->PageName(0, 0, 0)));
    // Near: a batch page switches it on.
    Look(30, 30);
    // The point 30, 30 lies inside the page, so its distance is 0 and the batch level takes it.
    landscape->UpdateVegetation(0.016f);
    EXPECT_TRUE(HasBatch(world.GetSceneManager(), layer->PageName(0, 0, 0)));
    EXPECT_TRUE(Queried(actor));
    // Gone far for longer than the pages' cache life: dropped, off again.
    Look(120, 120);
    // A short step first takes the page out of range; the next one lets 301 seconds pass, more
    // than its 300 seconds of life. The batch and the actor's place in queries must end together.
    landscape->UpdateVegetation(0.016f);
    landscape->UpdateVegetation(301.0f);
    EXPECT_FALSE(HasBatch(world.GetSceneManager(), layer->PageName(0, 0, 0)));
    EXPECT_FALSE(Queried(actor));

    // A frame without a camera is reported; the layers keep what they have.
    CameraSystem::Get()->DestroyCamera();
    // Counted after the camera is gone, so that just the report from the update is measured.
    const int before = world.Asserts();
    landscape->UpdateVegetation(0.016f);
    EXPECT_EQ(world.Asserts(), before + 1);
    // The destructor destroys a camera, so the test puts one back.
    CameraSystem::Get()->CreateCamera(CameraSystem::CameraType_Basic);

    // The layer goes with its actors.
    landscape->DestroyVegetation();
    // From here on the layer and actor pointers taken above are dangling and must not be used.
    EXPECT_TRUE(landscape->GetPagedGeometries().empty());
    EXPECT_TRUE(landscape->GetVegetationActors().empty());
}

TEST_F(LandscapeVegetationTest, RandomTreesAreLaidOutTheSameOnEveryVisitApartOnTheGround)
{
    // No Look is needed: the layout is made when the layer is built and does not depend on the
    // camera.
    Grow(kRandomLayer);
    const std::vector<Tree> first = Trees2D(0);
    // All 20 must find a place, which also makes the index loops below meaningful.
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(landscape->GetVegetationActors().size(), 20u);
    for (size_t i = 0; i < first.size(); ++i)
    {
        const Tree& t = first[i];
        // Random placement keeps 10 units clear of the terrain's edge, so both x and z run from 10
        // to 118.
        EXPECT_GE(t.position.x, 10.0f);
        EXPECT_LE(t.position.x, kLandscapeVegetationWorldSize - 10.0f);
        EXPECT_GE(t.position.z, 10.0f);
        EXPECT_LE(t.position.z, kLandscapeVegetationWorldSize - 10.0f);
        EXPECT_NEAR(t.position.y, kLandscapeVegetationGround, 1e-3f);
        EXPECT_GE(t.scale, 1.0f - 1e-3f);
        EXPECT_LE(t.scale, 2.0f + 1e-3f);
        // Each keeps its clearance (the trunk's corner plus 2) from the others' trunks.
        for (size_t j = 0; j < i; ++j)
        {
            const Ogre::Vector2 a(t.position.x, t.position.z), b(first[j].position.x, first[j].position.z);
            // The square root of 2 is the distance from the trunk's axis to its corner, so the
            // limit is about 3.41, measured on the ground plane. Taking j below i checks each of
            // the 190 pairs once.
            EXPECT_GT(a.distance(b), std::sqrt(2.0f) + 2.0f) << i << " " << j;
        }
    }
    // Yaws are random when no fixed one is given.
    std::set<float> yaws;
    for (const Tree& t : first)
        yaws.insert(t.yaw);
    // More than half must differ; asking for 20 different values would fail on a chance repeat.
    EXPECT_GT(yaws.size(), 10u);

    landscape->DestroyVegetation();
    // Puts the shared generator in another state before the rebuild. The trees can come out equal
    // only if the layout seeds the generator itself.
    MathUtil::SeedRandom(77);
    landscape->CreateVegetation();
    EXPECT_EQ(Trees2D(0), first);
}

TEST_F(LandscapeVegetationTest, OnAllWaterTerrainFiftyAttemptsPerCopyPlaceNothing)
{
    // The water lies 10 above the flat ground, so no point is dry. It must be set before Grow,
    // because that is when the places are tried.
    landscape->SetWaterPlane(true, 30.0f);
    // Each attempt draws x, z and the mesh before the water refuses it.
    MathUtil::SeedRandom(1);
    // 10 copies at 50 attempts each make 500 attempts, and three draws apiece make 1500. The draw
    // after those is kept in next.
    for (int i = 0; i < 500 * 3; ++i)
        MathUtil::Rand();
    const int next = MathUtil::Rand();
    const int before = world.Asserts();
    Grow("<paged_geometry><name>reeds</name><page_size>32</page_size><use_random_placement>true"
         "</use_random_placement><copies>10</copies>"
         "<mesh_entry><mesh>VegTrunk.mesh</mesh><physics_mesh>VegTrunk.mesh</physics_mesh></mesh_entry>"
         "</paged_geometry>");
    // One report for the whole layer, not one per copy or attempt.
    EXPECT_EQ(world.Asserts(), before + 1);
    EXPECT_TRUE(Trees2D(0).empty());
    EXPECT_TRUE(landscape->GetVegetationActors().empty());
    // Holds only if the layout started from seed 1 and drew exactly 1500 numbers. A draw for yaw
    // or scale ahead of the water test, or a different number of attempts, would shift the
    // sequence.
    EXPECT_EQ(MathUtil::Rand(), next);
}

TEST_F(LandscapeVegetationTest, RelativeCopiesStandAroundTheirSourceTrees)
{
    // Equal minimum and maximum offsets leave nothing to chance for the shrubs. The heights of 99
    // and 50 are far from the ground at 20, so a copy that used either would be noticed.
    Grow("<paged_geometry><name>big</name><page_size>32</page_size>"
         "<mesh_entry><mesh>VegTrunk.mesh</mesh>"
         "<placement><position>60 99 60</position><orientation>0.7071068 0 0.7071068 0</orientation>"
         "<scale>1.5</scale></placement></mesh_entry></paged_geometry>"
         "<paged_geometry><name>shrubs</name><page_size>32</page_size><use_random_placement>true"
         "</use_random_placement><position_relative_to>big</position_relative_to><copies>3</copies>"
         "<pos_offset_min>5 50 0</pos_offset_min><pos_offset_max>5 50 0</pos_offset_max>"
         "<mesh_entry><mesh>VegTrunk.mesh</mesh></mesh_entry></paged_geometry>"
         "<paged_geometry><name>rare</name><page_size>32</page_size><use_random_placement>true"
         "</use_random_placement><position_relative_to>big</position_relative_to><copies>10010</copies>"
         "<percent_chance>0</percent_chance><match_scale>false</match_scale>"
         "<mesh_entry><mesh>VegTrunk.mesh</mesh></mesh_entry></paged_geometry>");
    ASSERT_EQ(landscape->GetPagedGeometries().size(), 3u);
    // The offset turns with the source's yaw; the height is the ground's, and
    // the source's scale is kept.
    const std::vector<Tree> shrubs = Trees2D(1);
    // The three shrubs share a single point, so the spacing that random trees keep from one
    // another does not thin them out.
    ASSERT_EQ(shrubs.size(), 3u);
    for (const Tree& t : shrubs)
    {
        // A turn of 90 degrees about the vertical carries the offset of 5 along x to -5 along z,
        // so 60, 60 becomes 60, 55. The height is the ground's 20.
        EXPECT_TRUE(t.position.positionEquals(Ogre::Vector3(60, kLandscapeVegetationGround, 55), 1e-2f)) << t.position;
        EXPECT_NEAR(t.yaw, 90.0f, 1.0f);
        EXPECT_NEAR(t.scale, 1.5f, 0.01f);
    }
    // A chance of 0 still places about one copy in 1001.
    const size_t rare = Trees2D(2).size();
    // 10010 copies at one in 1001 give about 10 on average; the bounds leave room for the spread
    // around that.
    EXPECT_GE(rare, 3u);
    EXPECT_LE(rare, 25u);
}

// Pairs each faulty layer with a good one behind it, to show that the fault is reported and that
// the layers after it are still built in full.
TEST_F(LandscapeVegetationTest, BadDescriptionsCostOnlyTheirOwnLayer)
{
    struct Case
    {
        const char* what;
        std::string layer;
        // Text the log must contain, or null where the case checks the assertion alone. The names
        // differ between cases, so an earlier case's entry cannot satisfy a later one.
        const char* log;
    };
    const Case cases[] = {
        {"unknown page type",
         "<paged_geometry><name>a</name><page_size>32</page_size><mesh_entry><mesh>VegTrunk.mesh</mesh>"
         "<placement><position>20 20 20</position><orientation>1 0 0 0</orientation></placement></mesh_entry>"
         "<detail_level><page_type>sparkle</page_type><max_range>10</max_range>"
         "<transition_length>0</transition_length></detail_level></paged_geometry>",
         nullptr},
        {"missing mesh",
         "<paged_geometry><name>a</name><page_size>32</page_size><mesh_entry><mesh>NoSuchTree.mesh</mesh>"
         "<placement><position>20 20 20</position><orientation>1 0 0 0</orientation></placement></mesh_entry>"
         "</paged_geometry>",
         "NoSuchTree.mesh"},
        {"missing density map",
         "<paged_geometry><name>a</name><page_size>32</page_size><use_random_placement>true</use_random_placement>"
         "<copies>5</copies><density_map>no_such_density.png</density_map>"
         "<mesh_entry><mesh>VegTrunk.mesh</mesh></mesh_entry></paged_geometry>",
         "no_such_density.png"},
        {"unknown source layer",
         "<paged_geometry><name>a</name><page_size>32</page_size><use_random_placement>true</use_random_placement>"
         "<copies>5</copies><position_relative_to>nowhere</position_relative_to>"
         "<mesh_entry><mesh>VegTrunk.mesh</mesh></mesh_entry></paged_geometry>",
         nullptr},
    };
    for (const Case& c : cases)
    {
        const int before = world.Asserts();
        // The bad layer, then a good one after it.
        Grow(c.layer + kRandomLayer);
        // At least one assertion, with no exact count, since the cases fail at different points.
        EXPECT_GT(world.Asserts(), before) << c.what;
        if (c.log)
        {
            EXPECT_NE(world.LogText().find(c.log), std::string::npos) << c.what;
        }
        // The faulty layer keeps its slot in the list, which is why the good one is found at index
        // 1.
        ASSERT_EQ(landscape->GetPagedGeometries().size(), 2u) << c.what;
        EXPECT_EQ(Trees2D(1).size(), 20u) << c.what;
        landscape->DestroyVegetation();
    }
    // An unknown page type leaves only that level out; the tree still stands.
    Grow(cases[0].layer);
    // With no usable level the layer has nothing to draw, yet it and its listed tree are kept.
    // Listed trees are held by the 3D loader, hence the other cast.
    EXPECT_TRUE(landscape->GetPagedGeometries()[0].first->GetDetailLevels().empty());
    EXPECT_EQ(dynamic_cast<TreeLoader3DWithPhysics*>(landscape->GetPagedGeometries()[0].first->GetPageLoader())
                  ->GetTreeCount(),
              1u);
}

namespace
{
// Complete grass settings. Sway length and speed are both above 0, so the blades are animated, and
// BaseWhite is a material Ogre defines itself, so no script has to be loaded.
const std::string kGrass = "<grass_draw_distance>90</grass_draw_distance><grass_material>BaseWhite</grass_material>"
                           "<grass_density>0.05</grass_density><grass_min_width>1</grass_min_width>"
                           "<grass_max_width>2</grass_max_width><grass_min_height>0.5</grass_min_height>"
                           "<grass_max_height>1.5</grass_max_height><grass_sway_length>0.4</grass_sway_length>"
                           "<grass_sway_speed>2</grass_sway_speed><grass_sway_distribution>8</grass_sway_distribution>";

// Returns the names in list order, because the tests check where a layer stands as well as whether
// it exists.
std::vector<std::string> LayerNames(const Landscape& landscape)
{
    std::vector<std::string> names;
    for (const auto& [geometry, name] : landscape.GetPagedGeometries())
        names.push_back(name);
    return names;
}
}

TEST_F(LandscapeVegetationTest, GrassComesFirstFromItsSettingsAndGrowsOnTheGround)
{
    // The middle of the terrain, well away from the margins where no grass grows.
    Look(64, 64);
    Grow(kGrass + kRandomLayer);
    // The grass is put ahead of the layers the file describes.
    ASSERT_EQ(LayerNames(*landscape), (std::vector<std::string>{"grass", "forest"}));
    vegetation::PagedGeometry* grass = landscape->GetPagedGeometries()[0].first;
    EXPECT_FLOAT_EQ(grass->GetPageSize(), 30.0f);
    // The same margin of 10 as for random trees. The bottom is the far edge in z, 128 less 10.
    EXPECT_FLOAT_EQ(grass->GetLeft(), 10.0f);
    EXPECT_FLOAT_EQ(grass->GetBottom(), kLandscapeVegetationWorldSize - 10.0f);
    ASSERT_EQ(grass->GetDetailLevels().size(), 1u);
    EXPECT_EQ(grass->GetDetailLevels()[0].kind, vegetation::PageKind::Grass);
    EXPECT_FLOAT_EQ(grass->GetDetailLevels()[0].maxRange, 90.0f);
    ASSERT_NE(landscape->GetGrassLoader(), nullptr);
    EXPECT_EQ(grass->GetPageLoader(), landscape->GetGrassLoader());
    ASSERT_EQ(landscape->GetGrassLoader()->GetLayers().size(), 1u);
    const vegetation::GrassLayer& layer = *landscape->GetGrassLoader()->GetLayers()[0];
    EXPECT_EQ(layer.GetMaterialName(), "BaseWhite");
    EXPECT_FLOAT_EQ(layer.GetMaxWidth(), 2.0f);
    EXPECT_FLOAT_EQ(layer.GetMinHeight(), 0.5f);
    EXPECT_TRUE(layer.IsAnimationEnabled());
    EXPECT_FLOAT_EQ(layer.GetSwayDistribution(), 8.0f);
    // The settings above name neither technique, so these two are what a layer gets without them.
    EXPECT_EQ(layer.GetFadeTechnique(), vegetation::FadeTechnique::AlphaGrow);
    EXPECT_EQ(layer.GetRenderTechnique(), vegetation::GrassTechnique::Sprite);

    // The page under the camera grows blades standing on the ground.
    landscape->UpdateVegetation(0.016f);
    // Pages are 30 wide and counted from the origin: 64 / 30 is 2.13, so the camera is in page 2
    // on both axes, from 60 to 90. The suffix names the first grass layer.
    const std::string page = grass->PageName(0, 2, 2) + " grass 0";
    ASSERT_TRUE(world.GetSceneManager()->hasBillboardSet(page));
    Ogre::BillboardSet* blades = world.GetSceneManager()->getBillboardSet(page);
    // Without at least one blade the loop below would check nothing.
    ASSERT_GT(blades->getNumBillboards(), 0);
    for (int i = 0; i < blades->getNumBillboards(); ++i)
        EXPECT_NEAR(blades->getBillboard(unsigned(i))->getPosition().y, kLandscapeVegetationGround, 1e-3f);
}

TEST_F(LandscapeVegetationTest, AtLowTerrainQualityTheGrassGoesAndTheOtherLayersKeepTheirOrder)
{
    GraphicsSystem* graphics = GraphicsSystem::Get();
    // Set before growing, since a quality of Low would keep the grass from being made at all.
    graphics->ApplyLandscapeSettings(GraphicsSystem::TerrainMedium);
    Look(64, 64);
    Grow(kGrass + kRandomLayer +
         "<paged_geometry><name>rocks</name><page_size>32</page_size><mesh_entry><mesh>VegTrunk.mesh</mesh>"
         "<placement><position>20 25 20</position><orientation>1 0 0 0</orientation></placement></mesh_entry>"
         "</paged_geometry>");
    ASSERT_EQ(LayerNames(*landscape), (std::vector<std::string>{"grass", "forest", "rocks"}));
    // Loads the page under the camera, so that there is a set of blades whose removal can be
    // checked below.
    landscape->UpdateVegetation(0.016f);
    const std::string page = landscape->GetPagedGeometries()[0].first->PageName(0, 2, 2) + " grass 0";
    ASSERT_TRUE(world.GetSceneManager()->hasBillboardSet(page));

    // The graphics settings reach the current landscape.
    graphics->ApplyLandscapeSettings(GraphicsSystem::TerrainLow);
    EXPECT_EQ(LayerNames(*landscape), (std::vector<std::string>{"forest", "rocks"}));
    EXPECT_EQ(landscape->GetGrassLoader(), nullptr);
    // The name was taken while the grass layer still existed. Dropping the layer must also take
    // its blades out of the scene.
    EXPECT_FALSE(world.GetSceneManager()->hasBillboardSet(page));
    // The forest has moved up to index 0 and keeps its 20 trees.
    EXPECT_EQ(Trees2D(0).size(), 20u);
    // Applying Low again, with no grass left to remove, must change nothing.
    graphics->ApplyLandscapeSettings(GraphicsSystem::TerrainLow);
    EXPECT_EQ(LayerNames(*landscape), (std::vector<std::string>{"forest", "rocks"}));

    // Back above Low the grass comes back, last; once only.
    graphics->ApplyLandscapeSettings(GraphicsSystem::TerrainHigh);
    // Grass made by a change of settings goes to the end of the list, unlike grass made by
    // CreateVegetation, so code must not count on finding it at index 0.
    EXPECT_EQ(LayerNames(*landscape), (std::vector<std::string>{"forest", "rocks", "grass"}));
    graphics->ApplyLandscapeSettings(GraphicsSystem::TerrainMedium);
    EXPECT_EQ(LayerNames(*landscape), (std::vector<std::string>{"forest", "rocks", "grass"}));
    EXPECT_NE(landscape->GetGrassLoader(), nullptr);
}

TEST_F(LandscapeVegetationTest, NoGrassWithoutItsMaterialOrAtLowQualityAndNoSwayWithoutSpeed)
{
    struct Case
    {
        const char* what;
        std::string keys;
        int quality;
        bool grass;
    };
    // The first two cases each remove one condition for grass: a material, then a quality above
    // Low. The third has both but a sway speed of 0, so its sway length of 3 must not turn the
    // animation on.
    const Case cases[] = {
        {"no material", "<grass_density>1</grass_density>", GraphicsSystem::TerrainHigh, false},
        {"low quality", kGrass, GraphicsSystem::TerrainLow, false},
        {"still grass",
         "<grass_material>BaseWhite</grass_material><grass_sway_length>3</grass_sway_length>"
         "<grass_sway_speed>0</grass_sway_speed>",
         GraphicsSystem::TerrainHigh, true},
    };
    for (const Case& c : cases)
    {
        // Comes before the growing because CreateVegetation reads the quality. It may itself bring
        // back grass from the previous case's keys, which the next call clears.
        GraphicsSystem::Get()->ApplyLandscapeSettings(c.quality);
        // The settings reach this landscape with the last case's keys; each
        // case grows its own vegetation from bare ground.
        landscape->DestroyVegetation();
        Grow(c.keys);
        EXPECT_EQ(landscape->GetGrassLoader() != nullptr, c.grass) << c.what;
        // These keys describe no tree layers, so the grass is the one possible entry.
        EXPECT_EQ(landscape->GetPagedGeometries().size(), c.grass ? 1u : 0u) << c.what;
        if (c.grass)
        {
            EXPECT_FALSE(landscape->GetGrassLoader()->GetLayers()[0]->IsAnimationEnabled()) << c.what;
        }
        // Changing the quality makes no grass without its material.
        GraphicsSystem::Get()->ApplyLandscapeSettings(GraphicsSystem::TerrainMedium);
        if (std::string(c.what) == "no material")
        {
            EXPECT_TRUE(landscape->GetPagedGeometries().empty()) << c.what;
        }
        landscape->DestroyVegetation();
    }
}
