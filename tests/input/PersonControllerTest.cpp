// The person controller walking the player's person on the real input
// library in a real window (under Xvfb): held keys and a pad's sticks request
// the person's actions, the mouse turns the person, and pressed controls use,
// toggle the run lock and attack.
#include <gtest/gtest.h>

#include <OISInputManager.h>
#include <OISMouse.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "combat/CombatSystem.h"
#include "combat/DamageSystem.h"
#include "core/TimeSystem.h"
#include "physics/PersonMovementData.h"
#include "physics/PhysicsFactory.h"
#include "input/ControlScheme.h"
#include "input/InputSystem.h"
#include "input/PersonController.h"
#include "input/ShipController.h"
#include "items/EquipmentData.h"
#include "items/Gun.h"
#include "items/ItemFactory.h"
#include "items/PossessionData.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/ActionDirectory.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "objects/UsageData.h"
#include "objects/UsageDirectory.h"
#include "render/CameraSystem.h"
#include "strategy/FactionSystem.h"
#include "support/GameWindow.h"
#include "support/InputTestDevices.h"
#include "support/PersonWorld.h"
#include "support/SceneSupport.h"
#include "support/ShipWorld.h"
#include "support/TestItems.h"
#include "support/TestSystems.h"
#include "core/UIScreenType.h"
#include "screens/UITextMessage.h"
#include "story/TutorialSystem.h"
#include "ui/UISystem.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"

// Last: Xlib defines names the game uses.
#include <X11/keysym.h>

namespace
{
constexpr float kDt = 1.0f / 60.0f;

std::string WalkerAct(const char* type, const std::string& more = "")
{
    return std::string("<action><type>") + type +
           "</type><animation>Idle</animation>"
           "<play_full_anim>false</play_full_anim><loop>true</loop>" +
           more + "</action>";
}

const std::string kPersonControllerMaps =
    "<action_maps><action_map><template>walker</template>" + WalkerAct("Walk", "<steer>Forward</steer>") +
    WalkerAct("Run", "<steer>Forward</steer>") + WalkerAct("WalkBackward", "<steer>Backward</steer>") +
    WalkerAct("StrafeLeft", "<steer>StrafeLeft</steer>") + WalkerAct("StrafeRight", "<steer>StrafeRight</steer>") +
    WalkerAct("TurnLeftManual") + WalkerAct("TurnRightManual") + WalkerAct("FastAttack") +
    WalkerAct("NonRepeatingWeapon") + WalkerAct("Reload") + WalkerAct("ReloadAlt") + "</action_map></action_maps>";

// The player's person standing in the current scene, under the person
// controller, with the real keyboard and mouse of the game's window.
class PersonControl : public ::testing::Test
{
protected:
    PersonControl()
    {
        InputSystem* input = Input();
        input->m_defaultSchemeFolder = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        input->Init();
        ActionDirectory::Get()->LoadXML(ParseXml(kPersonControllerMaps));
        UsageDirectory::Get()->LoadXML(ParseXml(AllUsageKinds()));
        PersonFactory::Get()->LoadXML(ParseXml(PersonWorld::WithRequiredMovement(
            "<people><person><template>walker</template><faction>Wild</faction>"
            "<action_data><action_map>walker</action_map></action_data></person></people>")));
        m_scene.SetName("deck");
        m_scene.SetActive(true);
        SceneSystem::Get()->SetCurrentScene(&m_scene);
        m_person = new Person(*PersonFactory::Get()->FindTemplate("walker"));
        m_person->SetTemplate(false);
        PutInScene(m_scene, m_person);
        input->SetControlledMobile(m_person, false);
        // Play has begun: the input system takes input.
        TestSystems::FinishStartUp();
        // The first frame in a scene moves nothing; the first capture sends
        // the devices' requests to the X server.
        Frame();
        Frame();
    }

    ~PersonControl() override
    {
        Input()->ClearControlledMobile();
        CameraSystem::Get()->SetWatchedMID(0);
        if (m_ship)
        {
            if (m_person->GetParent())
            {
                m_ship->RemovePassenger(m_person);
                m_person->SetParent(nullptr);
            }
            TakeFromScene(m_stellar, m_ship);
            delete m_ship;
        }
        if (m_person->GetOwnScene())
            TakeFromScene(*m_person->GetOwnScene(), m_person);
        delete m_person;
        SceneSystem::Get()->SetCurrentScene(nullptr);
    }

