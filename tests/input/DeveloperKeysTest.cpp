// The developer keys and test controls with "enable_test_commands": Return
// steps a paused game by one frame, the arrows hand the camera from object to
// object of the scene, and the test controls detach the camera and restore
// the watched ship. Without the setting none of it acts.
#include <gtest/gtest.h>

#include <OISKeyboard.h>

#include <string>
#include <vector>

#include "combat/HealthData.h"
#include "console/ConsoleSystem.h"
#include "console/DiagnosticsSystem.h"
#include "items/Item.h"
#include "missions/SkillSystem.h"
#include "objects/Mobile.h"
#include "objects/Person.h"
#include "objects/MobileIds.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "input/InputSystem.h"
#include "objects/EMP.h"
#include "objects/EnergyBank.h"
#include "objects/MissileBay.h"
#include "objects/ShieldGen.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "render/CameraSystem.h"
#include "render/GraphicsSystem.h"
#include "render/ShipCam.h"
#include "screens/UITextMessage.h"
#include "support/FlightWindow.h"
#include "support/GameWindow.h"
#include "support/InputTestDevices.h"
#include "support/SceneSupport.h"
#include "support/ShipWorld.h"
#include "support/TestSystems.h"
#include "ui/UISystem.h"
#include "world/SceneCameraWorld.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

// Last: Xlib defines names the game uses.
#include <X11/keysym.h>

namespace
{
constexpr int kPirate = 5;
constexpr int kZid = 3;

// Ships of chosen MIDs and factions in the current star system, with
// nothing under the player's control; the input system reads the game
// window's keyboard.
class DeveloperKeys : public ::testing::Test
{
protected:
    DeveloperKeys()
    {
        OptionSystem::Get()->m_enableTestCommands = true;
        InputSystem::Get()->m_defaultSchemeFolder = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        InputSystem::Get()->Init();
        shiptest::LoadGameShips();
        m_stellar.SetName("Velmora");
        SceneSystem::Get()->SetCurrentScene(&m_stellar);
        SceneCameraWorld::OnSceneActivated(&m_stellar);
        // The clock runs as in the game once it is initialised.
        TimeSystem::Hooks hooks;
        hooks.gameTimeRuns = [] { return true; };
        TimeSystem::Get()->SetHooks(hooks);
        // Play has begun: the input system takes input.
        TestSystems::FinishStartUp();
        // The first capture sends the keyboard's requests to the X server.
        FlightWindow::Frame();
    }

    ~DeveloperKeys() override
    {
        TimeSystem::Get()->SetHooks({});
        TimeSystem::Get()->SetPaused(false, false);
        CameraSystem::Get()->SetWatchedMID(0);
        SceneCameraWorld::OnSceneDeactivated();
        for (Ship* ship : m_ships)
        {
            TakeFromScene(m_stellar, ship);
            delete ship;
        }
        SceneSystem::Get()->SetCurrentScene(nullptr);
        OptionSystem::Get()->m_enableTestCommands = false;
    }

    void Add(const char* templateName, MID mid, int faction)
    {
        MobileIds::SetNextMID(mid);
        Ship* ship = ShipFactory::Get()->Instantiate(templateName);
        ASSERT_NE(ship, nullptr);
        ASSERT_EQ(ship->GetMID(), mid);
        ship->SetFaction(faction);
        PutInScene(m_stellar, ship);
        m_ships.push_back(ship);
    }

    GameWindow m_window;
    TestSystems m_systems{TestSystems::kAll};
    Stellar m_stellar;
    std::vector<Ship*> m_ships;
};
}

TEST_F(DeveloperKeys, ReturnStepsAPausedGameByOneFrameAndLeavesItPaused)
{
    TimeSystem* time = TimeSystem::Get();
    time->SetPaused(true, true);
    const struct
    {
        bool testCommands;
        bool steps;
    } rows[] = {{true, true}, {true, true}, {false, false}, {true, true}};
    for (const auto& row : rows)
    {
        OptionSystem::Get()->m_enableTestCommands = row.testCommands;
        const float before = time->GetGameTime();
        TapKey(XK_Return);
        // The key, the stepped frame, and one more.
        for (int i = 0; i < 3; ++i)
            FlightWindow::Frame();
        EXPECT_NEAR(time->GetGameTime() - before, row.steps ? 0.017f : 0.0f, 1e-5f) << row.testCommands;
        EXPECT_TRUE(time->IsPaused());
    }
}

