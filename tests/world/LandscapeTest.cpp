// A planet surface's file (with "filename" redirects), its saved spot owners
// and destroyed records, and the drop and colony spots.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "objects/Planet.h"
#include "world/Decor.h"
#include "world/Landscape.h"
#include "world/PagedGeometryDesc.h"
#include "world/SceneWorld.h"

using scenetest::MakeObject;
using scenetest::Parse;
using scenetest::SceneWorld;

namespace
{
// The keys every landscape file holds (a sun that is not straight down).
const std::string kRequired = "<entrance_position>10 20 30</entrance_position>"
                              "<landing_position>40 50 60</landing_position>"
                              "<sun_light_direction>1 -1 0</sun_light_direction>";

std::string Spots(const std::string& key, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "<" + key + ">" + std::to_string(i * 10) + " 0 " + std::to_string(i) + "</" + key + ">";
    return text;
}

// A resource planet with its seven building, five turret and twenty troop
// spots and two drop spots.
const std::string kResource =
    "<resource_planet>true</resource_planet><depart_height_to_exit>800</depart_height_to_exit>"
    "<colony_center>1 2 3</colony_center><max_height_diff_to_build>4</max_height_diff_to_build>" +
    Spots("building_spot", 7) + Spots("turret_spot", 5) + Spots("troop_spot", 20) +
    "<mech_spot>5 6 7</mech_spot>"
    "<drop_spot><enter_position>1 1 1</enter_position><drop_position>1 0 1</drop_position>"
    "<depart_heading>1 0 0</depart_heading></drop_spot>"
    "<drop_spot><enter_position>2 9 2</enter_position><drop_position>2 2 2</drop_position>"
    "<depart_heading>0 0 1</depart_heading></drop_spot>";

class LandscapeTest : public ::testing::Test
{
protected:
    Landscape* Load(const std::string& body)
    {
        landscapes.push_back(std::make_unique<Landscape>());
        landscapes.back()->LoadXML(Parse("<landscape><name>Alpha</name>" + body + "</landscape>"));
        return landscapes.back().get();
    }

    std::vector<std::string> ChildNames(const XmlElement& e) const
    {
        std::vector<std::string> names;
        for (const XmlElement child : e.Children())
            names.push_back(child.GetName());
        return names;
    }

    // The owner of a drop spot as the landscape saves it; 0 for a free one.
    static MID DropSpotOwner(Landscape& landscape, int index)
    {
        XmlElement saved = XmlElement::Create("savegame");
        landscape.SaveState(saved, "landscape");
        std::vector<int> spots;
        std::vector<MID> owners;
        for (const XmlElement child : saved.GetChild("landscape").Children())
        {
            std::string text;
            child.GetText(text);
            if (child.GetName() == "drop_spot")
                spots.push_back(std::stoi(text));
            else if (child.GetName() == "drop_spot_owner")
                owners.push_back(MID(std::stoul(text)));
        }
        for (size_t i = 0; i < spots.size() && i < owners.size(); ++i)
            if (spots[i] == index)
                return owners[i];
        return 0;
    }

    SceneWorld world{false};
    std::vector<std::unique_ptr<Landscape>> landscapes;
};
}

TEST_F(LandscapeTest, AFilenameReadsOnlyTheFileAndALoopOfRedirectsIsRefused)
{
    world.Write("media/landscape/alpha.xml", "<landscape><filename>beta.xml</filename><name>Wrong</name></landscape>");
    world.Write("media/landscape/beta.xml", "<landscape><name>Alpha</name>" + kRequired +
                                                "<resource_planet>false</resource_planet>"
                                                "<water_plane_height>12</water_plane_height></landscape>");
    world.LoadUniverse("<universe><landscape><filename>alpha.xml</filename><name>Beta</name>"
                       "<water_plane_height>99</water_plane_height></landscape></universe>");
    EXPECT_EQ(UniverseSystem::Get()->GetLandscape("Beta", true), nullptr);
    EXPECT_EQ(UniverseSystem::Get()->GetLandscape("Wrong", true), nullptr);
    Landscape* alpha = UniverseSystem::Get()->GetLandscape("Alpha", true);
    ASSERT_NE(alpha, nullptr);
    EXPECT_FLOAT_EQ(alpha->GetWaterPlaneHeight(), 12.0f);
    EXPECT_EQ(alpha->GetLandingPosition(), Ogre::Vector3(40, 50, 60));
    EXPECT_EQ(world.Asserts(), 0);

    // Files that lead back to one another are read once each, then refused.
    world.Write("media/landscape/loop_a.xml", "<landscape><filename>loop_b.xml</filename></landscape>");
    world.Write("media/landscape/loop_b.xml", "<landscape><filename>loop_a.xml</filename></landscape>");
    Landscape looped;
    looped.LoadXML(Parse("<landscape><filename>loop_a.xml</filename></landscape>"));
    EXPECT_GT(world.Asserts(), 0);
    EXPECT_NE(world.LogText().find("\"loop_a.xml\" names itself through \"filename\""), std::string::npos);
}

