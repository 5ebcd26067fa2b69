// The ship controller flying the player's ship in a star system: the mouse's
// virtual box setting the engine's turn rates, and the controls it carries
// out on the engine.
#include <gtest/gtest.h>

#include <OISMouse.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/LogSystem.h"
#include "objects/EnergyBank.h"
#include "combat/HealthData.h"
#include "objects/ShieldGen.h"
#include "objects/MissileBay.h"
#include "objects/EMP.h"
#include "input/InputControl.h"
#include "input/InputSystem.h"
#include "input/ShipController.h"
#include "render/CameraSystem.h"
#include "render/GraphicsSystem.h"
#include "render/ShipCam.h"
#include "physics/PhysicsSystem.h"
#include "story/StoryCamSystem.h"
#include "world/Stellar.h"
#include "support/FlightWindow.h"
#include "objects/Beam.h"
#include "screens/UIDialog.h"
#include "support/InputTestDevices.h"
#include "support/ShipWorld.h"
#include "support/TestSystems.h"
#include "core/UIScreenType.h"
#include "ui/UISystem.h"

// Last: X names.
#include <X11/keysym.h>

using shiptest::ShipWorld;

namespace
{
constexpr float kShipControllerDt = 1.0f / 60.0f;

// The player's scout at full speed in the current star system, flown with
// the keyboard and mouse under the ship camera.
class ShipControl : public ::testing::Test
{
protected:
    ShipControl()
    {
        stellar = world.MakeFlightScene("Velmora");
        ship = world.EnterShip("scout", stellar, Ogre::Vector3::ZERO);
        engine = ship->GetEngine();
        world.MakePlayers(ship);
        CameraSystem::Get()->CreateCamera(CameraSystem::CameraType_Ship);
        InputSystem* input = InputSystem::Get();
        input->m_defaultSchemeFolder = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        input->LoadControlSchemes();
        input->SetControlledMobile(ship, false);
        scheme = input->GetActiveControlScheme();
        // At full speed the turn rates reach the whole deflection.
        ship->Body().SetVelocity(engine->GetMaxSpeed());
        asserts = world.Asserts();
    }

    void TearDown() override { EXPECT_EQ(world.Asserts(), asserts); }

    ShipController* Controller() const
    {
        return static_cast<ShipController*>(InputSystem::Get()->GetActiveController());
    }

    // Time passes: play time always, game time too unless it stands still.
    static void Pass(float seconds, bool gameTimeRuns = true)
    {
        TimeSystem* time = TimeSystem::Get();
        const float game = time->GetGameTime();
        for (int left = static_cast<int>(seconds * 1000.0f + 0.5f); left > 0; left -= 200)
            time->Advance(static_cast<uint32_t>(std::min(left, 200)));
        time->SetGameTime(gameTimeRuns ? game + seconds : game);
    }

    // Frames of the controller with the mouse moved (x, y) in the first one
    // and resting after it.
    void Fly(int x, int y, int frames = 120)
    {
        mouse.Move(x, y);
        for (int i = 0; i < frames; ++i)
        {
            Pass(kShipControllerDt);
            Controller()->Update(nullptr, &mouse, nullptr, kShipControllerDt);
            mouse.Move(0, 0);
        }
    }

    ShipWorld world;
    Stellar* stellar = nullptr;
    Ship* ship = nullptr;
    Engine* engine = nullptr;
    ControlScheme* scheme = nullptr;
    TestMouse mouse;
    int asserts = 0;
};
}

TEST_F(ShipControl, ThePlayersShipIsFlownByTheShipControllerWithTheMouse)
{
    ASSERT_EQ(InputSystem::Get()->GetActiveControllerKind(), InputSystem::ControllerShip);
    ASSERT_NE(scheme, nullptr);
    EXPECT_TRUE(scheme->UsesMouse());
    EXPECT_TRUE(scheme->IsShipScheme());
}

