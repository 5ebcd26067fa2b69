// The faction command screens on the game's layouts (CEGUI's Null
// renderer) over a small galaxy: the defence levels and the header's
// meters; a click on the map that opens the station, colony or planet
// screen for a commander; every order going to the command system, which
// charges the faction's resources or refuses with its text; the station's
// target picks; the planet screen handing over to the colony it founded.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>

#include <CEGUI/CEGUI.h>

#include "ai/ActivityData.h"
#include "ai/ActivityDirectory.h"
#include "ai/FlightSystem.h"
#include "ai/PilotData.h"
#include "combat/CombatData.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "fleets/AlienInvasionSystem.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "console/ConsoleSystem.h"
#include "missions/RankData.h"
#include "missions/Mission.h"
#include "missions/MissionSystem.h"
#include "objects/ObjectNames.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/ShipFactory.h"
#include "objects/Wormhole.h"
#include "render/CameraSystem.h"
#include "screens/UIAlert.h"
#include "screens/UICommandColony.h"
#include "screens/UICommandHeader.h"
#include "screens/UICommandPlanet.h"
#include "screens/UICommandResources.h"
#include "screens/UICommandStation.h"
#include "screens/UIDialog.h"
#include "screens/UIFleet.h"
#include "screens/UIGalaxyView.h"
#include "screens/UIGalaxyViewControls.h"
#include "screens/UIObservatory.h"
#include "screens/UITextMessage.h"
#include "story/IntroSystem.h"
#include "strategy/Colony.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/CommandTestWorld.h"
#include "strategy/Faction.h"
#include "support/UITestWorld.h"
#include "travel/DropShipSystem.h"
#include "travel/TroopInvasionForce.h"
#include "ui/UISystem.h"
#include "world/SceneSystem.h"
#include "core/Hud.h"
#include "ui/UIScanDetails.h"
#include "ui/UISelection.h"
#include "world/Station.h"
#include "world/StationFactory.h"
#include "world/Stellar.h"

using commandtest::CommandTestWorld;

namespace
{
constexpr MID kCmdHomePlanet = 1601;
constexpr MID kCmdEnemyPlanet = 1602;
constexpr MID kCmdFreePlanet = 1603;
constexpr int kCmdStock = 9000;

// An Ostravine station at Velmora Prime with an Ostravine colony below it,
// a Zid station and colony at Kesh, the free planet Tarn, and an Ostravine
// commander of rank 8; the UI on the game's layouts over it.
class CommandScreens : public ::testing::Test
{
protected:
    CommandScreens()
    {
        game.world.Write("media/station/outpost.xml",
                         "<station><name>Outpost</name><entrance_position>0 1 0</entrance_position>"
                         "<room_set>test</room_set></station>");
        std::string descriptors = "<station_descriptors>";
        for (const char* faction : {"Ostravine", "Zid"})
            descriptors +=
                "<station_descriptor><desc>" +
                FactionSystem::Get()->GetFaction(GetEnum(EnumMap::Faction, faction))->GetNewStationDescriptor() +
                "</desc><faction>" + faction +
                "</faction><scene_file>outpost.xml</scene_file><ship_template>station</ship_template>"
                "<character_scale>1</character_scale></station_descriptor>";
        StationFactory::Get()->LoadDescriptors(scenetest::Parse(descriptors + "</station_descriptors>"));
        ShipFactory::Get()->LoadXML(scenetest::Parse(
            "<ships><ship><template>station</template><name>Station</name><mesh>ShipStation.mesh</mesh>"
            "<is_station>true</is_station></ship><ship><template>battleship</template><name>Bastion</name>"
            "<mesh>ShipFighter.mesh</mesh><is_battleship>true</is_battleship></ship></ships>"));
        game.AddPlanet(kCmdHomePlanet, "Velmora Prime", "Velmora", Ogre::Vector3(0, 0, -200000));
        game.AddPlanet(kCmdEnemyPlanet, "Kesh", "Velmora", Ogre::Vector3(300000, 0, 0));
        game.AddPlanet(kCmdFreePlanet, "Tarn", "Velmora", Ogre::Vector3(-300000, 0, 0));
        ours = CommandSystem::Get()->CreateStationAtPlanet(UniverseSystem::Get()->GetPlanet(kCmdHomePlanet),
                                                           Faction_Ostravine);
        theirs =
            CommandSystem::Get()->CreateStationAtPlanet(UniverseSystem::Get()->GetPlanet(kCmdEnemyPlanet), Faction_Zid);
        game.SetResources(Faction_Ostravine, kCmdStock);
        game.SetResources(Faction_Zid, kCmdStock);
        std::string message;
        EXPECT_TRUE(CommandSystem::Get()->ExecuteCommand(Faction_Ostravine, 0, Command_ColonizePlanet, message, false,
                                                         kCmdHomePlanet))
            << message;
        EXPECT_TRUE(CommandSystem::Get()->ExecuteCommand(Faction_Zid, 0, Command_ColonizePlanet, message, false,
                                                         kCmdEnemyPlanet))
            << message;
        game.SetResources(Faction_Ostravine, kCmdStock);

        playerTemplate.SetTemplate(true);
        player = new Person(playerTemplate);
        player->SetTemplate(false);
        player->SetFaction(Faction_Ostravine);
        player->GetRankData()->SetRank(8);
        IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);

        // The UI reads the staged game's media; the stations made later read
        // this world's.
        char cwd[4096];
        const std::string folder = getcwd(cwd, sizeof cwd) ? cwd : ".";
        ui = std::make_unique<UITestWorld>(UITestWorld::kGameLayout);
        EXPECT_EQ(chdir(folder.c_str()), 0);
        asserts = game.Asserts();
    }
    ~CommandScreens() override
    {
        UISystem* system = UISystem::Get();
        for (int screen : {UIScreen_CommandStation, UIScreen_CommandColony, UIScreen_CommandPlanet,
                           UIScreen_CommandHeader, UIScreen_Dialog, UIScreen_GalaxyViewControls})
            system->SetScreenActive(screen, false, false);
        system->GetScreen<UIGalaxyView>()->GetGalaxyView3D().DestroyScene();
        ui.reset();
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
        delete player;
    }

    static UISystem* UI() { return UISystem::Get(); }
    // The player is in that star system, as after its activation (none: in
    // no place).
    static void MakeCurrent(const char* stellar)
    {
        if (Scene* old = SceneSystem::Get()->GetCurrentScene())
            old->SetActive(false);
        Scene* scene = stellar ? UniverseSystem::Get()->GetStellar(stellar, false) : nullptr;
        if (scene)
            scene->SetActive(true);
        SceneSystem::Get()->SetCurrentScene(scene);
    }
    template <class Screen>
    static Screen* Get()
    {
        return UISystem::Get()->GetScreen<Screen>();
    }
    // The galaxy map with its controls, as the player opens it.
    void OpenMap() const
    {
        UI()->SetScreenActive(UIScreen_GalaxyViewControls, true, false);
        UI()->SetScreenActive(UIScreen_GalaxyView, true, false);
        ASSERT_TRUE(UI()->IsScreenActive(UIScreen_GalaxyView));
    }
    // Frames of the UI, the map serving the pending command screen.
    void Frames(float seconds, float dt = 0.05f) const
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt)
            ui->Step(dt);
    }
    // A click on a map icon that names the object by its user data, as the
    // map's own icons do.
    static void ClickIcon(bool (UIGalaxyView::*handler)(const CEGUI::EventArgs&), MID mid)
    {
        CEGUI::Window* icon = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow");
        icon->setUserData(reinterpret_cast<void*>(static_cast<uintptr_t>(mid)));
        CEGUI::WindowEventArgs args(icon);
        (Get<UIGalaxyView>()->*handler)(args);
        CEGUI::WindowManager::getSingleton().destroyWindow(icon);
    }
    static void Click(const std::string& path)
    {
        CEGUI::Window* window = UISystem::FindWindow(path);
        ASSERT_NE(window, nullptr) << path;
        CEGUI::WindowEventArgs args(window);
        window->fireEvent(CEGUI::PushButton::EventClicked, args);
    }
    static std::string TextOf(const std::string& path)
    {
        const CEGUI::Window* window = UISystem::FindWindow(path);
        return window ? window->getText().c_str() : "(no window)";
    }
    static std::string Message() { return Get<UITextMessage>()->GetText(); }
    // An alert's words: the warning alone.
    static std::string Warning(const std::string& id) { return CommandTestWorld::Text(id); }
    static std::string Cursor()
    {
        const CEGUI::Image* image =
            CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor().getDefaultImage();
        return image ? image->getName().c_str() : "";
    }
    // The cursor on screen now, before the mouse moves again.
    static std::string ShownCursor()
    {
        const CEGUI::Image* image = CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor().getImage();
        return image ? image->getName().c_str() : "";
    }
    // The star system's name as the player reads it.
    static std::string Velmora() { return GetSceneName(UniverseSystem::Get()->GetStellar("Velmora", false)); }
    int Stock() const { return game.Resources(Faction_Ostravine)->GetResources(); }
    static int Cost(int command) { return CommandSystem::Get()->GetCommandCost(command); }
    Fleet* OurFleet() const { return FleetSystem::Get()->FindFleetByHomeBase(ours->GetMID(), true); }
    // The station screen opened from the map for our station.
    void OpenOurStation() const
    {
        OpenMap();
        ClickIcon(&UIGalaxyView::OnStationIconClicked, ours->GetMID());
        Frames(0.1f);
        ASSERT_TRUE(UI()->IsScreenActive(UIScreen_CommandStation));
    }
    // The player stands in our station, where fleets launch from.
    void EnterOurStation() const
    {
        SceneSystem::Get()->ActivateScene(UniverseSystem::Get()->GetShipStation(ours->GetMID(), true));
        ASSERT_TRUE(SceneSystem::Get()->IsCurrentScene(UniverseSystem::Get()->GetShipStation(ours->GetMID(), true)));
    }

    CommandTestWorld game;
    Ship* ours = nullptr;
    Ship* theirs = nullptr;
    Person playerTemplate;
    Person* player = nullptr;
    std::unique_ptr<UITestWorld> ui;
    int asserts = 0;
};
}