    // Moves the person into a star system beside its own ship and boards it
    // as the player: the camera watched the person.
    Ship* Board()
    {
        shiptest::LoadGameShips();
        m_stellar.SetName("Velmora");
        m_stellar.SetActive(true);
        SceneSystem::Get()->SetCurrentScene(&m_stellar);
        TakeFromScene(m_scene, m_person);
        PutInScene(m_stellar, m_person);
        m_ship = ShipFactory::Get()->Instantiate("scout");
        if (!m_ship)
            return nullptr;
        PutInScene(m_stellar, m_ship);
        m_person->GetPossessionData()->SetShipMID(m_ship->GetMID());
        CameraSystem::Get()->SetWatchedMID(m_person->GetMID());
        SceneSystem::Get()->EnterShip(m_person, m_ship->GetMID());
        // The ship's first frame in the scene steers nothing.
        Frame();
        return m_ship;
    }

    static InputSystem* Input() { return InputSystem::Get(); }
    PersonController* Controller() const { return static_cast<PersonController*>(Input()->GetActiveController()); }

    // One frame of play time and the input system's tick.
    static void Frame(float seconds = kDt)
    {
        // The clock takes at most a quarter second a frame.
        for (uint32_t left = static_cast<uint32_t>(seconds * 1000.0f + 0.5f); left > 0;)
        {
            const uint32_t step = std::min<uint32_t>(left, 100);
            TimeSystem::Get()->Advance(step);
            left -= step;
        }
        Input()->Tick(seconds);
    }

    std::set<int> Requested() const { return m_person->GetActionData()->GetRequested(); }

    // The pad's factory outlives the window's systems: the input system
    // closes the pad through it when it goes.
    std::unique_ptr<TestJoyStickFactory> m_factory;
    GameWindow m_window;
    Scene m_scene;
    Stellar m_stellar;
    Person* m_person = nullptr;
    Ship* m_ship = nullptr;
};
}

TEST_F(PersonControl, HeldKeysRequestTheWalksAndFastInvertsTheRunLock)
{
    ASSERT_EQ(Input()->GetActiveControllerKind(), InputSystem::ControllerPerson);
    // Each row holds its keys for a frame and releases them; Caps Lock (Run
    // Lock) is tapped before the row when the row says so.
    const struct
    {
        std::vector<KeySymbol> keys;
        bool toggleRunLock;
        std::set<int> requested;
        const char* what;
    } rows[] = {
        {{XK_w}, false, {ActionType_Run}, "the run lock is on: W runs"},
        {{XK_w, XK_Shift_L}, false, {ActionType_Walk}, "Fast walks"},
        {{XK_w}, true, {ActionType_Walk}, "the run lock off: W walks"},
        {{XK_w, XK_Shift_L}, false, {ActionType_Run}, "Fast runs"},
        {{XK_s}, false, {ActionType_WalkBackward}, "S backs up"},
        {{XK_a}, false, {ActionType_StrafeLeft}, "A strafes left"},
        {{XK_d}, false, {ActionType_StrafeRight}, "D strafes right"},
        {{}, false, {}, "nothing held stops"},
    };
    for (const auto& row : rows)
    {
        if (row.toggleRunLock)
        {
            TapKey(XK_Caps_Lock);
            Frame(0.5f);
        }
        for (KeySymbol key : row.keys)
            SendKey(key, true);
        Frame();
        EXPECT_EQ(Requested(), row.requested) << row.what;
        for (KeySymbol key : row.keys)
            SendKey(key, false);
        Frame();
    }
}

// For a second after the player came into the holo room, a held W moves
// nothing; then it runs as before.
TEST_F(PersonControl, ForASecondAfterEnteringTheHoloRoomThePersonStandsStill)
{
    const float now = TimeSystem::Get()->GetGameTime();
    TutorialSystem::Get()->LoadState(ParseXml("<TutorialSystem><time_enter_holo_room>" + std::to_string(now) +
                                              "</time_enter_holo_room></TutorialSystem>"));
    ASSERT_FLOAT_EQ(TutorialSystem::Get()->GetTimeEnterHoloRoom(), now);
    SendKey(XK_w, true);
    Frame(0.5f);
    EXPECT_EQ(Requested(), std::set<int>{}) << "half a second in";
    Frame(0.6f);
    EXPECT_EQ(Requested(), std::set<int>{ActionType_Run}) << "after the second";
    SendKey(XK_w, false);
    Frame();
}