TEST_F(ShipControl, TheMousePlaceInItsBoxSetsTheTurnRates)
{
    // 3 x 0.25 + 0.5: each mouse unit moves the point 1.25 units.
    scheme->SetMouseSensitivity(0.25f);
    scheme->SetInvertYAxis(false);
    const float half = 0.5f * std::sqrt(0.5f);
    const struct
    {
        int x;
        int y;
        float heading;  // the deflection the turn rate settles at
        float pitch;
        const char* what;
    } moves[] = {
        {180, 0, half, 0.0f, "half way right: about 0.354"},
        {180, 0, 1.0f, 0.0f, "the box's edge: full rate"},
        {400, 0, 1.0f, 0.0f, "beyond the edge changes nothing"},
        {-180, 0, half, 0.0f, "back toward the centre slows the turn"},
        {-180, -360, 0.0f, -1.0f, "centred, then pushed all the way up"},
        {-360, 360, -1.0f, 0.0f, "all the way left, the vertical back at the centre"},
    };
    Fly(0, 0, 1);  // the first frame in the scene only notes the entry
    for (const auto& m : moves)
    {
        Fly(m.x, m.y);
        // Positive rates turn left and up: moving right or down gives
        // negative rates.
        EXPECT_NEAR(engine->GetHeadingRateFraction(), -m.heading, 1e-3f) << m.what;
        EXPECT_NEAR(engine->GetPitchRateFraction(), -m.pitch, 1e-3f) << m.what;
    }
}

TEST_F(ShipControl, ARestingMouseKeepsTheShipTurningAndTheShipTurns)
{
    scheme->SetMouseSensitivity(0.25f);
    Fly(0, 0, 1);
    const Ogre::Vector3 before = ship->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    Fly(360, 0, 1);
    for (int i = 0; i < 60; ++i)
    {
        Fly(0, 0, 1);
        world.RunFrames(1, kShipControllerDt);
    }
    const Ogre::Vector3 after = ship->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    EXPECT_GT(after.x, before.x + 0.1f) << "turned right";
    EXPECT_LT(engine->GetHeadingRateFraction(), -0.5f) << "still turning";
}

TEST_F(ShipControl, TheShipTurnsFasterAndBanksIntoItsTurnsWhileTheJumpIsEngaged)
{
    scheme->SetMouseSensitivity(0.25f);
    Fly(0, 0, 1);
    // One frame from level with the point at the box's corner: each rate
    // moves one step, the pitch twice and the heading 1.35 times as far in a
    // jump.
    const auto stepAfterOneFrame = [this](bool jumping) {
        engine->SetHeadingRate(0.0f);
        engine->SetPitchRate(0.0f);
        ship->Body().SetVelocity(engine->GetMaxSpeed());
        if (jumping)
            ship->SetTimeJumpEngage(TimeSystem::Get()->GetGameTime());
        const float step = engine->GetTurnAcceleration() * kShipControllerDt;
        Controller()->CenterMouse();
        Fly(360, -360, 1);
        return std::make_pair(-engine->GetPitchRateFraction() / step, -engine->GetHeadingRateFraction() / step);
    };
    const auto normal = stepAfterOneFrame(false);
    EXPECT_NEAR(normal.first, -1.0f, 1e-3f) << "pitch up";
    EXPECT_NEAR(normal.second, 1.0f, 1e-3f);
    const auto jump = stepAfterOneFrame(true);
    EXPECT_NEAR(jump.first, -2.0f, 1e-3f);
    EXPECT_NEAR(jump.second, 1.35f, 1e-3f);
    // Held in the turn, the jumping ship banks by half its turn rate.
    Fly(0, 0);
    EXPECT_NEAR(engine->GetHeadingRateFraction(), -1.0f, 1e-3f);
    EXPECT_NEAR(engine->GetRollRateFraction(), 0.5f, 1e-3f);
}

TEST_F(ShipControl, AToggledAimHalvesTheMouseTurnAndARepeatWithinAThirdOfASecondIsDropped)
{
    scheme->SetMouseSensitivity(0.25f);
    scheme->SetAimIsToggle(true);
    Fly(0, 0, 1);
    Fly(360, 0);
    ASSERT_NEAR(engine->GetHeadingRateFraction(), -1.0f, 1e-3f);
    // The right mouse button is Aim. Each row presses it once, or twice
    // with a gap; the turn that follows shows whether the player aims.
    const struct
    {
        float secondPressAfter;  // negative: no second press
        float heading;
        const char* what;
    } presses[] = {
        {-1.0f, 0.5f, "aiming: half as fast"},
        {0.2f, 1.0f, "released; a second press 0.2 s later is dropped"},
        {0.4f, 1.0f, "aimed and released: presses 0.4 s apart both count"},
        {-1.0f, 0.5f, "aiming again"},
    };
    for (const auto& p : presses)
    {
        const auto press = [this] {
            Controller()->OnMouseButton(OIS::MouseEvent(&mouse, mouse.getMouseState()), OIS::MB_Right);
        };
        press();
        if (p.secondPressAfter >= 0.0f)
        {
            Pass(p.secondPressAfter);
            press();
        }
        Fly(0, 0);
        EXPECT_NEAR(engine->GetHeadingRateFraction(), -p.heading, 1e-3f) << p.what;
    }
}