// The levels every screen uses, and the header's bars drawn from them
// (unclamped, as a fraction of the full bar).
TEST_F(CommandScreens, TheDefenceLevelsAndTheHeaderMeters)
{
    Colony* colony = ColonySystem::Get()->GetColonyOnPlanet(kCmdHomePlanet);
    ASSERT_NE(colony, nullptr);
    const struct
    {
        int troops, turrets, fliers, mechs;
        float level;
    } colonies[] = {{20, 0, 0, 0, 0.4f}, {10, 5, 0, 1, 0.6f}, {20, 5, 5, 1, 1.0f}, {0, 0, 0, 0, 0.0f}};
    MID next = 30000;
    for (const auto& c : colonies)
    {
        colony->ClearTroops();
        colony->ClearTurrets();
        colony->ClearFliers();
        colony->ClearMechs();
        for (int i = 0; i < c.troops; ++i)
            colony->AddTroop(++next);
        for (int i = 0; i < c.turrets; ++i)
            colony->AddTurret(++next);
        for (int i = 0; i < c.fliers; ++i)
            colony->AddFlier(++next);
        for (int i = 0; i < c.mechs; ++i)
            colony->AddMech(++next);
        EXPECT_NEAR(UICommandHeader::GetColonyDefenseLevel(colony), c.level, 1e-6f)
            << c.troops << " troops, " << c.turrets << " turrets, " << c.fliers << " fliers, " << c.mechs << " mechs";
    }
    // A founded colony has its barracks and extractor: half the income;
    // a refinery adds the rest.
    EXPECT_EQ(UICommandHeader::GetColonyIncomeRate(colony), 0.5f);
    const Faction* ostravine = FactionSystem::Get()->GetFaction(Faction_Ostravine);
    colony->GetReserves().AddUnits(MobileType_Building, ostravine->GetBuildingTemplate(Building_Refinery), 1);
    EXPECT_EQ(UICommandHeader::GetColonyIncomeRate(colony), 1.0f);

    Fleet* fleet = OurFleet();
    ASSERT_NE(fleet, nullptr);
    fleet->GetReserves().AddUnits(MobileType_Ship, "fighter", 2);
    EXPECT_NEAR(UICommandHeader::GetStationFleetLevel(ours), 0.08f, 1e-6f);
    UICommandHeader* header = Get<UICommandHeader>();
    header->ShowStationStats(ours);
    const CEGUI::Window* bar = UISystem::FindWindow("CommandHeader/StationStats/FleetMeter");
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(bar->getWidth().d_scale, header->GetFullMeterWidth() * 0.08f, 1e-6f);
    EXPECT_TRUE(UISystem::FindWindow("CommandHeader/StationStats/Frame")->isVisible());
    EXPECT_FALSE(UISystem::FindWindow("CommandHeader/ColonyStats/Frame")->isVisible());

    // 20 ships and the battleship are full strength; with the player's
    // ship among them 19 count.
    fleet->GetReserves().AddUnits(MobileType_Ship, "fighter", 17);
    Ship* playerShip = game.AddShip(30500, "Velmora", Ogre::Vector3(0, 0, 1000), "Ostravine");
    FleetSystem::Get()->BindToFleet(fleet, playerShip);
    FleetSystem::Get()->SetHomeBaseBattleship(30501, ours->GetMID());
    EXPECT_NEAR(UICommandHeader::GetStationFleetLevel(ours), 1.0f, 1e-6f);
    IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), playerShip->GetMID());
    EXPECT_NEAR(UICommandHeader::GetStationFleetLevel(ours), 0.96f, 1e-6f);
    fleet->GetReserves().AddUnits(MobileType_Ship, "fighter", 10);
    header->ShowStationStats(ours);
    EXPECT_GT(bar->getWidth().d_scale, header->GetFullMeterWidth()) << "more than full overflows its bar";

    EXPECT_EQ(UICommandResources::FormatIncome(1.25f), "1.25");
    EXPECT_EQ(UICommandResources::FormatIncome(12.345f), "12.3");
    EXPECT_EQ(game.Asserts(), asserts);
}

// A commander's click on his station's icon opens its screen with the
// header; every build order charges the faction or shows the refusal.
TEST_F(CommandScreens, TheStationScreenBuildsThroughTheCommandSystem)
{
    OpenOurStation();
    UICommandStation* screen = Get<UICommandStation>();
    EXPECT_EQ(screen->GetStation(), ours->GetMID());
    EXPECT_EQ(TextOf("CommandStation/Ship/Label"), "Ships: 0 / 20");
    EXPECT_EQ(TextOf("CommandStation/BuildShip/Cost"), std::to_string(Cost(Command_Station_BuildShip)));
    Frames(0.1f);
    EXPECT_TRUE(UI()->IsScreenActive(UIScreen_CommandHeader));
    EXPECT_EQ(TextOf("CommandHeader/Title"), GetMobileName(ours));

    // This station has no free berth: the command system's refusal shows
    // and nothing is charged.
    std::string refusal;
    EXPECT_FALSE(CommandSystem::Get()->ExecuteCommand(Faction_Ostravine, ours->GetMID(), Command_Station_BuildShip,
                                                      refusal, true));
    Click("CommandStation/BuildShip/Button");
    EXPECT_EQ(Message(), refusal);
    EXPECT_EQ(Stock(), kCmdStock);
    Click("CommandStation/BuildTroop/Button");
    EXPECT_EQ(Stock(), kCmdStock - Cost(Command_Station_BuildTroop));
    EXPECT_EQ(DropShipSystem::Get()->FindTroopInvasionForceByHomeBase(ours->GetMID(), true)->GetNumTroops(), 1);
    EXPECT_EQ(TextOf("CommandStation/Troop/Label"), "Troops: 1 / 20");
    OurFleet()->GetReserves().AddUnits(MobileType_Ship, "fighter", 3);
    Click("CommandStation/BuildTroop/Button");
    EXPECT_EQ(TextOf("CommandStation/Ship/Label"), "Ships: 3 / 20") << "reserves count, read at every refresh";

    Click("CommandStation/BuildBattleShip/Button");
    EXPECT_NE(FleetSystem::Get()->GetHomeBaseBattleship(ours->GetMID()), 0u);
    EXPECT_EQ(TextOf("CommandStation/BattleShipImage/Label"), "Battleship: 1 / 1");
    // Its captain is a pilot of his own, not one of the station's troops.
    const Ship* battleship = UniverseSystem::Get()->GetShip(FleetSystem::Get()->GetHomeBaseBattleship(ours->GetMID()));
    const Person* captain = battleship ? FlightSystem::Get()->GetPilotOfShip(battleship, false) : nullptr;
    ASSERT_NE(captain, nullptr);
    EXPECT_FALSE(captain->GetCombatData()->IsTroop());
    EXPECT_FALSE(captain->GetPilotData()->GetTraits().empty());
    const int stock = Stock();
    Click("CommandStation/BuildBattleShip/Button");
    EXPECT_EQ(Message(), CommandTestWorld::Text("STATION_MAX_ONE_BATTLESHIP"));
    EXPECT_EQ(Stock(), stock);
    game.SetResources(Faction_Ostravine, 0);
    Click("CommandStation/BuildTroop/Button");
    EXPECT_EQ(Message(), CommandTestWorld::Text("NOT_ENOUGH_RESOURCES"));
    EXPECT_EQ(DropShipSystem::Get()->FindTroopInvasionForceByHomeBase(ours->GetMID(), true)->GetNumTroops(), 2);
}