TEST_F(PersonControl, ARunLockPressedTwiceWithinAThirdOfASecondTogglesOnce)
{
    // Caps Lock (Run Lock) is pressed once, or twice with a gap; W shows
    // whether the person runs afterwards. The run lock starts on.
    const struct
    {
        float secondPressAfter;  // negative: no second press
        int forward;
    } rows[] = {
        {0.2f, ActionType_Walk},  // the second press dropped: off
        {-1.0f, ActionType_Run},  // on
        {0.4f, ActionType_Run},   // off and on again
        {0.34f, ActionType_Run},  // the same
    };
    for (const auto& row : rows)
    {
        Frame(0.5f);
        TapKey(XK_Caps_Lock);
        Frame();
        if (row.secondPressAfter >= 0.0f)
        {
            Frame(row.secondPressAfter);
            TapKey(XK_Caps_Lock);
            Frame();
        }
        SendKey(XK_w, true);
        Frame();
        EXPECT_EQ(Requested(), std::set<int>{row.forward}) << "second press after " << row.secondPressAfter;
        SendKey(XK_w, false);
        Frame();
    }
}

TEST_F(PersonControl, AControlBetweenTwoRunLocksEndsTheRepeatUnlessItIsExempt)
{
    // Caps Lock (Run Lock), another key a tenth later, Caps Lock again a
    // tenth after that. Next Weapon, on N here, is one of the controls free
    // of the repeat rule, and is not noted as the last control: the second
    // Run Lock is still a repeat. Reload (R) is noted: the second one counts.
    // The run lock starts on.
    ControlScheme* scheme = Input()->GetActiveControlScheme();
    ControlMapEntry nextWeapon(Control_NextWeapon);
    nextWeapon.m_inputs[0] = DeviceInput::Key(OIS::KC_N);
    scheme->SetControlMapEntry(nextWeapon);
    ASSERT_EQ(scheme->GetControlForKey(OIS::KC_R), Control_Reload);
    const struct
    {
        const char* between;
        KeySymbol key;
        int forward;
    } rows[] = {
        {"Reload", XK_r, ActionType_Run},        // off and on again
        {"Next Weapon", XK_n, ActionType_Walk},  // the second press dropped: off
    };
    for (const auto& row : rows)
    {
        Frame(0.5f);
        TapKey(XK_Caps_Lock);
        Frame(0.1f);
        TapKey(row.key);
        Frame(0.1f);
        TapKey(XK_Caps_Lock);
        Frame();
        SendKey(XK_w, true);
        Frame();
        EXPECT_EQ(Requested(), std::set<int>{row.forward}) << row.between;
        SendKey(XK_w, false);
        Frame();
    }
}

TEST(PersonMouseSmoothing, TheWindowFollowsTheFrameRateAndShrinksAtMostThreeSamplesAFrame)
{
    TestSystems systems{"LogSystem", "TimeSystem"};
    PersonController controller;
    // Half a second of frames at 50 per second; with smoothness 0.5 the
    // window is 50 x 0.5 x 0.2 = 5 frames.
    for (int i = 0; i < 25; ++i)
        controller.TrackFrameRate(0.02f);
    EXPECT_NEAR(controller.GetAverageFrameRate(), 50.0f, 1e-3f);
    float smoothed = 0.0f;
    for (int sample : {10, 10, 10, 10, 10, 0, 0})
        smoothed = controller.SmoothMouseX(sample, false, 0.5f);
    EXPECT_FLOAT_EQ(smoothed, 30.0f / 5.0f) << "the last five samples";
    // Smoothness 2 gives a window of 20 frames; back to 0.5 it shrinks by
    // three samples a frame: 21 samples become 18, then 16.
    for (int i = 0; i < 20; ++i)
        smoothed = controller.SmoothMouseY(10, false, 2.0f);
    EXPECT_FLOAT_EQ(smoothed, 10.0f);
    EXPECT_FLOAT_EQ(controller.SmoothMouseY(0, false, 0.5f), 170.0f / 18.0f);
    EXPECT_FLOAT_EQ(controller.SmoothMouseY(0, false, 0.5f), 140.0f / 16.0f);
    // Crosshairs halve the window: 50 x 0.25 x 0.2 = 2.
    EXPECT_FLOAT_EQ(controller.SmoothMouseX(4, true, 0.5f), 4.0f / 3.0f) << "{0, 0, 4} after three left";
    EXPECT_FLOAT_EQ(controller.SmoothMouseX(4, true, 0.5f), 4.0f) << "{4, 4}";
    // A slower frame joins the frame-rate history, which keeps about half
    // a second of frames.
    controller.TrackFrameRate(0.1f);
    EXPECT_NEAR(controller.GetAverageFrameRate(), (23 * 50.0f + 10.0f) / 24.0f, 1e-2f);
    EXPECT_FLOAT_EQ(controller.SmoothMouseX(7, false, 0.0f), 7.0f) << "a window never below one";
}