TEST_F(LandscapeTest, ColonySpotsAreReadOnlyOnResourcePlanets)
{
    // Spots on a planet without resources are not read, and its missing
    // colony keys do not assert.
    Landscape* plain = Load(kRequired + "<resource_planet>false</resource_planet>" + Spots("building_spot", 7) +
                            "<mech_spot>5 6 7</mech_spot>");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(world.Asserts(), 0);
    EXPECT_TRUE(plain->IsNotResourcePlanet());
    EXPECT_EQ(plain->GetMechSpot(), Ogre::Vector3::ZERO);
    EXPECT_FLOAT_EQ(plain->GetDepartHeightToExit(), 1000.0f);
    EXPECT_EQ(plain->GetCameraSettings().drop_ship_landing_sequence, "DropShip-Landing-Default");
    // The file's landing sequence is the one the camera plays for a drop ship.
    Landscape* ridge = Load(kRequired + "<resource_planet>false</resource_planet>" +
                            "<dropship_cam_sequence>DropShip-Landing-Ridge</dropship_cam_sequence>");
    ASSERT_NE(ridge, nullptr);
    EXPECT_EQ(ridge->GetCameraSettings().drop_ship_landing_sequence, "DropShip-Landing-Ridge");

    Landscape* resource = Load(kRequired + kResource);
    EXPECT_EQ(world.Asserts(), 0);
    EXPECT_TRUE(resource->IsResourcePlanet());
    EXPECT_EQ(resource->GetMechSpot(), Ogre::Vector3(5, 6, 7));
    ASSERT_NE(resource->GetDropSpot(1), nullptr);
    EXPECT_EQ(resource->GetDropSpot(1)->m_dropPosition, Ogre::Vector3(2, 2, 2));

    // Six building spots are one short.
    Load(kRequired +
         "<resource_planet>true</resource_planet><depart_height_to_exit>8</depart_height_to_exit>"
         "<colony_center>1 2 3</colony_center><max_height_diff_to_build>4</max_height_diff_to_build>" +
         Spots("building_spot", 6) + Spots("turret_spot", 5) + Spots("troop_spot", 20) +
         "<mech_spot>5 6 7</mech_spot>");
    EXPECT_EQ(world.Asserts(), 1);
}

TEST_F(LandscapeTest, TheSunMustNotShineStraightDownAndItsSpecularFollowsItsColour)
{
    struct Case
    {
        std::string sun;
        int asserts;
        Ogre::ColourValue specular;
    };
    const std::string base = "<entrance_position>1 1 1</entrance_position><landing_position>1 1 1</landing_position>"
                             "<resource_planet>false</resource_planet><sun_light_colour>0.5 0.4 0.3</sun_light_colour>";
    const Case cases[] = {
        {"", 1, Ogre::ColourValue(0.5f, 0.4f, 0.3f)},
        {"<sun_light_direction>0 -3 0</sun_light_direction>", 1, Ogre::ColourValue(0.5f, 0.4f, 0.3f)},
        {"<sun_light_direction>0 -3 4</sun_light_direction><sun_light_specular>1 1 1</sun_light_specular>", 0,
         Ogre::ColourValue(1, 1, 1)},
    };
    for (const Case& c : cases)
    {
        const int before = world.Asserts();
        Landscape* landscape = Load(base + c.sun);
        EXPECT_EQ(world.Asserts() - before, c.asserts) << c.sun;
        EXPECT_EQ(landscape->GetSunLightSpecular(), c.specular) << c.sun;
        EXPECT_NEAR(landscape->GetSunLightDirection().length(), 1.0f, 1e-5f) << c.sun;
    }
}