// The refresh's own check box event orders nothing; the commander's
// click sets the fleet's automatic building.
TEST_F(CommandScreens, OnlyTheCommandersCheckBoxClickSetsAutomaticBuilding)
{
    OurFleet()->SetAutoBuild(true);
    OpenOurStation();
    auto* box = dynamic_cast<CEGUI::ToggleButton*>(UISystem::FindWindow("CommandStation/Autobuild/Checkbox"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isSelected());
    EXPECT_EQ(Stock(), kCmdStock) << "the refresh ordered nothing";
    EXPECT_TRUE(OurFleet()->IsAutoBuild());
    box->setSelected(false);
    EXPECT_FALSE(OurFleet()->IsAutoBuild());
    box->setSelected(true);
    EXPECT_TRUE(OurFleet()->IsAutoBuild());
}

// Launching needs the player in the station and ships; the pick keeps on
// through wrong-kind clicks, a valid one asks the dialog, and the Back key,
// a cancelled dialog or the map closing end it with the normal cursor.
TEST_F(CommandScreens, ATargetPickTakesOnlyItsKindOfTarget)
{
    OpenOurStation();
    Click("CommandStation/LaunchFleet/Button");
    EXPECT_EQ(Message(), CommandTestWorld::Text("UI_COMMAND_NOT_IN_LAUNCH_STATION"));
    EnterOurStation();
    Click("CommandStation/LaunchFleet/Button");
    EXPECT_EQ(Message(), CommandTestWorld::Text("UI_COMMAND_NO_FLEET_SHIPS"));
    Click("CommandStation/LaunchTroops/Button");
    EXPECT_EQ(Message(), CommandTestWorld::Text("UI_COMMAND_NO_TROOPS"));
    UICommandStation* screen = Get<UICommandStation>();
    EXPECT_FALSE(screen->IsPickingTarget());
    OurFleet()->GetReserves().AddUnits(MobileType_Ship, "fighter", 1);
    Click("CommandStation/BuildTroop/Button");

    Click("CommandStation/LaunchFleet/Button");
    ASSERT_TRUE(screen->IsPickingFleetTarget());
    EXPECT_EQ(Cursor(), "TaharezLook/MouseArrow_PickTarget");
    EXPECT_EQ(ShownCursor(), "TaharezLook/MouseArrow_PickTarget") << "at once, not from the next move";
    ClickIcon(&UIGalaxyView::OnPlanetLabelClicked, kCmdEnemyPlanet);
    EXPECT_EQ(Message(), CommandTestWorld::Text("UI_COMMAND_FLEET_MUST_ATTACK_STATION"));
    EXPECT_TRUE(screen->IsPickingFleetTarget());
    EXPECT_FALSE(UI()->IsScreenActive(UIScreen_CommandPlanet)) << "the click opened no planet screen";
    EXPECT_TRUE(UI()->HandleBackKey());
    EXPECT_FALSE(screen->IsPickingTarget());
    EXPECT_EQ(Cursor(), "TaharezLook/MouseArrow");
    EXPECT_EQ(ShownCursor(), "TaharezLook/MouseArrow");
    EXPECT_EQ(Message(), CommandTestWorld::Text("UI_COMMAND_ATTACK_CANCELLED"));

    Click("CommandStation/LaunchTroops/Button");
    ASSERT_TRUE(screen->IsPickingInvasionTarget());
    ClickIcon(&UIGalaxyView::OnStationIconClicked, theirs->GetMID());
    EXPECT_EQ(Message(), CommandTestWorld::Text("UI_COMMAND_TROOPS_MUST_ATTACK_COLONY"));
    EXPECT_TRUE(screen->IsPickingInvasionTarget());
    ClickIcon(&UIGalaxyView::OnColonyIconClicked, kCmdEnemyPlanet);
    EXPECT_FALSE(screen->IsPickingTarget());
    EXPECT_EQ(screen->GetInvasionTarget(), kCmdEnemyPlanet);
    ASSERT_TRUE(UI()->IsScreenActive(UIScreen_Dialog)) << "the attack is confirmed first";
    EXPECT_EQ(TextOf("Dialog/OKCancelAttack/DefendFactionText"), "Colony on Kesh");
    Click("Dialog/OKCancelAttack/CancelButton");
    EXPECT_EQ(screen->GetInvasionTarget(), 0);
    EXPECT_EQ(screen->GetFleetTarget(), 0);
    EXPECT_EQ(Message(), CommandTestWorld::Text("COMMAND_CANCELLED"));

    // The map closing hides the screen and ends the pick.
    Click("CommandStation/LaunchFleet/Button");
    ASSERT_TRUE(screen->IsPickingFleetTarget());
    UI()->SetScreenActive(UIScreen_GalaxyView, false, false);
    Frames(0.1f);
    EXPECT_FALSE(screen->IsActive());
    EXPECT_FALSE(screen->IsPickingTarget());
    EXPECT_EQ(Cursor(), "TaharezLook/MouseArrow");
}

// While the faction has an invasion or a space battle under way, neither
// the fleet nor the troops start a pick; the console's commander may still
// send the fleet, never the troops.
TEST_F(CommandScreens, ALaunchWaitsForTheFactionsAttackMissionUnlessTheConsoleCommands)
{
    ASSERT_NE(ConsoleSystem::Get(), nullptr);
    OpenOurStation();
    EnterOurStation();
    OurFleet()->GetReserves().AddUnits(MobileType_Ship, "fighter", 1);
    Click("CommandStation/BuildTroop/Button");
    auto made = std::make_unique<Mission>(MissionType_Invasion, Faction_Ostravine);
    made->SetTargetPlanet(kCmdEnemyPlanet, "Kesh");
    MissionSystem::Get()->RegisterMission(std::move(made));
    UICommandStation* screen = Get<UICommandStation>();

    Click("CommandStation/LaunchFleet/Button");
    EXPECT_EQ(Message(), CommandTestWorld::Text("MAX_ONE_ACTIVE_MISSION"));
    EXPECT_FALSE(screen->IsPickingTarget());
    Click("CommandStation/LaunchTroops/Button");
    EXPECT_EQ(Message(), CommandTestWorld::Text("MAX_ONE_ACTIVE_MISSION"));
    EXPECT_FALSE(screen->IsPickingTarget());

    ConsoleSystem::Get()->SetCommandedFaction(Faction_Ostravine);
    Click("CommandStation/LaunchTroops/Button");
    EXPECT_FALSE(screen->IsPickingTarget()) << "no console exception for the troops";
    Click("CommandStation/LaunchFleet/Button");
    EXPECT_TRUE(screen->IsPickingFleetTarget());
    ConsoleSystem::Get()->SetCommandedFaction(0);
    screen->EndTargetPick();
    MissionSystem::Get()->DeleteAllMissions();
}

// A station picked for the fleet and confirmed sends the fleet at once for
// a faction the player does not belong to (the console's commanded one).
TEST_F(CommandScreens, AConfirmedFleetPickLaunchesTheFleet)
{
    player->SetFaction(Faction_Zid);
    OpenMap();
    UICommandStation* screen = Get<UICommandStation>();
    screen->OpenForStation(ours->GetMID());
    ASSERT_TRUE(screen->IsActive());
    EnterOurStation();
    OurFleet()->GetReserves().AddUnits(MobileType_Ship, "fighter", 1);
    Click("CommandStation/LaunchFleet/Button");
    ClickIcon(&UIGalaxyView::OnStationIconClicked, theirs->GetMID());
    ASSERT_EQ(screen->GetFleetTarget(), theirs->GetMID()) << Message();
    EXPECT_FALSE(OurFleet()->IsLaunched()) << "the pick only checked the order";
    Click("Dialog/OKCancelAttack/OKButton");
    EXPECT_EQ(screen->GetFleetTarget(), 0);
    EXPECT_EQ(OurFleet()->GetTargetMID(), theirs->GetMID()) << "the fleet goes for the station";
    EXPECT_EQ(OurFleet()->GetActivity(), FleetActivity_DestroyStation);
    EXPECT_FALSE(screen->IsPickingTarget());
}

// The colony screen: standing buildings bright, missing ones grey with
// their costs, unit rows only under their building and counted with the
// reserves; a building order charges the faction and brightens its row.
TEST_F(CommandScreens, TheColonyScreenOffersWhatIsMissing)
{
    Colony* colony = ColonySystem::Get()->GetColonyOnPlanet(kCmdHomePlanet);
    ASSERT_NE(colony, nullptr);
    for (int i = 0; i < 15; ++i)
        colony->AddTroop(31000 + i);
    colony->GetReserves().AddUnits(MobileType_Person, "ostravine troop", 3);
    OpenMap();
    ClickIcon(&UIGalaxyView::OnColonyIconClicked, kCmdHomePlanet);
    Frames(0.1f);
    ASSERT_TRUE(UI()->IsScreenActive(UIScreen_CommandColony));
    EXPECT_EQ(Get<UICommandColony>()->GetColonyId(), colony->GetId());
    EXPECT_EQ(TextOf("CommandHeader/Title"), "Colony on Velmora Prime");
    const struct
    {
        const char* row;
        bool standing;
        int command;
    } rows[] = {{"Extractor", true, Command_Colony_BuildExtractor},
                {"Refinery", false, Command_Colony_BuildRefinery},
                {"Observatory", false, Command_Colony_BuildObservatory},
                {"Barracks", true, Command_Colony_BuildBarracks},
                {"TurretFactory", false, Command_Colony_BuildTurretFactory},
                {"AirSupport", false, Command_Colony_BuildAirSupport},
                {"MechFactory", false, Command_Colony_BuildMechFactory}};
    for (const auto& r : rows)
    {
        const std::string row = std::string("CommandColony/") + r.row;
        EXPECT_EQ(UISystem::FindWindow(row + "/Upgrade")->isVisible(), !r.standing) << r.row;
        EXPECT_EQ(UISystem::FindWindow(row)->getProperty("ImageColours"),
                  r.standing ? "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF"
                             : "tl:FFAAAAAA tr:FFAAAAAA bl:FFAAAAAA br:FFAAAAAA")
            << r.row;
        if (!r.standing)
        {
            EXPECT_EQ(TextOf(row + "/Upgrade/Cost"), std::to_string(Cost(r.command))) << r.row;
        }
    }
    EXPECT_TRUE(UISystem::FindWindow("CommandColony/Troops/Frame")->isVisible());
    EXPECT_EQ(TextOf("CommandColony/Troops/Label"), "Troops: 18 / 20");
    for (const char* unit : {"Turrets", "Fliers", "Mechs"})
        EXPECT_FALSE(UISystem::FindWindow(std::string("CommandColony/") + unit + "/Frame")->isVisible()) << unit;

    Click("CommandColony/TurretFactory/Upgrade/Button");
    EXPECT_EQ(Stock(), kCmdStock - Cost(Command_Colony_BuildTurretFactory));
    EXPECT_TRUE(colony->HasBuilding(Building_TurretFactory));
    EXPECT_FALSE(UISystem::FindWindow("CommandColony/TurretFactory/Upgrade")->isVisible());
    EXPECT_TRUE(UISystem::FindWindow("CommandColony/Turrets/Frame")->isVisible());
    Click("CommandColony/Turrets/Increment/Button");
    EXPECT_EQ(colony->CountTurrets(true), 1);
    EXPECT_EQ(TextOf("CommandColony/Turrets/Label"), "Turrets: 1 / 5");
    game.SetResources(Faction_Ostravine, 0);
    Click("CommandColony/Refinery/Upgrade/Button");
    EXPECT_EQ(Message(), CommandTestWorld::Text("NOT_ENOUGH_RESOURCES"));
    EXPECT_FALSE(colony->HasBuilding(Building_Refinery));
}

// The planet screen founds a colony for the commander's faction and hands
// over to the new colony's screen once it has slid out; the header's close
// hides every command screen.
TEST_F(CommandScreens, APlanetColonizedOpensItsColonyScreen)
{
    OpenMap();
    ClickIcon(&UIGalaxyView::OnPlanetLabelClicked, kCmdFreePlanet);
    Frames(0.1f);
    ASSERT_TRUE(UI()->IsScreenActive(UIScreen_CommandPlanet));
    EXPECT_EQ(Get<UICommandPlanet>()->GetPlanet(), kCmdFreePlanet);
    EXPECT_TRUE(UISystem::FindWindow("CommandPlanet/Colonize/Upgrade")->isVisible());
    EXPECT_EQ(TextOf("CommandPlanet/Colonize/Upgrade/Cost"), std::to_string(Cost(Command_ColonizePlanet)));
    EXPECT_EQ(TextOf("CommandHeader/Title"), "Planet Tarn");

    Click("CommandPlanet/Colonize/Upgrade/Button");
    const Colony* colony = ColonySystem::Get()->GetColonyOnPlanet(kCmdFreePlanet);
    ASSERT_NE(colony, nullptr);
    EXPECT_EQ(colony->GetFaction(), Faction_Ostravine);
    EXPECT_EQ(Stock(), kCmdStock - Cost(Command_ColonizePlanet));
    EXPECT_EQ(Message(), "Colony on Tarn founded");
    ui->Step(0.05f);
    EXPECT_FALSE(UI()->IsScreenActive(UIScreen_CommandPlanet));
    EXPECT_FALSE(UI()->IsScreenActive(UIScreen_CommandColony)) << "not before the planet screen slid out";
    Frames(0.5f);
    ASSERT_TRUE(UI()->IsScreenActive(UIScreen_CommandColony));
    EXPECT_EQ(Get<UICommandColony>()->GetColonyId(), colony->GetId());

    Frames(0.1f);
    ASSERT_TRUE(UI()->IsScreenActive(UIScreen_CommandHeader));
    Click("CommandHeader/CloseButton");
    EXPECT_FALSE(UI()->IsScreenActive(UIScreen_CommandHeader));
    EXPECT_FALSE(UI()->IsScreenActive(UIScreen_CommandColony));

    // A refused order leaves the screen as it was.
    ClickIcon(&UIGalaxyView::OnPlanetLabelClicked, kCmdFreePlanet);
    Frames(0.5f);
    ASSERT_TRUE(UI()->IsScreenActive(UIScreen_CommandPlanet));
    EXPECT_FALSE(UISystem::FindWindow("CommandPlanet/Colonize/Upgrade")->isVisible());
    EXPECT_EQ(UISystem::FindWindow("CommandPlanet/Colonize")->getTooltipText(), "Tarn already has a colony.");
}

// Someone who may not command sees the details, not a command screen.
TEST_F(CommandScreens, AClickOfAPlayerWhoMayNotCommandOpensNoCommandScreen)
{
    player->GetRankData()->SetRank(3);
    OpenMap();
    ClickIcon(&UIGalaxyView::OnStationIconClicked, ours->GetMID());
    Frames(0.5f);
    EXPECT_FALSE(UI()->IsScreenActive(UIScreen_CommandStation));
    EXPECT_EQ(CommandSystem::Get()->GetPendingCommandScreen(), 0);
}

// A command screen asked for on the map is the map's: the map's controls
// step aside at once, hiding the map drops the request, and the screen does
// not open when the map is shown again.
TEST_F(CommandScreens, HidingTheMapDropsTheCommandScreenAskedFor)
{
    OpenMap();
    UIGalaxyViewControls* controls = Get<UIGalaxyViewControls>();
    controls->Update(0.0f);
    ASSERT_TRUE(controls->GetWindow()->isVisible());
    ClickIcon(&UIGalaxyView::OnStationIconClicked, ours->GetMID());
    ASSERT_EQ(CommandSystem::Get()->GetPendingCommandScreen(), UIScreen_CommandStation);
    controls->Update(0.0f);
    EXPECT_FALSE(controls->GetWindow()->isVisible()) << "the request pending, before its screen opens";
    UI()->SetScreenActive(UIScreen_GalaxyView, false, false);
    EXPECT_EQ(CommandSystem::Get()->GetPendingCommandScreen(), 0);
    // The closed map's scene goes, as the frame loop has it go.
    UI()->DestroyGalaxyMapScene();
    OpenMap();
    Frames(0.5f);
    EXPECT_FALSE(UI()->IsScreenActive(UIScreen_CommandStation));
}

// The commander's stock shows beside the map and follows every paid order.
TEST_F(CommandScreens, TheResourcesPanelShowsTheStockAfterEveryPaidOrder)
{
    OpenMap();
    Frames(0.1f);
    ASSERT_TRUE(UI()->IsScreenActive(UIScreen_CommandResources));
    EXPECT_EQ(TextOf("CommandResources/Resources"), std::to_string(kCmdStock));
    std::string message;
    ASSERT_TRUE(CommandSystem::Get()->ExecuteCommand(Faction_Ostravine, 0, Command_ColonizePlanet, message, false,
                                                     kCmdFreePlanet))
        << message;
    ASSERT_LT(Stock(), kCmdStock);
    EXPECT_EQ(TextOf("CommandResources/Resources"), std::to_string(Stock())) << "before the next frame";
}

// While the console commands a faction, the planet screen orders for that
// faction, not the player's; a station built hands over to its own screen.
TEST_F(CommandScreens, AStationBuiltFromThePlanetScreenIsTheConsolesFactionsAndOpensItsScreen)
{
    ConsoleSystem::Get()->SetCommandedFaction(Faction_Zid);
    OpenMap();
    Get<UICommandPlanet>()->OpenForPlanet(kCmdFreePlanet);
    ASSERT_TRUE(UI()->IsScreenActive(UIScreen_CommandPlanet));
    EXPECT_TRUE(UISystem::FindWindow("CommandPlanet/BuildStation/Upgrade")->isVisible());
    EXPECT_EQ(TextOf("CommandPlanet/BuildStation/Upgrade/Cost"), std::to_string(Cost(Command_BuildStation)));
    Click("CommandPlanet/BuildStation/Upgrade/Button");
    ConsoleSystem::Get()->SetCommandedFaction(0);
    const Station* station = UniverseSystem::Get()->GetStationByOrbitPlanet(kCmdFreePlanet);
    ASSERT_NE(station, nullptr) << Message();
    const Ship* ship = station->GetAssociatedShip();
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->GetFaction(), Faction_Zid) << "the console's faction";
    EXPECT_EQ(game.Resources(Faction_Zid)->GetResources(),
              kCmdStock - Cost(Command_ColonizePlanet) - Cost(Command_BuildStation));
    EXPECT_EQ(Stock(), kCmdStock) << "the player's faction paid nothing";
    Frames(0.5f);
    ASSERT_TRUE(UI()->IsScreenActive(UIScreen_CommandStation));
    EXPECT_EQ(Get<UICommandStation>()->GetStation(), ship->GetMID());
}

