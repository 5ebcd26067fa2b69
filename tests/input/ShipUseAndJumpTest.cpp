// The ship controller's "Use", "Jump", zoom keys and mouse wheel, pressed
// through the input system's own keyboard and mouse listeners, with the
// game's layout: what the player reads and hears, the jump the ship starts
// and engages, and the camera's zoom.
#include <gtest/gtest.h>

#include <memory>

#include <string>

#include "core/TextDirectory.h"
#include "world/UniverseSystem.h"
#include "input/ControlScheme.h"
#include "input/InputControl.h"
#include "input/InputSystem.h"
#include "input/ShipController.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Ship.h"
#include "travel/JumpSystem.h"
#include "render/CameraSystem.h"
#include "story/IntroSystem.h"
#include "render/ShipCam.h"
#include "screens/UITextMessage.h"
#include "support/HudWorld.h"
#include "support/InputTestDevices.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"
#include "ui/UIScanner.h"
#include "core/UIScreenType.h"
#include "ui/UISelection.h"
#include "world/SceneSystem.h"

namespace
{
constexpr double kShipUseAndJumpErrorHz = 700.0;
constexpr double kModifyHz = 1100.0;
constexpr double kOpenHz = 440.0;
constexpr double kAimHz = 523.0;
constexpr float kShipUseAndJumpDt = 1.0f / 60.0f;

const char* const kPeople = "<people><person><template>pilot</template><name>Pilot</name><mesh>Person.mesh</mesh>"
                            "<faction>Zid</faction></person></people>";

// The player's scout in a star system, flown under the ship controller with
// the default keyboard and mouse scheme, its pilot in the seat; the UI's
// error and modify sounds are test tones.
class ShipUse : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_stellar = m_world.MakeFlightScene("Velmora");
        m_ship = m_world.FlyPlayersShip(m_stellar);
        ASSERT_TRUE(m_ship);
        PersonFactory::Get()->LoadXML(ParseElement(kPeople));
        Person* pilot = PersonFactory::Get()->Instantiate("pilot");
        ASSERT_TRUE(pilot);
        SceneSystem::Get()->EnterScene(pilot, m_stellar, Ogre::Vector3(0, 0, 5000));
        m_ship->SetPilotMID(pilot->GetMID());
        InputSystem* input = InputSystem::Get();
        input->m_defaultSchemeFolder = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        input->LoadControlSchemes();
        input->SetControlledMobile(m_ship, false);
        // Play has begun: the input system takes input.
        TestSystems::FinishStartUp();
        m_world.StartSound({{"ui/ui_error.ogg", kShipUseAndJumpErrorHz},
                            {"ui/ui_modify.ogg", kModifyHz},
                            {"ui/ostravine/ui_open_ostravine.ogg", kOpenHz},
                            {"ui/ui_aim_on.ogg", kAimHz},
                            {"ui/ui_aim_off.ogg", kAimHz},
                            // The hum of jump space once a jump engages.
                            {"jump/jump_space_loop.ogg", kAimHz}});
        m_world.Frames(2, 0.5f);
        m_asserts = m_world.Asserts();
    }

    void TearDown() override { EXPECT_EQ(m_world.Asserts(), m_asserts); }

    static ControlScheme* Scheme() { return InputSystem::Get()->GetActiveControlScheme(); }
    static ShipController* Controller()
    {
        return static_cast<ShipController*>(InputSystem::Get()->GetActiveController());
    }
    // The key the scheme binds to the control.
    static OIS::KeyCode KeyOf(int control)
    {
        for (const DeviceInput& input : Scheme()->GetControlMapEntry(control).m_inputs)
            if (input.m_device == Device_Keyboard)
                return static_cast<OIS::KeyCode>(input.m_keyCode);
        return OIS::KC_UNASSIGNED;
    }

    // What a press of the control's key left: the text on the screen and
    // whether the error sound plays. Half a second passes first, so that
    // the last press's sound has played out and a repeat counts.
    struct Outcome
    {
        std::string text;
        bool error = false;
    };
    Outcome Press(int control)
    {
        const OIS::KeyCode key = KeyOf(control);
        EXPECT_NE(key, OIS::KC_UNASSIGNED) << "control " << control;
        m_world.Frames(1, 0.5f);
        audiotest::Render(*SoundSystem::Get()->GetDevice(), 4 * 44100 + 4410);
        UITextMessage::Show("", 0.0f);
        InputSystem::Get()->keyPressed(OIS::KeyEvent(nullptr, key, 0));
        Outcome outcome;
        outcome.text = Message();
        outcome.error = m_world.ToneLevel(kShipUseAndJumpErrorHz) > 0.01;
        return outcome;
    }
    std::string Message() const
    {
        const auto* message = m_world.GetScreen<UITextMessage>();
        return message->IsActive() ? message->GetText() : "";
    }
    static std::string Text(const char* id) { return TextDirectory::Get()->LookupText(id); }

    // One frame of the controller with the mouse wheel turned by z.
    void Wheel(int z)
    {
        m_mouse.Wheel(z);
        TimeSystem::Get()->AddGameTime(kShipUseAndJumpDt);
        Controller()->Update(nullptr, &m_mouse, nullptr, kShipUseAndJumpDt);
        m_mouse.Wheel(0);
    }

    HudWorld m_world;
    Stellar* m_stellar = nullptr;
    Ship* m_ship = nullptr;
    TestMouse m_mouse;
    int m_asserts = 0;
};
}

