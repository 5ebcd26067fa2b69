// The commander's sample save, loaded as the player loads it from the Saved
// Games folder: each of Ostravine's colonies lies on a planet with a surface,
// and the checks of what each has built (the galaxy map's and the
// strategy's) find the buildings on it without an assertion. Velmora Prime
// keeps its extractor and barracks; the observatory on Tessun stands alone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/GameSystem.h"
#include "app/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "items/ItemFactory.h"
#include "objects/ActionDirectory.h"
#include "objects/AsteroidFactory.h"
#include "objects/ComponentFactory.h"
#include "objects/DeviceFactory.h"
#include "objects/PersonFactory.h"
#include "objects/ShipFactory.h"
#include "objects/WormholeFactory.h"
#include "strategy/Colony.h"
#include "strategy/ColonySystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "support/TestSupport.h"
#include "world/UniverseSystem.h"

namespace
{
const std::string kCommanderSheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";

// The whole game's systems with the sample galaxy and its templates, as at
// start-up, without a window.
class CommanderSampleGame
{
public:
    CommanderSampleGame()
    {
        GameSystem::Create();
        GameSystem::Get()->CreateSystems();
        LogSystem::Get()->OpenLog(m_home.Path(), false);
        LoadSaveSystem::Get()->InitFolders();
        char old[4096];
        const std::string oldCwd = getcwd(old, sizeof(old)) ? old : "";
        EXPECT_EQ(0, chdir((std::string(TALMIREK_STAGE_DIR) + "/bin/game").c_str()));
        UniverseSystem::Get()->LoadUniverse(kCommanderSheets + "universe.xml");
        EXPECT_EQ(0, chdir(oldCwd.c_str()));
        const auto open = [](const char* file, const char* root) {
            return XML::OpenDocument(kCommanderSheets + file, root);
        };
        AsteroidFactory::Get()->LoadXML(open("asteroid.xml", "asteroids"));
        WormholeFactory::Get()->LoadXML(open("wormhole.xml", "wormholes"));
        ComponentFactory::Get()->LoadXML(open("component.xml", "components"));
        ShipFactory::Get()->LoadXML(open("ship.xml", "ships"));
        ActionDirectory::Get()->LoadXML(open("action.xml", "action_maps"));
        ItemFactory::Get()->LoadXML(open("item.xml", "items"));
        PersonFactory::Get()->LoadXML(open("person.xml", "people"));
        DeviceFactory::Get()->LoadXML(open("device.xml", "devices"));
        FactionSystem::Get()->LoadFactions(open("faction.xml", "factions"));
    }
    ~CommanderSampleGame()
    {
        LoadSaveSystem::Get()->DeleteAllMobiles();
        UniverseSystem::Get()->RemoveDynamicScenes();
        GameSystem::Get()->Shutdown();
        GameSystem::Destroy();
    }
    CommanderSampleGame(const CommanderSampleGame&) = delete;
    CommanderSampleGame& operator=(const CommanderSampleGame&) = delete;

    // The sample save among the player's saves, as the game copies it there,
    // loaded from there.
    static void LoadSample(const std::string& name)
    {
        LoadSaveSystem* saves = LoadSaveSystem::Get();
        std::filesystem::create_directories(saves->GetSavedGamesFolder());
        std::ifstream from(kCommanderSheets + name + ".xml", std::ios::binary);
        std::ofstream(saves->MakeSavePath(name), std::ios::binary) << from.rdbuf();
        saves->LoadGame(saves->MakeSavePath(name), false);
    }

private:
    TempDir m_home;
    ScopedEnv m_homeVariable{"HOME", m_home.Path()};
    ScopedEnv m_dataHome{"XDG_DATA_HOME", nullptr};
};
}

TEST(DemoCommanderColonies, EachColonyFindsItsBuildingsOnItsPlanetsSurface)
{
    CommanderSampleGame game;
    game.LoadSample("demo_commander");

    std::map<std::string, const Colony*> colonies;
    for (const auto& [id, colony] : ColonySystem::Get()->GetColonies())
        colonies[colony->GetPlanetName()] = colony.get();
    ASSERT_EQ(colonies.size(), 2u);
    ASSERT_TRUE(colonies.count("Velmora Prime") && colonies.count("Tessun"));

    const int before = LogSystem::Get()->GetCountedAssertTotal();
    for (const auto& [planet, colony] : colonies)
    {
        SCOPED_TRACE(planet);
        EXPECT_EQ(colony->GetFaction(), Faction_Ostravine);
        EXPECT_NE(UniverseSystem::Get()->GetLandscape(planet, true), nullptr);
        for (int type = Building_Extractor; type <= Building_MechFactory; ++type)
        {
            const bool built = planet == "Tessun" ? type == Building_Observatory
                                                  : type == Building_Extractor || type == Building_Barracks;
            EXPECT_EQ(colony->HasBuilding(type), built) << type;
        }
    }
    // The observatory earns nothing; the extractor earns its half rate.
    EXPECT_EQ(colonies.at("Tessun")->GetIncomeRate(), 0.0f);
    EXPECT_EQ(colonies.at("Velmora Prime")->GetIncomeRate(), 0.5f);
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), before);
}
