// The command screens' unit orders with Shift held on the keyboard the game
// reads: the game's window (under Xvfb) with its input system, a Shift key
// pressed through the X server, and the station and colony screens on their
// layouts over the sample galaxy's Velmora. Held, Shift repeats an order up
// to its limit and stops at the first refusal, the orders before it
// standing; the mech is never repeated.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <cstdint>
#include <string>

#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "input/InputSystem.h"
#include "missions/RankData.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "screens/MenuTestWindow.h"
#include "screens/UICommandColony.h"
#include "screens/UICommandStation.h"
#include "screens/UITextMessage.h"
#include "strategy/Colony.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandDirectory.h"
#include "strategy/CommandSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionResources.h"
#include "strategy/FactionSystem.h"
#include "support/InputTestDevices.h"
#include "travel/DropShipSystem.h"
#include "travel/TroopInvasionForce.h"
#include "world/SceneSystem.h"
#include "world/SceneWorld.h"
#include "world/StationFactory.h"
#include "world/UniverseSystem.h"

// Last: Xlib defines names the game uses.
#include <X11/keysym.h>

namespace
{
const std::string kShiftSheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
constexpr MID kShiftColonyPlanet = 1801;
constexpr MID kShiftStationPlanet = 1802;
constexpr MID kShiftFirstTroop = 1900;

class CommandShift : public ::testing::Test
{
protected:
    CommandShift()
    {
        InputSystem* input = InputSystem::Get();
        input->m_defaultSchemeFolder = kShiftSheets;
        input->Init();
        TestSystems::FinishStartUp();
        // The first capture sends the devices' requests to the X server.
        Frames(2);
        CommandDirectory::Get()->LoadXML(XML::OpenDocument(kShiftSheets + "command.xml", "command_list"));
        StationFactory::Get()->LoadDescriptors();
        FactionSystem::Get()->LoadState(scenetest::Parse(
            "<faction_system><faction_resource><name>Ostravine</name><resources>0</resources><built_troops>0"
            "</built_troops><built_ships>0</built_ships><built_battleships>0</built_battleships><built_stations>0"
            "</built_stations><built_buildings>0</built_buildings><built_turrets>0</built_turrets><built_fliers>0"
            "</built_fliers><built_mechs>0</built_mechs><next_unique_name_index>0</next_unique_name_index>"
            "</faction_resource></faction_system>"));
        // The colony on the planet whose landscape the sample has, the station
        // out at another.
        Planet* home = AddPlanet(kShiftColonyPlanet, "Velmora Prime", Ogre::Vector3(95000, 5800, -55000));
        Planet* reach = AddPlanet(kShiftStationPlanet, "Velmora Reach", Ogre::Vector3(-160000, -4000, 120000));
        colony = ColonySystem::Get()->CreateColony(home, Faction_Ostravine);
        station = CommandSystem::Get()->CreateStationAtPlanet(reach, Faction_Ostravine);
        player = new Person(playerTemplate);
        player->SetTemplate(false);
        player->SetFaction(Faction_Ostravine);
        player->GetRankData()->SetRank(8);
        IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
    }
    ~CommandShift() override
    {
        SendKey(XK_Shift_L, false);
        Frames(2);
        for (int screen : {UIScreen_CommandStation, UIScreen_CommandColony, UIScreen_CommandHeader})
            UISystem::Get()->SetScreenActive(screen, false, false);
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
        delete player;
    }

    static Planet* AddPlanet(MID mid, const std::string& name, const Ogre::Vector3& position)
    {
        auto* planet = new Planet();
        planet->LoadXML(scenetest::Parse("<planet><MID>" + std::to_string(mid) + "</MID><name>" + name +
                                         "</name><planet_type>rocky</planet_type><planet_size_type>tiny moon"
                                         "</planet_size_type><space_material>none</space_material>"
                                         "<galaxy_view_material>none</galaxy_view_material></planet>"));
        SceneSystem::Get()->EnterScene(planet, UniverseSystem::Get()->GetStellar("Velmora", false), position);
        return planet;
    }
    // Frames of the play clock and the input system, which reads the X
    // server's events.
    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            TimeSystem::Get()->Advance(16);
            InputSystem::Get()->Tick(0.016f);
        }
    }
    // Shift pressed or let go on the keyboard, as the game reads it.
    static void HoldShift(bool held)
    {
        SendKey(XK_Shift_L, held);
        Frames(2);
        ASSERT_EQ(InputSystem::Get()->IsShiftDown(), held);
    }
    static void Click(const std::string& path)
    {
        CEGUI::Window* window = UISystem::FindWindow(path);
        ASSERT_NE(window, nullptr) << path;
        CEGUI::WindowEventArgs args(window);
        window->fireEvent(CEGUI::PushButton::EventClicked, args);
    }
    static FactionResources* Resources() { return FactionSystem::Get()->GetFactionResources(Faction_Ostravine); }
    static void SetStock(int stock) { Resources()->AddResources(stock - Resources()->GetResources()); }
    static int Stock() { return Resources()->GetResources(); }
    static int Cost(int command) { return CommandSystem::Get()->GetCommandCost(command); }
    static std::string Message() { return UISystem::Get()->GetScreen<UITextMessage>()->GetText(); }
    static std::string Text(const std::string& id) { return TextDirectory::Get()->LookupText(id); }
    Fleet* StationFleet() const { return FleetSystem::Get()->FindFleetByHomeBase(station->GetMID(), true); }
    TroopInvasionForce* StationForce() const
    {
        return DropShipSystem::Get()->FindTroopInvasionForceByHomeBase(station->GetMID(), true);
    }

    menutest::MenuWindow window;
    Person playerTemplate;
    Person* player = nullptr;
    Colony* colony = nullptr;
    Ship* station = nullptr;
};
}