// The map's side panel makes way for a command screen from the click that
// asks for it, before the screen opens, and comes back once it closes.
TEST_F(CommandScreens, TheSidePanelStepsAsideForTheCommandScreenAskedFor)
{
    OpenMap();
    auto* panel = Get<UIGalaxyViewControls>();
    panel->Update(0.05f);
    ASSERT_TRUE(panel->GetWindow()->isVisible());
    ClickIcon(&UIGalaxyView::OnStationIconClicked, ours->GetMID());
    ASSERT_EQ(CommandSystem::Get()->GetPendingCommandScreen(), UIScreen_CommandStation);
    panel->Update(0.05f);
    EXPECT_FALSE(panel->GetWindow()->isVisible()) << "asked for, not yet open";
    Frames(0.1f);
    ASSERT_TRUE(UI()->IsScreenActive(UIScreen_CommandStation));
    EXPECT_FALSE(panel->GetWindow()->isVisible());
    UI()->SetScreenActive(UIScreen_CommandStation, false, false);
    Frames(0.1f);
    EXPECT_TRUE(panel->GetWindow()->isVisible());
}

// The alert strip grades the weakest colony and station of the commander's
// faction in the home galaxy, with the assertion row after them.
TEST_F(CommandScreens, TheAlertGradesTheWeakestColonyAndStation)
{
    const struct
    {
        float level;
        int grade;
    } grades[] = {{0.0f, 0}, {0.49f, 0}, {0.5f, 1}, {0.74f, 1}, {0.75f, 2}, {0.94f, 2}, {0.95f, -1}, {1.0f, -1}};
    for (const auto& g : grades)
        EXPECT_EQ(UIAlert::GetGrade(g.level), g.grade) << g.level;

    UIAlert* alert = Get<UIAlert>();
    MakeCurrent("Velmora");
    OptionSystem::Get()->m_displayAssertAlert = true;
    UICommandHeader::GetColonyDefenseLevel(nullptr);  // one assertion logged
    alert->Refresh();
    ASSERT_TRUE(alert->IsActive());
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(alert->GetRow(row)->isVisible()) << row;
    for (int row = 3; row < UIAlert::kRows; ++row)
        EXPECT_FALSE(alert->GetRow(row)->isVisible()) << row;
    EXPECT_EQ(alert->GetRow(0)->getProperty("Image"), "galaxymap/colony_icon");
    EXPECT_EQ(alert->GetRow(0)->getTooltipText(), Warning("ALERT_UNDEFENDED_COLONY_VERY"));
    EXPECT_EQ(alert->GetRow(1)->getProperty("Image"), "galaxymap/station_icon");
    EXPECT_EQ(alert->GetRow(2)->getProperty("Image"), "TaharezLook/Exclamation");

    // A colony at exactly half strength is only somewhat poorly defended.
    Colony* colony = ColonySystem::Get()->GetColonyOnPlanet(kCmdHomePlanet);
    for (int i = 0; i < 5; ++i)
    {
        colony->AddTroop(32000 + i);
        colony->AddTurret(32100 + i);
        colony->AddFlier(32200 + i);
    }
    ASSERT_EQ(UICommandHeader::GetColonyDefenseLevel(colony), 0.5f);
    OptionSystem::Get()->m_displayAssertAlert = false;
    alert->Refresh();
    EXPECT_EQ(alert->GetRow(0)->getTooltipText(), Warning("ALERT_UNDEFENDED_COLONY_SOMEWHAT"));
    EXPECT_EQ(alert->GetRow(1)->getTooltipText(), Warning("ALERT_UNDEFENDED_STATION_VERY"));
    EXPECT_FALSE(alert->GetRow(2)->isVisible());

    // Another galaxy raises none.
    MakeCurrent("Far Shore");
    alert->Refresh();
    EXPECT_FALSE(alert->IsActive());
    EXPECT_FALSE(alert->GetRow(0)->isVisible());
    MakeCurrent(nullptr);

    // A current place that is not active is a fault: it is told and the strip
    // warns of nothing there.
    SceneSystem::Get()->SetCurrentScene(UniverseSystem::Get()->GetStellar("Velmora", false));
    const int before = game.Asserts();
    alert->Refresh();
    EXPECT_EQ(game.Asserts(), before + 1);
    EXPECT_FALSE(alert->GetRow(0)->isVisible());
    SceneSystem::Get()->SetCurrentScene(nullptr);
}

