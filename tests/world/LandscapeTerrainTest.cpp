// A landscape's terrain from a raw 16-bit height map: the conversion with its
// size check and row order, the queries (strict bounds, water, projection,
// normal, parity), a height map of the wrong size and a configuration of
// sizes the terrain cannot take that leave the landscape without terrain,
// and a person standing on the terrain's collision.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include <OgreException.h>
#include <OgreResourceGroupManager.h>
#include <OgreStringConverter.h>
#include <Terrain/OgreTerrain.h>
#include <Terrain/OgreTerrainGroup.h>

#include "core/OptionSystem.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "support/LandscapeTestTerrain.h"
#include "support/PersonTestWorld.h"
#include "world/HeightmapTerrainPageSource.h"
#include "world/Landscape.h"
#include "world/SceneWorld.h"

namespace
{
using landscapetest::kCell;
using landscapetest::kMaxHeight;
using landscapetest::kSize;
using landscapetest::kWorldSize;

// The raw sample at a column and file row: the first eight rows at the top
// value, then flat ground at a fifth of it west of column 32 and a ramp
// rising east of it.
unsigned LandscapeTerrainSample(int column, int row)
{
    if (row < 8)
        return 65535;
    if (column < 32)
        return 13107;
    return 13107 + unsigned(column - 32) * 400;
}

std::vector<unsigned char> RawMap(int size)
{
    return LandscapeTestTerrain::RawMap(size, LandscapeTerrainSample);
}

class LandscapeTerrainTest : public ::testing::Test
{
protected:
    LandscapeTerrainTest() { landscape = world.GetScene().AsLandscape(); }

    // The user's local data, where the cooked terrain tiles go.
    TempDir local;
    ScopedEnv env{"XDG_DATA_HOME", local.Path()};
    PersonTestWorld world{Scene::KindLandscape, -50.0f};
    Landscape* landscape = nullptr;
    LandscapeTestTerrain terrain{
        world.GetSceneManager(), *world.GetScene().AsLandscape(), kSize, kWorldSize, kMaxHeight,
        LandscapeTerrainSample};
};
}

TEST(HeightmapTerrainPageSourceTest, TheRawMapMustHoldPageSizeSquaredSamplesAndItsRowsTurnOver)
{
    // 512 x 512 samples declared as 513 a side.
    try
    {
        HeightmapTerrainPageSource::ConvertRaw(RawMap(512), 513);
        ADD_FAILURE() << "a short map was accepted";
    }
    catch (const Ogre::InvalidParametersException& error)
    {
        EXPECT_EQ(error.getDescription(), "RAW size (524288) does not agree with configuration settings.");
        EXPECT_EQ(error.getSource(), "HeightmapTerrainPageSource::loadHeightmap");
    }
    const std::vector<float> heights = HeightmapTerrainPageSource::ConvertRaw(RawMap(kSize), kSize);
    ASSERT_EQ(heights.size(), size_t(kSize) * kSize);
    // The file's first row is the terrain's last; 65535 is the top.
    EXPECT_FLOAT_EQ(heights[size_t(kSize - 1) * kSize], 1.0f);
    EXPECT_FLOAT_EQ(heights[0], 13107.0f / 65535.0f);
}

// A side of no samples, or fewer than none, holds no height map: an empty
// file is refused as any other of the wrong size.
TEST(HeightmapTerrainPageSourceTest, ASideOfNoSamplesIsRefused)
{
    for (int size : {0, -1, -65471})
    {
        SCOPED_TRACE(size);
        EXPECT_THROW(HeightmapTerrainPageSource::ConvertRaw({}, size), Ogre::InvalidParametersException);
        EXPECT_THROW(HeightmapTerrainPageSource::CheckRawSize(0, size), Ogre::InvalidParametersException);
    }
}

