// Decals on a landscape's terrain on Ogre: the patch of terrain cells around
// the decal's place with its picture scrolled onto that place, lifted over
// the ground or the water, the crowding rule, fading out on a driven clock,
// moving an aiming decal, and going with the landscape's scene objects.
#include <gtest/gtest.h>

#include <OgreHardwareBuffer.h>
#include <OgreManualObject.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include "core/TimeSystem.h"
#include "support/LandscapeTestTerrain.h"
#include "support/PersonTestWorld.h"
#include "world/Landscape.h"
#include "world/TerrainDecal.h"

namespace
{
// 65 vertices on a side make 64 cells, so 128 units of world give cells of 128 / 64 = 2. The mesh
// lines the tests expect, such as x 6 to 16, follow from that width.
constexpr int kTerrainDecalSize = 65;
constexpr float kTerrainDecalWorldSize = 128.0f;
// The fixture fills the terrain with the raw height 13107 of a 16-bit range scaled to 100 units:
// 13107 / 65535 * 100 = 20. Change one of these numbers and the other has to follow.
constexpr float kTerrainDecalGround = 20.0f;

// One corner of a decal's mesh, copied out of the hardware buffer so that a test can go on reading
// it after the buffer is unlocked.
struct Vertex
{
    Ogre::Vector3 position;
    Ogre::Vector2 uv;
};

// The vertices of a decal's mesh as Ogre holds them.
std::vector<Vertex> Vertices(const Ogre::ManualObject* manual)
{
    // Position and texture coordinates are both read from the buffer that holds the position, as
    // three and two floats. Section 0 must exist, so an empty decal may not be passed in. The
    // positions are the mesh's own, without its node's transform.
    std::vector<Vertex> out;
    const Ogre::VertexData* data = manual->getSection(0)->getRenderOperation()->vertexData;
    const Ogre::VertexElement* position = data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    const Ogre::VertexElement* uv = data->vertexDeclaration->findElementBySemantic(Ogre::VES_TEXTURE_COORDINATES);
    Ogre::HardwareVertexBufferSharedPtr buffer = data->vertexBufferBinding->getBuffer(position->getSource());
    const auto* base = static_cast<const unsigned char*>(buffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY));
    for (size_t i = 0; i < data->vertexCount; ++i)
    {
        // Steps by the buffer's whole vertex size, since the elements lie interleaved; the
        // declaration then adds each element's offset within the vertex.
        const unsigned char* vertex = base + (data->vertexStart + i) * buffer->getVertexSize();
        float* p = nullptr;
        float* t = nullptr;
        // Ogre's call wants a pointer that is not const, hence the cast. Nothing is written
        // through it, which the read-only lock would not allow.
        position->baseVertexPointerToElement(const_cast<unsigned char*>(vertex), &p);
        uv->baseVertexPointerToElement(const_cast<unsigned char*>(vertex), &t);
        out.push_back({Ogre::Vector3(p[0], p[1], p[2]), Ogre::Vector2(t[0], t[1])});
    }
    buffer->unlock();
    return out;
}

// Holds a world with a flat landscape and one plain decal material for each test. The members are
// built in the order they are declared, so the terrain finds a finished world, and it is torn down
// before that world.
class TerrainDecalTest : public ::testing::Test
{
protected:
    TerrainDecalTest()
    {
        landscape = world.GetScene().AsLandscape();
        manager = world.GetSceneManager();
        // A plain decal material: its picture is scrolled in its first unit.
        Ogre::MaterialPtr scorch = Ogre::MaterialManager::getSingleton().create("Test/Scorch", Ogre::RGN_DEFAULT);
        scorch->getTechnique(0)->getPass(0)->createTextureUnitState();
        // The time system is shared by the whole process, so each test starts by setting it to
        // 100. A decal given 10 seconds then ends at 110.
        At(100.0f);
    }
    ~TerrainDecalTest() override
    {
        // The decals go before the material their own materials were cloned from, and while the
        // terrain and the scene manager still stand, since the members are destroyed only after
        // this body.
        landscape->DestroyTerrainDecals();
        Ogre::MaterialManager::getSingleton().remove("Test/Scorch", Ogre::RGN_DEFAULT);
    }