TEST_F(PersonControl, TheStickWalksAndRunsByHowFarItIsPushedAndScalesTheMovement)
{
    m_factory = std::make_unique<TestJoyStickFactory>("Test pad", 6, 0, 11);
    Input()->GetInputManager()->addFactoryCreator(m_factory.get());
    Input()->SetPersonSchemeType(Scheme_PersonGamepad);
    Input()->ActivatePersonControlScheme();
    Frame(InputSystem::kDeviceCheckInterval + 0.1f);
    TestJoyStick* pad = m_factory->Made();
    ASSERT_NE(pad, nullptr);
    // The left stick: axis 1 forward (pushed forward is negative), axis 0
    // sideways. After the dead zone of 0.2 a raw value r gives
    // (|r| - 1638) / 31130.
    const auto raw = [](float value) {
        const float r = std::ceil(std::abs(value) * 31130.0f + 1638.0f) + 1.0f;
        return static_cast<int>(value < 0.0f ? -r : r);
    };
    const struct
    {
        int axis;
        float value;
        int action;   // requested, 0 none
        float scale;  // the action's analog value
    } rows[] = {
        {1, -0.65f, ActionType_Run, 0.75f},
        {1, -0.95f, ActionType_Run, 1.0f},
        {1, -0.8f, ActionType_Run, 0.875f},
        {1, -0.3f, ActionType_Walk, 0.5f},
        {1, -0.45f, ActionType_Walk, 0.75f},
        {1, -0.29f, 0, 1.0f},
        {1, 0.29f, 0, 1.0f},
        {1, 0.45f, ActionType_WalkBackward, 0.5f},
        {0, 0.5f, ActionType_StrafeRight, 0.5f},
        {0, -0.7f, ActionType_StrafeLeft, 0.7f},
        {0, 0.2f, 0, 1.0f},
    };
    for (const auto& row : rows)
    {
        pad->Axis(row.axis, raw(row.value));
        Frame();
        const std::set<int> requested = Requested();
        EXPECT_EQ(requested, row.action ? std::set<int>{row.action} : std::set<int>{}) << row.value;
        if (row.action)
        {
            EXPECT_NEAR(Input()->GetActionControlValue(m_person, row.action), row.scale, 1e-3f) << row.value;
        }
        pad->Axis(row.axis, 0);
        Frame();
    }
    // A stick that runs the person scales the running through the action
    // system's steering.
    pad->Axis(1, raw(-0.65f));
    Frame();
    EXPECT_NEAR(Input()->GetSteerControlValue(m_person, SteerCommand_Forward), 0.75f, 1e-3f);
}

// The right stick turns the person by its squared push at the turn rate,
// per second of play: a frame turns it by rate x frame time x push, and the
// turn plays from a squared push of a quarter.
TEST_F(PersonControl, TheStickTurnsThePersonByTheFrameTime)
{
    m_factory = std::make_unique<TestJoyStickFactory>("Test pad", 6, 0, 11);
    Input()->GetInputManager()->addFactoryCreator(m_factory.get());
    Input()->SetPersonSchemeType(Scheme_PersonGamepad);
    Input()->ActivatePersonControlScheme();
    Frame(InputSystem::kDeviceCheckInterval + 0.1f);
    TestJoyStick* pad = m_factory->Made();
    ASSERT_NE(pad, nullptr);
    // The person stands in the deck's physics: its body turns.
    physics::World* world = PhysicsFactory::Get()->CreatePhysicsScene(-9.81f);
    m_scene.SetSceneManager(m_window.Scene());
    m_scene.SetPhysicsScene(world);
    m_person->SetMesh("Person.mesh");
    m_person->AddToScene(&m_scene);
    ASSERT_NE(m_person->Body().GetActor(), nullptr);
    // Axis 3 turns; after the dead zone of 0.2 a raw value r gives
    // (|r| - 1638) / 31130.
    const auto raw = [](float value) {
        const float r = std::round(std::abs(value) * 31130.0f + 1638.0f);
        return static_cast<int>(value < 0.0f ? -r : r);
    };
    const struct
    {
        float push;
        int turn;  // the turn requested, 0 none
    } rows[] = {{-0.6f, ActionType_TurnLeftManual}, {0.4f, 0}, {0.8f, ActionType_TurnRightManual}};
    for (const auto& row : rows)
    {
        pad->Axis(3, raw(row.push));
        Frame();
        const float before = m_person->GetOrientation().getYaw().valueDegrees();
        Frame();
        const float turned = m_person->GetOrientation().getYaw().valueDegrees() - before;
        const float t = row.push * std::abs(row.push);
        EXPECT_NEAR(turned, -PersonMovementData::kPlayerTurnRate * TimeSystem::Get()->GetFrameTime() * t, 0.01f)
            << row.push;
        const std::set<int> requested = Requested();
        EXPECT_EQ(requested, row.turn ? std::set<int>{row.turn} : std::set<int>{}) << row.push;
    }
    pad->Axis(3, 0);
    Frame();
    m_person->RemoveFromScene();
    m_scene.SetPhysicsScene(nullptr);
    m_scene.SetSceneManager(nullptr);
    PhysicsFactory::Get()->DestroyPhysicsScene(world);
}

