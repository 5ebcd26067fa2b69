// A new game: the initial game is loaded and the player's person and ship
// are made from a character option, placed by the option's start kind; the
// other playable factions get their leaders in "Void" and the player's
// faction its starting colonies.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ai/ActivityData.h"
#include "combat/HealthData.h"
#include "app/GameSystem.h"
#include "core/EnumMap.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "input/InputSystem.h"
#include "items/EquipmentData.h"
#include "items/ItemFactory.h"
#include "items/PossessionData.h"
#include "missions/Mission.h"
#include "missions/MissionSystem.h"
#include "objects/ActionDirectory.h"
#include "objects/ComponentFactory.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/ShipComponent.h"
#include "objects/ShipFactory.h"
#include "physics/PersonMovementData.h"
#include "render/CameraOperator.h"
#include "render/CameraSystem.h"
#include "story/IntroSystem.h"
#include "strategy/ColonySystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "world/SceneWorld.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/Stellar.h"

namespace
{
const std::string kSpreadsheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";

const char* const kUniverse = "<universe><stellar><name>Velmora</name></stellar>"
                              "<stellar><name>Void</name><never_tick>true</never_tick></stellar>"
                              "<landscape><name>Prime</name></landscape><landscape><name>Moon</name></landscape>"
                              "</universe>";

// Two planets with landscapes; no player yet.
const char* const kInitialGame = R"(<savegame><file_version>102</file_version><next_MID>1010</next_MID>
    <landscape><name>Prime</name></landscape><landscape><name>Moon</name></landscape>
    <stellar><name>Velmora</name>
        <planet><name>Prime</name><MID>1000</MID></planet>
        <planet><name>Moon</name><MID>1001</MID></planet>
        <ship><name>Kestrel</name><MID>1003</MID><ship_instance>scout</ship_instance></ship></stellar>
    <stellar><name>Void</name></stellar>
</savegame>)";

// The initial game's faction system: every faction of faction.xml with its
// stock.
std::string FactionStocks()
{
    std::string xml = "<FactionSystem>";
    for (const Faction& faction : FactionSystem::Get()->GetFactions())
    {
        xml += std::string("<faction_resource><name>") + EnumMap::GetEnumName(EnumMap::Faction, faction.GetId()) +
               "</name><resources>1000</resources>";
        for (const char* key : {"built_troops", "built_ships", "built_battleships", "built_stations", "built_buildings",
                                "built_turrets", "built_fliers", "built_mechs", "next_unique_name_index"})
            xml += std::string("<") + key + ">0</" + key + ">";
        xml += "</faction_resource>";
    }
    return xml + "</FactionSystem>";
}

// One option per playable faction: a stellar, a landscape, a station and a
// landscape start with a vehicle to sit in.
const char* const kIntro = R"(<intro>
    <station_colony_setup><player_faction>Dade Ruvizuz</player_faction>
        <colony>Prime</colony><colony_faction>Dade Ruvizuz</colony_faction>
        <colony>Moon</colony><colony_faction>Zid</colony_faction></station_colony_setup>
    <station_colony_setup><player_faction>Ostravine</player_faction>
        <station>Prime</station><station>Moon</station><station_faction>Ostravine</station_faction>
    </station_colony_setup>
    <station_colony_setup><player_faction>Zid</player_faction></station_colony_setup>
    <station_colony_setup><player_faction>Zozar Ovizo</player_faction></station_colony_setup>
    <character_option><name>Brannoc</name><ship_name>Emberwake</ship_name>
        <person_template>dade ruvizuz pilot</person_template><faction>Dade Ruvizuz</faction><cred>500</cred>
        <start_scene>Velmora</start_scene><start_scenetype>stellar</start_scenetype>
        <start_position>10 0 0</start_position></character_option>
    <character_option><name>Isolde</name><ship_name>Lantern Moth</ship_name>
        <person_template>ostravine pilot</person_template><faction>Ostravine</faction>
        <start_scene>Prime</start_scene><start_scenetype>landscape</start_scenetype>
        <start_position>3 2 1</start_position></character_option>
    <character_option><name>Tesh</name><ship_name>Quiet Thorn</ship_name>
        <person_template>zid pilot</person_template><faction>Zid</faction>
        <start_scene>Hold</start_scene><start_scenetype>station</start_scenetype>
        <start_position>0 0 6</start_position></character_option>
    <character_option><name>Quillon</name><ship_name>Drift Lattice</ship_name>
        <person_template>zozar ovizo pilot</person_template><faction>Zozar Ovizo</faction>
        <start_scene>Velmora</start_scene><start_scenetype>stellar</start_scenetype>
        <start_location>Kestrel</start_location><start_camera_sequence>Ship-Docked</start_camera_sequence>
    </character_option>