// The observatory lists only fleets out in a star system with the
// faction's observatory; an idle one reads as going home. Dismissed, it
// stays away until the map's controls close.
TEST_F(CommandScreens, TheObservatoryListsObservedFleetsUntilDismissed)
{
    Fleet* zid = FleetSystem::Get()->FindFleetByHomeBase(theirs->GetMID(), true);
    ASSERT_NE(zid, nullptr);
    Ship* scout = game.AddShip(33000, "Velmora", Ogre::Vector3(5000, 0, 0), "Zid");
    FleetSystem::Get()->BindToFleet(zid, scout);
    zid->SetLeadShip(scout->GetMID());
    UIObservatory* observatory = Get<UIObservatory>();
    observatory->RebuildList();
    EXPECT_TRUE(UISystem::FindWindow("Observatory/NoActivityText")->isVisible()) << "no observatory yet";
    EXPECT_FALSE(UISystem::FindWindow("Observatory/FleetList")->isVisible());

    Colony* colony = ColonySystem::Get()->GetColonyOnPlanet(kCmdHomePlanet);
    colony->GetReserves().AddUnits(
        MobileType_Building,
        FactionSystem::Get()->GetFaction(Faction_Ostravine)->GetBuildingTemplate(Building_Observatory), 1);
    EXPECT_EQ(UIObservatory::GetFleetActivityText(zid), CommandTestWorld::Text("FLEET_RETURN_TO_HOME_BASE"));
    OpenMap();
    Frames(0.1f);
    ASSERT_TRUE(observatory->IsActive()) << "it shows itself for a commander";
    auto* list = dynamic_cast<CEGUI::ItemListBase*>(UISystem::FindWindow("Observatory/FleetList"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 1u);
    EXPECT_EQ(std::string(list->getItemFromIndex(0)->getText().c_str()),
              "Kesh fleet in " + Velmora() + ": " + CommandTestWorld::Text("FLEET_RETURN_TO_HOME_BASE"));
    EXPECT_FALSE(UISystem::FindWindow("Observatory/NoActivityText")->isVisible());
    // Each rebuild lists what is seen then: without the observatory nothing,
    // with it again the one line.
    const std::string line = list->getItemFromIndex(0)->getText().c_str();
    colony->GetReserves().EraseUnitsOfType(MobileType_Building);
    ASSERT_FALSE(colony->HasBuilding(Building_Observatory));
    observatory->RebuildList();
    EXPECT_EQ(list->getItemCount(), 0u);
    EXPECT_TRUE(UISystem::FindWindow("Observatory/NoActivityText")->isVisible());
    colony->GetReserves().AddUnits(
        MobileType_Building,
        FactionSystem::Get()->GetFaction(Faction_Ostravine)->GetBuildingTemplate(Building_Observatory), 1);
    observatory->RebuildList();
    ASSERT_EQ(list->getItemCount(), 1u);
    EXPECT_EQ(std::string(list->getItemFromIndex(0)->getText().c_str()), line);
    observatory->RebuildList();
    EXPECT_EQ(list->getItemCount(), 1u) << "a rebuild writes its lines anew, it does not add to them";

    Click("Observatory/CloseButton");
    Frames(0.5f);
    EXPECT_FALSE(observatory->IsActive());
    EXPECT_TRUE(observatory->IsDismissed());
    UI()->SetScreenActive(UIScreen_GalaxyViewControls, false, false);
    Get<UIGalaxyView>()->GetGalaxyView3D().DestroyScene();
    EXPECT_FALSE(observatory->IsDismissed());
    OpenMap();
    Frames(0.5f);
    EXPECT_TRUE(observatory->IsActive()) << "back with the map";
}

// An observatory line longer than its list is wide goes on over a second
// line inside the list, with no sideways scroll bar; given room again, it
// takes one line.
TEST_F(CommandScreens, AnObservatoryLineLongerThanItsListGoesOnOverASecondLine)
{
    Fleet* zid = FleetSystem::Get()->FindFleetByHomeBase(theirs->GetMID(), true);
    ASSERT_NE(zid, nullptr);
    Ship* scout = game.AddShip(33000, "Velmora", Ogre::Vector3(5000, 0, 0), "Zid");
    FleetSystem::Get()->BindToFleet(zid, scout);
    zid->SetLeadShip(scout->GetMID());
    ColonySystem::Get()
        ->GetColonyOnPlanet(kCmdHomePlanet)
        ->GetReserves()
        .AddUnits(MobileType_Building,
                  FactionSystem::Get()->GetFaction(Faction_Ostravine)->GetBuildingTemplate(Building_Observatory), 1);
    OpenMap();
    Frames(0.1f);
    ASSERT_TRUE(Get<UIObservatory>()->IsActive());
    auto* list = dynamic_cast<CEGUI::ItemListbox*>(UISystem::FindWindow("Observatory/FleetList"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 1u);
    const CEGUI::ItemEntry* line = list->getItemFromIndex(0);
    const CEGUI::Font* font = line->getFont();
    ASSERT_NE(font, nullptr);
    const float oneLine = font->getLineSpacing();
    const float text = font->getTextExtent(line->getText());
    // The icon and the list's frame take about three lines' height across.
    const float aside = 3.0f * oneLine + 20.0f;

    list->setWidth(CEGUI::UDim(0.0f, text * 0.6f + aside));
    EXPECT_GE(line->getPixelSize().d_height, 2.0f * oneLine) << "two lines";
    EXPECT_LT(line->getPixelSize().d_height, 3.0f * oneLine) << "not three";
    EXPECT_LE(line->getPixelSize().d_width, list->getItemRenderArea().getWidth() + 0.5f);
    EXPECT_FALSE(list->getHorzScrollbar()->isVisible());

    list->setWidth(CEGUI::UDim(0.0f, text + aside));
    EXPECT_LT(line->getPixelSize().d_height, 1.5f * oneLine) << "one line";
    EXPECT_LE(line->getPixelSize().d_width, list->getItemRenderArea().getWidth() + 0.5f);
    EXPECT_FALSE(list->getHorzScrollbar()->isVisible());
}

// The map's labels are its own windows: every panel shown on the map, the
// HUD's hint and scan details among them, lies over the map.
TEST_F(CommandScreens, ThePanelsShownOnTheMapLieOverItsLabels)
{
    OpenMap();
    const CEGUI::Window* map = UISystem::FindWindow("GalaxyView");
    ASSERT_NE(map, nullptr);
    auto panelsOver = [&](const char* when) {
        for (const char* panel : {"Hint", "ScanDetails", "CommandResources", "CommandHeader", "CommandStation",
                                  "Observatory", "NewsHistory", "GalaxyViewControls", "Message"})
            EXPECT_TRUE(map->isBehind(*UISystem::FindWindow(panel))) << panel << " " << when;
    };
    panelsOver("when the map opens");
    // A click on one of the map's own windows, as on a station's icon.
    CEGUI::Window* icon = CEGUI::WindowManager::getSingleton().createWindow("TaharezLook/ImageButton");
    icon->setArea(
        CEGUI::URect(CEGUI::UDim(0.45f, 0), CEGUI::UDim(0.45f, 0), CEGUI::UDim(0.5f, 0), CEGUI::UDim(0.5f, 0)));
    UISystem::FindWindow("GalaxyView")->addChild(icon);
    const CEGUI::Rectf area = icon->getUnclippedOuterRect().get();
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    context.injectMousePosition(area.left() + area.getWidth() / 2, area.top() + area.getHeight() / 2);
    ASSERT_EQ(context.getWindowContainingMouse(), icon);
    context.injectMouseButtonDown(CEGUI::LeftButton);
    context.injectMouseButtonUp(CEGUI::LeftButton);
    panelsOver("after a click on the map");
    CEGUI::WindowManager::getSingleton().destroyWindow(icon);
}

// The fleet panel follows the watched ship's fleet every 1.13 s of play
// time, stays as it is under a pausing screen, and pulses a changed
// activity line.
TEST_F(CommandScreens, TheFleetPanelFollowsTheWatchedShipsFleet)
{
    Fleet* fleet = OurFleet();
    Ship* wing = game.AddShip(34000, "Velmora", Ogre::Vector3(0, 0, 2000), "Ostravine");
    FleetSystem::Get()->BindToFleet(fleet, wing);
    fleet->SetLeadShip(wing->GetMID());
    Person* pilot = PersonFactory::Get()->InstantiateNamed("ostravine troop", "Wing Pilot", -1);
    ASSERT_NE(pilot, nullptr);
    ASSERT_NE(pilot->GetActivityData(), nullptr);
    wing->SetPilotMID(pilot->GetMID());
    CameraSystem::Get()->SetWatchedMID(wing->GetMID());
    UIFleet* panel = Get<UIFleet>();
    ui->Step(0.05f);
    ASSERT_TRUE(panel->IsActive());
    EXPECT_EQ(TextOf("Fleet/Name"), GetMobileName(ours) + " Fleet");
    EXPECT_EQ(TextOf("Fleet/Ships/Number"), "1");
    EXPECT_EQ(TextOf("Fleet/Activity"), "") << "no route stage yet";

    // The activity lines.
    ActivityData* activity = pilot->GetActivityData();
    const struct
    {
        int stage;
        std::string text;
    } stages[] = {{NavigationStage_None, ""},
                  {NavigationStage_WaitingForFleet, "Waiting for the fleet in " + Velmora()},
                  {NavigationStage_NavigatingWormhole, ""}};
    for (const auto& s : stages)
    {
        activity->SetNavigationStage(s.stage);
        bool fromRoute = false;
        EXPECT_EQ(UIFleet::GetActivityText(fleet, fromRoute), s.text) << s.stage;
        EXPECT_TRUE(fromRoute);
    }
    activity->SetTarget(theirs->GetMID());
    activity->SetNavigationStage(NavigationStage_JumpingToTarget);
    bool fromRoute = false;
    EXPECT_EQ(UIFleet::GetActivityText(fleet, fromRoute), "Jumping to " + GetMobileName(theirs));
    pilot->GetCombatData()->SetInCombat(true);
    EXPECT_EQ(UIFleet::GetActivityText(fleet, fromRoute), "In combat in " + Velmora());
    EXPECT_FALSE(fromRoute);
    pilot->GetCombatData()->SetInCombat(false);
    // Docking and launching by the pilot's task (the activities' task lists
    // of the game); a task of the way out leaves the line to the route.
    ActivityDirectory::Get()->LoadXML(XML::OpenDocument(commandtest::kSheets + "activity.xml", "activities"));
    const struct
    {
        const char* activity;
        int task;
        std::string text;
        bool route;
    } tasks[] = {{"ReturnToHomeBase", 1, CommandTestWorld::Text("UI_FLEET_DOCKING_AT_HOME_STATION"), false},
                 {"DestroyStation", 0, CommandTestWorld::Text("UI_FLEET_LAUNCHING"), false},
                 {"DestroyStation", 1, CommandTestWorld::Text("UI_FLEET_LAUNCHING"), false},
                 {"DestroyStation", 2, CommandTestWorld::Text("UI_FLEET_LAUNCHING"), false},
                 {"DestroyStation", 3, "", true}};
    for (const auto& t : tasks)
    {
        activity->LoadXML(scenetest::Parse(std::string("<activity_data><activity>") + t.activity + "</activity><task>" +
                                           std::to_string(t.task) + "</task></activity_data>"));
        activity->SetNavigationStage(NavigationStage_None);
        EXPECT_EQ(UIFleet::GetActivityText(fleet, fromRoute), t.text) << t.activity << " " << t.task;
        EXPECT_EQ(fromRoute, t.route) << t.activity << " " << t.task;
    }
    activity->SetTarget(theirs->GetMID());
    activity->SetNavigationStage(NavigationStage_JumpingToTarget);

    // A changed line pulses; a pausing screen freezes the panel.
    Frames(1.2f);
    EXPECT_EQ(TextOf("Fleet/Activity"), "Jumping to " + GetMobileName(theirs));
    const float changed = panel->GetActivityChangeTime();
    ASSERT_GE(changed, 0.0f);
    ui->Step(0.4f);
    const float elapsed = RealNow() - changed;
    EXPECT_NEAR(UISystem::FindWindow("Fleet/Activity")->getAlpha(), std::fabs(std::cos(2.0f * elapsed)), 0.05f);
    UI()->PushPause(false);
    fleet->SetTargetDestroyed(0, false);
    Frames(2.4f);
    EXPECT_TRUE(panel->IsActive()) << "no blinking under a pausing screen";
    EXPECT_FALSE(UISystem::FindWindow("Fleet/ReturnToHomeBase")->isVisible());
    UI()->PopPause();
    Frames(1.2f);
    EXPECT_EQ(TextOf("Fleet/Target/Faction"), CommandTestWorld::Text("UI_FLEET_DESTROYED"));
    EXPECT_TRUE(UISystem::FindWindow("Fleet/ReturnToHomeBase")->isVisible());
    CameraSystem::Get()->SetWatchedMID(0);
    Frames(1.2f);
    EXPECT_FALSE(panel->IsActive());
}

// Each line the route stages give, as the panel shows it, for a pilot of
// the template Ostravine's fleet ships get: the route's gate on the way to
// it, the gate passed inside the wormhole, the target or the home station on
// the jump, the star system while waiting. Only a changed line pulses anew.
TEST_F(CommandScreens, TheFleetPanelTellsEveryRouteStage)
{
    Fleet* fleet = OurFleet();
    Ship* wing = game.AddShip(35000, "Velmora", Ogre::Vector3(0, 0, 2000), "Ostravine");
    FleetSystem::Get()->BindToFleet(fleet, wing);
    fleet->SetLeadShip(wing->GetMID());
    const std::string pilotTemplate = FactionSystem::Get()->GetFaction(Faction_Ostravine)->GetNewPilotTemplate();
    Person* pilot = PersonFactory::Get()->InstantiateNamed(pilotTemplate, "Wing Pilot", -1);
    ASSERT_NE(pilot, nullptr) << pilotTemplate;
    pilot->SetHomeBase(ours->GetMID(), "Velmora Prime");
    wing->SetPilotMID(pilot->GetMID());
    CameraSystem::Get()->SetWatchedMID(wing->GetMID());
    ActivityDirectory::Get()->LoadXML(XML::OpenDocument(commandtest::kSheets + "activity.xml", "activities"));

    // A stable gate to Kesh and its far end, both in Velmora; the pilot's
    // route goes through the first.
    Wormhole* gates[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        gates[i] = new Wormhole();
        gates[i]->LoadXML(scenetest::Parse("<wormhole><MID>" + std::to_string(35100 + i) +
                                           "</MID><name>Gate</name><mesh>WormholeRing.mesh</mesh>"
                                           "<stability>Stable</stability></wormhole>"));
        gates[i]->SetLink(35101 - i, "Velmora Prime", "Kesh", "Far Shore");
        SceneSystem::Get()->EnterScene(gates[i], UniverseSystem::Get()->GetStellar("Velmora", false),
                                       Ogre::Vector3(float(i) * 90000.0f, 0, 50000));
    }
    ASSERT_EQ(GetWormholeName(gates[0]), "Wormhole to Kesh");
    pilot->GetPilotData()->SetWormholeRoute({gates[0]->GetMID()});
    wing->SetWormholeExit(gates[0]->GetMID(), Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, "Velmora");
    // Far Shore serves as the wormhole's interior, a star system with stable
    // points.
    Stellar* interior = UniverseSystem::Get()->GetStellar("Far Shore", false);
    interior->LoadXML(scenetest::Parse("<stellar><stable_point>0 0 0</stable_point>"
                                       "<stable_point>0 0 -6000</stable_point></stellar>"));
    ASSERT_TRUE(interior->HasStablePoints());
    const std::string waiting = "Waiting for the fleet in " + Velmora();
    const std::string toGate = "Jumping to Wormhole to Kesh";
    const std::string toTarget = "Jumping to " + GetMobileName(theirs);
    const std::string toHome = "Jumping to " + GetMobileName(ours);

    UIFleet* panel = Get<UIFleet>();
    const CEGUI::Window* line = UISystem::FindWindow("Fleet/Activity");
    ASSERT_NE(line, nullptr);
    const struct
    {
        const char* activity;
        int stage;
        bool inInterior;
        bool withRoute;
        std::string text;
        int asserts;
    } rows[] = {
        {"DestroyStation", NavigationStage_None, false, true, "", 0},
        {"DestroyStation", NavigationStage_WaitingForFleet, false, true, waiting, 0},
        {"DestroyStation", NavigationStage_InitJumpToWormhole, false, true, toGate, 0},
        {"DestroyStation", NavigationStage_JumpingToWormhole, false, true, toGate, 0},
        {"DestroyStation", NavigationStage_FlyingToWormhole, false, true, toGate, 0},
        {"DestroyStation", NavigationStage_FlyingToWormhole, false, false, "", 0},
        {"DestroyStation", NavigationStage_NavigatingWormhole, true, true, "Navigating Wormhole to Kesh", 0},
        {"DestroyStation", NavigationStage_NavigatingWormhole, false, true, "", 0},
        {"DestroyStation", NavigationStage_InitJumpToTarget, false, true, toTarget, 0},
        {"DestroyStation", NavigationStage_JumpingToTarget, false, true, toTarget, 0},
        {"DestroyStation", NavigationStage_FlyingToTarget, false, true, toTarget, 0},
        {"ReturnToHomeBase", NavigationStage_InitJumpToTarget, false, true, toHome, 0},
        {"ReturnToHomeBase", NavigationStage_FlyingToTarget, false, true, toHome, 0},
        {"DestroyStation", NavigationStage_WaitingForFleet + 1, false, true, "", 1},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(std::string(r.activity) + " stage " + std::to_string(r.stage) +
                     (r.inInterior ? " in the interior" : "") + (r.withRoute ? "" : " without a route"));
        // The task of the way to the target: the line is the route's.
        pilot->GetActivityData()->LoadXML(
            scenetest::Parse(std::string("<activity_data><activity>") + r.activity + "</activity><task>" +
                             (std::string(r.activity) == "DestroyStation" ? "3" : "0") + "</task></activity_data>"));
        pilot->GetActivityData()->SetTarget(theirs->GetMID());
        pilot->GetActivityData()->SetNavigationStage(r.stage);
        pilot->GetPilotData()->SetWormholeRoute(r.withRoute ? std::vector<MID>{gates[0]->GetMID()}
                                                            : std::vector<MID>{});
        Stellar* stellar = r.inInterior ? interior : UniverseSystem::Get()->GetStellar("Velmora", false);
        if (wing->GetScene() != stellar)
            SceneSystem::Get()->EnterScene(wing, stellar, Ogre::Vector3(0, 0, 2000));
        ASSERT_EQ(wing->GetScene(), stellar);
        const int assertsBefore = game.Asserts();
        bool fromRoute = false;
        EXPECT_EQ(UIFleet::GetActivityText(fleet, fromRoute), r.text);
        EXPECT_TRUE(fromRoute);
        EXPECT_EQ(game.Asserts() - assertsBefore, r.asserts);
        const std::string before = line->getText().c_str();
        const float changedBefore = panel->GetActivityChangeTime();
        Frames(1.2f, 0.3f);
        ASSERT_TRUE(panel->IsActive());
        EXPECT_EQ(line->getText().c_str(), r.text);
        // A new line pulses from now; the same line stays steady.
        if (r.text != before)
        {
            EXPECT_GT(panel->GetActivityChangeTime(), changedBefore);
        }
        else
        {
            EXPECT_EQ(panel->GetActivityChangeTime(), changedBefore);
        }
    }
    // Long after its change the line is steady at full strength.
    pilot->GetActivityData()->SetNavigationStage(NavigationStage_WaitingForFleet);
    Frames(15.0f, 0.5f);
    EXPECT_EQ(line->getAlpha(), 1.0f);

    // The ships listed and in reserve, less the player's own.
    fleet->GetReserves().AddUnits(MobileType_Ship, "fighter", 2);
    Frames(1.2f, 0.3f);
    EXPECT_EQ(TextOf("Fleet/Ships/Number"), "3");
    IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), wing->GetMID());
    Frames(1.2f, 0.3f);
    EXPECT_EQ(TextOf("Fleet/Ships/Number"), "2");
    IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);

    // A fade-out hides the panel though the ship is still in the fleet.
    UI()->ClearFade();
    UI()->StartFadeOut(Ogre::ColourValue::Black, 5.0f);
    Frames(1.2f, 0.3f);
    ASSERT_TRUE(UI()->IsFadingOut());
    EXPECT_FALSE(panel->IsActive());
    // Once the fade has run its course the panel comes back.
    Frames(5.0f, 0.5f);
    ASSERT_FALSE(UI()->IsFadingOut());
    UI()->ClearFade();
    EXPECT_TRUE(panel->IsActive());
    CameraSystem::Get()->SetWatchedMID(0);
    Frames(1.2f, 0.3f);
    EXPECT_FALSE(panel->IsActive());
}