TEST_F(PersonControl, UseCarriesOutTheBestUseAndFireWaitsForTheCursorToBeGoneLongEnough)
{
    // E is Use: the person's best use is carried out (the news is a use
    // that is withdrawn once used).
    const MID self = m_person->GetMID();
    m_person->GetUsageData()->AddEntry(UsageType_GalacticNews, self, -1.0f, "");
    TapKey(XK_e);
    Frame();
    EXPECT_FALSE(m_person->GetUsageData()->HasUsage(UsageType_GalacticNews, self)) << "used";

    // Left Ctrl is Fire; a wild person without a gun attacks in melee, but
    // not within 0.8 s of the cursor being shown.
    UISystem* ui = UISystem::Get();
    ui->SetMouseCursorVisible(true);
    ui->Update(0.0f);
    ui->SetMouseCursorVisible(false);
    const float shown = TimeSystem::Get()->GetRealTime();
    SendKey(XK_Control_L, true);
    Frame(0.5f);
    EXPECT_EQ(Requested().count(ActionType_FastAttack), 0u) << "0.5 s after the cursor";
    Frame(0.4f);
    ASSERT_GT(TimeSystem::Get()->GetRealTime() - shown, PersonController::kFireAfterCursor);
    EXPECT_EQ(Requested().count(ActionType_FastAttack), 1u) << "0.9 s after the cursor";
    EXPECT_EQ(Controller()->GetHeldAttack(), ActionType_FastAttack);
    SendKey(XK_Control_L, false);
    Frame();
    EXPECT_EQ(Requested().count(ActionType_FastAttack), 0u) << "released";
}

TEST_F(PersonControl, FireWithAGunStartsItsAttackAndWithAnEmptyOneAsksForAReload)
{
    LoadTestItems(R"(<items>
  <gun><name>popper</name><description>popper</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Bullet</fire_type><attack_action>NonRepeatingWeapon</attack_action>
      <max_ammo>2</max_ammo><ammo>2</ammo></weapon_stats></gun>
</items>)");
    EquipmentData* equipment = m_person->GetEquipmentData();
    equipment->AddItemToSlot(1, ItemFactory::Get()->CreateItem("popper"));
    equipment->SetSelectedWeaponSlot(1);
    WeaponStats& own = static_cast<Gun*>(equipment->GetItem(1))->GetWeaponStats();
    own.SetAmmo(2);
    // Long enough after the cursor for Fire to count.
    Frame(1.0f);

    SendKey(XK_Control_L, true);
    Frame();
    EXPECT_EQ(Requested().count(ActionType_NonRepeatingWeapon), 1u) << "the gun's attack";
    EXPECT_EQ(Requested().count(ActionType_FastAttack), 0u) << "no blow with a gun in hand";
    EXPECT_EQ(Controller()->GetHeldAttack(), ActionType_NonRepeatingWeapon);
    SendKey(XK_Control_L, false);
    Frame();
    EXPECT_EQ(Requested().count(ActionType_NonRepeatingWeapon), 0u) << "released";

    own.SetAmmo(0);
    SendKey(XK_Control_L, true);
    Frame(0.5f);
    EXPECT_EQ(Requested().count(ActionType_NonRepeatingWeapon), 0u) << "empty";
    EXPECT_EQ(Requested().count(ActionType_Reload), 1u);
    SendKey(XK_Control_L, false);
    Frame();
}