</intro>)";

class NewGame : public ::testing::Test
{
protected:
    NewGame()
    {
        ComponentFactory::Get()->LoadXML(XML::OpenDocument(kSpreadsheets + "component.xml", "components"));
        ShipFactory::Get()->LoadXML(XML::OpenDocument(kSpreadsheets + "ship.xml", "ships"));
        ActionDirectory::Get()->LoadXML(XML::OpenDocument(kSpreadsheets + "action.xml", "action_maps"));
        ItemFactory::Get()->LoadXML(XML::OpenDocument(kSpreadsheets + "item.xml", "items"));
        PersonFactory::Get()->LoadXML(XML::OpenDocument(kSpreadsheets + "person.xml", "people"));
        FactionSystem::Get()->LoadFactions(XML::OpenDocument(kSpreadsheets + "faction.xml", "factions"));
        world.LoadUniverse(kUniverse);
        std::string initialGame = kInitialGame;
        initialGame.insert(initialGame.rfind("</savegame>"), FactionStocks());
        world.Write("media/initial_game.xml", initialGame);
        world.Write("media/spreadsheet/intro.xml", kIntro);
        IntroSystem::Get()->Init();
        // The initial game, loaded as the world without a player.
        m_assertsBeforeLoad = world.Asserts();
        OptionSystem::Get()->m_skipCharGen = true;
        LoadSaveSystem::Get()->LoadGame(OptionSystem::Get()->m_initialGameSavefilePath, false);
        OptionSystem::Get()->m_skipCharGen = false;
    }
    // A load leaves the current place first, as the scene system does it.
    static void Load(const std::string& name)
    {
        LoadSaveSystem::Get()->LoadGame(name, false);
        SceneSystem::Get()->ProcessSceneRequests();
    }
    static IntroSystem* Intro() { return IntroSystem::Get(); }
    static Person* Player() { return UniverseSystem::Get()->GetPlayerPerson(); }
    static Ship* PlayerShip() { return UniverseSystem::Get()->GetShip(Intro()->GetPlayerShipMID()); }

    // Every system, on an engine without a window.
    scenetest::SceneWorld world{true, true};
    int m_assertsBeforeLoad = 0;
};