TEST_F(DeveloperKeys, TheArrowsWatchTheNextObjectOfTheKindByMidAndWrapRound)
{
    Add("scout", 10, kPirate);
    Add("station", 15, kPirate);
    Add("fighter", 20, kPirate);
    Add("scout", 25, kZid);
    Add("scout", 30, kPirate);
    CameraSystem* cameras = CameraSystem::Get();
    cameras->SetWatchedMID(30);
    // Each row presses an arrow (with Control: among the other factions)
    // and names the object watched afterwards. The station is never picked.
    const struct
    {
        KeySymbol key;
        bool control;
        MID watched;
    } rows[] = {
        {XK_Right, false, 10}, {XK_Right, false, 20}, {XK_Left, false, 10}, {XK_Left, false, 30},
        {XK_Right, true, 25},  {XK_Right, false, 25}, {XK_Right, true, 30}, {XK_Left, true, 25},
    };
    for (const auto& row : rows)
    {
        if (row.control)
            SendKey(XK_Control_L, true);
        TapKey(row.key);
        if (row.control)
            SendKey(XK_Control_L, false);
        FlightWindow::Frame(0.5f);
        EXPECT_EQ(cameras->GetWatchedMID(), row.watched) << row.key << " control " << row.control;
    }
    // With the setting off, or with an object under control, the arrows
    // leave the camera alone.
    OptionSystem::Get()->m_enableTestCommands = false;
    TapKey(XK_Right);
    FlightWindow::Frame(0.5f);
    EXPECT_EQ(cameras->GetWatchedMID(), 25);
    OptionSystem::Get()->m_enableTestCommands = true;
    InputSystem::Get()->SetControlledMID(30);
    TapKey(XK_Right);
    FlightWindow::Frame(0.5f);
    EXPECT_EQ(cameras->GetWatchedMID(), 25);
    InputSystem::Get()->SetControlledMID(0);
}

namespace
{
// The player's ship in flight with the test commands on; the test controls
// are pressed on the keyboard's listener.
class TestControls : public ::testing::Test
{
protected:
    TestControls() { OptionSystem::Get()->m_enableTestCommands = true; }
    ~TestControls() override
    {
        OptionSystem::Get()->m_enableTestCommands = false;
        OptionSystem::Get()->m_gdcMode = false;
    }

    // A key of the default keyboard scheme pressed half a second on.
    static void Press(OIS::KeyCode key)
    {
        FlightWindow::Frame(0.5f);
        InputSystem::Get()->keyPressed(OIS::KeyEvent(InputSystem::Get()->GetKeyboard(), key, 0));
    }
    static ShipCam* Cam() { return static_cast<ShipCam*>(CameraSystem::Get()->GetCurrentOperator()); }
    static std::string Message()
    {
        const auto* message = UISystem::Get()->GetScreen<UITextMessage>();
        return message->IsActive() ? message->GetText() : "";
    }

    FlightWindow m_world;
    Ship* m_ship = m_world.PlayersShip();
};
}

TEST_F(TestControls, DetachCameraDetachesAndReattachesButNotWhilePaused)
{
    ASSERT_EQ(Cam()->GetType(), CameraOperator_Ship);
    ASSERT_EQ(Cam()->GetAttachedMID(), m_ship->GetMID());
    Cam()->SetOffset(Ogre::Vector3(0.0f, 30.0f, 150.0f));
    // Numpad 0 is Detach Camera.
    Press(OIS::KC_NUMPAD0);
    EXPECT_EQ(Cam()->GetAttachedMID(), 0);
    EXPECT_EQ(Message(), "Detaching camera");
    Press(OIS::KC_NUMPAD0);
    EXPECT_EQ(Cam()->GetAttachedMID(), m_ship->GetMID());
    EXPECT_EQ(Message(), "Reattaching camera");
    // Attached again at the standard distance, then gliding back to the
    // player's zoom.
    EXPECT_EQ(Cam()->GetOffset(), Cam()->GetDefaultOffset());
    EXPECT_NE(Cam()->GetDefaultOffset(), Ogre::Vector3(0.0f, 30.0f, 150.0f));
    EXPECT_EQ(Cam()->GetTargetOffset(), Ogre::Vector3(0.0f, 30.0f, 150.0f)) << "back to the player's offset";
    EXPECT_TRUE(Cam()->IsOffsetMoving());

    TimeSystem::Get()->SetPaused(true, false);
    Press(OIS::KC_NUMPAD0);
    TimeSystem::Get()->SetPaused(false, false);
    EXPECT_EQ(Cam()->GetAttachedMID(), m_ship->GetMID()) << "paused";
    OptionSystem::Get()->m_enableTestCommands = false;
    Press(OIS::KC_NUMPAD0);
    EXPECT_EQ(Cam()->GetAttachedMID(), m_ship->GetMID()) << "without the test commands";
}

