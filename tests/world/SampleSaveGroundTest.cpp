// The sample galaxy's saves over the planets' generated height maps: every
// person, vehicle and building a save puts on a planet's surface stands on or
// above the ground under it (a person put below the ground falls through the
// terrain when the place is entered; a building there is out of sight).
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <OgreStringConverter.h>

#include "support/LandscapeTestTerrain.h"
#include "support/PersonTestWorld.h"

namespace
{
const std::string kGroundSheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
const std::string kGroundPlaces = std::string(TALMIREK_SOURCE_DIR) + "/media/landscape/";
const std::string kGroundStaged = std::string(TALMIREK_STAGE_DIR) + "/media/landscape/";
// A standing object's position lies a little above its feet.
constexpr float kGroundTolerance = 0.1f;

// The keys of a terrain configuration ("key=value" lines).
std::map<std::string, std::string> GroundConfiguration(const std::string& path)
{
    std::map<std::string, std::string> keys;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line))
    {
        const size_t equals = line.find('=');
        if (!line.empty() && line[0] != '#' && equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

struct GroundObject
{
    std::string save;
    std::string what;
    Ogre::Vector3 position;
};

// Every landscape element of the document, however deep.
std::vector<pugi::xml_node> GroundLandscapes(const pugi::xml_node& node)
{
    std::vector<pugi::xml_node> found;
    for (const pugi::xml_node child : node.children())
    {
        if (std::string(child.name()) == "landscape")
            found.push_back(child);
        const std::vector<pugi::xml_node> deeper = GroundLandscapes(child);
        found.insert(found.end(), deeper.begin(), deeper.end());
    }
    return found;
}

// The XML files of a folder that load, by file name.
std::vector<std::pair<std::string, std::unique_ptr<pugi::xml_document>>> GroundDocuments(const std::string& folder)
{
    std::vector<std::pair<std::string, std::unique_ptr<pugi::xml_document>>> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        auto document = std::make_unique<pugi::xml_document>();
        if (entry.path().extension() == ".xml" && document->load_file(entry.path().c_str()))
            found.emplace_back(entry.path().filename().string(), std::move(document));
    }
    return found;
}

// The persons, vehicles and buildings the sample saves put on the place of
// that name.
std::vector<GroundObject> GroundObjectsOn(const std::string& place)
{
    std::vector<GroundObject> found;
    for (const auto& [file, document] : GroundDocuments(kGroundSheets))
    {
        for (const pugi::xml_node landscape : GroundLandscapes(*document))
        {
            if (std::string(landscape.child_value("name")) != place)
                continue;
            for (const pugi::xml_node object : landscape.children())
            {
                const std::string tag = object.name();
                if ((tag != "person" && tag != "vehicle" && tag != "building") || !object.child("position"))
                    continue;
                found.push_back({file,
                                 tag + " " + object.child_value("name") + " (MID " + object.child_value("MID") + ")",
                                 Ogre::StringConverter::parseVector3(object.child_value("position"))});
            }
        }
    }
    return found;
}
}