// The repeat guard counts play time, the clock that runs while game time
// stands still (a story scene, the start-up): a toggled Aim pressed twice
// is let go again only when the second press counts.
TEST_F(ShipControl, TheRepeatGuardCountsPlayTimeNotGameTime)
{
    scheme->SetAimIsToggle(true);
    Fly(0, 0, 1);
    const auto press = [this] {
        Controller()->OnMouseButton(OIS::MouseEvent(&mouse, mouse.getMouseState()), OIS::MB_Right);
    };
    const struct
    {
        float play;  // seconds between the presses
        float game;
        bool counts;
        const char* what;
    } gaps[] = {
        {1.0f, 1.0f, true, "a second of play and game"},
        {0.2f, 0.2f, false, "a fifth of a second"},
        {0.4f, 0.0f, true, "0.4 s of play while game time stands still"},
        {0.0f, 1.0f, false, "game time jumped on, play time did not"},
    };
    for (const auto& gap : gaps)
    {
        ASSERT_FALSE(Controller()->IsAiming(scheme)) << gap.what;
        press();
        ASSERT_TRUE(Controller()->IsAiming(scheme)) << gap.what;
        Pass(gap.play, false);
        TimeSystem::Get()->AddGameTime(gap.game);
        press();
        EXPECT_EQ(Controller()->IsAiming(scheme), !gap.counts) << gap.what;
        Pass(1.0f);
        if (Controller()->IsAiming(scheme))
            press();
        Pass(1.0f);
    }
}

// While a story camera sequence runs the ship is not the player's: neither
// the mouse nor the keys move it.
TEST_F(ShipControl, AStoryCameraSequenceTakesTheShipFromThePlayer)
{
    scheme->SetMouseSensitivity(0.25f);
    Fly(0, 0, 1);
    StoryCamSystem::Get()->SetCurrentSequence(3);
    Fly(360, 0);
    EXPECT_EQ(engine->GetHeadingRateFraction(), 0.0f) << "the mouse";
    engine->SetStrafeRate(0.0f);
    Controller()->OnKey(OIS::KeyEvent(nullptr, OIS::KC_A, 0));
    EXPECT_EQ(engine->GetStrafeSpeedFraction(), 0.0f) << "a strafe key";
    StoryCamSystem::Get()->SetCurrentSequence(0);
    Controller()->CenterMouse();
    Fly(360, 0);
    EXPECT_NEAR(engine->GetHeadingRateFraction(), -1.0f, 1e-3f) << "the sequence over, the mouse steers";
}