TEST_F(NewGame, LoadingTheInitialGameMakesTheFirstOptionsPlayerAboardItsShip)
{
    // The initial game has no player, and needs none.
    EXPECT_EQ(world.Asserts(), m_assertsBeforeLoad);
    EXPECT_EQ(Intro()->GetPlayerMID(), 0);
    LoadSaveSystem::Get()->StartNewGame();
    Person* player = Player();
    Ship* ship = PlayerShip();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(player->GetName(), "Brannoc");
    EXPECT_EQ(player->GetFaction(), Faction_DadeRuvizuz);
    EXPECT_EQ(ship->GetName(), "Emberwake");
    EXPECT_EQ(ship->GetFaction(), Faction_DadeRuvizuz);
    // Aboard the ship, which stands at the origin of the start scene; the
    // ship is controlled and watched.
    EXPECT_EQ(player->GetParent(), ship);
    EXPECT_EQ(ship->GetOwnScene(), UniverseSystem::Get()->GetStellar("Velmora", false));
    EXPECT_EQ(ship->GetPosition(), Ogre::Vector3::ZERO);
    EXPECT_EQ(InputSystem::Get()->GetControlledMID(), ship->GetMID());
    EXPECT_EQ(CameraSystem::Get()->GetWatchedMID(), ship->GetMID());
    // The ship is his own to board.
    EXPECT_EQ(player->GetPossessionData()->GetShipMID(), ship->GetMID());
    // The starting kit replaced the template's missile bay and shields.
    EXPECT_EQ(ship->GetComponent(ShipComponent_MissileBay)->GetName(), "Missile Bay v-1");
    EXPECT_EQ(ship->GetComponent(ShipComponent_ShieldGen)->GetName(), "Shield Generator v-1");
    EXPECT_EQ(ship->GetComponent(ShipComponent_Shield)->GetName(), "Diffusion Shield");
    EXPECT_EQ(player->GetPossessionData()->GetCredits(), 500);
    EXPECT_NE(world.LogText().find("CreatePlayerAndShip: Brannoc, Emberwake"), std::string::npos);
}

// The option names its character by a text: the player (and a faction's
// leader made from the option) is called by that text in the game, the log
// and the save (a name that is no text stays, as
// the first option's "Brannoc" above).
TEST_F(NewGame, ThePlayerIsCalledWhatTheOptionsNameTextSays)
{
    TextDirectory::Get()->LoadXML(scenetest::Parse("<text><ID>Isolde</ID><english>Isolde Marrak</english></text>"));
    ASSERT_TRUE(Intro()->CreatePlayerAndShip(1, 0));
    EXPECT_EQ(Player()->GetName(), "Isolde Marrak");
    EXPECT_NE(world.LogText().find("CreatePlayerAndShip: Isolde Marrak, Lantern Moth"), std::string::npos);
    ASSERT_EQ(LoadSaveSystem::Get()->SaveGame("named"), 0);
    Load("named");
    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(Player()->GetName(), "Isolde Marrak");

    // So is the leader of her faction when another faction's player starts.
    ASSERT_TRUE(Intro()->CreateCharacterInVoid(Faction_Ostravine));
    const Person* leader = UniverseSystem::Get()->GetPerson(FactionSystem::Get()->GetFactionLeader(Faction_Ostravine));
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->GetName(), "Isolde Marrak");
}

TEST_F(NewGame, ThePlayersFactionIsKnownOnceThereIsAPlayerAndThenKept)
{
    FactionSystem* factions = FactionSystem::Get();
    EXPECT_EQ(factions->GetPlayerFaction(), Faction_None);
    ASSERT_TRUE(Intro()->CreatePlayerAndShip(1, 0));
    EXPECT_EQ(factions->GetPlayerFaction(), Faction_Ostravine);
    // Kept when the player's person is no longer known.
    Intro()->SetPlayerMID(0);
    EXPECT_EQ(factions->GetPlayerFaction(), Faction_Ostravine);
}

TEST_F(NewGame, ThePlayerIsTougherAndQuickerThanTheTemplate)
{
    const Person* tmpl = PersonFactory::Get()->FindTemplate("dade ruvizuz pilot");
    ASSERT_TRUE(Intro()->CreatePlayerAndShip(0, 1));
    const Person* player = Player();
    EXPECT_EQ(player->GetHealthData()->m_baseHealth, 150.0f);
    EXPECT_EQ(player->GetHealthData()->m_maxHealth, 150.0f);
    EXPECT_EQ(player->GetHealthData()->m_health, 150.0f);
    EXPECT_FLOAT_EQ(player->GetMovementData()->walk_speed, tmpl->GetMovementData()->walk_speed * 1.35f);
    EXPECT_FLOAT_EQ(player->GetMovementData()->walk_backwards_speed,
                    tmpl->GetMovementData()->walk_backwards_speed * 1.35f);
    EXPECT_FLOAT_EQ(player->GetMovementData()->run_speed, tmpl->GetMovementData()->run_speed * 1.35f);
    EXPECT_TRUE(player->GetEquipmentData()->GetItems().empty());

    // The boosts are the player's own and come back from a save.
    const float walk = player->GetMovementData()->walk_speed;
    ASSERT_EQ(LoadSaveSystem::Get()->SaveGame("boosted"), 0);
    Load("boosted");
    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(Player()->GetHealthData()->m_maxHealth, 150.0f);
    EXPECT_FLOAT_EQ(Player()->GetMovementData()->walk_speed, walk);
}