    static void At(float seconds) { TimeSystem::Get()->SetGameTime(seconds); }

    Ogre::ManualObject* Mesh(const TerrainDecal* decal) const
    {
        // Ogre throws when asked for a manual object it does not have, so the name is looked up
        // first and a missing mesh comes back as null. The decal itself must still be alive,
        // because its name is read from it.
        return manager->hasManualObject(decal->GetName()) ? manager->getManualObject(decal->GetName()) : nullptr;
    }

    static Ogre::Pass* Pass(const TerrainDecal* decal) { return decal->GetMaterial()->getTechnique(0)->getPass(0); }

    // In a window: the decal's material needs a render system for its technique.
    PersonTestWorld world{Scene::KindLandscape, -50.0f, true};
    Landscape* landscape = nullptr;
    Ogre::SceneManager* manager = nullptr;
    // Flat ground at 20 with cells of 2.
    LandscapeTestTerrain terrain{world.GetSceneManager(),
                                 *world.GetScene().AsLandscape(),
                                 kTerrainDecalSize,
                                 kTerrainDecalWorldSize,
                                 100.0f,
                                 [](int, int) { return 13107u; }};
};
}

TEST_F(TerrainDecalTest, TheDecalCoversTheCellsAroundItsPlaceWithItsPictureCentredThere)
{
    const int before = world.Asserts();
    TerrainDecal* decal = landscape->AddTerrainDecal("Test/Scorch", Ogre::Vector3(10.5f, 0, 7.2f), 4, 10);
    ASSERT_NE(decal, nullptr);
    EXPECT_EQ(world.Asserts(), before);
    EXPECT_FLOAT_EQ(decal->GetEndTime(), 110.0f);

    Ogre::ManualObject* manual = Mesh(decal);
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(manual->getRenderQueueGroup(), 65);
    EXPECT_FALSE(manual->getCastShadows());
    ASSERT_NE(manual->getParentSceneNode(), nullptr);
    EXPECT_EQ(manual->getParentSceneNode()->getName(), decal->GetName());
    // Drawn with its own clone of the material.
    EXPECT_NE(decal->GetMaterial()->getName(), "Test/Scorch");
    EXPECT_EQ(manual->getSection(0)->getMaterialName(), decal->GetMaterial()->getName());

    // Lines x 6 ... 16 and z 2 ... 12: 5 x 5 cells of two triangles each.
    const std::vector<Vertex> vertices = Vertices(manual);
    ASSERT_EQ(vertices.size(), 5u * 5u * 6u);
    Ogre::AxisAlignedBox box;
    for (const Vertex& v : vertices)
    {
        box.merge(v.position);
        EXPECT_NEAR(v.position.y, kTerrainDecalGround + 0.02f, 1e-3f);
        // The coordinates run from 0 to 1 over the whole patch of 10 units, not over the decal's
        // size, so they depend on the mesh lines alone. The exact place comes in through the
        // scroll checked at the end.
        EXPECT_NEAR(v.uv.x, (v.position.x - 6) / 10, 1e-5f);
        EXPECT_NEAR(v.uv.y, (v.position.z - 2) / 10, 1e-5f);
    }
    EXPECT_TRUE(box.getMinimum().positionEquals(Ogre::Vector3(6, kTerrainDecalGround + 0.02f, 2), 1e-3f));
    EXPECT_TRUE(box.getMaximum().positionEquals(Ogre::Vector3(16, kTerrainDecalGround + 0.02f, 12), 1e-3f));
    // The first cell (z 2 to 4, an odd row) is split as the terrain splits it.
    const Ogre::Vector2 firstCell[] = {{6, 2}, {6, 4}, {8, 2}, {6, 4}, {8, 4}, {8, 2}};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(Ogre::Vector2(vertices[i].position.x, vertices[i].position.z), firstCell[i]) << i;
    // The next cell (z 4 to 6, an even row) along the other diagonal.
    const Ogre::Vector2 secondCell[] = {{6, 4}, {6, 6}, {8, 6}, {6, 4}, {8, 6}, {8, 4}};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(Ogre::Vector2(vertices[6 + i].position.x, vertices[6 + i].position.z), secondCell[i]) << i;

    // The picture's middle is scrolled onto (10.5, 7.2).
    Ogre::TextureUnitState* unit = Pass(decal)->getTextureUnitState(0);
    // The place lies at u (10.5 - 6) / 10 = 0.45 and v (7.2 - 2) / 10 = 0.52 of the patch. Adding
    // 0.05 and -0.02 brings both to 0.5, the picture's middle.
    EXPECT_NEAR(unit->getTextureUScroll(), 0.05f, 1e-5f);
    EXPECT_NEAR(unit->getTextureVScroll(), -0.02f, 1e-5f);
}