// Of two weak colonies the weaker decides the grade; the tooltip is the
// warning's words alone, the weak station's as well.
TEST_F(CommandScreens, TheWeakerOfTwoWeakColoniesGradesTheAlert)
{
    std::string message;
    ASSERT_TRUE(CommandSystem::Get()->ExecuteCommand(Faction_Ostravine, 0, Command_ColonizePlanet, message, false,
                                                     kCmdFreePlanet))
        << message;
    Colony* home = ColonySystem::Get()->GetColonyOnPlanet(kCmdHomePlanet);
    Colony* tarn = ColonySystem::Get()->GetColonyOnPlanet(kCmdFreePlanet);
    ASSERT_NE(home, nullptr);
    ASSERT_NE(tarn, nullptr);
    auto defend = [](Colony* colony, MID first, int units) {
        for (int i = 0; i < units; ++i)
        {
            colony->AddTroop(first + i);
            colony->AddTurret(first + 100 + i);
            colony->AddFlier(first + 200 + i);
        }
    };
    defend(home, 32000, 5);
    UIAlert* alert = Get<UIAlert>();
    MakeCurrent("Velmora");
    alert->Refresh();
    ASSERT_TRUE(alert->IsActive());
    EXPECT_EQ(alert->GetRow(0)->getTooltipText(), "A colony is very poorly defended");

    // Tarn defended better than Velmora Prime: Velmora Prime is the weaker.
    defend(tarn, 33000, 7);
    ASSERT_LT(UICommandHeader::GetColonyDefenseLevel(home), UICommandHeader::GetColonyDefenseLevel(tarn));
    alert->Refresh();
    EXPECT_EQ(alert->GetRow(0)->getTooltipText(), "A colony is somewhat poorly defended");
    EXPECT_EQ(alert->GetRow(1)->getTooltipText(), "A station's fleet is very weak");
    EXPECT_EQ(game.Asserts(), asserts);
    MakeCurrent(nullptr);
}