// Where the ground steps up in z and ramps up in x, every cell's two
// triangles differ: at points spread over each cell, in even and odd rows,
// the landscape's heights and projections are the terrain's own.
TEST_F(LandscapeTerrainTest, HeightsAndProjectionsAreTheTerrainsOwnOnBothTrianglesOfEveryCell)
{
    const Ogre::Terrain* ground = landscape->GetTerrain();
    ASSERT_TRUE(ground);
    for (int column = 30; column < 36; ++column)
        for (int row = 4; row < 12; ++row)
            for (float dx : {0.05f, 0.3f, 0.5f, 0.7f, 0.95f})
                for (float dz : {0.1f, 0.45f, 0.55f, 0.9f})
                {
                    const float x = (float(column) + dx) * kCell;
                    const float z = (float(row) + dz) * kCell;
                    const float expected = ground->getHeightAtWorldPosition(Ogre::Vector3(x, 0.0f, z));
                    float height = -1.0f;
                    ASSERT_TRUE(landscape->InqTerrainHeight(x, z, height));
                    EXPECT_NEAR(height, expected, 1e-3f) << x << ", " << z;
                    Ogre::Vector3 projected(x, 500.0f, z);
                    ASSERT_TRUE(landscape->ProjectOntoTerrain(projected, false));
                    EXPECT_NEAR(projected.y, expected, 1e-3f) << x << ", " << z;
                }
    EXPECT_EQ(world.Asserts(), 0);
}

TEST_F(LandscapeTerrainTest, HeightsComeFromTheRawMapInsideStrictBounds)
{
    float height = -1.0f;
    // File row 2 lies at z = 2 cells: the top value is MaxHeight.
    ASSERT_TRUE(landscape->InqTerrainHeight(10 * kCell, 2 * kCell, height));
    EXPECT_NEAR(height, kMaxHeight, 1e-3f);
    ASSERT_TRUE(landscape->InqTerrainHeight(40 * kCell, 30 * kCell, height));
    EXPECT_NEAR(height, kMaxHeight * LandscapeTerrainSample(40, 30) / 65535.0f, 1e-3f);
    EXPECT_EQ(world.Asserts(), 0);

    // The edges and beyond answer nothing and leave the height alone.
    struct Case
    {
        float x, z;
    };
    const Case outside[] = {{0, 50}, {kWorldSize, 50}, {50, 0}, {50, kWorldSize}, {-3, 50}, {50, -3}};
    for (const Case& c : outside)
    {
        height = -7.0f;
        EXPECT_FALSE(landscape->InqTerrainHeight(c.x, c.z, height)) << c.x << ", " << c.z;
        EXPECT_FLOAT_EQ(height, -7.0f);
        EXPECT_FALSE(landscape->IsInsideTerrain(Ogre::Vector3(c.x, 0, c.z)));
    }
    EXPECT_EQ(world.Asserts(), 6);

    // Off the terrain the ground is the water, or 0 without it.
    landscape->SetWaterPlane(false, 5.0f);
    EXPECT_FLOAT_EQ(landscape->GetGroundHeight(-10, 50, true), 5.0f);
    EXPECT_FLOAT_EQ(landscape->GetGroundHeight(-10, 50, false), 0.0f);
    EXPECT_NEAR(landscape->GetGroundHeight(10 * kCell, 40 * kCell, true), 20.0f, 1e-3f);

    // Projection: onto the ground inside, to 0 outside when forced.
    Ogre::Vector3 inside(10 * kCell, 500, 40 * kCell);
    EXPECT_TRUE(landscape->ProjectOntoTerrain(inside, false));
    EXPECT_NEAR(inside.y, 20.0f, 1e-3f);
    Ogre::Vector3 forced(-1, 500, 50);
    EXPECT_TRUE(landscape->ProjectOntoTerrain(forced, true));
    EXPECT_FLOAT_EQ(forced.y, 0.0f);
    Ogre::Vector3 refused(-1, 500, 50);
    const int before = world.Asserts();
    EXPECT_FALSE(landscape->ProjectOntoTerrain(refused, false));
    EXPECT_FLOAT_EQ(refused.y, 500.0f);
    EXPECT_EQ(world.Asserts(), before + 1);
}