TEST_F(TerrainDecalTest, OverDeeperWaterTheDecalLiesOnTheWater)
{
    // The water at 30 stands above the ground at 20, so the mesh has to take the water's height
    // plus the same lift of 0.02 as on land. The plane is set first because the decal is built
    // when it is added.
    landscape->SetWaterPlane(true, 30.0f);
    TerrainDecal* decal = landscape->AddTerrainDecal("Test/Scorch", Ogre::Vector3(50, 0, 50), 4, 10);
    ASSERT_NE(decal, nullptr);
    for (const Vertex& v : Vertices(Mesh(decal)))
        EXPECT_NEAR(v.position.y, 30.02f, 1e-3f);
}

TEST_F(TerrainDecalTest, ShortLivedDecalsOfOneMaterialCrowdAtMostThreeTogether)
{
    // Three decals on the very same spot are still accepted; the limit bites from the fourth on.
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(landscape->AddTerrainDecal("Test/Scorch", Ogre::Vector3(50, 0, 50), 4, 10), nullptr);
    struct Case
    {
        float size;
        float seconds;
        bool made;
    };
    // One unit away from the three.
    const Case cases[] = {{4, 10, false}, {4, 59.9f, false}, {4, 60, true}, {1, 10, true}};
    for (const Case& c : cases)
    {
        TerrainDecal* decal = landscape->AddTerrainDecal("Test/Scorch", Ogre::Vector3(51, 0, 50), c.size, c.seconds);
        EXPECT_EQ(decal != nullptr, c.made) << c.size << " " << c.seconds;
    }
    // Another material is not crowded by them.
    Ogre::MaterialManager::getSingleton().create("Test/Crack", Ogre::RGN_DEFAULT);
    EXPECT_NE(landscape->AddTerrainDecal("Test/Crack", Ogre::Vector3(51, 0, 50), 4, 10), nullptr);
    // The decals of both materials are destroyed before the second material is removed, in the
    // same order as the fixture keeps for the first one.
    landscape->DestroyTerrainDecals();
    Ogre::MaterialManager::getSingleton().remove("Test/Crack", Ogre::RGN_DEFAULT);
}