// Reload asks for a reload only of a gun with a magazine: empty hands, a
// blade, a gun without a magazine and a bomb still held each say why not.
TEST_F(PersonControl, ReloadReloadsAGunWithAMagazineAndSaysWhyNotOtherwise)
{
    LoadTestItems(R"(<items>
  <gun><name>popper</name><description>popper</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Bullet</fire_type><attack_action>NonRepeatingWeapon</attack_action>
      <max_ammo>2</max_ammo><ammo>2</ammo></weapon_stats></gun>
  <gun><name>beamer</name><description>beamer</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Bullet</fire_type><attack_action>NonRepeatingWeapon</attack_action>
      <max_ammo>0</max_ammo></weapon_stats></gun>
  <gun><name>lobber</name><description>lobber</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Bomb</fire_type><attack_action>NonRepeatingWeapon</attack_action>
      <max_ammo>1</max_ammo><ammo>1</ammo></weapon_stats></gun>
  <weapon><name>knife</name><description>knife</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Melee</fire_type><attack_action>FastAttack</attack_action><damage>5</damage>
    </weapon_stats></weapon>
</items>)");
    const auto message = [] {
        const auto* screen = UISystem::Get()->GetScreen<UITextMessage>();
        return screen && screen->IsActive() ? screen->GetText() : std::string();
    };
    const struct
    {
        const char* item;  // in the selected slot, none when empty
        int ammo;
        int reload;  // the reload requested, 0 none
        const char* said;
    } rows[] = {
        {nullptr, 0, 0, "Equip a gun to reload."},        {"knife", 0, 0, "This weapon does not reload."},
        {"beamer", 0, 0, "This weapon does not reload."}, {"lobber", 1, 0, "A bomb is already loaded."},
        {"lobber", 0, ActionType_ReloadAlt, ""},          {"popper", 1, ActionType_Reload, ""},
    };
    EquipmentData* equipment = m_person->GetEquipmentData();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.item ? row.item : "empty hands");
        equipment->RemoveSlot(1);
        if (row.item)
        {
            equipment->AddItemToSlot(1, ItemFactory::Get()->CreateItem(row.item));
            if (Gun* gun = dynamic_cast<Gun*>(equipment->GetItem(1)))
                gun->GetWeaponStats().SetAmmo(row.ammo);
        }
        equipment->SetSelectedWeaponSlot(1);
        UISystem::Get()->SetScreenActive(UIScreen_TextMessage, false, false);
        m_person->GetActionData()->CancelRequest(ActionType_Reload);
        m_person->GetActionData()->CancelRequest(ActionType_ReloadAlt);
        Frame(0.5f);
        Controller()->DoControl(Control_Reload);
        const std::set<int> reloads = {ActionType_Reload, ActionType_ReloadAlt};
        std::set<int> requested;
        for (int type : Requested())
            if (reloads.count(type))
                requested.insert(type);
        EXPECT_EQ(requested, row.reload ? std::set<int>{row.reload} : std::set<int>{});
        EXPECT_EQ(message(), row.said);
    }
}

// Select Next on foot shows the selection screen.
TEST_F(PersonControl, SelectNextOnFootShowsTheSelection)
{
    UISystem* ui = UISystem::Get();
    ASSERT_TRUE(ui->HasScreens());
    ui->SetScreenActive(UIScreen_Selection, false, false);
    Controller()->DoControl(Control_SelectNext);
    EXPECT_TRUE(ui->IsScreenActive(UIScreen_Selection));
    ui->SetScreenActive(UIScreen_Selection, false, false);
    Frame(0.5f);
    Controller()->DoControl(Control_SelectNextEnemy);
    EXPECT_TRUE(ui->IsScreenActive(UIScreen_Selection));
}

