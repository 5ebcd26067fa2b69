// The console's commands on a planet's surface: the sun commands light the
// terrain's light map from the sun's new direction and rebuild it; a staged
// troop battle stands each side on a spiral beside the watched person; a
// mesh goes onto a bone of the player's person.
#include <gtest/gtest.h>

#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreParticleSystemManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSkeletonInstance.h>
#include <Terrain/OgreTerrain.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/console/ConsoleCommands.h"
#include "console/ConsoleSystem.h"
#include "core/OptionSystem.h"
#include "ai/ActivityData.h"
#include "objects/Person.h"
#include "objects/BuildingFactory.h"
#include "objects/Planet.h"
#include "strategy/Colony.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/FactionSystem.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"
#include "support/SceneSupport.h"
#include "world/Landscape.h"
#include "world/Stellar.h"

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

// A landscape of flat ground at height 10, 1024 across, with the console on, the game's
// person templates and factions, and the player standing at its middle,
// watched and controlled.
class SurfaceConsole
{
public:
    SurfaceConsole()
    {
        landscape = world.GetScene().AsLandscape();
        landscape->LoadXML(
            ParseElement("<landscape><name>test scene</name><entrance_position>0 0 0</entrance_position>"
                         "<landing_position>0 0 0</landing_position><resource_planet>false</resource_planet>"
                         "</landscape>"));
        world.LoadGameTemplates();
        FactionSystem::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
        player = world.AddPerson(*PersonTestWorld::CapsuleTemplate(0.4f, 1.8f), Ogre::Vector3(512.0f, 11.0f, 512.0f));
        world.Watch(player);
        world.Control(player);
        OptionSystem::Get()->m_enableTestCommands = true;
        ConsoleSystem::Get()->Init();
    }
    ~SurfaceConsole() { OptionSystem::Get()->m_enableTestCommands = false; }

    PersonTestWorld world{Scene::KindLandscape, 0.0f};
    TestTerrain terrain{world, world.GetSceneManager(), [](float, float) { return 10.0f; }, 1024.0f};
    Landscape* landscape = nullptr;
    Person* player = nullptr;
};

// Three troops a side: side one gathers 150 to the watched person's right and
// side two 150 to the left; on each side the troops stand 2, 3 and 4 from the
// gathering point, turned 0, 90 and 175 degrees about the vertical from
// straight ahead, on the ground and 3 above it, named by the side's rank
// title and wandering.
TEST(ConsolePlanetBattle, EachSideStandsOnASpiralBesideTheWatchedPerson)
{
    SurfaceConsole surface;
    ConsoleSystem::Get()->ExecuteCommand({"planetbattle", "3", "1", "Zid", "Zozar Ovizo"});
    std::vector<const Person*> troops;
    for (const auto& [mid, mobile] : surface.landscape->GetMobiles())
        if (mobile != surface.player && mobile->IsMobileType(MobileType_Person))
            troops.push_back(static_cast<const Person*>(mobile));
    ASSERT_EQ(troops.size(), 6u);
    const struct
    {
        int faction;
        float side;
    } sides[] = {{Faction_Zid, 1.0f}, {Faction_ZozarOvizo, -1.0f}};
    const float degrees[] = {0.0f, 90.0f, 175.0f};
    for (int s = 0; s < 2; ++s)
    {
        const std::string title =
            CommandSystem::FormatRankTitle(FactionSystem::Get()->GetFaction(sides[s].faction, false), 1);
        for (int i = 0; i < 3; ++i)
        {
            const Person* troop = troops[static_cast<size_t>(s * 3 + i)];
            SCOPED_TRACE(troop->GetName() + " " + std::to_string(i));
            const float a = Ogre::Degree(degrees[i]).valueRadians();
            const float d = 2.0f + static_cast<float>(i);
            const Ogre::Vector3 expected(512.0f + 150.0f * sides[s].side - d * std::sin(a), 13.0f,
                                         512.0f - d * std::cos(a));
            EXPECT_TRUE(troop->GetPosition().positionEquals(expected, 0.01f)) << troop->GetPosition();
            EXPECT_EQ(troop->GetName(), title);
            ASSERT_NE(troop->GetActivityData(), nullptr);
            EXPECT_EQ(troop->GetActivityData()->GetActivityType(), ActivityData::Activity_Wander);
        }
    }
    // With an unknown side, or no troops, no battle is staged.
    ConsoleSystem::Get()->ExecuteCommand({"planetbattle", "3", "1", "Zid", "Nobody"});
    ConsoleSystem::Get()->ExecuteCommand({"planetbattle", "0", "1", "Zid", "Zid"});
    size_t persons = 0;
    for (const auto& [mid, mobile] : surface.landscape->GetMobiles())
        persons += mobile->IsMobileType(MobileType_Person) ? 1 : 0;
    EXPECT_EQ(persons, 7u);

    // Above the first rank each troop is equipped for its rank.
    ConsoleSystem::Get()->ExecuteCommand({"planetbattle", "1", "3", "Zid", "Zid"});
    std::vector<const Person*> ranked;
    for (const auto& [mid, mobile] : surface.landscape->GetMobiles())
        if (mobile != surface.player && mobile->IsMobileType(MobileType_Person) &&
            std::find(troops.begin(), troops.end(), mobile) == troops.end())
            ranked.push_back(static_cast<const Person*>(mobile));
    ASSERT_EQ(ranked.size(), 2u);
    for (const Person* troop : ranked)
        EXPECT_EQ(troop->GetUpgradeLevel(), 3);
    for (const Person* troop : troops)
        EXPECT_NE(troop->GetUpgradeLevel(), 3);
}