// Loading deletes the game being played, the watched player's ship with it:
// that is no death, and the camera follows the loaded ship, not a wreck.
TEST_F(NewGame, LoadingOverAGameInPlayIsNoDeathOfThePlayer)
{
    LoadSaveSystem::Get()->StartNewGame();
    const MID shipMID = PlayerShip()->GetMID();
    ASSERT_EQ(CameraSystem::Get()->GetWatchedMID(), shipMID);
    ASSERT_EQ(LoadSaveSystem::Get()->SaveGame("in flight"), 0);

    Load("in flight");
    ASSERT_NE(PlayerShip(), nullptr);
    EXPECT_EQ(CameraSystem::Get()->GetWatchedMID(), shipMID);
    ASSERT_NE(CameraSystem::Get()->GetCurrentOperator(), nullptr);
    EXPECT_NE(CameraSystem::Get()->GetCurrentOperator()->GetType(), CameraOperator_Death);
}

TEST_F(NewGame, ALandscapeStartControlsThePersonAndKeepsTheShipInNoPlayablePlace)
{
    ASSERT_TRUE(Intro()->CreatePlayerAndShip(1, 0));
    Person* player = Player();
    Ship* ship = PlayerShip();
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(player->GetOwnScene(), UniverseSystem::Get()->GetLandscape("Prime", false));
    EXPECT_EQ(player->GetPosition(), Ogre::Vector3(3, 2, 1));
    EXPECT_EQ(InputSystem::Get()->GetControlledMID(), player->GetMID());
    EXPECT_EQ(CameraSystem::Get()->GetWatchedMID(), player->GetMID());
    // Neither on the planet nor in its star system, where a battle could
    // take it: in the "Void", which a save keeps.
    EXPECT_EQ(ship->GetOwnScene(), UniverseSystem::Get()->GetStellar("Void", false));
    EXPECT_EQ(ship->GetParent(), nullptr);
    EXPECT_EQ(UniverseSystem::Get()->GetLandscape("Prime", false)->FindMobileByName("Lantern Moth"), nullptr);
    EXPECT_EQ(UniverseSystem::Get()->GetStellar("Velmora", false)->FindMobileByName("Lantern Moth"), nullptr);
    const MID shipMID = ship->GetMID();
    ASSERT_EQ(LoadSaveSystem::Get()->SaveGame("on the surface"), 0);
    Load("on the surface");
    ASSERT_NE(PlayerShip(), nullptr);
    EXPECT_EQ(PlayerShip()->GetMID(), shipMID);
    EXPECT_EQ(PlayerShip()->GetOwnScene(), UniverseSystem::Get()->GetStellar("Void", false));
    EXPECT_EQ(Player()->GetPossessionData()->GetShipMID(), shipMID);
}