// In a wormhole's tunnel, a ship the wall has just hit is turned back onto
// the tunnel's path with its turning stopped; for a second after that the
// player's steering comes back to it gradually.
TEST_F(ShipControl, AShipTheTunnelWallHitIsTurnedBackOntoThePathAndSteersAgainGradually)
{
    stellar->LoadXML(ParseElement("<stellar><name>Velmora</name><galaxy>Inner Reach</galaxy><skybox>Sky</skybox>"
                                  "<allow_pirates>false</allow_pirates><stable_point>0 0 0</stable_point>"
                                  "<stable_point>0 0 -5000</stable_point>"
                                  "<wormhole_stability>Stable</wormhole_stability></stellar>"));
    ASSERT_TRUE(stellar->HasStablePoints());
    const Ogre::Vector3 at(300.0f, 0.0f, -1000.0f);
    PhysicsSystem::Get()->SetMobilePosition(at, ship);
    scheme->SetMouseSensitivity(0.25f);
    Fly(0, 0, 1);
    Fly(360, 0);
    ASSERT_NEAR(engine->GetHeadingRateFraction(), -1.0f, 1e-3f);

    ship->SetTimeLastWormholeDamage(world.GameTime() - 0.1f);
    Fly(0, 0, 1);
    // Facing the path 500 units on from its nearest point (0, 0, -1000).
    const Ogre::Vector3 facing = ship->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    const Ogre::Vector3 toPath = (Ogre::Vector3(0.0f, 0.0f, -1500.0f) - at).normalisedCopy();
    EXPECT_GT(facing.dotProduct(toPath), 0.9999f) << facing;
    EXPECT_EQ(engine->GetHeadingRateFraction(), 0.0f) << "the turning stopped";
    world.RunFrames(1, kShipControllerDt);
    const Ogre::Vector3 stepped = ship->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    EXPECT_GT(stepped.dotProduct(toPath), 0.999f) << "the ship's shapes turned with it";

    // A second after the hit the full deflection steers a third as hard.
    const struct
    {
        float sinceHit;
        float heading;
    } rows[] = {{1.0f, 1.0f / 3.0f}, {2.0f, 1.0f}};
    for (const auto& row : rows)
    {
        Controller()->CenterMouse();
        mouse.Move(360, 0);
        for (int i = 0; i < 120; ++i)
        {
            ship->SetTimeLastWormholeDamage(world.GameTime() - row.sinceHit);
            Controller()->Update(nullptr, &mouse, nullptr, kShipControllerDt);
            mouse.Move(0, 0);
            Pass(kShipControllerDt);
        }
        // The turn rate settles at the deflection times the engine's thrust.
        EXPECT_NEAR(engine->GetHeadingRateFraction(), -row.heading * engine->GetThrustIntensity(), 1e-3f)
            << row.sinceHit << " s after the hit";
    }
}

TEST_F(ShipControl, StoppingTheEngineCentresTheMouse)
{
    scheme->SetMouseSensitivity(0.25f);
    Fly(0, 0, 1);
    Fly(360, 0);
    ASSERT_NEAR(engine->GetHeadingRateFraction(), -1.0f, 1e-3f);
    engine->ResetControls(false);
    Fly(0, 0);
    EXPECT_EQ(engine->GetHeadingRateFraction(), 0.0f) << "the resting mouse no longer turns the ship";
    Fly(180, 0);
    EXPECT_NEAR(engine->GetHeadingRateFraction(), -0.5f * std::sqrt(0.5f), 1e-3f) << "steering from the centre";
}

TEST_F(ShipControl, TheStrafeKeysThrustTheShipSideways)
{
    Fly(0, 0, 1);
    const struct
    {
        OIS::KeyCode key;
        float strafe;  // the sideways speed's direction afterwards
        const char* what;
    } keys[] = {
        {OIS::KC_A, -1.0f, "A strafes left"},
        {OIS::KC_D, 1.0f, "D strafes right"},
        {OIS::KC_F12, 0.0f, "an unbound key does nothing"},
    };
    for (const auto& k : keys)
    {
        engine->SetStrafeRate(0.0f);
        Controller()->OnKey(OIS::KeyEvent(nullptr, k.key, 0));
        EXPECT_FLOAT_EQ(engine->GetStrafeSpeedFraction(), k.strafe) << k.what;
    }
    // A paused game takes no flight controls.
    TimeSystem::Get()->AddGameTime(5.0f);
    TimeSystem::Get()->SetPaused(true, false);
    engine->SetStrafeRate(0.0f);
    Controller()->OnKey(OIS::KeyEvent(nullptr, OIS::KC_A, 0));
    EXPECT_FLOAT_EQ(engine->GetStrafeSpeedFraction(), 0.0f) << "paused";
    TimeSystem::Get()->SetPaused(false, false);
}