// "attach" puts a mesh on a bone of the player's person and "attachparticle"
// a particle system; a bone the skeleton lacks is refused.
TEST(ConsoleAttach, AMeshGoesOntoTheBoneOfThePlayersPerson)
{
    SurfaceConsole surface;
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(std::string(TALMIREK_STAGE_DIR) + "/media/models",
                                                                   "FileSystem", "General");
    Ogre::ResourceGroupManager::getSingleton().initialiseResourceGroup("General");
    Ogre::Entity* body = surface.player->GetEntity();
    ASSERT_TRUE(body && body->hasSkeleton() && body->getSkeleton()->hasBone("RightHand"));
    const auto attached = [body]() {
        std::map<std::string, const Ogre::Node*> found;
        for (const Ogre::MovableObject* object : body->getAttachedObjects())
            found[object->getName()] = object->getParentNode();
        return found;
    };
    ConsoleSystem::Get()->ExecuteCommand({"attach", "Cube1x1x1.mesh", "NoSuchBone"});
    EXPECT_EQ(ConsoleSystem::Get()->GetOutput().back(), "That bone doesn't exist");
    EXPECT_TRUE(attached().empty());
    ConsoleSystem::Get()->ExecuteCommand({"attach", "Cube1x1x1.mesh", "RightHand"});
    const auto found = attached();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.begin()->first.rfind("attached object ", 0), 0u) << found.begin()->first;
    // On the bone's tag point, without offset or turn.
    const Ogre::Node* tag = found.begin()->second;
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->getParent(), static_cast<const Ogre::Node*>(body->getSkeleton()->getBone("RightHand")));
    EXPECT_EQ(tag->getPosition(), Ogre::Vector3::ZERO);
    EXPECT_EQ(tag->getOrientation(), Ogre::Quaternion::IDENTITY);

    // "attachparticle" puts a particle system of the template there too,
    // named after the template and the number of systems attached so.
    Ogre::ParticleSystemManager::getSingleton().createTemplate("Test/Sparks", "General");
    ConsoleSystem::Get()->ExecuteCommand({"attachparticle", "NoSuchBone", "Test/Sparks"});
    EXPECT_EQ(ConsoleSystem::Get()->GetOutput().back(), "Failed to retrieve bone.");
    EXPECT_EQ(attached().size(), 1u);
    ConsoleSystem::Get()->ExecuteCommand({"attachparticle", "RightHand", "Test/Sparks"});
    const auto both = attached();
    ASSERT_EQ(both.size(), 2u);
    const auto particles = both.find("Test/Sparks #0");
    ASSERT_NE(particles, both.end()) << "a refused line takes no number: " << both.begin()->first;
    ASSERT_NE(particles->second, nullptr);
    EXPECT_EQ(particles->second->getParent(),
              static_cast<const Ogre::Node*>(body->getSkeleton()->getBone("RightHand")));
    Ogre::ParticleSystemManager::getSingleton().removeTemplate("Test/Sparks");
}