TEST_F(NewGame, AStationStartPutsTheShipAtTheFirstFreeBerthKeptForThePlayer)
{
    auto* station = new Station("Hold", "outpost");
    const std::string spot = "<type>Ship</type><ship_orientation>1 0 0 0</ship_orientation>"
                             "<person_exit_position>0 0 0</person_exit_position>"
                             "<person_exit_orientation>1 0 0 0</person_exit_orientation>"
                             "<launch_position>0 0 0</launch_position>"
                             "<launch_orientation>1 0 0 0</launch_orientation>";
    station->LoadXML(scenetest::Parse("<station><name>Hold</name>"
                                      "<dock_spot><name>Bay 1</name><ship_position>1 0 0</ship_position>" +
                                      spot +
                                      "</dock_spot>"
                                      "<dock_spot><name>Bay 2</name><ship_position>2 0 0</ship_position>" +
                                      spot +
                                      "<reserved_for_player>true</reserved_for_player></dock_spot>"
                                      "<dock_spot><name>Bay 3</name><ship_position>3 0 0</ship_position>" +
                                      spot + "<reserved_for_player>true</reserved_for_player></dock_spot></station>"));
    UniverseSystem::Get()->AddDynamicStation(station);
    // Bay 2 is taken by the ship that was the player's before.
    Intro()->SetPlayerShipMID(1003);
    ASSERT_TRUE(station->AssignDockSpot("Bay 2", UniverseSystem::Get()->GetMobile(1003)));
    Intro()->SetPlayerShipMID(0);

    ASSERT_TRUE(Intro()->CreatePlayerAndShip(2, 0));
    Person* player = Player();
    Ship* ship = PlayerShip();
    EXPECT_EQ(player->GetOwnScene(), station);
    EXPECT_EQ(player->GetPosition(), Ogre::Vector3(0, 0, 6));
    EXPECT_EQ(InputSystem::Get()->GetControlledMID(), player->GetMID());
    EXPECT_EQ(ship->GetOwnScene(), station);
    EXPECT_EQ(ship->GetPosition(), Ogre::Vector3(3, 0, 0));
    EXPECT_EQ(station->GetDockSpotOccupant("Bay 3"), ship->GetMID());
}

// A station start whose station the universe lacks: the lookup and the
// start each assert, the start station stays as it was, and a developer's
// start still places the player.
TEST_F(NewGame, AStationStartWithoutItsStationAssertsAndKeepsTheStartStation)
{
    OptionSystem* options = OptionSystem::Get();
    options->m_startSceneType = Scene::KindStellar;
    options->m_startScene = "Velmora";
    Intro()->SetStartStationMID(77);
    const size_t logged = world.LogText().size();
    ASSERT_TRUE(Intro()->CreatePlayerAndShip(2, 0));
    const std::string log = world.LogText().substr(logged);
    const auto count = [&log](const std::string& site) {
        int hits = 0;
        for (size_t at = log.find(site); at != std::string::npos; at = log.find(site, at + 1))
            ++hits;
        return hits;
    };
    EXPECT_EQ(count("[GAME_ASSERT]: src/world/UniverseSystem.cpp"), 1) << "the lookup";
    EXPECT_EQ(count("[GAME_ASSERT]: src/story/IntroSystem.cpp"), 1) << "the start";
    EXPECT_EQ(Intro()->GetStartStationMID(), 77);
    EXPECT_EQ(Player()->GetParent(), PlayerShip());
    EXPECT_EQ(PlayerShip()->GetOwnScene(), UniverseSystem::Get()->GetStellar("Velmora", false));
}

// The option decides: a developer's start person of another faction, busy
// with an activity of his own, becomes a player who does nothing by himself
// in a galaxy that kept the chosen faction's missions.
TEST_F(NewGame, TheChosenFactionKeepsItsMissionsAndThePlayerHasNoActivityOfHisOwn)
{
    PersonFactory::Get()->FindTemplate("zid pilot")->GetActivityData()->StartActivity(ActivityData::Activity_Wander);
    OptionSystem::Get()->m_startPerson = "zid pilot";
    MissionSystem* missions = MissionSystem::Get();
    const int chosen =
        missions->RegisterMission(std::make_unique<Mission>(MissionType_SurveyPlanet, Faction_DadeRuvizuz))
            ->GetMissionId();
    const int other =
        missions->RegisterMission(std::make_unique<Mission>(MissionType_SurveyPlanet, Faction_Zid))->GetMissionId();
    TimeSystem::Get()->SetGameTime(40.0f);

    ASSERT_TRUE(Intro()->CreatePlayerAndShip(0, 0));
    ASSERT_EQ(Player()->GetFaction(), Faction_Zid);
    EXPECT_NE(missions->GetMission(chosen, true), nullptr);
    EXPECT_EQ(missions->GetMission(other, true), nullptr);
    const ActivityData* activity = Player()->GetActivityData();
    EXPECT_EQ(activity->GetActivityType(), ActivityData::Activity_None);
    EXPECT_EQ(activity->GetTask(), 0);
    EXPECT_EQ(activity->GetTaskStartTime(), 40.0f);
    EXPECT_EQ(activity->GetTarget(), 0);
}

