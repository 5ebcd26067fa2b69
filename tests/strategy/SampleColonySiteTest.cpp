// Velmora Reach as the sample ships it: the frozen moon's landscape file
// loads as a resource planet with its spots, its terrain is the height map
// the build generates, and a full colony entering it stands every building,
// turret and troop on the level snow of its site (Ogre terrain queries and
// Bullet, no window).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/MobileType.h"
#include "core/TextDirectory.h"
#include "objects/ActionDirectory.h"
#include "objects/BuildingFactory.h"
#include "objects/FlierFactory.h"
#include "objects/Planet.h"
#include "objects/TurretFactory.h"
#include "strategy/ColonySystem.h"
#include "strategy/FactionSystem.h"
#include "support/LandscapeTestTerrain.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"
#include "world/Landscape.h"

namespace
{
const std::string kReachStage = std::string(TALMIREK_STAGE_DIR) + "/media/landscape/";

// The value of a key of the staged terrain configuration, empty when absent.
std::string ReachTerrainKey(const std::string& key)
{
    std::ifstream config(kReachStage + "velmora_reach_terrain.cfg");
    std::string line;
    while (std::getline(config, line))
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return std::string();
}

std::vector<unsigned char> ReachHeightMap()
{
    std::ifstream raw(kReachStage + ReachTerrainKey("Heightmap.image"), std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(raw), std::istreambuf_iterator<char>());
}
}

TEST(SampleColonySite, VelmoraReachsColonyStandsOnTheSnowOfItsSite)
{
    // The terrain the landscape names, as the build generated it.
    ASSERT_EQ(ReachTerrainKey("PageSize"), "513");
    ASSERT_EQ(ReachTerrainKey("PageWorldX"), "2048");
    const float maxHeight = std::stof(ReachTerrainKey("MaxHeight"));
    const std::vector<unsigned char> raw = ReachHeightMap();
    ASSERT_EQ(raw.size(), size_t(513) * 513 * 2);

    PersonTestWorld world(Scene::KindLandscape);
    LandscapeTestTerrain terrain(world.GetSceneManager(), *world.GetScene().AsLandscape(), 513, 2048.0f, maxHeight,
                                 [&raw](int column, int row) {
                                     const size_t at = (size_t(row) * 513 + size_t(column)) * 2;
                                     return unsigned(raw[at]) | (unsigned(raw[at + 1]) << 8);
                                 });
    const std::string sheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
    FactionSystem::Get()->LoadFactions(XML::OpenDocument(sheets + "faction.xml", "factions"));
    TextDirectory::Get()->LoadXML(XML::OpenDocument(sheets + "english_loc.xml", "text"));
    ActionDirectory::Get()->LoadXML(XML::OpenDocument(sheets + "action.xml", "action_maps"));
    world.LoadGameTemplates();
    BuildingFactory::Get()->LoadXML(XML::OpenDocument(sheets + "building.xml", "buildings"));
    TurretFactory::Get()->LoadXML(XML::OpenDocument(sheets + "turret.xml", "turrets"));
    FlierFactory::Get()->LoadXML(XML::OpenDocument(sheets + "flier.xml", "fliers"));

    Landscape* reach = world.GetScene().AsLandscape();
    const int before = world.Asserts();
    reach->LoadXML(XML::OpenDocument(kReachStage + "velmora_reach.xml", "landscape"));
    EXPECT_EQ(world.Asserts(), before) << world.LogText();
    EXPECT_EQ(reach->GetName(), "Velmora Reach");
    EXPECT_TRUE(reach->IsResourcePlanet());
    EXPECT_EQ(reach->GetTerrainConfig(), "velmora_reach_terrain.cfg");
    EXPECT_EQ(reach->GetTerrainSize(), 513);

    // The site is level: the ground under the colony's middle, its spots and
    // where the player comes down lies at the site's height.
    const Ogre::Vector3 centre = reach->GetColonyCenter();
    EXPECT_NEAR(reach->GetGroundHeight(centre.x, centre.z, false), centre.y, 0.05f);
    const Ogre::Vector3 entrance = reach->GetEntrancePosition();
    EXPECT_GT(entrance.y, reach->GetGroundHeight(entrance.x, entrance.z, false));
    const Ogre::Vector3 landing = reach->GetLandingPosition();
    EXPECT_GT(landing.y, reach->GetGroundHeight(landing.x, landing.z, false) + 100.0f);
    // Beyond the site the hills rise.
    EXPECT_GT(reach->GetGroundHeight(100.0f, 100.0f, false), centre.y + 5.0f);

    world.AddGround(centre.y, 2048.0f);
    reach->SetActive(true);
    Planet planet;
    planet.LoadXML(ParseElement(
        "<planet><name>Velmora Reach</name><MID>1036</MID><faction>Zid</faction><planet_type>rocky</planet_type>"
        "<planet_size_type>tiny moon</planet_size_type><space_material>M</space_material>"
        "<galaxy_view_material>G</galaxy_view_material><resource_extraction_rate>0.5</resource_extraction_rate>"
        "<surface_gravity>0.8</surface_gravity><surface_temp>-20</surface_temp></planet>"));
    Colony* colony = ColonySystem::Get()->CreateColony(&planet, Faction_Zid);
    ASSERT_NE(colony, nullptr);
    const Faction* zid = FactionSystem::Get()->GetFaction(Faction_Zid);
    ReserveData& reserve = colony->GetReserves();
    for (int type = Building_Extractor; type <= Building_MechFactory; ++type)
        reserve.AddUnits(MobileType_Building, zid->GetBuildingTemplate(type), 1);
    reserve.AddUnits(MobileType_Turret, zid->GetNewTurretTemplate(), 5);
    reserve.AddUnits(MobileType_Person, zid->GetNewTroopTemplate(), 20);

    const int placed = world.Asserts();
    ColonySystem::Get()->InstantiateEntireColony(reach);
    EXPECT_EQ(world.Asserts(), placed) << world.LogText();
    EXPECT_NE(world.LogText().find("ColonySystem::InstantiateEntireColony: Velmora Reach, Zid"), std::string::npos);
    ASSERT_EQ(colony->CountBuildings(false), 7);
    EXPECT_EQ(colony->CountTurrets(false), 5);
    EXPECT_EQ(colony->CountTroops(false), 20);
    EXPECT_TRUE(reserve.IsEmpty());
    std::vector<MID> standing(colony->GetBuildings().begin(), colony->GetBuildings().end());
    standing.insert(standing.end(), colony->GetTurrets().begin(), colony->GetTurrets().end());
    for (MID unit : standing)
    {
        const Mobile* mobile = reach->GetMobile(unit);
        ASSERT_NE(mobile, nullptr) << unit;
        const Ogre::Vector3 at = mobile->GetPosition();
        SCOPED_TRACE(mobile->GetName());
        // On the ground of the site, within its level middle.
        EXPECT_NEAR(at.y, reach->GetGroundHeight(at.x, at.z, false), 0.5f);
        EXPECT_NEAR(at.y, centre.y, 0.5f);
        EXPECT_LT(at.distance(centre), 200.0f);
        EXPECT_EQ(mobile->GetFaction(), Faction_Zid);
    }
    ColonySystem::Get()->RemoveColony(colony);
}