// A colony the aliens are invading does not count as the weakest: only the
// weak station is warned of.
TEST_F(CommandScreens, AColonyUnderAlienInvasionIsLeftOutOfTheAlert)
{
    MakeCurrent("Velmora");
    UIAlert* alert = Get<UIAlert>();
    alert->Refresh();
    ASSERT_TRUE(alert->IsActive());
    EXPECT_EQ(alert->GetRow(0)->getTooltipText(), Warning("ALERT_UNDEFENDED_COLONY_VERY"));
    AlienInvasionSystem::Get()->BeginPlanetInvasion(kCmdHomePlanet, TimeSystem::Get()->GetGameTime());
    ASSERT_TRUE(AlienInvasionSystem::Get()->IsPlanetInvaded(kCmdHomePlanet));
    alert->Refresh();
    EXPECT_EQ(alert->GetRow(0)->getTooltipText(), Warning("ALERT_UNDEFENDED_STATION_VERY"));
    EXPECT_FALSE(alert->GetRow(1)->isVisible());
    EXPECT_EQ(game.Asserts(), asserts);
    AlienInvasionSystem::Get()->Reset();
    MakeCurrent(nullptr);
}

// Bad data stops nothing: a colony whose planet is gone is told once and
// left out of the alert, which still warns of the weak station.
TEST_F(CommandScreens, AColonyWithoutItsPlanetIsToldOnceAndTheAlertGoesOn)
{
    Colony* colony = ColonySystem::Get()->GetColonyOnPlanet(kCmdHomePlanet);
    ASSERT_NE(colony, nullptr);
    colony->SetPlanetMID(kCmdFreePlanet + 100);
    MakeCurrent("Velmora");
    UIAlert* alert = Get<UIAlert>();
    const int before = game.Asserts();
    alert->Refresh();
    EXPECT_EQ(game.Asserts(), before + 1);
    ASSERT_TRUE(alert->IsActive());
    EXPECT_EQ(alert->GetRow(0)->getTooltipText(), Warning("ALERT_UNDEFENDED_STATION_VERY"));
    EXPECT_FALSE(alert->GetRow(1)->isVisible()) << "no colony warning for the planetless colony";
    // Play goes on: the next refresh tells it again and nothing else.
    alert->Refresh();
    EXPECT_EQ(game.Asserts(), before + 2);
    EXPECT_TRUE(alert->IsActive());
    colony->SetPlanetMID(kCmdHomePlanet);
    MakeCurrent(nullptr);
}