TEST_F(NewGame, AStartLocationSeatsThePersonInItsVehicleAndQueuesTheCameraSequence)
{
    ASSERT_TRUE(Intro()->CreatePlayerAndShip(3, 0));
    Mobile* kestrel = UniverseSystem::Get()->GetMobile(1003);
    EXPECT_EQ(Player()->GetParent(), kestrel);
    EXPECT_EQ(CameraSystem::Get()->GetWatchedMID(), 1003);
    EXPECT_EQ(CameraSystem::Get()->GetPendingSequence(), "Ship-Docked");
}

TEST_F(NewGame, ADeveloperStartReplacesTheOptionsPlaceBeforeTheGameIsInitialised)
{
    OptionSystem* options = OptionSystem::Get();
    options->m_startSceneType = Scene::KindLandscape;
    options->m_startScene = "Moon";
    options->m_startPosition = Ogre::Vector3(7, 8, 9);
    ASSERT_TRUE(Intro()->CreatePlayerAndShip(0, 0));
    EXPECT_EQ(Player()->GetOwnScene(), UniverseSystem::Get()->GetLandscape("Moon", false));
    EXPECT_EQ(Player()->GetPosition(), Ogre::Vector3(7, 8, 9));
    EXPECT_EQ(PlayerShip()->GetOwnScene(), UniverseSystem::Get()->GetStellar("Void", false));
}

// Once start-up has finished, a new game starts where its option says: the
// developer start was for the game the program started with.
TEST_F(NewGame, ADeveloperStartActsOnlyOnTheFirstGameAfterStartUp)
{
    OptionSystem* options = OptionSystem::Get();
    options->m_startSceneType = Scene::KindLandscape;
    options->m_startScene = "Moon";
    options->m_startPosition = Ogre::Vector3(7, 8, 9);
    LoadSaveSystem::Get()->StartNewGame();
    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(Player()->GetOwnScene(), UniverseSystem::Get()->GetLandscape("Moon", false));
    EXPECT_EQ(Player()->GetPosition(), Ogre::Vector3(7, 8, 9));

    // The whole staged start-up, every system call skipped, marks the game
    // initialised as the frame loop does.
    GameSystem::Get()->SetCallObserver([](const std::string&, float) { return true; });
    for (int step = 0; step <= GameSystem::kLastInitStep; ++step)
        GameSystem::Get()->InitializeSystems();
    ASSERT_TRUE(GameSystem::Get()->IsInitialized());

    LoadSaveSystem::Get()->StartNewGame();
    SceneSystem::Get()->ProcessSceneRequests();
    ASSERT_NE(Player(), nullptr);
    ASSERT_NE(PlayerShip(), nullptr);
    EXPECT_EQ(Player()->GetName(), "Brannoc");
    EXPECT_EQ(Player()->GetParent(), PlayerShip());
    EXPECT_EQ(PlayerShip()->GetOwnScene(), UniverseSystem::Get()->GetStellar("Velmora", false));
    EXPECT_EQ(InputSystem::Get()->GetControlledMID(), PlayerShip()->GetMID());
    EXPECT_EQ(UniverseSystem::Get()->GetLandscape("Moon", false)->FindMobileByName("Brannoc"), nullptr);
}