TEST_F(TerrainDecalTest, AfterItsEndTimeADecalFadesForFiveSecondsAndIsThenDeleted)
{
    // The longer one stands first in the queue and holds back the shorter.
    TerrainDecal* longer = landscape->AddTerrainDecal("Test/Scorch", Ogre::Vector3(30, 0, 30), 4, 10);
    TerrainDecal* shorter = landscape->AddTerrainDecal("Test/Scorch", Ogre::Vector3(70, 0, 70), 4, 5);
    ASSERT_TRUE(longer && shorter);
    // The names are copied now, because the decals are deleted during the updates below and their
    // pointers may not be used after that.
    const std::string material = longer->GetMaterial()->getName();
    const std::string name = longer->GetName();
    const std::string shorterName = shorter->GetName();

    // The shorter one ended at 105 but stands behind the longer one, which ends at 110. At 109 it
    // is therefore still fully opaque and still writes depth.
    At(109.0f);
    landscape->Update(0.016f);
    EXPECT_FLOAT_EQ(Pass(shorter)->getDiffuse().a, 1.0f);
    EXPECT_TRUE(Pass(shorter)->getDepthWriteEnabled());

    struct Step
    {
        float time;
        float alpha;
    };
    // Alpha is 1 - (time - 110) / 5: at 111.25 that is 1 - 0.25 = 0.75. At 110 blending is already
    // set up though alpha is still 1, and at exactly 115 the decal is there with alpha 0; it goes
    // only after that.
    const Step steps[] = {{110.0f, 1.0f}, {111.25f, 0.75f}, {113.75f, 0.25f}, {115.0f, 0.0f}};
    for (const Step& step : steps)
    {
        At(step.time);
        landscape->Update(0.016f);
        ASSERT_NE(Mesh(longer), nullptr) << step.time;
        Ogre::Pass* pass = Pass(longer);
        EXPECT_NEAR(pass->getDiffuse().a, step.alpha, 1e-4f) << step.time;
        EXPECT_NEAR(pass->getAmbient().a, step.alpha, 1e-4f) << step.time;
        EXPECT_FALSE(pass->getDepthWriteEnabled());
        EXPECT_EQ(pass->getSourceBlendFactor(), Ogre::SBF_SOURCE_ALPHA);
        EXPECT_EQ(pass->getDestBlendFactor(), Ogre::SBF_ONE_MINUS_SOURCE_ALPHA);
    }
    // The shorter one followed the longer out of the queue and is gone already.
    EXPECT_FALSE(manager->hasManualObject(shorterName));

    At(115.1f);
    landscape->Update(0.016f);
    EXPECT_FALSE(manager->hasManualObject(name));
    EXPECT_FALSE(manager->hasSceneNode(name));
    EXPECT_FALSE(Ogre::MaterialManager::getSingleton().resourceExists(material));
}

TEST_F(TerrainDecalTest, AnAimingDecalMovesWithItsMeshAndAFixedOneRefusesToMove)
{
    // This decal is built directly, so it belongs to the test and not to the landscape's queue.
    // Its time of -1 stays -1 as the end time instead of becoming 100 - 1 = 99. The last argument
    // lets it move.
    TerrainDecal aim(Ogre::Vector3(20, 0, 20), "Test/Scorch", 1, -1, true);
    EXPECT_FLOAT_EQ(aim.GetEndTime(), -1.0f);
    const int before = world.Asserts();
    aim.SetPosition(Ogre::Vector3(41, 0, 61));
    EXPECT_EQ(world.Asserts(), before);
    Ogre::AxisAlignedBox box;
    for (const Vertex& v : Vertices(Mesh(&aim)))
        box.merge(v.position);
    // Cell 2, size 1: lines 38 ... 44 and 58 ... 64.
    EXPECT_TRUE(box.getMinimum().positionEquals(Ogre::Vector3(38, kTerrainDecalGround + 0.02f, 58), 1e-3f));
    EXPECT_TRUE(box.getMaximum().positionEquals(Ogre::Vector3(44, kTerrainDecalGround + 0.02f, 64), 1e-3f));

    TerrainDecal fixed(Ogre::Vector3(20, 0, 20), "Test/Scorch", 1, -1, false);
    fixed.SetPosition(Ogre::Vector3(30, 0, 30));
    // The refusal shows as exactly one more counted assertion, measured against the count from
    // before the aiming decal's move, which added none.
    EXPECT_EQ(world.Asserts(), before + 1);
}