TEST_F(ShipUse, UseWithNothingAtHandSaysSoAndAPressThatOpenedAScreenUsesNothing)
{
    const Outcome nothing = Press(Control_Use);
    EXPECT_EQ(nothing.text, Text("NOTHING_TO_USE"));
    EXPECT_FALSE(nothing.text.empty());
    EXPECT_TRUE(nothing.error);

    // A screen shown by a press at this very moment of play took it.
    m_world.Frames(1, 0.5f);
    UITextMessage::Show("", 0.0f);
    UISystem::Get()->SetScreenActive(UIScreen_Scanner, true, true, true);
    ASSERT_TRUE(UISystem::Get()->IsScreenActive(UIScreen_Scanner));
    InputSystem::Get()->keyPressed(OIS::KeyEvent(nullptr, KeyOf(Control_Use), 0));
    EXPECT_EQ(Message(), "");
}

TEST_F(ShipUse, JumpNeedsATargetStartsTowardItAndEngagesOnTheNextPress)
{
    const Outcome none = Press(Control_Jump);
    EXPECT_EQ(none.text, Text("NO_JUMP_TARGET"));
    EXPECT_FALSE(none.text.empty());
    EXPECT_TRUE(none.error);
    EXPECT_FALSE(m_ship->IsJumpPending());

    Ship* other = m_world.EnterShip("scout", m_stellar, Ogre::Vector3(0, 0, -40000));
    ASSERT_TRUE(other);
    m_world.GetScreen<UISelection>()->SetTarget(other->GetMID(), false);
    UISystem::Get()->SetScreenActive(UIScreen_Scanner, true, true);
    m_world.Frames(1, 0.5f);
    const Outcome started = Press(Control_Jump);
    EXPECT_FALSE(started.error);
    EXPECT_EQ(started.text, "");
    EXPECT_TRUE(m_ship->IsJumpPending()) << "the jump is initiated toward the selection";
    EXPECT_FALSE(m_ship->IsJumpEngaged());
    EXPECT_FALSE(UISystem::Get()->IsScreenActive(UIScreen_Scanner)) << "the scanner closes";

    Press(Control_Jump);
    JumpSystem::Get()->UpdateShipJump(m_ship, 0.05f);
    EXPECT_TRUE(m_ship->IsJumpEngaged()) << "pressed again while pending, the countdown ends and the jump engages";
}