TEST_F(TestControls, RestoreFillsTheWatchedShipExceptInTheDemoMode)
{
    HealthData* health = m_ship->GetHealthData();
    EnergyBank* bank = m_ship->GetEnergyBank();
    ASSERT_NE(bank, nullptr);
    const auto drain = [&] {
        health->m_health = health->m_maxHealth * 0.25f;
        bank->SetEnergy(0.0f);
        if (MissileBay* bay = m_ship->GetMissileBay())
            bay->SetNumMissiles(0);
        if (EMP* emp = m_ship->GetEMP())
            emp->SetCharges(0);
        if (ShieldGen* shield = m_ship->GetShieldGen())
            shield->SetCharges(0);
    };
    const auto full = [&] {
        bool all = health->m_health == health->m_maxHealth && bank->GetEnergy() == bank->GetMaxEnergy();
        if (MissileBay* bay = m_ship->GetMissileBay())
            all = all && bay->GetNumMissiles() == bay->GetMaxMissiles();
        if (EMP* emp = m_ship->GetEMP())
            all = all && emp->GetCharges() == emp->GetMaxCharges();
        if (ShieldGen* shield = m_ship->GetShieldGen())
            all = all && shield->GetCharges() == shield->GetMaxCharges();
        return all;
    };
    // Numpad 3 is Restore.
    const struct
    {
        bool testCommands;
        bool gdcMode;
        bool restored;
    } rows[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (const auto& row : rows)
    {
        OptionSystem::Get()->m_enableTestCommands = row.testCommands;
        OptionSystem::Get()->m_gdcMode = row.gdcMode;
        drain();
        Press(OIS::KC_NUMPAD3);
        EXPECT_EQ(full(), row.restored) << row.testCommands << row.gdcMode;
        EXPECT_FLOAT_EQ(health->m_health, row.restored ? health->m_maxHealth : health->m_maxHealth * 0.25f);
    }
}

// Watching a person, Restore heals it and lets the items that work once a
// place be used again.
TEST_F(TestControls, RestoreHealsTheWatchedPersonAndFreesTheItemsUsedHere)
{
    Person walker;
    xmlp::ParseError error;
    walker.LoadXML(xmlp::ParseDocument("<person><template>walker</template><MID>1900</MID></person>", error));
    ASSERT_EQ(UniverseSystem::Get()->GetMobile(1900), &walker);
    HealthData* health = walker.GetHealthData();
    health->m_health = health->m_maxHealth * 0.25f;
    Item flare;
    flare.SetName("flare");
    SkillSystem::Get()->SetItemActivated(&flare);
    CameraSystem::Get()->SetWatchedMID(1900);

    // Numpad 3 is Restore.
    Press(OIS::KC_NUMPAD3);
    EXPECT_FLOAT_EQ(health->m_health, health->m_maxHealth);
    EXPECT_FALSE(SkillSystem::Get()->IsItemActivated(&flare));
    CameraSystem::Get()->SetWatchedMID(m_ship->GetMID());
}

TEST_F(TestControls, DiagnosticsTurnOnForTheWatchedShip)
{
    OptionSystem* options = OptionSystem::Get();
    options->m_enableDiagnostics = false;
    // Numpad 2 is Diagnostics.
    Press(OIS::KC_NUMPAD2);
    EXPECT_TRUE(options->m_enableDiagnostics);
    EXPECT_EQ(DiagnosticsSystem::Get()->GetDiagnosedMID(), m_ship->GetMID());
    Press(OIS::KC_NUMPAD2);
    EXPECT_FALSE(options->m_enableDiagnostics);
}

TEST_F(TestControls, TheOverlayKeysSwitchTheirOverlaysAndTerrainQualityCycles)
{
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    ConsoleSystem* console = ConsoleSystem::Get();
    GraphicsSystem* graphics = GraphicsSystem::Get();
    graphics->ApplyLandscapeSettings(1);
    // Each row presses a key of the default scheme and states what is
    // shown afterwards: frame rate, position, console, terrain quality.
    const struct
    {
        bool testCommands;
        OIS::KeyCode key;
        bool frameRate;
        bool position;
        bool console;
        int terrain;
    } rows[] = {
        {true, OIS::KC_F11, true, false, false, 1},      {true, OIS::KC_NUMPAD1, true, true, false, 1},
        {true, OIS::KC_NUMPAD4, true, true, false, 2},   {true, OIS::KC_NUMPAD4, true, true, false, 3},
        {true, OIS::KC_NUMPAD4, true, true, false, 1},   {true, OIS::KC_F11, false, true, false, 1},
        {false, OIS::KC_NUMPAD1, false, true, false, 1}, {false, OIS::KC_NUMPAD4, false, true, false, 1},
        {false, OIS::KC_GRAVE, false, true, false, 1},   {true, OIS::KC_GRAVE, false, true, true, 1},
        {true, OIS::KC_GRAVE, false, true, false, 1},
    };
    for (const auto& row : rows)
    {
        OptionSystem::Get()->m_enableTestCommands = row.testCommands;
        Press(row.key);
        EXPECT_EQ(diagnostics->IsDebugOverlayShown(), row.frameRate) << row.key;
        EXPECT_EQ(diagnostics->IsPositionOverlayShown(), row.position) << row.key;
        EXPECT_EQ(console->IsVisible(), row.console) << row.key;
        EXPECT_EQ(graphics->GetTerrainQuality(), row.terrain) << row.key;
    }
}