TEST_F(LandscapeTest, SpotOwnersAndDestroyedRecordsRoundTripThroughTheSave)
{
    Landscape* landscape = Load(kRequired + kResource);
    // Nothing owned and nothing destroyed writes nothing beyond the scene.
    XmlElement empty = XmlElement::Create("savegame");
    landscape->SaveState(empty, "landscape");
    Landscape plain;
    XmlElement plainSave = XmlElement::Create("savegame");
    plain.SetName("Alpha");
    plain.SaveState(plainSave, "landscape");
    EXPECT_EQ(ChildNames(empty.GetChild("landscape")), ChildNames(plainSave.GetChild("landscape")));

    // Drop spots 3 and 5 owned by 101 and 102 (pairs read in order).
    Landscape loaded;
    loaded.LoadState(Parse("<landscape><drop_spot>3</drop_spot><drop_spot_owner>101</drop_spot_owner>"
                           "<drop_spot>5</drop_spot><drop_spot_owner>102</drop_spot_owner>"
                           "<troop_spot>7</troop_spot><troop_spot_owner>9</troop_spot_owner>"
                           "<m_eColonyDestroyedBy>Zid</m_eColonyDestroyedBy>"
                           "<m_tmStationDestroyed>42.5</m_tmStationDestroyed></landscape>"));
    EXPECT_EQ(world.Asserts(), 0);
    EXPECT_EQ(DropSpotOwner(loaded, 3), 101);
    EXPECT_EQ(DropSpotOwner(loaded, 5), 102);
    EXPECT_EQ(DropSpotOwner(loaded, 4), 0);
    EXPECT_EQ(loaded.GetColonyDestroyedBy(), 3);
    EXPECT_FLOAT_EQ(loaded.GetTimeStationDestroyed(), 42.5f);
    EXPECT_FLOAT_EQ(loaded.GetTimeColonyDestroyed(), -1.0f);

    // Unequal lists assert and pair only as far as the shorter one.
    Landscape uneven;
    uneven.LoadState(Parse("<landscape><building_spot>1</building_spot><building_spot>2</building_spot>"
                           "<building_spot_owner>77</building_spot_owner></landscape>"));
    EXPECT_EQ(world.Asserts(), 1);

    // The owners and records written come back.
    // Deleted with the universe's objects.
    Planet* ship = MakeObject<Planet>("<MID>1201</MID><name>Lander</name>").release();
    landscape->ClaimDropSpot(ship, 1);
    landscape->ClaimTurretSpotAt(Ogre::Vector3(20, 99, 2), 55);
    landscape->SetColonyDestroyed(12.0f, 4);
    landscape->SetDestroyedStationOwnedBy(2);
    XmlElement saved = XmlElement::Create("savegame");
    landscape->SaveState(saved, "landscape");
    const XmlElement state = saved.GetChild("landscape");
    std::string faction;
    state.GetChild("m_eColonyDestroyedBy").GetText(faction);
    EXPECT_EQ(faction, "Zozar Ovizo");
    Landscape restored;
    restored.LoadState(state);
    EXPECT_EQ(DropSpotOwner(restored, 1), 1201);
    EXPECT_FLOAT_EQ(restored.GetTimeColonyDestroyed(), 12.0f);
    EXPECT_EQ(restored.GetColonyDestroyedBy(), 4);
    EXPECT_EQ(restored.GetDestroyedStationOwnedBy(), 2);

    // Clearing forgets owners and records.
    restored.Clear();
    EXPECT_EQ(DropSpotOwner(restored, 1), 0);
    EXPECT_FLOAT_EQ(restored.GetTimeColonyDestroyed(), -1.0f);
    EXPECT_EQ(restored.GetColonyDestroyedBy(), 0);
    EXPECT_EQ(restored.GetDestroyedStationOwnedBy(), 0);
}