TEST_F(ShipUse, WithoutWheelZoomTheWheelStepsTheAbilitySlots)
{
    auto* cam = static_cast<ShipCam*>(CameraSystem::Get()->GetCurrentOperator());
    ASSERT_TRUE(cam && cam->GetType() == CameraOperator_Ship);
    Wheel(0);  // the first frame in the scene notes the entry only
    Scheme()->SetMouseWheelZoom(false);
    const float velocity = cam->GetZoomVelocity();
    const int first = m_ship->GetSelectedShipSlot();
    audiotest::Render(*SoundSystem::Get()->GetDevice(), 4 * 44100 + 4410);
    Wheel(-120);
    const int next = m_ship->GetSelectedShipSlot();
    EXPECT_NE(next, first) << "down steps to the next slot";
    EXPECT_GT(m_world.ToneLevel(kModifyHz), 0.01) << "with the modify sound";
    Wheel(120);
    EXPECT_EQ(m_ship->GetSelectedShipSlot(), first) << "up steps back";
    EXPECT_FLOAT_EQ(cam->GetZoomVelocity(), velocity) << "the wheel zooms nothing then";
}

// The crosshairs show while the player aims (here Aim toggles) and go when
// he stops.
TEST_F(ShipUse, TheCrosshairsShowWhileThePlayerAims)
{
    Wheel(0);  // the first frame in the scene notes the entry only
    Scheme()->SetAimIsToggle(true);
    const auto aimAndFly = [this] {
        m_world.Frames(1, 0.5f);
        Controller()->OnMouseButton(OIS::MouseEvent(&m_mouse, m_mouse.getMouseState()), OIS::MB_Right);
        Wheel(0);
        return UISystem::Get()->IsScreenActive(UIScreen_Crosshairs);
    };
    EXPECT_TRUE(aimAndFly()) << "aiming";
    EXPECT_FALSE(aimAndFly()) << "aim toggled off";
    EXPECT_TRUE(aimAndFly()) << "aiming again";
    // A ship without an engine is not flown, but its aim still shows (no
    // frame of the HUD here: its meters read the engine).
    std::unique_ptr<ShipComponent> engine(m_ship->GetEngine());
    ASSERT_TRUE(m_ship->RemoveComponent(engine.get()));
    const auto aimWithoutEngine = [this] {
        // Past the repeat guard: the clock takes at most a quarter second a step.
        TimeSystem::Get()->Advance(250);
        TimeSystem::Get()->Advance(250);
        Controller()->OnMouseButton(OIS::MouseEvent(&m_mouse, m_mouse.getMouseState()), OIS::MB_Right);
        Wheel(0);
        return UISystem::Get()->IsScreenActive(UIScreen_Crosshairs);
    };
    EXPECT_FALSE(aimWithoutEngine()) << "aim toggled off without an engine";
    EXPECT_TRUE(aimWithoutEngine()) << "aiming without an engine";
}

// The player's own ship names no pilot: he flies it, and the use key asks
// what he has at hand (here nothing) instead of finding nobody.
TEST_F(ShipUse, InThePlayersOwnShipUseIsHis)
{
    Person* pilot = UniverseSystem::Get()->GetPerson(m_ship->GetPilotMID());
    m_ship->SetPilotMID(0);
    IntroSystem::Get()->SetPlayerMIDs(pilot->GetMID(), m_ship->GetMID());
    EXPECT_EQ(InputSystem::Get()->GetControlledPerson(true), pilot);
    EXPECT_EQ(InputSystem::Get()->GetControlledPerson(false), nullptr);
    const Outcome nothing = Press(Control_Use);
    EXPECT_EQ(nothing.text, Text("NOTHING_TO_USE"));
    IntroSystem::Get()->SetPlayerMIDs(0, m_ship->GetMID());
}
