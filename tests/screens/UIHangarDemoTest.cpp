// The sample save "demo_hangar", loaded as the game loads it: the player sits
// in his scout at the berth kept for him in Velmora Station's hangar; the
// shield's refill costs 19 credits of his 1000, the shield generator, EMP
// and missile bay are short; he carries an ion torch in his inventory and his
// second weapon slot is empty.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ai/ActivityDirectory.h"
#include "ai/TaskDirectory.h"
#include "app/LoadSaveSystem.h"
#include "combat/HealthData.h"
#include "items/EquipmentData.h"
#include "items/Item.h"
#include "items/PossessionData.h"
#include "objects/EMP.h"
#include "objects/MissileBay.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "objects/ShieldGen.h"
#include "screens/UIShipRepair.h"
#include "support/SampleStartUp.h"
#include "world/RoomSystem.h"
#include "world/SceneSystem.h"
#include "world/SceneWorld.h"
#include "world/Station.h"
#include "world/UniverseSystem.h"

TEST(HangarDemo, ThePlayerSitsInHisShortChargedScoutAtHisBerth)
{
    scenetest::SceneWorld world{true, true};
    ASSERT_TRUE(LinkStagedMedia(world.Folder()));
    const std::string sheets = "../../media/spreadsheet/";
    LoadSampleStartUp(sheets);
    RoomSystem::Get()->LoadRoomSets();
    ActivityDirectory::Get()->Load();
    TaskDirectory::Get()->RegisterTasks();
    LoadSaveSystem* saves = LoadSaveSystem::Get();
    std::filesystem::create_directories(saves->GetSavedGamesFolder());
    std::ifstream from(sheets + "demo_hangar.xml", std::ios::binary);
    std::ofstream(saves->MakeSavePath("demo_hangar"), std::ios::binary) << from.rdbuf();
    saves->LoadGame(saves->MakeSavePath("demo_hangar"), false);
    SceneSystem::Get()->ProcessSceneRequests();

    Station* station = UniverseSystem::Get()->GetStation("Velmora Station", false);
    ASSERT_NE(station, nullptr);
    Mobile* shipObject = UniverseSystem::Get()->GetMobile(1003);
    Person* player = UniverseSystem::Get()->GetPerson(1004);
    ASSERT_NE(shipObject, nullptr);
    ASSERT_NE(player, nullptr);
    Ship* ship = shipObject->AsShip();
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->GetOwnScene(), station);
    EXPECT_EQ(station->GetDockSpotOccupant("Velmora Berth 1"), ship->GetMID());
    EXPECT_TRUE(SceneSystem::Get()->IsInsideMobileByMID(player, ship->GetMID()));
    EXPECT_EQ(UniverseSystem::Get()->GetPlayerShip(), ship);

    EXPECT_FLOAT_EQ(ship->GetHealthData()->GetHealth(), 62.5f);
    EXPECT_EQ(UIShipRepair::GetShieldPrice(ship), 19);
    EXPECT_EQ(player->GetPossessionData()->GetCredits(), 1000);
    for (const int kind : {int(ShipComponent_ShieldGen), int(ShipComponent_EMP), int(ShipComponent_MissileBay)})
        EXPECT_GT(UIShipRepair::GetChargePrice(ship, kind), 0) << "component kind " << kind << " is short";

    const EquipmentData* equipment = player->GetEquipmentData();
    ASSERT_NE(equipment->GetItem(EquipmentSlot_Weapon1), nullptr);
    EXPECT_EQ(equipment->GetItem(EquipmentSlot_Weapon2), nullptr);
    ASSERT_NE(equipment->GetItem(EquipmentSlot_Inventory1), nullptr);
    EXPECT_EQ(equipment->GetItem(EquipmentSlot_Inventory1)->GetName(), "ion torch");
}