TEST_F(LandscapeTest, DropAndColonySpotsAreClaimedOnceAndReleased)
{
    Landscape* landscape = Load(kRequired + kResource + "<m_fDamMultZid>2.5</m_fDamMultZid>");
    // Deleted with the universe's objects.
    Planet* first = MakeObject<Planet>("<MID>1301</MID><name>First</name>").release();
    Planet* second = MakeObject<Planet>("<MID>1302</MID><name>Second</name>").release();
    // Counted from here: the bare planets lack keys of their own.
    const int base = world.Asserts();
    // A taken drop spot keeps its first owner, without an assertion.
    EXPECT_TRUE(landscape->ClaimDropSpot(first, 0));
    EXPECT_FALSE(landscape->ClaimDropSpot(second, 0));
    EXPECT_EQ(DropSpotOwner(*landscape, 0), 1301);
    EXPECT_EQ(world.Asserts() - base, 0);
    landscape->ReleaseDropSpot(0);
    EXPECT_FALSE(landscape->IsDropSpotTaken(0));
    // A spot past the list asserts.
    EXPECT_FALSE(landscape->ClaimDropSpot(first, 2));
    EXPECT_EQ(landscape->GetDropSpot(2), nullptr);
    EXPECT_EQ(world.Asserts() - base, 2);

    // Building types 1 to 7 use spots 0 to 6; type 8 asserts and uses spot 0.
    EXPECT_EQ(landscape->GetBuildingSpot(3), Ogre::Vector3(20, 0, 2));
    EXPECT_EQ(landscape->GetBuildingSpot(8), Ogre::Vector3(0, 0, 0));
    EXPECT_EQ(world.Asserts() - base, 3);
    landscape->ClaimBuildingSpotAt(Ogre::Vector3(20, 5, 2), 300);
    EXPECT_EQ(landscape->GetBuildingSpotOf(300), Ogre::Vector3(20, 0, 2));
    landscape->ReleaseBuildingSpotOf(300);
    EXPECT_EQ(world.Asserts() - base, 3);

    // Free turret and troop spots are handed out in list order.
    landscape->ClaimTurretSpotAt(landscape->GetFreeTurretSpot(), 400);
    EXPECT_EQ(landscape->GetFreeTurretSpot(), Ogre::Vector3(10, 0, 1));
    landscape->ClaimTroopSpotAt(Ogre::Vector3(30, 0, 3), 500);
    Ogre::Vector3 troop;
    EXPECT_TRUE(landscape->GetTroopSpotOf(500, troop));
    EXPECT_EQ(troop, Ogre::Vector3(30, 0, 3));
    landscape->ReleaseTroopSpotOf(500);
    EXPECT_FALSE(landscape->GetTroopSpotOf(500, troop));
    EXPECT_EQ(world.Asserts() - base, 3);

    // The pirates' damage is never scaled; Zid's is as the file says.
    EXPECT_FLOAT_EQ(landscape->GetDamageMultiplier(5), 1.0f);
    EXPECT_FLOAT_EQ(landscape->GetDamageMultiplier(3), 2.5f);
}

// The sample planet's file: its trees give cover, every mesh its layers and
// cover list name is one the build makes, and its props file (read from the
// game's folder, as the game does) holds the wall of rock.
TEST_F(LandscapeTest, TheSamplePlanetsTreesAreCoverMeshesTheBuildMakes)
{
    const std::filesystem::path oldCwd = std::filesystem::current_path();
    std::filesystem::current_path(std::string(TALMIREK_STAGE_DIR) + "/bin/game");
    Landscape velmora;
    velmora.LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/landscape/velmora_prime.xml", "landscape"));
    std::filesystem::current_path(oldCwd);
    EXPECT_EQ(world.Asserts(), 0);
    const std::string models = std::string(TALMIREK_STAGE_DIR) + "/media/models/";
    int coverTrees = 0;
    for (const PagedGeometryDesc& layer : velmora.GetPagedGeometryDescs())
        for (const PagedGeometryMeshEntry& entry : layer.m_meshEntries)
        {
            EXPECT_TRUE(std::filesystem::exists(models + entry.m_mesh)) << entry.m_mesh;
            if (!entry.m_physicsMesh.empty())
            {
                EXPECT_TRUE(std::filesystem::exists(models + entry.m_physicsMesh)) << entry.m_physicsMesh;
            }
            // A cover mesh needs the physics that give its tree a place on the path map.
            if (velmora.IsCoverMesh(entry.m_mesh) && !entry.m_physicsMesh.empty())
                ++coverTrees;
        }
    EXPECT_GT(coverTrees, 0);
    // The props: the rock wall (solid by its physics mesh), the geyser's
    // vent beside it and the supply crates by the way in.
    std::multiset<std::string> props;
    for (const auto& entry : velmora.GetDecors())
    {
        props.insert(entry.second->GetMesh());
        if (entry.second->GetMesh() == "LandscapeRockWall.mesh")
        {
            EXPECT_TRUE(std::filesystem::exists(models + entry.second->GetPhysicsMesh()));
        }
        EXPECT_TRUE(std::filesystem::exists(models + entry.second->GetMesh())) << entry.second->GetMesh();
    }
    EXPECT_EQ(props,
              (std::multiset<std::string>{"LandscapeRockWall.mesh", "LandscapeRock.mesh", "StationCargoCrates.mesh"}));
}
