// The console's sun commands on a planet's surface: the terrain's light map is
// lit from the sun's new direction and rebuilt.
#include <gtest/gtest.h>

#include <Terrain/OgreTerrain.h>

#include "app/console/ConsoleCommands.h"
#include "console/ConsoleSystem.h"
#include "core/OptionSystem.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"
#include "world/Landscape.h"

namespace
{
TEST(ConsoleTerrainLight, TheSunsNewDirectionRelightsTheTerrainsLightMap)
{
    PersonTestWorld world{Scene::KindLandscape, 0.0f};
    Landscape* landscape = world.GetScene().AsLandscape();
    ASSERT_TRUE(landscape);
    landscape->LoadXML(ParseElement("<landscape><name>test scene</name><entrance_position>0 0 0</entrance_position>"
                                    "<landing_position>0 0 0</landing_position><resource_planet>false</resource_planet>"
                                    "<sun_light_colour>1 0.9 0.8</sun_light_colour>"
                                    "<sun_light_direction>0 -1 1</sun_light_direction></landscape>"));
    landscape->CreateSunLight();
    TestTerrain terrain(world, landscape->GetSceneManager(), [](float, float) { return 0.0f; });
    world.GetScene().SetActive(true);
    OptionSystem::Get()->m_enableTestCommands = true;
    ConsoleSystem::Get()->Init();

    ConsoleSystem::Get()->ExecuteCommand({"light", "sundir", "-1", "-2", "0.5"});
    const Ogre::Vector3 lit = Ogre::TerrainGlobalOptions::getSingleton().getLightMapDirection();
    EXPECT_TRUE(lit.positionEquals(Ogre::Vector3(-1.0f, -2.0f, 0.5f).normalisedCopy(), 1e-4f)) << lit;

    // A colour alone keeps the direction, and a zero direction changes nothing.
    ConsoleSystem::Get()->ExecuteCommand({"light", "sun", "1", "1", "1"});
    ConsoleSystem::Get()->ExecuteCommand({"light", "sundir", "0", "0", "0"});
    EXPECT_TRUE(Ogre::TerrainGlobalOptions::getSingleton().getLightMapDirection().positionEquals(lit, 1e-4f));
    OptionSystem::Get()->m_enableTestCommands = false;
}
}
