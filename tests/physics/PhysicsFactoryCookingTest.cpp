// Cooked meshes, terrain tiles and the physics-editor file cache of the
// physics factory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSubMesh.h>
#include <Terrain/OgreTerrain.h>
#include <Terrain/OgreTerrainGroup.h>

#include "core/OptionSystem.h"
#include "physics/PhysicsTestWorld.h"
#include "phswriter/PhsWriter.h"
#include "platform/physics/CookedMesh.h"
#include "platform/physics/Shape.h"
#include "support/RenderTestFiles.h"
#include "world/Landscape.h"

namespace
{
using physics::Vec3;
namespace fs = std::filesystem;

// The user's local data in a temporary folder, where cooked files go.
struct LocalData
{
    // Has to stay above env: members are initialised in declaration order, and env's initialiser
    // already calls dir.Path().
    TempDir dir;
    ScopedEnv env{"XDG_DATA_HOME", dir.Path()};
    // Takes the bare file name, such as Ship.mesh.cooked, and only builds the path. Nothing is
    // created, so tests can use it to look for files that ought to exist.
    std::string CacheFile(const std::string& name) const { return dir.Path() + "/Ostravine Talmirek/physics/" + name; }
};

TEST(PhysicsFactoryCooking, FileNamesOfMeshesAndTiles)
{
    EXPECT_EQ("../../media/physics/ship_beam_cylinder.phs",
              PhysicsSystem::ApplyPhysicsFolder("ship_beam_cylinder.phs"));
    // The model's own extension stays in the name and .cooked is added behind it.
    EXPECT_EQ("../../media/physics/Ship.mesh.cooked", PhysicsFactory::GetCookedMeshFileName("Ship.mesh"));
    // The numbers are the tile's first vertex in either direction, so 255 stands for the second
    // tile of a side.
    EXPECT_EQ("../../media/physics/Landscape_Verdan_255_0.cooked",
              PhysicsFactory::GetLandscapeTileFileName("Verdan", 255, 0));
}

TEST(PhysicsFactoryCooking, TerrainTilesShareTheirBorders)
{
    using Ranges = std::vector<std::pair<int, int>>;
    // The sizes count vertices and the ranges include both ends. A tile has at most 256 vertices,
    // that is 255 cells, and the next one starts on the last vertex of the one before, or a strip
    // of ground would be missing between them. So 513 vertices give 0 to 255, 255 to 510 and a
    // rest of 510 to 512, while 257 leaves a second tile of one cell. One vertex or none makes no
    // cell and therefore no tile.
    const std::pair<int, Ranges> cases[] = {
        {513, {{0, 255}, {255, 510}, {510, 512}}},
        {256, {{0, 255}}},
        {257, {{0, 255}, {255, 256}}},
        {511, {{0, 255}, {255, 510}}},
        {129, {{0, 128}}},
        {2, {{0, 1}}},
        {1, {}},
        {0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, PhysicsFactory::GetLandscapeTileRanges(c.first)) << c.first;
}

TEST(PhysicsFactoryCooking, TileVerticesAndAlternatingDiagonals)
{
    // Columns 2 to 4 and rows 3 to 5, cells of 2 units, height 0.5 x + z.
    const physics::TriangleMeshData tile =
        PhysicsFactory::MakeLandscapeTileData(2, 4, 3, 5, 2.0f, [](float x, float z) { return 0.5f * x + z; });
    ASSERT_EQ(9u, tile.vertices.size());
    // Vertices run along x first, then row by row. Vertex 0 is column 2, row 3: x = 2 * 2 = 4, z =
    // 3 * 2 = 6 and height 0.5 * 4 + 6 = 8. The height function is given world units, not column
    // and row numbers.
    EXPECT_EQ(Vec3(4, 8, 6), tile.vertices[0]);
    EXPECT_EQ(Vec3(8, 10, 6), tile.vertices[2]);
    // Vertex 6 opens the third row, so z = 5 * 2 = 10 and the height is 0.5 * 4 + 10 = 12.
    EXPECT_EQ(Vec3(4, 12, 10), tile.vertices[6]);
    // Row 3 (odd) cuts its cells from (n+1, z) to (n, z+1); row 4 (even)
    // from (n, z) to (n+1, z+1).
    const std::vector<uint32_t> expected = {
        0, 3, 1, 3, 4, 1, 1, 4, 2, 4, 5, 2,  // row 3
        3, 7, 4, 3, 6, 7, 4, 8, 5, 4, 7, 8,  // row 4
    };
    // The order of triangles and corners counts here. The odd pattern comes first because the
    // parity is that of the terrain row, 3, and not of the row within the tile, which would be 0.
    EXPECT_EQ(expected, tile.indices);

    // Every triangle of a flat tile faces up, whatever its row.
    const physics::TriangleMeshData flat =
        PhysicsFactory::MakeLandscapeTileData(0, 3, 0, 3, 1.0f, [](float, float) { return 0.0f; });
    // Three by three cells, two triangles per cell, three indices per triangle. Rows 0 to 2 bring
    // in both diagonal patterns.
    ASSERT_EQ(54u, flat.indices.size());
    for (size_t t = 0; t < flat.indices.size(); t += 3)
    {
        const Vec3& a = flat.vertices[flat.indices[t]];
        // The corner order decides the sign. For corners (0, 0), (1, 1) and (1, 0) in x and z the
        // edges are (1, 0, 1) and (1, 0, 0), whose cross product has y = 1; the reverse order
        // would give -1 and a ground that faces down.
        const Vec3 normal = (flat.vertices[flat.indices[t + 1]] - a).Cross(flat.vertices[flat.indices[t + 2]] - a);
        EXPECT_GT(normal.y, 0.0f) << "triangle " << t / 3;
    }
}

TEST(PhysicsFactoryCooking, OgreMeshCooksIntoTheCacheFolderAndLoadsBack)
{
    // Comes before the world so that the data folder is already redirected when the game's systems
    // are created, and stays redirected until they are gone.
    LocalData local;
    PhysicsTestWorld world;
    HeadlessRoot root;
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(std::string(TALMIREK_STAGE_DIR) + "/media/models",
                                                                   "FileSystem", "General");
    Ogre::ResourceGroupManager::getSingleton().initialiseResourceGroup("General");
    Ogre::MeshPtr ship = Ogre::MeshManager::getSingleton().load("Ship.mesh", "General");
    // Reads the sub-mesh's own vertex data, so the model must not keep its vertices in the data
    // shared by the whole mesh.
    const size_t vertexCount = ship->getSubMesh(0)->vertexData->vertexCount;
    const size_t indexCount = ship->getSubMesh(0)->indexData->indexCount;

    PhysicsFactory& factory = *PhysicsFactory::Get();
    TempDir media;
    // This physics folder does not exist yet, so a file found under this name can only come from
    // the user's cache folder.
    const std::string name = media.Path() + "/physics/Ship.mesh.cooked";

    EXPECT_EQ(nullptr, factory.LoadCookedMesh(name));
    EXPECT_EQ(0, world.Asserts()) << "a missing cooked file is no failure";
    // Cooking hands back the mesh, keeps it in memory under the full name and writes it to the
    // cache folder under the bare file name. The next checks take these three results in turn.
    PhysicsFactory::MeshPtr cooked = factory.CookMesh(name, *ship);
    ASSERT_NE(nullptr, cooked);
    // Equal counts mean that cooking neither merges nor drops vertices, which the later look at
    // vertex 0 relies on.
    EXPECT_EQ(vertexCount, cooked->VertexCount());
    EXPECT_EQ(indexCount / 3, cooked->TriangleCount());
    EXPECT_EQ(cooked, factory.FindCookedMesh(name));
    EXPECT_TRUE(fs::exists(local.CacheFile("Ship.mesh.cooked")));
    EXPECT_FALSE(fs::exists(name)) << "nothing is written into the media folder";

    // The model's first vertex, read straight from its buffer.
    const Ogre::VertexData* data = ship->getSubMesh(0)->vertexData;
    // The position is looked up by its meaning because its buffer and its offset within a vertex
    // depend on the model's layout.
    const Ogre::VertexElement* position = data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    Ogre::HardwareVertexBufferSharedPtr buffer = data->vertexBufferBinding->getBuffer(position->getSource());
    Vec3 first;
    {
        // The block around the guard ends the lock as soon as the three floats are copied.
        Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
        float* p = nullptr;
        position->baseVertexPointerToElement(lock.pData, &p);
        first = Vec3(p[0], p[1], p[2]);
    }

    // A later scene reads the cooked file from the cache instead of cooking.
    factory.ReleaseCookedMeshes();
    // Only the factory's table is emptied: cooked is still read below, so the pointer has to keep
    // its mesh alive by itself.
    EXPECT_EQ(nullptr, factory.FindCookedMesh(name));
    PhysicsFactory::MeshPtr loaded = factory.LoadCookedMesh(name);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(cooked->Data().indices, loaded->Data().indices);
    // Compared with the model's buffer rather than with cooked, so that a vertex changed during
    // cooking would show as well.
    EXPECT_EQ(first, loaded->Data().vertices[0]);

    // A cooked file shipped in the media folder comes first.
    physics::TriangleMeshData quad;
    // The four vertices tell this file from the ship that was cooked under the same name and still
    // lies in the cache folder.
    quad.vertices = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3(1, 0, 1)};
    quad.indices = {0, 2, 1, 1, 2, 3};
    fs::create_directories(media.Path() + "/physics");
    ASSERT_TRUE(physics::WriteCookedMeshFile(name, quad));
    // Drops the ship held under this name, so that the answer has to come from the files again.
    factory.ReleaseCookedMeshes();
    ASSERT_NE(nullptr, factory.LoadCookedMesh(name));
    EXPECT_EQ(4u, factory.FindCookedMesh(name)->VertexCount());

    // A damaged file is a failure.
    std::ofstream(name, std::ios::binary | std::ios::trunc) << "OTCM";
    factory.ReleaseCookedMeshes();
    // The good copy in the cache folder does not stand in for a damaged file in the media folder:
    // the load ends with null and one assert.
    EXPECT_EQ(nullptr, factory.LoadCookedMesh(name));
    EXPECT_EQ(1, world.Asserts());

    // The whole order for a model: cache, cooked file, else cook the model.
    PhysicsFactory::MeshPtr debris = factory.GetTriangleMesh("Debris.mesh");
    ASSERT_NE(nullptr, debris);
    EXPECT_EQ(
        Ogre::MeshManager::getSingleton().getByName("Debris.mesh", "General")->getSubMesh(0)->vertexData->vertexCount,
        debris->VertexCount());
    // The removal succeeds only if the file was there, so this also shows that the first request
    // wrote it.
    ASSERT_TRUE(fs::remove(local.CacheFile("Debris.mesh.cooked")));
    EXPECT_EQ(debris, factory.GetTriangleMesh("Debris.mesh")) << "the second request reads no file";
    // With neither a cooked file nor a model the request gives null and raises the second assert
    // of this test.
    EXPECT_EQ(nullptr, factory.GetTriangleMesh("NoSuchModel.mesh"));
    EXPECT_EQ(2, world.Asserts());
    Ogre::MeshManager::getSingleton().removeAll();
}

TEST(PhysicsFactoryCooking, CachesEmptyWhenThePhysicsSceneIsDestroyed)
{
    LocalData local;
    PhysicsTestWorld world;
    PhysicsFactory& factory = *PhysicsFactory::Get();
    TempDir dir;
    const std::string path = dir.Path() + "/beam.phs";
    ASSERT_TRUE(phswriter::WriteFile(path, phswriter::BoardingBeam()));

    ScytheScene* scene = factory.LoadScytheFile(path);
    ASSERT_NE(nullptr, scene);
    ASSERT_EQ(1u, scene->actors.size());
    // The second request is served from the cache, even with the file gone.
    fs::remove(path);
    EXPECT_EQ(scene, factory.LoadScytheFile(path));
    // The log line belongs to the actual read, so two requests must leave just one.
    EXPECT_EQ(1, CountOccurrences(world.LogText(), "LoadScytheFile " + path));

    // A missing file gives an empty scene instead of null, and that scene is remembered too, which
    // is why the file count below is 2.
    ScytheScene* missing = factory.LoadScytheFile(dir.Path() + "/none.phs");
    ASSERT_NE(nullptr, missing);
    EXPECT_TRUE(missing->actors.empty());

    // The loader lists the actors it builds while the world owns them, so the list has to be
    // emptied along with the world or it would point to deleted actors.
    physics::Actor* built =
        factory.GetScytheLoader().BuildActor(scene->actors[0], world.World(), Vec3(), physics::Quat());
    ASSERT_NE(nullptr, built);
    physics::TriangleMeshData quad;
    quad.vertices = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)};
    quad.indices = {0, 2, 1};
    factory.AddCookedMesh("quad", physics::TriangleMesh::Create(quad));
    EXPECT_EQ(2u, factory.GetScytheFileCount());
    EXPECT_EQ(1u, factory.GetCookedMeshCount());

    world.DestroyWorld();
    EXPECT_EQ(0u, factory.GetScytheFileCount());
    EXPECT_EQ(0u, factory.GetCookedMeshCount());
    EXPECT_TRUE(factory.GetScytheLoader().GetBuiltActors().empty());
}