TEST(SampleSaveGround, EveryPersonVehicleAndBuildingASaveSetsOnAPlanetStandsOnOrAboveItsGround)
{
    int checked = 0;
    for (const auto& [file, document] : GroundDocuments(kGroundPlaces))
    {
        const pugi::xml_node landscape = document->child("landscape");
        const std::string config = landscape.child_value("terrain");
        if (config.empty())
            continue;
        const std::string place = landscape.child_value("name");
        SCOPED_TRACE(place);
        const std::map<std::string, std::string> keys = GroundConfiguration(kGroundStaged + config);
        ASSERT_TRUE(keys.count("PageSize") && keys.count("PageWorldX") && keys.count("MaxHeight") &&
                    keys.count("Heightmap.image"))
            << config;
        const int size = std::stoi(keys.at("PageSize"));
        std::ifstream raw(kGroundStaged + keys.at("Heightmap.image"), std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
        ASSERT_EQ(bytes.size(), size_t(size) * size * 2) << keys.at("Heightmap.image");

        PersonTestWorld world{Scene::KindLandscape};
        Landscape& land = *world.GetScene().AsLandscape();
        LandscapeTestTerrain terrain(world.GetSceneManager(), land, size, std::stof(keys.at("PageWorldX")),
                                     std::stof(keys.at("MaxHeight")), [&](int column, int row) {
                                         const size_t at = (size_t(row) * size + column) * 2;
                                         return unsigned(bytes[at]) | unsigned(bytes[at + 1]) << 8;
                                     });
        for (const GroundObject& object : GroundObjectsOn(place))
        {
            float ground = 0.0f;
            ASSERT_TRUE(land.InqTerrainHeight(object.position.x, object.position.z, ground))
                << object.save << ": " << object.what << " off the terrain";
            EXPECT_GE(object.position.y, ground - kGroundTolerance)
                << object.save << ": " << object.what << " at " << object.position << " lies under the ground at "
                << ground;
            ++checked;
        }
    }
    EXPECT_GT(checked, 20) << "the saves' objects on planets were not found";
}

// A colony's buildings and troops live on its planet's surface: every colony a
// sample save holds lies on a planet of that save, by its MID and name, and
// the universe has a landscape of that name.
TEST(SampleSaveGround, EveryColonyASaveHoldsLiesOnAPlanetWithALandscape)
{
    std::vector<std::string> landscapes;
    pugi::xml_document universe;
    ASSERT_TRUE(universe.load_file((kGroundSheets + "universe.xml").c_str()));
    for (const pugi::xml_node entry : universe.child("universe").children("landscape"))
    {
        pugi::xml_document place;
        const std::string file = entry.child_value("filename");
        ASSERT_TRUE(place.load_file((kGroundPlaces + file).c_str())) << file;
        landscapes.push_back(place.child("landscape").child_value("name"));
    }

    int checked = 0;
    for (const auto& [file, document] : GroundDocuments(kGroundSheets))
    {
        const pugi::xml_node save = document->child("savegame");
        for (const pugi::xml_node colony : save.child("ColonySystem").children("colony"))
        {
            const std::string planet = colony.child_value("planet_name");
            SCOPED_TRACE(file + ": colony " + colony.child_value("colony_id") + " on " + planet);
            bool inSave = false;
            for (const pugi::xml_node stellar : save.children("stellar"))
                for (const pugi::xml_node body : stellar.children("planet"))
                    inSave = inSave || (planet == body.child_value("name") &&
                                        std::string(colony.child_value("planet_mid")) == body.child_value("MID"));
            EXPECT_TRUE(inSave) << "the save has no such planet";
            EXPECT_NE(std::find(landscapes.begin(), landscapes.end(), planet), landscapes.end())
                << "the planet has no landscape";
            ++checked;
        }
    }
    EXPECT_GT(checked, 3) << "the saves' colonies were not found";
}

namespace
{
// Every element of that name under the node, however deep.
void GroundFind(const pugi::xml_node& node, const char* name, std::vector<pugi::xml_node>& found)
{
    for (const pugi::xml_node child : node.children())
    {
        if (std::string(child.name()) == name)
            found.push_back(child);
        GroundFind(child, name, found);
    }
}
}

// A player a save seats in a ship flies it: the ship names him its pilot,
// as a new game's does (without, the use key in flight finds no pilot).
TEST(SampleSaveGround, APlayerSeatedInAShipIsItsPilot)
{
    int seated = 0;
    for (const auto& [file, document] : GroundDocuments(kGroundSheets))
    {
        const pugi::xml_node save = document->child("savegame");
        const std::string player = save.child("IntroSystem").child_value("player_mid");
        if (player.empty() || player == "0")
            continue;
        std::vector<pugi::xml_node> ships;
        GroundFind(save, "ship", ships);
        for (const pugi::xml_node ship : ships)
            for (const pugi::xml_node person : ship.children("person"))
                if (player == person.child_value("MID"))
                {
                    EXPECT_EQ(std::string(ship.child_value("pilot_mid")), player)
                        << file << ": the player sits in " << ship.child_value("name");
                    ++seated;
                }
    }
    EXPECT_GT(seated, 5) << "the saves' pilots were not found";
}

// Every gate that names its planets names one of its own star system at its
// near end and one of the linked gate's star system at its far end: the
// galaxy map draws its route between them and calls the gate by the far one.
TEST(SampleSaveGround, EveryGateNamesAPlanetAtEachOfItsEnds)
{
    int gates = 0;
    for (const auto& [file, document] : GroundDocuments(kGroundSheets))
    {
        const pugi::xml_node save = document->child("savegame");
        std::map<std::string, std::string> stellarOfGate;
        std::map<std::string, std::vector<std::string>> planetsOf;
        for (const pugi::xml_node stellar : save.children("stellar"))
        {
            const std::string name = stellar.child_value("name");
            for (const pugi::xml_node planet : stellar.children("planet"))
                planetsOf[name].push_back(planet.child_value("name"));
            for (const pugi::xml_node gate : stellar.children("wormhole"))
                stellarOfGate[gate.child_value("MID")] = name;
        }
        for (const pugi::xml_node stellar : save.children("stellar"))
            for (const pugi::xml_node gate : stellar.children("wormhole"))
            {
                const std::string near = gate.child_value("planet1");
                const std::string far = gate.child_value("planet2");
                const auto linked = stellarOfGate.find(gate.child_value("linked_wormhole_MID"));
                if (near.empty() || far.empty() || linked == stellarOfGate.end())
                    continue;
                SCOPED_TRACE(file + ": " + gate.child_value("name"));
                const std::vector<std::string>& here = planetsOf[stellar.child_value("name")];
                const std::vector<std::string>& there = planetsOf[linked->second];
                EXPECT_NE(std::find(here.begin(), here.end(), near), here.end()) << near << " is not at its end";
                EXPECT_NE(std::find(there.begin(), there.end(), far), there.end()) << far << " is not at the far end";
                ++gates;
            }
    }
    EXPECT_GT(gates, 20) << "the saves' gates were not found";
}