TEST_F(NewGame, AnOptionNamingAMissingTemplateMakesNoPlayerAndTheGameGoesOn)
{
    struct Case
    {
        const char* person;
        const char* ship;
    } cases[] = {{"no such pilot", ""}, {"", "no such ship"}};
    for (const Case& c : cases)
    {
        OptionSystem::Get()->m_startPerson = c.person;
        OptionSystem::Get()->m_startShip = c.ship;
        const size_t mobiles = UniverseSystem::Get()->GetMobiles().size();
        const int before = world.Asserts();
        EXPECT_FALSE(Intro()->CreatePlayerAndShip(0, 0)) << c.person << c.ship;
        EXPECT_GT(world.Asserts(), before);
        EXPECT_EQ(Intro()->GetPlayerMID(), 0);
        EXPECT_EQ(Intro()->GetPlayerShipMID(), 0);
        EXPECT_EQ(UniverseSystem::Get()->GetMobiles().size(), mobiles);
        EXPECT_FALSE(Intro()->IsCreatingPlayer());
    }
    EXPECT_NE(world.LogText().find("Failed to create player and ship"), std::string::npos);
}

// An option bound for a place that the game does not know: an assertion,
// no player at all and the game goes on; the next option in the file still
// starts. One of a faction the game does not know is reported as the file is
// read and starts as the option says.
TEST_F(NewGame, AnOptionNamingAMissingSceneMakesNoPlayerAndTheGameGoesOn)
{
    struct Case
    {
        const char* what;
        const char* keys;
        bool made;
    } cases[] = {{"scene", "<faction>Zid</faction><start_scene>Nowhere</start_scene>", false},
                 {"faction", "<faction>Nobody</faction><start_scene>Velmora</start_scene>", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        world.Write("media/spreadsheet/intro.xml",
                    std::string("<intro><character_option><name>Lost</name><ship_name>Stray</ship_name>"
                                "<person_template>zid pilot</person_template>") +
                        c.keys +
                        "<start_scenetype>stellar</start_scenetype></character_option>"
                        "<character_option><name>Found</name><ship_name>Emberwake</ship_name>"
                        "<person_template>dade ruvizuz pilot</person_template><faction>Dade Ruvizuz</faction>"
                        "<start_scene>Velmora</start_scene><start_scenetype>stellar</start_scenetype>"
                        "</character_option></intro>");
        // The faction's name asserts as the file is read, the scene's as the
        // game is started.
        const int before = world.Asserts();
        IntroSystem::Get()->Init();
        const size_t mobiles = UniverseSystem::Get()->GetMobiles().size();
        EXPECT_EQ(Intro()->CreatePlayerAndShip(0, 0), c.made);
        EXPECT_GT(world.Asserts(), before);
        if (c.made)
        {
            EXPECT_NE(Player(), nullptr);
            Load(OptionSystem::Get()->m_initialGameSavefilePath);
            continue;
        }
        EXPECT_EQ(Intro()->GetPlayerMID(), 0);
        EXPECT_EQ(UniverseSystem::Get()->GetMobiles().size(), mobiles);

        ASSERT_TRUE(Intro()->CreatePlayerAndShip(1, 0));
        EXPECT_EQ(Player()->GetName(), "Found");
        EXPECT_EQ(PlayerShip()->GetOwnScene(), UniverseSystem::Get()->GetStellar("Velmora", false));
        Load(OptionSystem::Get()->m_initialGameSavefilePath);
    }
    EXPECT_NE(world.LogText().find("Failed to create player and ship"), std::string::npos);
}

TEST_F(NewGame, TheOtherThreeFactionsGetALeaderInTheVoidAndThePlayersNone)
{
    LoadSaveSystem::Get()->StartNewGame();
    Stellar* voidStellar = UniverseSystem::Get()->GetStellar("Void", false);
    FactionSystem* factions = FactionSystem::Get();
    EXPECT_EQ(factions->GetFactionLeader(Faction_DadeRuvizuz), 0);
    struct Case
    {
        int faction;
        const char* name;
    } cases[] = {{Faction_Ostravine, "Isolde"}, {Faction_Zid, "Tesh"}, {Faction_ZozarOvizo, "Quillon"}};
    for (const Case& c : cases)
    {
        const Person* leader = UniverseSystem::Get()->GetPerson(factions->GetFactionLeader(c.faction));
        ASSERT_NE(leader, nullptr) << c.name;
        EXPECT_EQ(leader->GetName(), c.name);
        EXPECT_EQ(leader->GetFaction(), c.faction);
        EXPECT_EQ(leader->GetOwnScene(), voidStellar);
    }
    // The leaders and the player come back from a save.
    ASSERT_EQ(LoadSaveSystem::Get()->SaveGame("leaders"), 0);
    const MID player = Intro()->GetPlayerMID();
    const MID zid = factions->GetFactionLeader(Faction_Zid);
    Load("leaders");
    EXPECT_EQ(Intro()->GetPlayerMID(), player);
    EXPECT_EQ(factions->GetFactionLeader(Faction_Zid), zid);
    EXPECT_NE(UniverseSystem::Get()->GetPerson(zid), nullptr);
    EXPECT_EQ(factions->GetPlayerFaction(), Faction_DadeRuvizuz);
}

TEST_F(NewGame, ThePlayersFactionFoundsItsColoniesWithAGarrisonInReserve)
{
    LoadSaveSystem::Get()->StartNewGame();
    ColonySystem* colonies = ColonySystem::Get();
    const Colony* prime = colonies->GetColonyOnPlanet(1000);
    const Colony* moon = colonies->GetColonyOnPlanet(1001);
    ASSERT_NE(prime, nullptr);
    ASSERT_NE(moon, nullptr);
    EXPECT_EQ(prime->GetFaction(), Faction_DadeRuvizuz);
    EXPECT_EQ(moon->GetFaction(), Faction_Zid);
    EXPECT_EQ(UniverseSystem::Get()->GetMobile(1001)->GetFaction(), Faction_Zid);
    const ReserveData& reserve = prime->GetReserves();
    EXPECT_EQ(reserve.CountOfType(MobileType_Building), 3);
    EXPECT_NE(reserve.FindUnit(MobileType_Building, "colony extractor"), nullptr);
    EXPECT_NE(reserve.FindUnit(MobileType_Building, "colony barracks"), nullptr);
    EXPECT_NE(reserve.FindUnit(MobileType_Building, "colony turret factory"), nullptr);
    EXPECT_EQ(reserve.CountOfType(MobileType_Person), 20);
    EXPECT_EQ(reserve.CountOfType(MobileType_Turret), 2);

    // A planet that has its colony already is skipped and the rest still set up.
    const int before = world.Asserts();
    colonies->DeleteAllColonies();
    colonies->CreateColony(UniverseSystem::Get()->GetMobile(1000), Faction_Pirate);
    Intro()->SetUpColonies(Faction_DadeRuvizuz);
    EXPECT_EQ(world.Asserts(), before + 1);
    EXPECT_EQ(colonies->GetColonyOnPlanet(1000)->GetFaction(), Faction_Pirate);
    EXPECT_EQ(colonies->GetColonyOnPlanet(1001)->GetFaction(), Faction_Zid);

    // The colonies and their reserves come back from a save.
    ASSERT_EQ(LoadSaveSystem::Get()->SaveGame("colonies"), 0);
    Load("colonies");
    ASSERT_NE(colonies->GetColonyOnPlanet(1001), nullptr);
    EXPECT_EQ(colonies->GetColonyOnPlanet(1001)->GetReserves().CountOfType(MobileType_Person), 20);
}

TEST_F(NewGame, UnequalStationListsSetUpNoStation)
{
    const size_t stations = UniverseSystem::Get()->GetStations().size();
    const int before = world.Asserts();
    Intro()->SetUpStations(Faction_Ostravine);
    EXPECT_EQ(world.Asserts(), before + 1);
    EXPECT_EQ(UniverseSystem::Get()->GetStations().size(), stations);
    EXPECT_EQ(world.LogText().find("CreateStationAtPlanet"), std::string::npos);
}
}