TEST_F(ShipControl, TheSlotKeysSelectAnAbilitySlotAndPressItsComponent)
{
    Fly(0, 0, 1);
    // The scout's shield is down to half, so its generator takes a press.
    ship->GetHealthData()->m_health = 0.5f * ship->GetHealthData()->m_maxHealth;
    const struct
    {
        OIS::KeyCode key;
        int slot;
        int kind;  // the component pressed
        const char* what;
    } keys[] = {
        {OIS::KC_F2, 1, ShipComponent_MissileBay, "Slot 2: the missile bay"},
        {OIS::KC_F3, 2, ShipComponent_EMP, "Slot 3: the EMP"},
        {OIS::KC_1, 0, ShipComponent_ShieldGen, "Weapon 1: the shield generator"},
        {OIS::KC_2, 1, ShipComponent_MissileBay, "Weapon 2: the missile bay"},
    };
    auto firing = [this](int kind) {
        switch (kind)
        {
        case ShipComponent_MissileBay:
            return ship->GetMissileBay()->IsFiring();
        case ShipComponent_EMP:
            return ship->GetEMP()->IsFiring();
        default:
            return ship->GetShieldGen()->IsFiring();
        }
    };
    auto release = [this] {
        ship->GetMissileBay()->SetFiring(false);
        ship->GetEMP()->SetFiring(false);
        ship->GetShieldGen()->SetFiring(false);
    };
    for (const auto& k : keys)
    {
        release();
        TimeSystem::Get()->AddGameTime(0.5f);  // past the repeat guard
        Controller()->OnKey(OIS::KeyEvent(nullptr, k.key, 0));
        EXPECT_EQ(ship->GetSelectedShipSlot(), k.slot) << k.what;
        EXPECT_TRUE(firing(k.kind)) << k.what;
    }
    // Use Slot (X) presses the selected slot's component: the EMP of slot 3.
    release();
    TimeSystem::Get()->AddGameTime(0.5f);
    Controller()->OnKey(OIS::KeyEvent(nullptr, OIS::KC_F3, 0));
    release();
    TimeSystem::Get()->AddGameTime(0.5f);
    Controller()->OnKey(OIS::KeyEvent(nullptr, OIS::KC_X, 0));
    EXPECT_TRUE(ship->GetEMP()->IsFiring());
    EXPECT_FALSE(ship->GetMissileBay()->IsFiring());
    // While the jump is engaged no missile is pressed.
    release();
    ship->SetTimeJumpEngage(TimeSystem::Get()->GetGameTime());
    TimeSystem::Get()->AddGameTime(0.5f);
    Controller()->OnKey(OIS::KeyEvent(nullptr, OIS::KC_F2, 0));
    EXPECT_FALSE(ship->GetMissileBay()->IsFiring());
    ship->SetTimeJumpEngage(-1.0f);
}

// A component the ship lacks, asked for anyway, is reported and nothing
// else is done.
TEST_F(ShipControl, UsingAComponentTheShipLacksIsReported)
{
    Fly(0, 0, 1);
    const int kinds[] = {ShipComponent_MissileBay, ShipComponent_EMP, ShipComponent_ShieldGen};
    for (int kind : kinds)
    {
        std::unique_ptr<ShipComponent> removed(ship->GetComponent(kind));
        ASSERT_TRUE(ship->RemoveComponent(removed.get())) << kind;
        const int before = world.Asserts();
        Controller()->UseShipComponent(kind, ship);
        EXPECT_EQ(world.Asserts(), before + 1) << kind;
    }
    asserts = world.Asserts();
}

// A control carried out while the current place is not active is reported.
TEST_F(ShipControl, AControlInAPlaceNotActiveIsReported)
{
    Fly(0, 0, 1);
    stellar->SetActive(false);
    Controller()->DoControl(Control_Aim);
    EXPECT_EQ(world.Asserts(), asserts + 1);
    stellar->SetActive(true);
    asserts = world.Asserts();
}

// Next Slot (]) and Previous Slot ([) step the selection over the scout's
// four fitted slots, wrapping, without pressing any; the two are never
// dropped as repeats.
TEST_F(ShipControl, NextAndPreviousSlotStepTheSelectionAndPressNothing)
{
    Fly(0, 0, 1);
    ship->SetSelectedShipSlot(0);
    const struct
    {
        OIS::KeyCode key;
        int slot;
    } steps[] = {{OIS::KC_RBRACKET, 1}, {OIS::KC_RBRACKET, 2}, {OIS::KC_RBRACKET, 3},
                 {OIS::KC_RBRACKET, 0}, {OIS::KC_LBRACKET, 3}, {OIS::KC_LBRACKET, 2}};
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        Controller()->OnKey(OIS::KeyEvent(nullptr, steps[i].key, 0));
        EXPECT_EQ(ship->GetSelectedShipSlot(), steps[i].slot) << "step " << i;
    }
    EXPECT_FALSE(ship->GetMissileBay()->IsFiring());
    EXPECT_FALSE(ship->GetEMP()->IsFiring());
    EXPECT_FALSE(ship->GetShieldGen()->IsFiring());
}

