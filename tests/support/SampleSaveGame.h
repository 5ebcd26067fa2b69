#pragma once
// The whole game's systems with the sample galaxy and its templates, as at
// start-up, without a window, in a temporary home; a sample save is loaded
// as the player loads it, from among his saved games.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/GameSystem.h"
#include "app/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "core/XML.h"
#include "items/ItemFactory.h"
#include "objects/ActionDirectory.h"
#include "objects/AsteroidFactory.h"
#include "objects/ComponentFactory.h"
#include "objects/DeviceFactory.h"
#include "objects/PersonFactory.h"
#include "objects/ShipFactory.h"
#include "objects/WormholeFactory.h"
#include "strategy/FactionSystem.h"
#include "support/TestSupport.h"
#include "world/SceneSystem.h"
#include "world/StationFactory.h"
#include "world/UniverseSystem.h"

class SampleSaveGame
{
public:
    SampleSaveGame()
    {
        GameSystem::Create();
        GameSystem::Get()->CreateSystems();
        LogSystem::Get()->OpenLog(m_home.Path(), false);
        LoadSaveSystem::Get()->InitFolders();
        // The universe names its places' files from the game's working folder.
        char old[4096];
        const std::string oldCwd = getcwd(old, sizeof(old)) ? old : "";
        EXPECT_EQ(0, chdir((std::string(TALMIREK_STAGE_DIR) + "/bin/game").c_str()));
        UniverseSystem::Get()->LoadUniverse(Sheets() + "universe.xml");
        EXPECT_EQ(0, chdir(oldCwd.c_str()));
        const auto open = [](const char* file, const char* root) { return XML::OpenDocument(Sheets() + file, root); };
        AsteroidFactory::Get()->LoadXML(open("asteroid.xml", "asteroids"));
        WormholeFactory::Get()->LoadXML(open("wormhole.xml", "wormholes"));
        ComponentFactory::Get()->LoadXML(open("component.xml", "components"));
        ShipFactory::Get()->LoadXML(open("ship.xml", "ships"));
        ActionDirectory::Get()->LoadXML(open("action.xml", "action_maps"));
        ItemFactory::Get()->LoadXML(open("item.xml", "items"));
        PersonFactory::Get()->LoadXML(open("person.xml", "people"));
        DeviceFactory::Get()->LoadXML(open("device.xml", "devices"));
        FactionSystem::Get()->LoadFactions(open("faction.xml", "factions"));
        // Saved games rebuild their stations from these descriptions.
        StationFactory::Get()->LoadDescriptors(open("station.xml", "station_descriptors"));
    }
    ~SampleSaveGame()
    {
        // The place the sample left the player in (a station among them) is
        // left before the stations go.
        if (SceneSystem::Get()->HasCurrentScene())
            SceneSystem::Get()->DeactivateCurrentScene();
        LoadSaveSystem::Get()->DeleteAllMobiles();
        UniverseSystem::Get()->RemoveDynamicScenes();
        GameSystem::Get()->Shutdown();
        GameSystem::Destroy();
    }
    SampleSaveGame(const SampleSaveGame&) = delete;
    SampleSaveGame& operator=(const SampleSaveGame&) = delete;

    // The sample's spreadsheet folder in the source tree.
    static std::string Sheets() { return std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/"; }

    // The sample save among the player's saves, as the game copies it there,
    // loaded from there.
    static void LoadSample(const std::string& name)
    {
        LoadSaveSystem* saves = LoadSaveSystem::Get();
        std::filesystem::create_directories(saves->GetSavedGamesFolder());
        std::ifstream from(Sheets() + name + ".xml", std::ios::binary);
        std::ofstream(saves->MakeSavePath(name), std::ios::binary) << from.rdbuf();
        // The stations are rebuilt from their scene files, found from the
        // game's working folder.
        char old[4096];
        const std::string oldCwd = getcwd(old, sizeof(old)) ? old : "";
        EXPECT_EQ(0, chdir((std::string(TALMIREK_STAGE_DIR) + "/bin/game").c_str()));
        saves->LoadGame(saves->MakeSavePath(name), false);
        EXPECT_EQ(0, chdir(oldCwd.c_str()));
    }

private:
    TempDir m_home;
    ScopedEnv m_homeVariable{"HOME", m_home.Path()};
    ScopedEnv m_dataHome{"XDG_DATA_HOME", nullptr};
};