TEST_F(PersonControl, FireWithAMeleeWeaponInHandStartsItsAttackForAnyFaction)
{
    // A trooper, who has no claws to fall back on: the blade in the
    // selected slot strikes by its own attack, and without it Fire only
    // says there is no weapon.
    LoadTestItems(R"(<items>
  <weapon><name>knife</name><description>knife</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Melee</fire_type><attack_action>FastAttack</attack_action><damage>5</damage>
    </weapon_stats></weapon>
</items>)");
    m_person->SetFaction(FactionSystem::kFactionZid);
    EquipmentData* equipment = m_person->GetEquipmentData();
    equipment->AddItemToSlot(1, ItemFactory::Get()->CreateItem("knife"));
    equipment->SetSelectedWeaponSlot(1);
    Frame(1.0f);

    SendKey(XK_Control_L, true);
    Frame();
    EXPECT_EQ(Requested().count(ActionType_FastAttack), 1u) << "the blade's attack";
    EXPECT_EQ(Controller()->GetHeldAttack(), ActionType_FastAttack);
    SendKey(XK_Control_L, false);
    Frame();
    EXPECT_EQ(Requested().count(ActionType_FastAttack), 0u) << "released";

    // An empty slot selected.
    equipment->SetSelectedWeaponSlot(2);
    SendKey(XK_Control_L, true);
    Frame();
    EXPECT_EQ(Requested().count(ActionType_FastAttack), 0u) << "empty hands";
    EXPECT_EQ(Controller()->GetHeldAttack(), 0);
    SendKey(XK_Control_L, false);
    Frame();
}

TEST_F(PersonControl, BoardingAShipHandsControlToTheShipControllerAndLeavingItBack)
{
    Ship* ship = Board();
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(Input()->GetControlledMID(), ship->GetMID());
    EXPECT_EQ(Input()->GetActiveControllerKind(), InputSystem::ControllerShip);
    EXPECT_EQ(Input()->GetActiveControlScheme()->GetType(), Scheme_ShipKeyboard);

    SceneSystem::Get()->ExitShip(m_person);
    EXPECT_EQ(Input()->GetControlledMID(), m_person->GetMID());
    EXPECT_EQ(Input()->GetActiveControllerKind(), InputSystem::ControllerPerson);
    EXPECT_EQ(Input()->GetActiveControlScheme()->GetType(), Scheme_PersonKeyboard);
}

namespace
{
// The player's person with its physics actor in a headless scene, turned by
// a test mouse handed to the controller.
class PersonLook : public ::testing::Test
{
protected:
    PersonLook()
    {
        m_world.LoadMaps(kPersonControllerMaps);
        m_world.LoadTemplates("<people><person><template>walker</template><mesh>Person.mesh</mesh>"
                              "<action_data><action_map>walker</action_map></action_data></person></people>");
        m_person = m_world.Spawn("walker", Ogre::Vector3(0, 1, 0));
        InputSystem* input = InputSystem::Get();
        input->m_defaultSchemeFolder = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        input->LoadControlSchemes();
        input->SetControlledMobile(m_person, false);
        Look(0);
    }
    ~PersonLook() override { InputSystem::Get()->ClearControlledMobile(); }

    // A frame at 60 per second with the mouse moved x.
    void Look(int x)
    {
        TimeSystem::Get()->Advance(17);
        m_mouse.Move(x, 0);
        auto* controller = static_cast<PersonController*>(InputSystem::Get()->GetActiveController());
        controller->Update(nullptr, &m_mouse, nullptr, TimeSystem::Get()->GetFrameTime());
    }
    float Heading() const { return m_person->GetOrientation().getYaw().valueDegrees(); }
    bool Requested(int type) const { return m_person->GetActionData()->IsActionRequested(type); }

    PersonWorld m_world;
    Person* m_person = nullptr;
    TestMouse m_mouse;
};
}

TEST_F(PersonLook, TheMouseTurnsThePersonAndPlaysTheTurnAboveItsThreshold)
{
    ControlScheme* scheme = InputSystem::Get()->GetActiveControlScheme();
    scheme->SetMouseSensitivity(0.25f);  // k = 1.25
    scheme->SetMouseSmoothness(0.0f);    // no smoothing: a window of one frame
    // The turn plays from |v| >= 0.017 x 300 x k = 6.375 scaled units, and
    // once it plays down to a third of that.
    const struct
    {
        int move;
        bool left;
        bool right;
        const char* what;
    } rows[] = {
        {-4, false, false, "a small move turns without the animation"},
        {-40, true, false, "a big move plays the left turn"},
        {-4, true, false, "a playing turn keeps playing down to a third"},
        {4, false, false, "the other way stops it"},
        {40, false, true, "and plays the right turn"},
        {0, false, false, "a resting mouse turns nothing"},
    };
    for (const auto& row : rows)
    {
        const float before = Heading();
        Look(row.move);
        EXPECT_EQ(Requested(ActionType_TurnLeftManual), row.left) << row.what;
        EXPECT_EQ(Requested(ActionType_TurnRightManual), row.right) << row.what;
        // The player's person turns 150 degrees a second x 0.0003 x v, to
        // the left for a move to the left.
        const float v = std::trunc(row.move * 1.25f);
        EXPECT_NEAR(Heading() - before, -150.0f * 0.0003f * v, 1e-3f) << row.what;
    }
}