TEST_F(ShipControl, TheFirstFrameAfterTheShipEntersASceneSteersNothing)
{
    scheme->SetMouseSensitivity(0.25f);
    Fly(0, 0, 1);
    // The ship arrives anew (a jump, a launch): the mouse moved in that
    // frame is not taken, the next frame's is.
    ship->SetTimeEnteredScene(TimeSystem::Get()->GetGameTime());
    Fly(360, 0, 1);
    EXPECT_EQ(engine->GetHeadingRateFraction(), 0.0f) << "the arrival frame";
    Fly(360, 0, 1);
    EXPECT_LT(engine->GetHeadingRateFraction(), 0.0f) << "the frame after it";
    // A new controller of the same ship in the same scene (control handed
    // back) steers from its first frame.
    InputSystem::Get()->SetControlledMobile(ship, false);
    engine->SetHeadingRate(0.0f);
    Fly(360, 0, 1);
    EXPECT_LT(engine->GetHeadingRateFraction(), 0.0f) << "no new arrival";
}

TEST_F(ShipControl, AnInvertedMouseIsNotInvertedDuringAJump)
{
    scheme->SetMouseSensitivity(0.25f);
    Fly(0, 0, 1);
    const struct
    {
        bool invert;
        bool jumping;
        float pitch;  // the pitch rate the mouse pushed down gives
    } cases[] = {
        {false, false, -1.0f},
        {true, false, 1.0f},
        {true, true, -1.0f},
    };
    for (const auto& c : cases)
    {
        scheme->SetInvertYAxis(c.invert);
        ship->SetTimeJumpEngage(c.jumping ? TimeSystem::Get()->GetGameTime() : -1.0f);
        Controller()->CenterMouse();
        Fly(0, 360);
        EXPECT_NEAR(engine->GetPitchRateFraction(), c.pitch, 1e-3f) << c.invert << c.jumping;
    }
}

namespace
{
// The player's scout flown through the input system in the game's window.
class ShipFlight : public ::testing::Test
{
protected:
    static void Frame(float seconds = kShipControllerDt) { FlightWindow::Frame(seconds); }
    static void Frames(int count) { FlightWindow::Frames(count); }
    static int Raw(float value) { return FlightWindow::Raw(value); }
    static InputSystem* Input() { return InputSystem::Get(); }

    FlightWindow m_world;
    Ship* m_ship = m_world.PlayersShip();
    Engine* engine = m_ship->GetEngine();
};
}

TEST_F(ShipFlight, AnOpenMenuLevelsTheShipAndBrakesItToAQuarterOfItsTopSpeed)
{
    engine->SetHeadingRate(0.8f);
    engine->SetPitchRate(-0.6f);
    engine->SetRollRate(0.5f);
    engine->SetSpeedBoost(true);
    UISystem* ui = UISystem::Get();
    ui->SetScreenActive(UIScreen_CentralMenu, true, true);
    ui->Update(0.0f);
    ASSERT_TRUE(ui->IsMouseCaptured());
    float before = engine->GetSpeedFraction();
    Frame();
    EXPECT_FALSE(engine->IsSpeedBoostOn());
    EXPECT_LT(engine->GetSpeedFraction(), before) << "braking";
    // Ten seconds with the menu open.
    Frames(600);
    EXPECT_FLOAT_EQ(engine->GetHeadingRateFraction(), 0.0f);
    EXPECT_FLOAT_EQ(engine->GetPitchRateFraction(), 0.0f);
    EXPECT_FLOAT_EQ(engine->GetRollRateFraction(), 0.0f);
    const float settled = engine->GetSpeedFraction();
    EXPECT_LE(settled, ShipController::kMenuSpeed);
    EXPECT_GT(settled, ShipController::kMenuSpeed - 0.05f) << "no slower than one frame's braking below a quarter";
    Frames(60);
    EXPECT_FLOAT_EQ(engine->GetSpeedFraction(), settled) << "held at a quarter";
    // A ship below a quarter of its speed is not braked.
    m_ship->Body().SetVelocity(engine->GetMaxSpeed() * 0.1f);
    Frames(60);
    EXPECT_NEAR(engine->GetSpeedFraction(), 0.1f, 1e-5f);
    ui->SetScreenActive(UIScreen_CentralMenu, false, true);
    ui->Update(0.0f);
}