// A faction whose picture set names none is told once a refresh, beside
// what a refresh tells here anyway (this engine without a window draws no
// map icons); the station and colony screens fill their counts and take
// orders as ever.
TEST_F(CommandScreens, AFactionWithoutItsPictureSetIsToldOnceAndTheScreensGoOn)
{
    const std::string sheet = ReadTextFile(commandtest::kSheets + "faction.xml");
    const std::string set = "<faction_imageset_name>faction_icons_ov</faction_imageset_name>";
    ASSERT_NE(sheet.find(set), std::string::npos);
    const auto loadFactions = [&](const std::string& pictures) {
        std::string text = sheet;
        text.replace(text.find(set), set.size(), "<faction_imageset_name>" + pictures + "</faction_imageset_name>");
        FactionSystem::Get()->LoadFactions(scenetest::Parse(text.substr(text.find("<factions"))));
        ASSERT_EQ(FactionSystem::Get()->GetFaction(Faction_Ostravine)->GetImagesetName(), pictures);
    };
    // The assertions an order's click adds.
    const auto told = [&](const std::string& button) {
        const int before = game.Asserts();
        Click(button);
        return game.Asserts() - before;
    };

    OpenMap();
    Frames(0.1f);
    Get<UICommandStation>()->OpenForStation(ours->GetMID());
    Frames(0.1f);
    ASSERT_TRUE(UI()->IsScreenActive(UIScreen_CommandStation));
    const int stationAnyway = told("CommandStation/BuildTroop/Button");
    loadFactions("no_such_pictures");
    EXPECT_EQ(told("CommandStation/BuildTroop/Button"), stationAnyway + 1);
    EXPECT_EQ(Stock(), kCmdStock - 2 * Cost(Command_Station_BuildTroop));
    EXPECT_EQ(TextOf("CommandStation/Troop/Label"), "Troops: 2 / 20");
    EXPECT_EQ(TextOf("CommandStation/Ship/Label"), "Ships: 0 / 20");
    EXPECT_EQ(TextOf("CommandStation/BattleShipImage/Label"), "Battleship: 0 / 1") << "the refresh went on";

    const Colony* colony = ColonySystem::Get()->GetColonyOnPlanet(kCmdHomePlanet);
    ASSERT_NE(colony, nullptr);
    loadFactions("faction_icons_ov");
    Get<UICommandColony>()->ShowColony(colony->GetId());
    Frames(0.5f);
    ASSERT_TRUE(UI()->IsScreenActive(UIScreen_CommandColony));
    const int colonyAnyway = told("CommandColony/Refinery/Upgrade/Button");
    loadFactions("no_such_pictures");
    EXPECT_EQ(told("CommandColony/Observatory/Upgrade/Button"), colonyAnyway + 1) << "one line for the whole screen";
    EXPECT_TRUE(colony->HasBuilding(Building_Observatory));
    EXPECT_FALSE(UISystem::FindWindow("CommandColony/Observatory/Upgrade")->isVisible());
    EXPECT_TRUE(UISystem::FindWindow("CommandColony/MechFactory/Upgrade")->isVisible()) << "still offered";
    EXPECT_EQ(TextOf("CommandColony/Troops/Label"), "Troops: 0 / 20");
}

TEST_F(CommandScreens, LeavingThePlaceHidesTheScanAndDropsTheTarget)
{
    EnterOurStation();
    // A station far away, as the galaxy map shows it.
    UI()->GetScreen<UIScanDetails>()->ShowFor(theirs->GetMID(), true);
    UI()->GetScreen<UISelection>()->SetTarget(theirs->GetMID(), false);
    Frames(0.1f);
    ASSERT_TRUE(UI()->IsScreenActive(UIScreen_ScanDetails));
    ASSERT_EQ(Hud::Get()->GetTarget(), theirs->GetMID());

    SceneSystem::Get()->DeactivateCurrentScene();
    EXPECT_FALSE(UI()->IsScreenActive(UIScreen_ScanDetails));
    EXPECT_EQ(Hud::Get()->GetTarget(), 0u);
}
