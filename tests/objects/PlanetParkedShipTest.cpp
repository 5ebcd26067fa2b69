// The player's ship left parked inside the aliens' home world, in the sample's
// arena save: the player stands on the home world's ground, and the end of the
// story shows Phoenix 6 from space. Entering the star system sets the empty
// ship down at the home world's landing point; no pose turns to NaN, the
// planet stays where it is, and the view stays where the end put it. The
// save loads without an error about the factions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/LoadSaveSystem.h"
#include "core/TimeSystem.h"
#include "objects/DeviceFactory.h"
#include "objects/Ship.h"
#include "physics/PhysicsSystem.h"
#include "support/SampleStartUp.h"
#include "support/TestSupport.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"
#include "world/SceneWorld.h"
#include "world/Stellar.h"

namespace
{
constexpr float kParkedShipDt = 0.05f;
constexpr MID kParkedShipMid = 1003;
constexpr MID kParkedHomeworldMid = 1024;

class ParkedShip : public ::testing::Test
{
protected:
    ParkedShip()
    {
        EXPECT_TRUE(LinkStagedMedia(world.Folder()));
        const std::string sheets = "../../media/spreadsheet/";
        LoadSampleStartUp(sheets);
        DeviceFactory::Get()->LoadXML(XML::OpenDocument(sheets + "device.xml", "devices"));
        LoadSampleNewGame(sheets);
    }

    // The arena save with one of its texts replaced, among the player's saves.
    static void WriteArenaSave(const std::string& name, const std::string& from, const std::string& to)
    {
        std::string save = ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/demo_ending.xml");
        ASSERT_NE(save.find(from), std::string::npos) << from;
        save.replace(save.find(from), from.size(), to);
        // The camera watches nobody yet: the end's own view of Phoenix 6
        // comes next, without the home world's ground being drawn first.
        const std::string watched = "<watched_MID>1004</watched_MID>";
        ASSERT_NE(save.find(watched), std::string::npos);
        save.replace(save.find(watched), watched.size(), "<watched_MID>0</watched_MID>");
        const std::string folder = LoadSaveSystem::Get()->GetSavedGamesFolder();
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/" + name + ".xml") << save;
    }

    scenetest::SceneWorld world{true, true};
};
}

TEST_F(ParkedShip, AnEmptyShipParkedInsideThePlanetIsSetDownOnItsGroundWhenTheStarSystemIsEntered)
{
    // 40 km from the home world's centre, deep inside its 100 km sphere.
    WriteArenaSave("parked", "<position>-150000 3000 40000</position>", "<position>20000 3000 40000</position>");
    const size_t mark = world.LogText().size();
    LoadSaveSystem::Get()->LoadGame("parked", false);
    SceneSystem* scenes = SceneSystem::Get();
    scenes->ProcessSceneRequests();
    EXPECT_EQ(world.LogText().find("FactionSystem", mark), std::string::npos);
    Stellar* phoenix = UniverseSystem::Get()->GetStellar("Phoenix 6", false);
    Landscape* homeworld = UniverseSystem::Get()->GetLandscape("Alien Homeworld", false);
    Mobile* ship = UniverseSystem::Get()->GetMobile(kParkedShipMid);
    Mobile* planet = UniverseSystem::Get()->GetMobile(kParkedHomeworldMid);
    ASSERT_TRUE(phoenix && homeworld && ship && planet);
    ASSERT_EQ(ship->GetOwnScene(), phoenix);
    const Ogre::Vector3 planetAt = planet->GetStoredPosition();

    if (scenes->HasCurrentScene())
        scenes->DeactivateCurrentScene();
    scenes->ActivateScene(phoenix);
    ASSERT_TRUE(scenes->IsCurrentScene(phoenix));
    for (int frame = 0; frame < 20; ++frame)
    {
        TimeSystem::Get()->AddGameTime(kParkedShipDt);
        scenes->Tick(kParkedShipDt);
        PhysicsSystem::Get()->Tick(kParkedShipDt);
    }
    EXPECT_FALSE(planet->GetPosition().isNaN());
    EXPECT_TRUE(planet->GetPosition().positionEquals(planetAt, 1.0f));
    for (const auto& entry : phoenix->GetMobiles())
        EXPECT_FALSE(entry.second->GetPosition().isNaN()) << entry.second->GetDebugName();
    EXPECT_EQ(ship->GetOwnScene(), homeworld);
    EXPECT_TRUE(ship->GetStoredPosition().positionEquals(homeworld->GetLandingPosition(), 1e-3f));
    EXPECT_TRUE(scenes->IsCurrentScene(phoenix));
    EXPECT_EQ(scenes->GetRequestedScene(), nullptr);
}