TEST_F(ShipFlight, AThrottleLeverHoldsTheSpeedItPointsToWithinAtwentiethAndAStickOnlyPushes)
{
    TestJoyStick* pad = m_world.PlugPad();
    ASSERT_NE(pad, nullptr);
    ControlScheme* scheme = Input()->GetActiveControlScheme();
    ASSERT_EQ(scheme->GetType(), Scheme_ShipGamepad);
    ASSERT_EQ(scheme->GetForwardAxis().m_index, 1);
    // Each row sets the lever (full forward is -1) from a start speed and
    // gives the ship ten seconds.
    const struct
    {
        bool throttle;
        float lever;
        float start;
        float low;  // where the speed settles
        float high;
        const char* what;
    } rows[] = {
        {true, 0.0f, 0.0f, 0.45f, 0.5f, "the middle from a standstill: half speed, within 0.05"},
        {true, 0.0f, 1.0f, 0.5f, 0.55f, "the middle from full speed"},
        {true, -1.0f, 0.3f, 1.0f, 1.0f, "fully forward: full speed"},
        {true, 1.0f, 0.6f, 0.0f, 0.0f, "fully back: stopped"},
        {true, -0.5f, 0.76f, 0.76f, 0.76f, "three quarters: a speed within 0.05 is left alone"},
        {false, -0.6f, 0.3f, 1.0f, 1.0f, "a stick pushed forward accelerates"},
        {false, 0.6f, 0.7f, 0.0f, 0.0f, "pulled back, it slows to a stop"},
        {false, -0.4f, 0.3f, 0.3f, 0.3f, "less than half way does nothing"},
    };
    for (const auto& row : rows)
    {
        scheme->SetSpeedIsThrottle(row.throttle);
        m_ship->Body().SetVelocity(engine->GetMaxSpeed() * row.start);
        pad->Axis(1, Raw(row.lever));
        Frames(600);
        EXPECT_GE(engine->GetSpeedFraction(), row.low - 1e-4f) << row.what;
        EXPECT_LE(engine->GetSpeedFraction(), row.high + 1e-4f) << row.what;
    }
    pad->Axis(1, 0);
    Frame();
}

TEST_F(ShipFlight, TheStrafeStickGivesOneBurstPerPushPastFourFifths)
{
    TestJoyStick* pad = m_world.PlugPad();
    ASSERT_NE(pad, nullptr);
    ASSERT_EQ(Input()->GetActiveControlScheme()->GetStrafeAxis().m_index, 0);
    // The stick's place each frame and the burst it gives (-1 left, 1
    // right, 0 none).
    const struct
    {
        float stick;
        float burst;
        const char* what;
    } rows[] = {
        {-0.5f, 0.0f, "half way left"},
        {-0.81f, -1.0f, "past the edge: a burst left"},
        {-0.95f, 0.0f, "held out there: no more"},
        {-0.79f, 0.0f, "back inside the edge"},
        {-0.81f, -1.0f, "out again: another burst"},
        {0.81f, 1.0f, "straight across: a burst right"},
        {0.9f, 0.0f, "held"},
        {0.0f, 0.0f, "let go"},
        {0.85f, 1.0f, "pushed right again"},
    };
    for (const auto& row : rows)
    {
        // The thrusters are ready and charged again.
        TimeSystem::Get()->AddGameTime(5.0f);
        m_ship->GetEnergyBank()->Refill();
        engine->SetStrafeRate(0.0f);
        pad->Axis(0, Raw(row.stick));
        Frame();
        EXPECT_FLOAT_EQ(engine->GetStrafeSpeedFraction(), row.burst) << row.what;
    }
    pad->Axis(0, 0);
    Frame();
}