TEST_F(LandscapeTerrainTest, NormalsSlopesAndCellParity)
{
    // Flat ground west of column 32 faces straight up, in both cell rows.
    for (float z : {40.5f * kCell, 41.5f * kCell})
    {
        EXPECT_EQ(landscape->GetTerrainNormal(10.3f * kCell, z), Ogre::Vector3(0, 1, 0)) << z;
        EXPECT_FLOAT_EQ(landscape->GetTerrainSlope(10.3f * kCell, z), 0.0f);
    }
    // The ramp climbs 400 / 65535 x 100 per cell of 2 towards +x: its normal
    // leans to -x, whichever triangle of the cell the point is in.
    const float rise = 400.0f / 65535.0f * kMaxHeight;
    const Ogre::Vector3 expected = Ogre::Vector3(-rise, kCell, 0).normalisedCopy();
    for (float u : {0.2f, 0.8f})
        for (float v : {0.2f, 0.8f})
            for (int row : {40, 41})
            {
                const Ogre::Vector3 normal = landscape->GetTerrainNormal((45 + u) * kCell, (row + v) * kCell);
                EXPECT_TRUE(normal.positionEquals(expected, 1e-4f)) << u << " " << v << " " << row << ": " << normal;
            }
    EXPECT_NEAR(landscape->GetTerrainSlope(45.5f * kCell, 40.5f * kCell), Ogre::Math::ATan(rise / kCell).valueDegrees(),
                1e-3f);
    // Past the west edge the edge's own samples hold: the flat ground's
    // plane, facing up.
    EXPECT_TRUE(
        landscape->GetTerrainNormal(-3.0f * kCell, 40.5f * kCell).positionEquals(Ogre::Vector3(0, 1, 0), 1e-4f));

    // Parity of the cell index, with its sign.
    struct Case
    {
        float coordinate;
        int parity;
    };
    const Case cases[] = {{0.5f * kCell, 0}, {1.5f * kCell, 1}, {2.5f * kCell, 0}, {-1.5f * kCell, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(landscape->GetTerrainCellParity(c.coordinate), c.parity) << c.coordinate;
    EXPECT_FLOAT_EQ(landscape->GetTerrainCellSize(), kCell);
    EXPECT_EQ(world.Asserts(), 0);
}

TEST_F(LandscapeTerrainTest, APersonStandsOnTheTerrainAtTheRawMapsHeight)
{
    OptionSystem::Get()->m_alwaysRecalcLandscapePhysics = true;
    ASSERT_NE(PhysicsFactory::Get()->CreateLandscapeActor(landscape), nullptr);
    EXPECT_EQ(world.Asserts(), 0);

    auto tmpl = PersonTestWorld::CapsuleTemplate(0.5f, 1.0f);
    // On the flat ground and on the ramp, at sample points of the map.
    struct Case
    {
        int column, row;
    };
    const Case cases[] = {{12, 40}, {50, 30}};
    for (const Case& c : cases)
    {
        const float ground = kMaxHeight * LandscapeTerrainSample(c.column, c.row) / 65535.0f;
        Person* person = world.AddPerson(*tmpl, Ogre::Vector3(c.column * kCell, ground + 4.0f, c.row * kCell));
        world.Run(2.0f);
        // The capsule's centre stands half its height and its radius above
        // the ground.
        const Ogre::Vector3 centre = PersonTestWorld::ControllerPosition(person);
        EXPECT_NEAR(centre.y - 1.0f, ground, 0.15f) << c.column << ", " << c.row;
        EXPECT_NEAR(centre.x, c.column * kCell, 0.3f);
    }
}

// The refusal is the landscape's: let out of the scene's activation, the
// error would end the game half-way through the switch to the planet, on a
// bad media file, with the old scene gone and the new one half built.
TEST(LandscapeTerrainBuildTest, AHeightMapOfTheWrongSizeLeavesTheLandscapeWithoutTerrain)
{
    // A map one row short, and a sparse file of a terabyte that must be
    // refused by its size before anything is read or allocated for it.
    struct Case
    {
        const char* name;
        uint64_t bytes;
        const char* message;
    };
    const Case cases[] = {
        {"short", 64 * 64 * 2, "RAW size (8192) does not agree with configuration settings."},
        {"huge", uint64_t(1) << 40, "RAW size (1099511627776) does not agree with configuration settings."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PersonTestWorld world{Scene::KindLandscape, -50.0f};
        TempDir dir;
        dir.Write("wrong_terrain.cfg", "PageSize=65\nPageWorldX=128\nMaxHeight=100\nHeightmap.image=wrong.raw\n");
        const std::vector<unsigned char> bytes = RawMap(64);
        const std::string raw = dir.Write("wrong.raw", std::string(bytes.begin(), bytes.end()));
        std::filesystem::resize_file(raw, c.bytes);
        Ogre::ResourceGroupManager& resources = Ogre::ResourceGroupManager::getSingleton();
        resources.addResourceLocation(dir.Path(), "FileSystem", Ogre::RGN_DEFAULT);
        resources.initialiseResourceGroup(Ogre::RGN_DEFAULT);

        Landscape* landscape = world.GetScene().AsLandscape();
        landscape->LoadXML(scenetest::Parse("<landscape><name>Wrong</name><entrance_position>1 1 1</entrance_position>"
                                            "<landing_position>1 1 1</landing_position><resource_planet>false"
                                            "</resource_planet><sun_light_direction>1 -1 0</sun_light_direction>"
                                            "<terrain>wrong_terrain.cfg</terrain></landscape>"));
        landscape->CreateTerrain();
        EXPECT_EQ(landscape->GetTerrainGroup(), nullptr);
        EXPECT_EQ(landscape->GetActor(), nullptr);
        EXPECT_NE(world.LogText().find(c.message), std::string::npos);
        // The configuration's page size took the place of the file's map size.
        EXPECT_EQ(landscape->GetTerrainSize(), 65);
        resources.removeResourceLocation(dir.Path(), Ogre::RGN_DEFAULT);
    }
}

// Configurations whose sizes the terrain cannot take: each is refused with
// the file and key named before a height map is read or a terrain defined,
// and the landscape keeps the sizes of its own file. The height map of each
// holds exactly the samples its size asks for, so that only the size can
// be at fault.
TEST(LandscapeTerrainBuildTest, AConfigurationOfSizesNoTerrainTakesIsRefusedNamingItsFileAndKey)
{
    struct Case
    {
        const char* keys;
        int samples;
        const char* message;
    };
    const Case cases[] = {
        {"PageSize=0", 0, "Terrain configuration \"sized_terrain.cfg\": PageSize 0 is not a terrain size"},
        {"PageSize=-65471", 0, "PageSize -65471 is not a terrain size"},
        // Too few samples for the terrain's batches.
        {"PageSize=3", 3, "PageSize 3 is not a terrain size"},
        {"PageSize=9", 9, "PageSize 9 is not a terrain size"},
        {"PageSize=33", 33, "PageSize 33 is not a terrain size"},
        // Not 2^n + 1, and more than the terrain's 16-bit size holds.
        {"PageSize=100", 100, "PageSize 100 is not a terrain size"},
        {"PageSize=65537", 0, "PageSize 65537 is not a terrain size"},
        {"PageSize=many", 0, "Terrain configuration \"sized_terrain.cfg\": PageSize \"many\" is not a number"},
        // The landscape's own size stands when the configuration has none.
        {"PageWorldX=128", 0, "the landscape's mapSize 17 is not a terrain size"},
        {"PageSize=65\nPageWorldX=0", 65, "PageWorldX 0 is not a size"},
        {"PageSize=65\nPageWorldX=nan", 65, "PageWorldX nan is not a size"},
        {"PageSize=65\nPageWorldX=-128", 65, "PageWorldX -128 is not a size"},
        {"PageSize=65\nMaxHeight=inf", 65, "MaxHeight inf is not a height"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.keys);
        PersonTestWorld world{Scene::KindLandscape, -50.0f};
        TempDir dir;
        dir.Write("sized_terrain.cfg", std::string(c.keys) + "\nHeightmap.image=sized.raw\n");
        const std::vector<unsigned char> bytes = RawMap(c.samples);
        dir.Write("sized.raw", std::string(bytes.begin(), bytes.end()));
        Ogre::ResourceGroupManager& resources = Ogre::ResourceGroupManager::getSingleton();
        resources.addResourceLocation(dir.Path(), "FileSystem", Ogre::RGN_DEFAULT);
        resources.initialiseResourceGroup(Ogre::RGN_DEFAULT);

        Landscape* landscape = world.GetScene().AsLandscape();
        landscape->LoadXML(scenetest::Parse(
            "<landscape><name>Sized</name><entrance_position>1 1 1</entrance_position>"
            "<landing_position>1 1 1</landing_position><resource_planet>false</resource_planet>"
            "<sun_light_direction>1 -1 0</sun_light_direction><mapSize>17</mapSize><worldSize>64</worldSize>"
            "<terrain>sized_terrain.cfg</terrain></landscape>"));
        landscape->CreateTerrain();
        EXPECT_EQ(landscape->GetTerrainGroup(), nullptr);
        EXPECT_EQ(landscape->GetActor(), nullptr);
        EXPECT_NE(world.LogText().find(c.message), std::string::npos) << world.LogText();
        EXPECT_EQ(landscape->GetTerrainSize(), 17);
        EXPECT_FLOAT_EQ(landscape->GetWorldSizeSetting(), 64.0f);
        resources.removeResourceLocation(dir.Path(), Ogre::RGN_DEFAULT);
    }
}

// The game's own configurations keep defining their terrains, of the size
// they name, from their height maps.
TEST(LandscapeTerrainBuildTest, TheGamesTerrainConfigurationsDefineTheirTerrains)
{
    struct Case
    {
        const char* config;
        int size;
        float worldSize;
    };
    const Case cases[] = {{"velmora_prime_terrain.cfg", 513, 2048.0f}, {"alien_home_terrain.cfg", 513, 2048.0f},
                          {"jalakar_terrain.cfg", 513, 2048.0f},       {"alaydro_terrain.cfg", 513, 2048.0f},
                          {"vevudav_terrain.cfg", 513, 2048.0f},       {"gema_terrain.cfg", 513, 4096.0f},
                          {"pyroclast_terrain.cfg", 513, 2048.0f},     {"ruva_terrain.cfg", 513, 2048.0f},
                          {"velmora_reach_terrain.cfg", 513, 2048.0f}, {"tessun_terrain.cfg", 513, 2048.0f},
                          {"selvane_terrain.cfg", 513, 2048.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.config);
        PersonTestWorld world{Scene::KindLandscape, -50.0f};
        const std::string place = std::string(TALMIREK_STAGE_DIR) + "/media/landscape";
        Ogre::ResourceGroupManager& resources = Ogre::ResourceGroupManager::getSingleton();
        resources.addResourceLocation(place, "FileSystem", Ogre::RGN_DEFAULT);
        resources.initialiseResourceGroup(Ogre::RGN_DEFAULT);
        Landscape* landscape = world.GetScene().AsLandscape();
        landscape->LoadXML(scenetest::Parse("<landscape><name>Staged</name><entrance_position>1 1 1</entrance_position>"
                                            "<landing_position>1 1 1</landing_position><resource_planet>false"
                                            "</resource_planet><sun_light_direction>1 -1 0</sun_light_direction>"
                                            "<terrain>" +
                                            std::string(c.config) + "</terrain></landscape>"));
        ASSERT_TRUE(HeightmapTerrainPageSource::loadHeightmap(*landscape));
        Ogre::TerrainGroup* group = landscape->GetTerrainGroup();
        ASSERT_NE(group, nullptr);
        const Ogre::TerrainGroup::TerrainSlotDefinition* slot = group->getTerrainDefinition(0, 0);
        ASSERT_NE(slot, nullptr);
        ASSERT_NE(slot->importData, nullptr);
        EXPECT_EQ(slot->importData->terrainSize, c.size);
        EXPECT_FLOAT_EQ(slot->importData->worldSize, c.worldSize);
        EXPECT_EQ(landscape->GetTerrainSize(), c.size);
        delete group;
        landscape->SetTerrainGroup(nullptr);
        resources.removeResourceLocation(place, Ogre::RGN_DEFAULT);
    }
}

// A person below the terrain is reported by name and position and put back
// on the ground.
TEST_F(LandscapeTerrainTest, APersonBelowTheGroundIsReportedByNameAndPosition)
{
    auto tmpl = PersonTestWorld::CapsuleTemplate(0.5f, 1.0f);
    Person* person = world.AddPerson(*tmpl, Ogre::Vector3(12 * kCell, 20.0f, 40 * kCell));
    person->SetName("Faller");
    const Ogre::Vector3 below(12 * kCell, -500.0f, 40 * kCell);
    PhysicsSystem::Get()->SetMobilePosition(below, person);
    const Ogre::Vector3 at = person->GetPosition();
    ASSERT_LT(at.y, -100.0f);
    const int before = world.Asserts();
    landscape->CheckFallThroughTerrain(person);
    EXPECT_EQ(world.Asserts(), before + 1);
    EXPECT_NE(world.LogText().find("Fall thru terrain: Faller " + Ogre::StringConverter::toString(at)),
              std::string::npos)
        << world.LogText();
}
