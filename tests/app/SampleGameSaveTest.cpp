// The save document of the sample game, byte for byte: every system of the
// game exists, the sample universe and its initial game are loaded, and the
// save must equal the document kept in tests/app/data.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <list>
#include <string>

#include "app/GameSystem.h"
#include "app/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/OptionSystem.h"
#include "world/UniverseSystem.h"
#include "items/ItemFactory.h"
#include "core/EnumMap.h"
#include "missions/ShopSystem.h"
#include "objects/Person.h"
#include "objects/ComponentFactory.h"
#include "objects/ActionDirectory.h"
#include "objects/AsteroidFactory.h"
#include "objects/DeviceFactory.h"
#include "objects/PersonFactory.h"
#include "objects/ShipFactory.h"
#include "objects/WormholeFactory.h"
#include "screens/GalaxyModel.h"
#include "support/TestSupport.h"
#include "world/Station.h"
#include "world/StationFactory.h"

namespace
{
const std::string kSpreadsheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
const std::string kExpected = std::string(TALMIREK_SOURCE_DIR) + "/tests/app/data/sample_game_save.xml";

TEST(SampleGameSave, SavingTheLoadedSampleGameWritesTheKnownDocument)
{
    TempDir home;
    ScopedEnv homeVariable("HOME", home.Path());
    ScopedEnv dataHome("XDG_DATA_HOME", nullptr);
    GameSystem::Create();
    GameSystem::Get()->CreateSystems();
    LogSystem::Get()->OpenLog(home.Path(), false);
    OptionSystem::Get()->m_initialGameSavefile = "initial_game.xml";
    OptionSystem::Get()->m_initialGameSavefilePath = kSpreadsheets + "initial_game.xml";
    // The document of the galaxy as the file holds it, before a new game
    // makes its player.
    OptionSystem::Get()->m_skipCharGen = true;
    LoadSaveSystem* saves = LoadSaveSystem::Get();
    saves->InitFolders();
    // The universe names its star systems' files, found from the game's
    // working folder.
    char old[4096];
    const std::string oldCwd = getcwd(old, sizeof(old)) ? old : "";
    ASSERT_EQ(0, chdir((std::string(TALMIREK_STAGE_DIR) + "/bin/game").c_str()));
    UniverseSystem::Get()->LoadUniverse(kSpreadsheets + "universe.xml");
    // As at start-up, the asteroid, wormhole, ship, person and device
    // templates (with the components and action maps they name) are read
    // before any game: the sample's rock, gates, ships, persons and devices
    // are instances of them.
    AsteroidFactory::Get()->LoadXML(XML::OpenDocument(kSpreadsheets + "asteroid.xml", "asteroids"));
    WormholeFactory::Get()->LoadXML(XML::OpenDocument(kSpreadsheets + "wormhole.xml", "wormholes"));
    ComponentFactory::Get()->LoadXML(XML::OpenDocument(kSpreadsheets + "component.xml", "components"));
    ShipFactory::Get()->LoadXML(XML::OpenDocument(kSpreadsheets + "ship.xml", "ships"));
    ActionDirectory::Get()->LoadXML(XML::OpenDocument(kSpreadsheets + "action.xml", "action_maps"));
    ItemFactory::Get()->LoadXML(XML::OpenDocument(kSpreadsheets + "item.xml", "items"));
    PersonFactory::Get()->LoadXML(XML::OpenDocument(kSpreadsheets + "person.xml", "people"));
    // The runes, portals and other devices placed about the galaxy.
    DeviceFactory::Get()->LoadXML(XML::OpenDocument(kSpreadsheets + "device.xml", "devices"));
    // The stations the game rebuilds from their descriptions, and their
    // scene files.
    StationFactory::Get()->LoadDescriptors(XML::OpenDocument(kSpreadsheets + "station.xml", "station_descriptors"));

    // The figures' paces are drawn as the game loads: the same draws,
    // whatever ran before in the process.
    MathUtil::SeedRandom(1);
    saves->LoadGame(OptionSystem::Get()->m_initialGameSavefilePath, false);
    ASSERT_EQ(0, chdir(oldCwd.c_str()));
    // The gates name the planets at their ends: the galaxy map's route runs
    // from the home planet through Ashkar's Tessun to Virgo's Selvane, where
    // the first mission's portal waits.
    EXPECT_EQ(GalaxyModel::FindPath("Velmora Prime", "Selvane"),
              (std::list<std::string>{"Velmora Prime", "Tessun", "Selvane"}));
    // The start station's armory and medical room each have a vendor
    // with wares to sell.
    const Station* start = UniverseSystem::Get()->GetStation("Velmora Station", false);
    ASSERT_NE(start, nullptr);
    for (const Occupation occupation : {Occupation_Armory, Occupation_Medic})
    {
        int vendors = 0;
        for (const auto& [mid, mobile] : start->GetMobiles())
            if (mobile->IsMobileType(MobileType_Person) && mobile->AsPerson()->GetOccupation() == occupation &&
                ShopSystem::Get()->HasItemsForSale(mobile->AsPerson()->GetShopData()))
                ++vendors;
        EXPECT_EQ(vendors, 1) << "vendors of occupation " << occupation << " in Velmora Station";
    }
    ASSERT_EQ(saves->SaveGame("sample"), 0);
    const std::string saved = ReadTextFile(saves->MakeSavePath("sample"));
    const std::string expected = ReadTextFile(kExpected);
    if (saved != expected)
        std::ofstream("sample_game_save.actual.xml", std::ios::binary) << saved;
    EXPECT_EQ(saved, expected) << "the save differs; it is kept as sample_game_save.actual.xml in the test folder";

    saves->DeleteAllMobiles();
    UniverseSystem::Get()->RemoveDynamicScenes();
    GameSystem::Get()->Shutdown();
    GameSystem::Destroy();
}
}