// The beam charges exactly while Fire (here Left Ctrl) is held, and not
// in the first 0.8 s after the cursor was last shown: the click that closed
// a menu is no shot.
TEST_F(ShipFlight, TheBeamChargesWhileFireIsHeldButNotRightAfterTheCursorShowed)
{
    ASSERT_TRUE(m_ship->HasComponent(ShipComponent_Beam));
    const Beam* beam = m_ship->GetBeam();
    Frame(1.0f);
    ASSERT_FALSE(beam->IsCharging());
    SendKey(XK_Control_L, true);
    Frame();
    EXPECT_TRUE(beam->IsCharging());
    SendKey(XK_Control_L, false);
    Frame();
    EXPECT_FALSE(beam->IsCharging());

    // A question box shows the cursor for a frame, then Fire is held at once.
    UISystem* ui = UISystem::Get();
    ui->GetScreen<UIDialog>()->ShowOK("A question", UIDialog::kNoticeColour, "OK");
    ASSERT_TRUE(ui->IsMouseCursorVisible());
    ui->Update(kShipControllerDt);
    ui->SetScreenActive(UIScreen_Dialog, false, true);
    ASSERT_FALSE(ui->IsMouseCursorVisible());
    SendKey(XK_Control_L, true);
    Frame(0.3f);
    EXPECT_FALSE(beam->IsCharging()) << "0.3 s after the cursor";
    Frame(0.6f);
    EXPECT_TRUE(beam->IsCharging()) << "0.9 s after it";
    SendKey(XK_Control_L, false);
    Frame();
}

TEST_F(ShipFlight, AHeldZoomKeyStepsTheCameraOnlyOnceItHasArrived)
{
    auto* cam = static_cast<ShipCam*>(CameraSystem::Get()->GetCurrentOperator());
    ASSERT_TRUE(cam && cam->GetType() == CameraOperator_Ship);
    // Let the camera reach its offset.
    for (int i = 0; i < 2000 && cam->IsOffsetMoving(); ++i)
        cam->Tick(kShipControllerDt);
    ASSERT_FALSE(cam->IsOffsetMoving());
    const Ogre::Vector3 step = cam->GetDefaultOffset() * ShipController::kZoomStep;
    const Ogre::Vector3 start = cam->GetTargetOffset();
    // "-" (Zoom Out) held for half a second while the camera does not move:
    // one step outward.
    SendKey(XK_minus, true);
    Frames(30);
    EXPECT_TRUE(cam->GetTargetOffset().positionEquals(start + step, 1e-3f)) << "one step while it glides";
    for (int i = 0; i < 2000 && cam->IsOffsetMoving(); ++i)
        cam->Tick(kShipControllerDt);
    Frame();
    EXPECT_TRUE(cam->GetTargetOffset().positionEquals(start + step * 2.0f, 1e-3f)) << "the next once it arrived";
    SendKey(XK_minus, false);
    // "=" (Zoom In) steps back in.
    for (int i = 0; i < 2000 && cam->IsOffsetMoving(); ++i)
        cam->Tick(kShipControllerDt);
    SendKey(XK_equal, true);
    Frames(30);
    EXPECT_TRUE(cam->GetTargetOffset().positionEquals(start + step, 1e-3f)) << "one step inward";
    SendKey(XK_equal, false);
    Frame();
}

TEST_F(ShipFlight, TheWheelPushesTheCameraZoom)
{
    auto* cam = static_cast<ShipCam*>(CameraSystem::Get()->GetCurrentOperator());
    ASSERT_TRUE(cam && cam->GetType() == CameraOperator_Ship);
    ASSERT_TRUE(Input()->GetActiveControlScheme()->IsMouseWheelZoom());
    // Each notch of the wheel on the window and the zoom speed after it: a
    // turn the other way replaces the speed, the same way adds to it.
    const struct
    {
        int notches;
        float velocity;
    } rows[] = {
        {1, -ShipController::kZoomStep},
        {-1, ShipController::kZoomStep},
        {-1, 2.0f * ShipController::kZoomStep},
        {1, -ShipController::kZoomStep},
    };
    for (const auto& row : rows)
    {
        SendWheel(row.notches);
        Frame();
        EXPECT_NEAR(cam->GetZoomVelocity(), row.velocity, 1e-4f) << "wheel " << row.notches;
    }
}

TEST_F(ShipFlight, AnEastwardDPadStepsToTheNextSlotByTheHatsDirection)
{
    TestJoyStick* pad = m_world.PlugPad();
    ASSERT_NE(pad, nullptr);
    ASSERT_EQ(Input()->GetActiveControlScheme()->GetControlForDPad(OIS::Pov::East), Control_NextSlot);
    const int first = m_ship->GetSelectedShipSlot();
    pad->Pov(OIS::Pov::East);
    Frame();
    pad->Pov(OIS::Pov::Centered);
    Frame();
    EXPECT_NE(m_ship->GetSelectedShipSlot(), first) << "the press reached the ship as Next Slot";
}