TEST_F(PersonControl, AimIsTheSecondTriggerOfAGunWithTwoAttacksAndFireWaitsForTheSecondToFade)
{
    // A person with the person mesh (its animation states) and a gun whose
    // second attack (SpecialAttack1) plays "Kick"; Aim is on Q here.
    ActionDirectory::Get()->LoadXML(
        ParseXml("<action_maps><action_map><template>gunner</template><action><type>NonRepeatingWeapon</type>"
                 "<animation>Shoot</animation></action><action><type>SpecialAttack1</type><animation>Kick</animation>"
                 "</action></action_map></action_maps>"));
    PersonFactory::Get()->LoadXML(ParseXml(PersonWorld::WithRequiredMovement(
        "<people><person><template>gunner</template><mesh>Person.mesh</mesh>"
        "<action_data><action_map>gunner</action_map></action_data></person></people>")));
    LoadTestItems(R"(<items>
  <gun><name>twin</name><description>twin</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Bullet</fire_type><attack_action>NonRepeatingWeapon</attack_action>
      <alt_attack_action>SpecialAttack1</alt_attack_action><max_ammo>0</max_ammo></weapon_stats></gun>
</items>)");
    m_scene.SetSceneManager(m_window.Scene());
    physics::World* world = PhysicsFactory::Get()->CreatePhysicsScene(-9.81f);
    m_scene.SetPhysicsScene(world);
    Person gunner(*PersonFactory::Get()->FindTemplate("gunner"));
    gunner.SetTemplate(false);
    PutInScene(m_scene, &gunner);
    gunner.AddToScene(&m_scene);
    ASSERT_NE(gunner.GetEntity(), nullptr);
    EquipmentData* equipment = gunner.GetEquipmentData();
    equipment->AddItemToSlot(1, ItemFactory::Get()->CreateItem("twin"));
    equipment->SetSelectedWeaponSlot(1);
    Input()->SetControlledMobile(&gunner, false);
    ControlMapEntry aim(Control_Aim);
    aim.m_inputs[0] = DeviceInput::Key(OIS::KC_Q);
    Input()->GetActiveControlScheme()->SetControlMapEntry(aim);
    Frame(1.0f);
    Frame();
    const auto requested = [&] { return gunner.GetActionData()->GetRequested(); };

    SendKey(XK_q, true);
    Frame();
    EXPECT_EQ(requested(), std::set<int>{ActionType_SpecialAttack1}) << "Aim fires the second attack";
    EXPECT_FALSE(UISystem::Get()->IsScreenActive(UIScreen_Crosshairs)) << "no crosshairs while it is a trigger";
    const float started = Controller()->GetAttackStartTime();
    TimeSystem::Get()->AddGameTime(0.5f);
    Frame();
    EXPECT_EQ(Controller()->GetAttackStartTime(), started) << "holding Aim holds the attack; its clock runs on";
    SendKey(XK_q, false);
    Frame();
    EXPECT_EQ(requested(), std::set<int>{}) << "released";

    // Fire while the second attack's animation is young or still weighs
    // much does nothing; once it has faded the gun's attack starts.
    Ogre::AnimationState* kick = gunner.GetEntity()->getAnimationState("Kick");
    const struct
    {
        float time;
        float weight;
        bool fires;
    } rows[] = {{0.2f, 1.0f, false}, {0.6f, 0.9f, false}, {0.6f, 0.4f, true}};
    for (const auto& row : rows)
    {
        kick->setEnabled(true);
        kick->setTimePosition(row.time);
        kick->setWeight(row.weight);
        SendKey(XK_Control_L, true);
        Frame();
        EXPECT_EQ(requested().count(ActionType_NonRepeatingWeapon), row.fires ? 1u : 0u)
            << row.time << " s, weight " << row.weight;
        SendKey(XK_Control_L, false);
        Frame();
    }
    kick->setEnabled(false);

    Input()->SetControlledMobile(m_person, false);
    gunner.RemoveFromScene();
    TakeFromScene(m_scene, &gunner);
    PhysicsSystem::Get()->HandleDeletionList();
    m_scene.SetPhysicsScene(nullptr);
    PhysicsFactory::Get()->DestroyPhysicsScene(world);
    m_scene.SetSceneManager(nullptr);
}