// Build Ship: Shift fills the fleet up to 20 ships; resources that run out
// after five stop it there with the refusal, the five built; a full fleet
// gives one order, refused; without Shift one ship is built.
TEST_F(CommandShift, ShiftFillsTheStationsFleetUntilTheFirstRefusal)
{
    ASSERT_NE(station, nullptr);
    ASSERT_NE(StationFleet(), nullptr);
    const int cost = Cost(Command_Station_BuildShip);
    const struct
    {
        int ships;
        bool shift;
        int stock;
        int built;
        const char* refusal;
    } cases[] = {
        {3, true, 100 * cost, 17, nullptr},
        {3, true, 5 * cost + cost / 2, 5, "NOT_ENOUGH_RESOURCES"},
        {20, true, 100 * cost, 0, "STATION_NO_MORE_SHIPS"},
        {3, false, 100 * cost, 1, nullptr},
    };
    UICommandStation* screen = UISystem::Get()->GetScreen<UICommandStation>();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.ships) + " ships, shift " + std::to_string(c.shift));
        Fleet* fleet = StationFleet();
        fleet->GetReserves().EraseUnitsOfType(MobileType_Ship);
        fleet->GetReserves().AddUnits(MobileType_Ship, "scout", c.ships);
        SetStock(c.stock);
        UITextMessage::Show("", 0.1f);
        screen->OpenForStation(station->GetMID());
        ASSERT_TRUE(screen->IsActive());
        HoldShift(c.shift);
        Click("CommandStation/BuildShip/Button");
        HoldShift(false);
        EXPECT_EQ(fleet->GetTotalShips(), c.ships + c.built);
        EXPECT_EQ(Stock(), c.stock - c.built * cost);
        if (c.refusal)
        {
            EXPECT_EQ(Message(), Text(c.refusal));
        }
        else
        {
            EXPECT_EQ(UISystem::FindWindow("CommandStation/Ship/Label")->getText().c_str(),
                      "Ships: " + std::to_string(c.ships + c.built) + " / 20");
        }
    }
}

// Build Troop with Shift fills the station's force up to 20; the colony's
// troops count those standing and those in reserve (15 + 3 give 2 orders,
// 20 give one, refused); the mech is ordered once, Shift or not.
TEST_F(CommandShift, ShiftFillsTroopsCountingReservesAndNeverRepeatsTheMech)
{
    ASSERT_NE(station, nullptr);
    ASSERT_NE(colony, nullptr);
    SetStock(5000);
    TroopInvasionForce* force = StationForce();
    ASSERT_NE(force, nullptr);
    force->GetReserves().AddUnits(MobileType_Person, "ostravine troop", 15);
    UISystem::Get()->GetScreen<UICommandStation>()->OpenForStation(station->GetMID());
    HoldShift(true);
    Click("CommandStation/BuildTroop/Button");
    HoldShift(false);
    EXPECT_EQ(force->GetNumTroops(), 20);
    EXPECT_EQ(Stock(), 5000 - 5 * Cost(Command_Station_BuildTroop));

    const Faction* ostravine = FactionSystem::Get()->GetFaction(Faction_Ostravine);
    for (int building : {Building_Barracks, Building_MechFactory})
        colony->GetReserves().AddUnits(MobileType_Building, ostravine->GetBuildingTemplate(building), 1);
    for (int i = 0; i < 15; ++i)
        colony->AddTroop(kShiftFirstTroop + MID(i));
    colony->GetReserves().AddUnits(MobileType_Person, "ostravine troop", 3);
    UICommandColony* screen = UISystem::Get()->GetScreen<UICommandColony>();
    screen->ShowColony(colony->GetId());
    ASSERT_TRUE(screen->IsActive());
    const struct
    {
        const char* button;
        int command;
        int troops, mechs;  // after the click
        int orders;
        const char* refusal;
    } clicks[] = {
        {"CommandColony/Troops/Increment/Button", Command_Colony_BuildTroop, 20, 0, 2, nullptr},
        {"CommandColony/Troops/Increment/Button", Command_Colony_BuildTroop, 20, 0, 0, "COLONY_NO_MORE_TROOPS"},
        {"CommandColony/Mechs/Increment/Button", Command_Colony_BuildMech, 20, 1, 1, nullptr},
        {"CommandColony/Mechs/Increment/Button", Command_Colony_BuildMech, 20, 1, 0, "COLONY_NO_MORE_MECHS"},
    };
    for (const auto& c : clicks)
    {
        SCOPED_TRACE(c.button);
        const int stock = Stock();
        HoldShift(true);
        Click(c.button);
        HoldShift(false);
        EXPECT_EQ(colony->CountTroops(true), c.troops);
        EXPECT_EQ(colony->CountMechs(true), c.mechs);
        EXPECT_EQ(Stock(), stock - c.orders * Cost(c.command));
        if (c.refusal)
        {
            EXPECT_EQ(Message(), Text(c.refusal));
        }
    }
}