// Puts a terrain into slot (0, 0) without loading it for rendering.
class TestTerrainGroup : public Ogre::TerrainGroup
{
public:
    using Ogre::TerrainGroup::TerrainGroup;
    // Passing true creates the slot if there is none. The group deletes the terrain in its slots,
    // so the caller must not delete it after this.
    void Put(Ogre::Terrain* terrain) { getTerrainSlot(0, 0, true)->instance = terrain; }
};

TEST(PhysicsFactoryCooking, LandscapeActorFromCookedTerrainTiles)
{
    LocalData local;
    PhysicsTestWorld world;
    HeadlessRoot root;
    Ogre::SceneManager* sceneManager = root.Get()->createSceneManager();
    // Ogre terrains need this object to exist. Being declared before the group, it is also
    // destroyed after it.
    auto terrainOptions = std::make_unique<Ogre::TerrainGlobalOptions>();

    // 257 vertices per side over 512 units: cells of 2 units, the terrain
    // covering world x and z from 0 to 512, its height a quarter of x.
    constexpr int kSize = 257;
    constexpr float kWorldSize = 512.0f;
    std::vector<float> heights(size_t(kSize) * kSize);
    // The height rises by 0.5 per column: column 50 lies at x = 100 and is 25 high.
    for (int row = 0; row < kSize; ++row)
        for (int column = 0; column < kSize; ++column)
            heights[size_t(row) * kSize + column] = 0.25f * column * 2.0f;
    auto group = std::make_unique<TestTerrainGroup>(sceneManager, Ogre::Terrain::ALIGN_X_Z, kSize, kWorldSize);
    Ogre::Terrain* terrain = OGRE_NEW Ogre::Terrain(sceneManager);
    // The position is the terrain's centre, so half the size puts its corner at the origin. The
    // heights stay the vector's own, hence deleteInputData is false.
    Ogre::Terrain::ImportData import;
    import.terrainAlign = Ogre::Terrain::ALIGN_X_Z;
    import.terrainSize = kSize;
    import.worldSize = kWorldSize;
    import.pos = Ogre::Vector3(kWorldSize / 2, 0, kWorldSize / 2);
    import.inputFloat = heights.data();
    import.deleteInputData = false;
    ASSERT_TRUE(terrain->prepare(import));
    group->Put(terrain);

    PhysicsFactory& factory = *PhysicsFactory::Get();
    Landscape landscape;
    landscape.SetName("Verdan");
    landscape.SetTerrainSize(kSize);
    landscape.SetTerrainGroup(group.get());
    landscape.SetPhysicsScene(&world.World());

    float height = 0.0f;
    ASSERT_TRUE(landscape.InqTerrainHeight(100.0f, 300.0f, height));
    EXPECT_NEAR(25.0f, height, 1e-3f);
    // Off the terrain the query answers nothing and asserts.
    EXPECT_FALSE(landscape.InqTerrainHeight(-10.0f, 300.0f, height));
    // Remembers the count so that the end of the checks below can show that building the actor and
    // casting rays added none.
    const int offTerrain = world.Asserts();
    EXPECT_EQ(1, offTerrain);

    physics::Actor* actor = factory.CreateLandscapeActor(&landscape);
    ASSERT_NE(nullptr, actor);
    EXPECT_EQ(actor, landscape.GetActor());
    EXPECT_TRUE(actor->IsStatic());
    EXPECT_EQ(&landscape, PhysicsSystem::GetActorUserData(actor)->m_pLandscape);
    ASSERT_EQ(4u, actor->Shapes().size());
    for (const physics::Shape* shape : actor->Shapes())
    {
        EXPECT_EQ(physics::ShapeType::TriangleMesh, shape->Type());
        EXPECT_EQ(uint32_t(CollisionGroup_CollidableTerrain), shape->Group());
        EXPECT_EQ(factory.GetNormalGroupsMask(), shape->GetGroupsMask());
    }
    // The first tile has 256 vertices both ways; the second has 256 one way and only the two of
    // its single cell the other way.
    EXPECT_EQ(256u * 256u, actor->Shapes()[0]->Mesh()->VertexCount());
    EXPECT_EQ(256u * 2u, actor->Shapes()[1]->Mesh()->VertexCount());
    for (const char* tile : {"Landscape_Verdan_0_0.cooked", "Landscape_Verdan_0_255.cooked",
                             "Landscape_Verdan_255_0.cooked", "Landscape_Verdan_255_255.cooked"})
        EXPECT_TRUE(fs::exists(local.CacheFile(tile))) << tile;

    // The ground lies at a quarter of x, also across the tiles' borders.
    for (const Vec3& probe : {Vec3(100, 200, 300), Vec3(510.5f, 200, 511), Vec3(509.9f, 200, 1)})
    {
        physics::RaycastHit hit;
        ASSERT_TRUE(world.World().RaycastClosest(probe, Vec3(0, -1, 0), 1000.0f, physics::QueryFilter(), hit));
        EXPECT_NEAR(0.25f * probe.x, hit.point.y, 1e-2f) << probe.x << ", " << probe.z;
    }
    EXPECT_EQ(offTerrain, world.Asserts());

    // The next scene loads the cooked tiles: no terrain is needed any more.
    world.DestroyWorld();
    // The old actor went with its world, so the landscape must let go of the pointer before a new
    // actor is made.
    landscape.SetActor(nullptr);
    physics::World* next = factory.CreatePhysicsScene(-9.81f);
    // Without a terrain group there are no heights to cook from, so success below proves that the
    // four tiles came from their files.
    landscape.SetTerrainGroup(nullptr);
    landscape.SetPhysicsScene(next);
    ASSERT_NE(nullptr, factory.CreateLandscapeActor(&landscape));
    EXPECT_EQ(4u, factory.GetCookedMeshCount());

    // Unless the developer setting asks to cook them again.
    OptionSystem::Get()->m_alwaysRecalcLandscapePhysics = true;
    landscape.SetActor(nullptr);
    // The setting passes over the cooked files, and cooking without a terrain cannot work, so no
    // actor is made or left in the landscape.
    EXPECT_EQ(nullptr, factory.CreateLandscapeActor(&landscape));
    EXPECT_EQ(nullptr, landscape.GetActor());
    EXPECT_LT(0, world.Asserts());
    // The test world knows nothing of this second scene, so it has to be destroyed by hand.
    factory.DestroyPhysicsScene(next);
}
}