TEST_F(TerrainDecalTest, DecalsGoWithTheLandscapesSceneObjectsFadingOrNot)
{
    // These end at 161 and 200, so at 162 the first is one second into its fade and the second has
    // 38 seconds left. The one that ends sooner is added first, or it would be held back in the
    // queue.
    TerrainDecal* fading = landscape->AddTerrainDecal("Test/Scorch", Ogre::Vector3(70, 0, 70), 4, 61);
    TerrainDecal* waiting = landscape->AddTerrainDecal("Test/Scorch", Ogre::Vector3(30, 0, 30), 4, 100);
    ASSERT_TRUE(waiting && fading);
    const std::string names[] = {waiting->GetName(), fading->GetName()};
    // The first is fading, the second still waits for its end.
    At(162.0f);
    landscape->Update(0.016f);
    // The test's terrain is its own, not the landscape's to delete.
    landscape->SetTerrainGroup(nullptr);
    landscape->ReleaseSceneObjects();
    for (const std::string& name : names)
    {
        EXPECT_FALSE(manager->hasManualObject(name)) << name;
        EXPECT_FALSE(Ogre::MaterialManager::getSingleton().resourceExists(name)) << name;
    }
}

TEST_F(TerrainDecalTest, AMissingMaterialLeavesAnEmptyDecalThatGoesQuietly)
{
    const int before = world.Asserts();
    TerrainDecal* decal = landscape->AddTerrainDecal("No/SuchDecal", Ogre::Vector3(30, 0, 30), 4, 10);
    // The caller still gets a decal when its material is missing: it has a mesh without sections,
    // the failure is counted as an assertion and the material's name is in the log.
    ASSERT_NE(decal, nullptr);
    EXPECT_GT(world.Asserts(), before);
    EXPECT_NE(world.LogText().find("No/SuchDecal"), std::string::npos);
    ASSERT_NE(Mesh(decal), nullptr);
    EXPECT_EQ(Mesh(decal)->getNumSections(), 0u);
    // 200 is past the end at 110 and past the end of a fade at 115. The two updates have to carry
    // a decal without sections through its whole removal without a crash.
    At(200.0f);
    landscape->Update(0.016f);
    landscape->Update(0.016f);
}

TEST_F(TerrainDecalTest, TheGamesDecalMaterialsTakeTheScrollAndTheFade)
{
    // The materials as the game reads them (their pictures are not loaded
    // here).
    Ogre::ResourceGroupManager::getSingleton().createResourceGroup("DecalMedia");
    Ogre::DataStreamPtr script =
        Ogre::Root::openFileStream(std::string(TALMIREK_SOURCE_DIR) + "/media/materials/LandscapeDecals.material");
    Ogre::MaterialManager::getSingleton().parseScript(script, "DecalMedia");

    TerrainDecal* scorch = landscape->AddTerrainDecal("Landscape/ScorchDecal", Ogre::Vector3(10.5f, 0, 7.2f), 4, 10);
    ASSERT_NE(scorch, nullptr);
    ASSERT_TRUE(scorch->GetMaterial());
    Ogre::TextureUnitState* unit = Pass(scorch)->getTextureUnitState(0);
    EXPECT_EQ(unit->getTextureName(), "decal_scorch.png");
    // Outside its picture the decal shows nothing.
    EXPECT_EQ(int(unit->getTextureAddressingMode().u), int(Ogre::TextureUnitState::TAM_BORDER));
    EXPECT_NEAR(unit->getTextureUScroll(), 0.05f, 1e-4f);
    At(112.5f);
    landscape->Update(0.016f);
    // 112.5 is halfway through the five seconds of fading that start at 110, so alpha is 1 - 2.5 /
    // 5 = 0.5.
    EXPECT_NEAR(Pass(scorch)->getDiffuse().a, 0.5f, 1e-4f);

    auto aim = std::make_unique<TerrainDecal>(Ogre::Vector3(30, 0, 30), "BombAimCircle", 1.0f, -1.0f, true);
    ASSERT_TRUE(aim->GetMaterial());
    EXPECT_EQ(Pass(aim.get())->getTextureUnitState(0)->getTextureName(), "decal_bomb_aim.png");
    // Both decals have to be gone before the resource group is destroyed, since that takes the
    // materials parsed into it away. The aiming one belongs to the test, so the landscape's call
    // does not cover it.
    aim.reset();
    landscape->DestroyTerrainDecals();
    Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("DecalMedia");
}
