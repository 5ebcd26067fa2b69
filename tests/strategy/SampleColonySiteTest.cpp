// The sample's colony sites as it ships them: Velmora Reach, the frozen moon
// free to be settled, and Tessun, the airless moon of Ashkar's observatory.
// Each landscape file loads as a resource planet with its spots, its terrain
// is the height map the build generates, and a full colony entering it
// stands every building, turret and troop on the level ground of its site
// (Ogre terrain queries and Bullet, no window).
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
const std::string kSiteStage = std::string(TALMIREK_STAGE_DIR) + "/media/landscape/";

// One colony site of the sample: its landscape file and terrain, its planet
// as the saves write it, and the faction settling it.
struct SampleSite
{
    std::string name;
    std::string file;
    std::string terrain;
    std::string planet;
    int faction;
    std::string factionName;
};

// The value of a key of the staged terrain configuration, empty when absent.
std::string SiteTerrainKey(const SampleSite& site, const std::string& key)
{
    std::ifstream config(kSiteStage + site.terrain);
    std::string line;
    while (std::getline(config, line))
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return std::string();
}

std::vector<unsigned char> SiteHeightMap(const SampleSite& site)
{
    std::ifstream raw(kSiteStage + SiteTerrainKey(site, "Heightmap.image"), std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(raw), std::istreambuf_iterator<char>());
}

void ExpectColonyStandsOnItsSite(const SampleSite& site)
{
    // The terrain the landscape names, as the build generated it.
    ASSERT_EQ(SiteTerrainKey(site, "PageSize"), "513");
    ASSERT_EQ(SiteTerrainKey(site, "PageWorldX"), "2048");
    const float maxHeight = std::stof(SiteTerrainKey(site, "MaxHeight"));
    const std::vector<unsigned char> raw = SiteHeightMap(site);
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

    Landscape* land = world.GetScene().AsLandscape();
    const int before = world.Asserts();
    land->LoadXML(XML::OpenDocument(kSiteStage + site.file, "landscape"));
    EXPECT_EQ(world.Asserts(), before) << world.LogText();
    EXPECT_EQ(land->GetName(), site.name);
    EXPECT_TRUE(land->IsResourcePlanet());
    EXPECT_EQ(land->GetTerrainConfig(), site.terrain);
    EXPECT_EQ(land->GetTerrainSize(), 513);

    // The site is level: the ground under the colony's middle, its spots and
    // where the player comes down lies at the site's height.
    const Ogre::Vector3 centre = land->GetColonyCenter();
    EXPECT_NEAR(land->GetGroundHeight(centre.x, centre.z, false), centre.y, 0.05f);
    const Ogre::Vector3 entrance = land->GetEntrancePosition();
    EXPECT_GT(entrance.y, land->GetGroundHeight(entrance.x, entrance.z, false));
    const Ogre::Vector3 landing = land->GetLandingPosition();
    EXPECT_GT(landing.y, land->GetGroundHeight(landing.x, landing.z, false) + 100.0f);
    // Beyond the site the hills rise.
    EXPECT_GT(land->GetGroundHeight(100.0f, 100.0f, false), centre.y + 5.0f);

    world.AddGround(centre.y, 2048.0f);
    land->SetActive(true);
    Planet planet;
    planet.LoadXML(ParseElement(site.planet));
    Colony* colony = ColonySystem::Get()->CreateColony(&planet, site.faction);
    ASSERT_NE(colony, nullptr);
    const Faction* settler = FactionSystem::Get()->GetFaction(site.faction);
    ReserveData& reserve = colony->GetReserves();
    for (int type = Building_Extractor; type <= Building_MechFactory; ++type)
        reserve.AddUnits(MobileType_Building, settler->GetBuildingTemplate(type), 1);
    reserve.AddUnits(MobileType_Turret, settler->GetNewTurretTemplate(), 5);
    reserve.AddUnits(MobileType_Person, settler->GetNewTroopTemplate(), 20);

    const int placed = world.Asserts();
    ColonySystem::Get()->InstantiateEntireColony(land);
    EXPECT_EQ(world.Asserts(), placed) << world.LogText();
    EXPECT_NE(world.LogText().find("ColonySystem::InstantiateEntireColony: " + site.name + ", " + site.factionName),
              std::string::npos);
    ASSERT_EQ(colony->CountBuildings(false), 7);
    EXPECT_EQ(colony->CountTurrets(false), 5);
    EXPECT_EQ(colony->CountTroops(false), 20);
    EXPECT_TRUE(reserve.IsEmpty());
    std::vector<MID> standing(colony->GetBuildings().begin(), colony->GetBuildings().end());
    standing.insert(standing.end(), colony->GetTurrets().begin(), colony->GetTurrets().end());
    for (MID unit : standing)
    {
        const Mobile* mobile = land->GetMobile(unit);
        ASSERT_NE(mobile, nullptr) << unit;
        const Ogre::Vector3 at = mobile->GetPosition();
        SCOPED_TRACE(mobile->GetName());
        // On the ground of the site, within its level middle.
        EXPECT_NEAR(at.y, land->GetGroundHeight(at.x, at.z, false), 0.5f);
        EXPECT_NEAR(at.y, centre.y, 0.5f);
        EXPECT_LT(at.distance(centre), 200.0f);
        EXPECT_EQ(mobile->GetFaction(), site.faction);
    }
    ColonySystem::Get()->RemoveColony(colony);
}
}

TEST(SampleColonySite, VelmoraReachsColonyStandsOnTheSnowOfItsSite)
{
    ExpectColonyStandsOnItsSite(
        {"Velmora Reach", "velmora_reach.xml", "velmora_reach_terrain.cfg",
         "<planet><name>Velmora Reach</name><MID>1036</MID><faction>Zid</faction><planet_type>rocky</planet_type>"
         "<planet_size_type>tiny moon</planet_size_type><space_material>M</space_material>"
         "<galaxy_view_material>G</galaxy_view_material><resource_extraction_rate>0.5</resource_extraction_rate>"
         "<surface_gravity>0.8</surface_gravity><surface_temp>-20</surface_temp></planet>",
         Faction_Zid, "Zid"});
}

TEST(SampleColonySite, TessunsColonyStandsOnTheRockOfItsSite)
{
    ExpectColonyStandsOnItsSite(
        {"Tessun", "tessun.xml", "tessun_terrain.cfg",
         "<planet><name>Tessun</name><MID>1110</MID><faction>Ostravine</faction><planet_type>rocky</planet_type>"
         "<planet_size_type>tiny moon</planet_size_type><space_material>M</space_material>"
         "<galaxy_view_material>G</galaxy_view_material><resource_extraction_rate>0.5</resource_extraction_rate>"
         "<surface_gravity>0.7</surface_gravity><surface_temp>-40</surface_temp></planet>",
         Faction_Ostravine, "Ostravine"});
}