// "building" on the surface: the type is read without case and a faction name
// with a blank is written in double quotes; the building goes to the colony of
// the landscape's planet, which the faction founds when it has none there.
TEST(ConsoleBuilding, ABuildingOrderFoundsTheFactionsColonyOnTheLandscapesPlanet)
{
    SurfaceConsole surface;
    Stellar space;
    space.SetName("Velmora");
    auto* planet = new Planet();
    planet->LoadXML(
        ParseElement("<planet><name>test scene</name><MID>600</MID><planet_type>rocky</planet_type>"
                     "<planet_size_type>small planet</planet_size_type><space_material>none</space_material>"
                     "<galaxy_view_material>none</galaxy_view_material><resource_extraction_rate>1"
                     "</resource_extraction_rate><surface_gravity>1</surface_gravity><surface_temp>20"
                     "</surface_temp></planet>"));
    PutInScene(space, planet);
    ConsoleSystem* console = ConsoleSystem::Get();
    const struct
    {
        std::vector<std::string> line;
        const char* printed;
    } refusals[] = {
        {{"building"}, "Bad format."},
        {{"building", "Palace"}, "Unrecognized building type."},
        {{"building", "barracks", "Dade", "Ruvizuz"}, "Unrecognized faction type."},
    };
    for (const auto& r : refusals)
    {
        const size_t before = console->GetOutput().size();
        console->ExecuteCommand(r.line);
        ASSERT_GT(console->GetOutput().size(), before) << r.line.back();
        EXPECT_EQ(console->GetOutput()[before], r.printed) << r.line.back();
    }
    EXPECT_EQ(ColonySystem::Get()->GetColonyOnPlanet(planet->GetMID()), nullptr);
    console->ExecuteCommand({"building", "BARRACKS", "Dade Ruvizuz"});
    EXPECT_EQ(console->GetOutput().back(), "Building created.");
    const Colony* colony = ColonySystem::Get()->GetColonyOnPlanet(planet->GetMID());
    ASSERT_NE(colony, nullptr);
    EXPECT_EQ(colony->GetFaction(), Faction_DadeRuvizuz);
    TakeFromScene(space, planet);
    delete planet;
}

// "colony" on the surface has the faction build one building of every type
// for its colony on the landscape's planet, then prints where each building
// of the place stands, dropped onto the ground, as a building spot.
TEST(ConsoleColony, EveryBuildingTypeIsBuiltAndEachBuildingsSpotIsPrinted)
{
    SurfaceConsole surface;
    BuildingFactory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/building.xml", "buildings"));
    Stellar space;
    space.SetName("Velmora");
    auto* planet = new Planet();
    planet->LoadXML(
        ParseElement("<planet><name>test scene</name><MID>600</MID><planet_type>rocky</planet_type>"
                     "<planet_size_type>small planet</planet_size_type><space_material>none</space_material>"
                     "<galaxy_view_material>none</galaxy_view_material><resource_extraction_rate>1"
                     "</resource_extraction_rate><surface_gravity>1</surface_gravity><surface_temp>20"
                     "</surface_temp></planet>"));
    PutInScene(space, planet);
    ConsoleSystem* console = ConsoleSystem::Get();
    const size_t before = console->GetOutput().size();
    console->ExecuteCommand({"colony", "Zid"});
    const std::vector<std::string> printed(console->GetOutput().begin() + static_cast<long>(before),
                                           console->GetOutput().end());
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed[0], "To determine new building spots, remember to nuke any <building_spot> xml data from the "
                          "landscape file first.");
    std::vector<const Mobile*> buildings;
    for (const auto& [mid, mobile] : surface.landscape->GetMobiles())
        if (mobile->IsMobileType(MobileType_Building))
            buildings.push_back(mobile);
    const Colony* colony = ColonySystem::Get()->GetColonyOnPlanet(planet->GetMID());
    ASSERT_NE(colony, nullptr);
    EXPECT_EQ(colony->GetFaction(), Faction_Zid);
    EXPECT_EQ(buildings.size(), 7u);
    std::vector<std::string> spots;
    for (const std::string& line : printed)
        if (line.rfind("<building_spot>", 0) == 0)
            spots.push_back(line);
    ASSERT_EQ(spots.size(), buildings.size());
    for (size_t i = 0; i < buildings.size(); ++i)
    {
        const Ogre::Vector3 at = buildings[i]->GetPosition();
        EXPECT_EQ(spots[i], "<building_spot>" + Ogre::StringConverter::toString(Ogre::Vector3(at.x, 10.0f, at.z)) +
                                "</building_spot>");
    }
    TakeFromScene(space, planet);
    delete planet;
}
}
