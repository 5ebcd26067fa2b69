#include "input/ShipController.h"

#include <algorithm>
#include <cmath>

#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "input/InputSystem.h"
#include "items/EquipmentSystem.h"
#include "input/PanelControls.h"
#include "combat/CombatSystem.h"
#include "objects/Beam.h"
#include "objects/EMP.h"
#include "objects/Engine.h"
#include "objects/MissileBay.h"
#include "objects/ShieldGen.h"
#include "objects/Ship.h"
#include "objects/TeleportationDrive.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "render/CameraSystem.h"
#include "render/ShipCam.h"
#include "screens/UIShip.h"
#include "story/StoryCamSystem.h"
#include "story/TutorialSystem.h"
#include "travel/WormholeSystem.h"
#include "world/Stellar.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "ui/UIScanner.h"
#include "ui/UISelection.h"
#include "core/TextDirectory.h"
#include "objects/Person.h"
#include "objects/UsageSystem.h"
#include "screens/UITextMessage.h"
#include "travel/JumpSystem.h"

namespace
{
// The ship's engine when it has one; asking the ship for a missing one is
// a fault of its own.
Engine* EngineOf(const Ship* ship)
{
    return ship && ship->HasComponent(ShipComponent_Engine) ? ship->GetEngine() : nullptr;
}

// x * sqrt(|x|): fine control near the centre of the mouse box.
float Curve(float x)
{
    return x * std::sqrt(std::abs(x));
}

// x * |x|: fine control near the centre of a stick.
float Square(float x)
{
    return x * std::abs(x);
}

int Clamp(int value, int limit)
{
    return std::max(-limit, std::min(limit, value));
}

float Approach(float current, float target, float step)
{
    const float next = current < target ? std::min(target, current + step) : std::max(target, current - step);
    return std::max(-1.0f, std::min(1.0f, next));
}

bool InStellarOrNoScene(const Ship* ship)
{
    const Scene* scene = ship->GetScene();
    return !scene || scene->GetKind() == Scene::KindStellar;
}

// The player's ship when it may be flown now: whole, in the current scene,
// and that scene a star system (or no scene at all).
Ship* FlyableShip()
{
    Ship* ship = InputSystem::Get()->GetControlledShip();
    if (!ship || ship->IsDestroyed())
        return nullptr;
    if (ship->GetScene() && ship->GetScene() != SceneSystem::Get()->GetCurrentScene())
        return nullptr;
    return InStellarOrNoScene(ship) ? ship : nullptr;
}

ShipCam* CurrentShipCam()
{
    CameraOperator* op = CameraSystem::Get()->GetCurrentOperator();
    return op && op->GetType() == CameraOperator_Ship ? static_cast<ShipCam*>(op) : nullptr;
}

// Whether the game is taking its pictures without the player: a story
// camera sequence runs.
bool StoryCameraRuns()
{
    return StoryCamSystem::Get()->GetCurrentSequence() != 0;
}

// The wormhole passage the ship is in, if any: a star system with stable
// points.
Stellar* PassageOf(const Ship* ship)
{
    Scene* scene = ship->GetScene();
    Stellar* stellar = scene && scene->GetKind() == Scene::KindStellar ? scene->AsStellar() : nullptr;
    return stellar && stellar->HasStablePoints() ? stellar : nullptr;
}

using controls::Refuse;
}

bool ShipController::IsAiming(const ControlScheme* scheme) const
{
    if (!scheme)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return scheme->IsAimToggle() ? m_aimToggled : InputSystem::Get()->IsControlPressed(Control_Aim);
}

void ShipController::Update(OIS::Keyboard*, OIS::Mouse* mouse, OIS::JoyStick*, float dt)
{
    const Scene* current = SceneSystem::Get()->GetCurrentScene();
    if (TimeSystem::Get()->IsPaused() || StoryCameraRuns() || !current || current->IsCharSelectScene())
        return;
    InputSystem* input = InputSystem::Get();
    if (UISystem::Get()->IsMouseCaptured())
    {
        // An open menu levels the ship and brakes it to a quarter of its
        // top speed.
        Ship* ship = input->GetControlledShip();
        Engine* engine = EngineOf(ship);
        if (engine && ship->GetScene() && ship->GetScene()->GetKind() == Scene::KindStellar)
        {
            engine->ApplyControl(Flight_Center, dt);
            engine->SetSpeedBoost(false);
            if (engine->GetSpeedFraction() > kMenuSpeed)
                engine->ApplyControl(Flight_Backward, dt);
        }
        CenterMouse();
        return;
    }
    ControlScheme* scheme = input->GetActiveControlScheme();
    if (!scheme)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ship* ship = FlyableShip();
    if (!ship)
        return;
    if (IsFirstFrameInScene(*ship))
        return;
    ShipCam* cam = CurrentShipCam();
    if (!cam)
        return;
    Steering steering = ReadSteering(mouse);
    if (IsAiming(scheme))
    {
        const float slow = input->IsJoystickSchemeActive() ? 3.0f : 2.0f;
        steering.heading /= slow;
        steering.pitch /= slow;
    }
    ChargeBeam(ship);
    // Without an engine the ship is not flown, but the camera still zooms
    // and the crosshairs still follow the aim.
    if (Engine* engine = EngineOf(ship))
    {
        engine->SetSpeedBoost(input->IsControlPressed(Control_Fast));
        Throttle(engine, scheme, dt);
        if (input->IsControlPressed(Control_Forward))
            engine->ApplyControl(Flight_Forward, dt);
        else if (input->IsControlPressed(Control_Backward))
            engine->ApplyControl(Flight_Backward, dt);
        if (input->IsControlPressed(Control_RotateCamera))
            FreeLook(cam, mouse, steering.heading, steering.pitch);
        else
        {
            cam->Move(Flight_Center, dt, 90.0f);
            SteerShip(ship, engine, dt, steering);
        }
        StrafeWithStick(engine, scheme, dt);
    }
    ZoomCamera(cam, mouse, scheme, ship);
    // The crosshairs show exactly while the player aims.
    UISystem* ui = UISystem::Get();
    const bool aiming = IsAiming(scheme);
    if (ui->HasScreens() && aiming != ui->IsScreenActive(UIScreen_Crosshairs))
        ui->SetScreenActive(UIScreen_Crosshairs, aiming, true);
}

void ShipController::FreeLook(ShipCam* cam, OIS::Mouse* mouse, float heading, float pitch)
{
    InputSystem* input = InputSystem::Get();
    ControlScheme* scheme = input->GetActiveControlScheme();
    if (!scheme || !cam)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (scheme->UsesMouse() && mouse)
    {
        const OIS::MouseState& state = mouse->getMouseState();
        cam->AddRotation(-state.X.rel * 0.038f, -state.Y.rel * 0.038f);
        return;
    }
    // An Xbox pad looks round with the sticks it steers the ship with.
    if (input->IsXboxPadInUse())
    {
        heading += Square(input->GetAxisValue(scheme->GetRollAxis()));
        pitch += Square(input->GetAxisValue(scheme->GetForwardAxis()));
    }
    const float frame = TimeSystem::Get()->GetFrameTime();
    cam->AddRotation(-heading * 120.0f * frame, -pitch * 60.0f * frame);
}

void ShipController::ZoomCamera(ShipCam* cam, OIS::Mouse* mouse, ControlScheme* scheme, Ship* ship)
{
    InputSystem* input = InputSystem::Get();
    // Held zoom keys wait until the camera has reached its last offset.
    if (!cam->IsOffsetMoving())
    {
        if (input->IsControlPressed(Control_ZoomIn))
            cam->ZoomStep(-kZoomStep);
        if (input->IsControlPressed(Control_ZoomOut))
            cam->ZoomStep(kZoomStep);
    }
    const int wheel = mouse ? mouse->getMouseState().Z.rel : 0;
    if (wheel == 0)
        return;
    if (scheme->IsMouseWheelZoom())
    {
        cam->AddZoomVelocity(wheel > 0 ? -kZoomStep : kZoomStep);
        return;
    }
    // Without wheel zoom the wheel steps through the ability slots.
    if (wheel > 0)
        EquipmentSystem::Get()->SelectPreviousShipSlot(ship);
    else
        EquipmentSystem::Get()->SelectNextShipSlot(ship);
    SoundSystem::Get()->PlayUISound(UISound_Modify, false);
}

void ShipController::ChargeBeam(Ship* ship)
{
    if (!ship->HasComponent(ShipComponent_Beam))
        return;
    // A click that closed a menu does not fire: the trigger counts only a
    // while after the cursor went.
    const UISystem* ui = UISystem::Get();
    const float sinceCursor = TimeSystem::Get()->GetRealTime() - ui->GetLastCursorTime();
    const bool held = InputSystem::Get()->IsControlPressed(Control_Fire);
    ship->GetBeam()->SetCharging(held && sinceCursor >= kFireAfterCursor);
}

void ShipController::Throttle(Engine* engine, ControlScheme* scheme, float dt)
{
    const JoyStickSteerInput& axis = scheme->GetForwardAxis();
    if (scheme->UsesMouse() || !axis.IsValid())
        return;
    const float v = InputSystem::Get()->GetAxisValue(axis);
    if (!scheme->IsSpeedThrottle())
    {
        if (v < -0.5f)
            engine->ApplyControl(Flight_Forward, dt);
        else if (v > 0.5f)
            engine->ApplyControl(Flight_Backward, dt);
        return;
    }
    // A throttle lever: full forward deflection (-1) asks for full speed.
    if (engine->IsSpeedBoostOn())
        return;
    const float target = 1.0f - (v + 1.0f) * 0.5f;
    const float speed = engine->GetSpeedFraction();
    int command = Flight_None;
    if (target >= 0.99f && speed < 1.0f)
        command = Flight_Forward;
    else if (target <= 0.01f && speed > 0.0f)
        command = Flight_Backward;
    else if (target > speed + kThrottleTolerance)
        command = Flight_Forward;
    else if (target < speed - kThrottleTolerance)
        command = Flight_Backward;
    if (command != Flight_None)
        engine->ApplyControl(command, dt);
}

void ShipController::StrafeWithStick(Engine* engine, ControlScheme* scheme, float dt)
{
    const JoyStickSteerInput& axis = scheme->GetStrafeAxis();
    if (scheme->UsesMouse() || !axis.IsValid())
        return;
    const float v = InputSystem::Get()->GetAxisValue(axis);
    // One burst per push: the stick must come back inside the edge first.
    if (v <= -kStrafeEdge && m_lastStrafeAxisValue > -kStrafeEdge)
        engine->ApplyControl(Flight_StrafeLeft, dt);
    else if (v >= kStrafeEdge && m_lastStrafeAxisValue < kStrafeEdge)
        engine->ApplyControl(Flight_StrafeRight, dt);
    m_lastStrafeAxisValue = v;
}

ShipController::Steering ShipController::ReadSteering(OIS::Mouse* mouse)
{
    Steering steering;
    InputSystem* input = InputSystem::Get();
    const Ship* ship = FlyableShip();
    if (!ship)
        return steering;
    ControlScheme* scheme = input->GetActiveControlScheme();
    if (!scheme)
    {
        GAME_ASSERT_FAIL();
        steering.mouseMode = false;
        return steering;
    }
    if (scheme->UsesMouse())
    {
        if (!mouse)
            return steering;
        const OIS::MouseState& state = mouse->getMouseState();
        const int y = scheme->IsInvertYAxis() && !ship->IsJumpEngaged() ? -state.Y.rel : state.Y.rel;
        const float f = 3.0f * scheme->GetMouseSensitivity() + 0.5f;
        m_headingOffset = Clamp(m_headingOffset + static_cast<int>(state.X.rel * f), kMouseBox);
        m_pitchOffset = Clamp(m_pitchOffset + static_cast<int>(y * f), kMouseBox);
        m_rollOffset = Clamp(m_rollOffset + static_cast<int>(state.Z.rel * f), kMouseBox);
        steering.heading = Curve(static_cast<float>(m_headingOffset) / kMouseBox);
        steering.pitch = Curve(static_cast<float>(m_pitchOffset) / kMouseBox);
        return steering;
    }
    steering.mouseMode = false;
    if (!input->GetJoyStick())
    {
        steering.mouseMode = true;
        return steering;
    }
    JoyStickSteerInput pitchAxis = scheme->GetPitchAxis();
    if (ship->IsJumpEngaged())
        pitchAxis.m_invert = false;
    steering.heading = Square(input->GetAxisValue(scheme->GetTurnAxis()));
    steering.pitch = Square(input->GetAxisValue(pitchAxis));
    steering.roll = input->GetAxisValue(scheme->GetRollAxis());
    return steering;
}

void ShipController::SteerShip(Ship* ship, Engine* engine, float dt, Steering steering)
{
    if (!ship->GetScene() || ship->GetScene() != SceneSystem::Get()->GetCurrentScene())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A ship the tunnel's wall has just hit is set back on the path, and
    // the player's steering comes back to it over the next second.
    if (Stellar* passage = PassageOf(ship))
    {
        const float sinceHit = GameNow() - ship->GetTimeLastWormholeDamage();
        if (sinceHit < kRealignTime)
        {
            WormholeSystem::Get()->SteerBackToPath(passage, ship);
            return;
        }
        if (sinceHit < kSteeringBackTime)
        {
            const float share = (sinceHit - kRealignTime) / kSteeringBackTime;
            steering.heading *= share;
            steering.pitch *= share;
            steering.roll *= share;
        }
    }
    if (ship->IsLanding())
        return;
    const bool jumping = ship->IsJumpEngaged();
    const float thrust = engine->GetThrustIntensity();
    const float turn = engine->GetTurnAcceleration() * dt;
    engine->SetPitchRate(
        Approach(engine->GetPitchRateFraction(), -thrust * steering.pitch, turn * (jumping ? kJumpPitchFactor : 1.0f)));
    engine->SetHeadingRate(Approach(engine->GetHeadingRateFraction(), -thrust * steering.heading,
                                    turn * (jumping ? kJumpHeadingFactor : 1.0f)));
    // Rolling back through the level is four times as quick.
    const auto roll = [engine, dt](float target) {
        const float c = engine->GetRollRateFraction();
        const bool opposite = (target > 0.0f && c < 0.0f) || (target < 0.0f && c > 0.0f);
        engine->SetRollRate(Approach(c, target, 2.0f * dt * (opposite ? 4.0f : 1.0f)));
    };
    if (!steering.mouseMode)
    {
        float r = steering.roll;
        // A jumping ship banks into its turns.
        if (jumping)
            r = std::max(-1.0f, std::min(1.0f, r + 0.5f * engine->GetHeadingRateFraction()));
        roll(-r);
    }
    InputSystem* input = InputSystem::Get();
    const bool clockwise = input->IsControlPressed(Control_Clockwise);
    const bool counter = input->IsControlPressed(Control_CounterClockwise);
    // The roll keys turn a ship in space only.
    if ((clockwise || counter) && ship->GetScene()->GetKind() != Scene::KindStellar)
        GAME_ASSERT_FAIL();
    else
    {
        if (clockwise)
            engine->ApplyControl(Flight_Clockwise, dt);
        if (counter)
            engine->ApplyControl(Flight_CounterClockwise, dt);
    }
    if (steering.mouseMode && !clockwise && !counter && jumping)
        roll(-0.5f * engine->GetHeadingRateFraction());
}

bool ShipController::CanHandleEvents()
{
    if (TimeSystem::Get()->IsPaused() || StoryCameraRuns())
        return false;
    if (!InputSystem::Get()->GetActiveControlScheme())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return true;
}

void ShipController::OnKey(const OIS::KeyEvent& event)
{
    if (CanHandleEvents())
        DoControl(InputSystem::Get()->GetActiveControlScheme()->GetControlForKey(event.key));
}

void ShipController::OnMouseButton(const OIS::MouseEvent&, OIS::MouseButtonID button)
{
    if (CanHandleEvents() && SceneSystem::Get()->GetCurrentScene())
        DoControl(InputSystem::Get()->GetActiveControlScheme()->GetControlForMouseButton(button));
}

void ShipController::OnJoyStickButton(const OIS::JoyStickEvent&, int button)
{
    if (CanHandleEvents() && SceneSystem::Get()->GetCurrentScene())
        DoControl(InputSystem::Get()->GetActiveControlScheme()->GetControlForJoyStickButton(button));
}

void ShipController::OnDPad(const OIS::JoyStickEvent& event, int pov)
{
    // The scheme binds the hat's direction, not its index.
    if (pov >= 0 && pov < 4 && CanHandleEvents() && SceneSystem::Get()->GetCurrentScene())
        DoControl(InputSystem::Get()->GetActiveControlScheme()->GetControlForDPad(event.state.mPOV[pov].direction));
}

void ShipController::OnJoyStickAxis(int axis)
{
    if (CanHandleEvents() && SceneSystem::Get()->GetCurrentScene())
        DoControl(InputSystem::Get()->GetActiveControlScheme()->GetControlForJoyStickAxis(axis));
}

void ShipController::DoControl(int control)
{
    const Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || control == Control_None)
        return;
    // A place not yet loaded (its render and physics scenes made) or not
    // active takes no controls.
    if (!scene->GetSceneManager() || !scene->GetPhysicsScene() || !scene->IsActive())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (scene->IsCharSelectScene())
        return;
    Ship* ship = FlyableShip();
    if (!ship)
        return;
    // Play time: the guard works the same while game time stands still.
    const float now = RealNow();
    const bool exempt = control == Control_SelectNext || control == Control_SelectNextEnemy ||
                        control == Control_NextSlot || control == Control_PreviousSlot;
    if (!exempt && !m_repeatGuard.Passes(control, now))
        return;
    Engine* engine = EngineOf(ship);
    switch (control)
    {
    case Control_StrafeLeft:
    case Control_StrafeRight:
        if (engine)
            engine->ApplyControl(control == Control_StrafeLeft ? Flight_StrafeLeft : Flight_StrafeRight,
                                 TimeSystem::Get()->GetFrameTime());
        break;
    case Control_Use:
        Use(ship);
        break;
    case Control_Jump:
        Jump(ship);
        break;
    case Control_Aim:
        m_aimToggled = !m_aimToggled;
        break;
    case Control_SelectNext:
    case Control_SelectNextEnemy:
        PanelControls::SelectTarget(control == Control_SelectNextEnemy);
        break;
    case Control_Weapon1:
    case Control_Weapon2:
    case Control_Weapon3:
        UseSlot(ship, static_cast<unsigned>(control - Control_Weapon1));
        break;
    case Control_Slot1:
    case Control_Slot1 + 1:
    case Control_Slot1 + 2:
    case Control_Slot1 + 3:
        UseSlot(ship, static_cast<unsigned>(control - Control_Slot1));
        break;
    case Control_NextSlot:
    case Control_PreviousSlot:
        if (control == Control_NextSlot)
            EquipmentSystem::Get()->SelectNextShipSlot(ship);
        else
            EquipmentSystem::Get()->SelectPreviousShipSlot(ship);
        SoundSystem::Get()->PlayUISound(UISound_Modify, false);
        break;
    case Control_UseSlot:
        UseShipComponent(ship->GetSelectedSlotComponentKind(), ship);
        break;
    default:
        PanelControls::Carry(control, ship, PanelControls::Controlled_Ship);
        break;
    }
}

void ShipController::Use(Ship* ship)
{
    // The press that opened a screen uses nothing.
    if (UISystem::Get()->GetLastShowTime() == TimeSystem::Get()->GetRealTime())
        return;
    Person* pilot = InputSystem::Get()->GetControlledPerson(true);
    if (!pilot)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!UsageSystem::Get()->Use(pilot))
        Refuse("NOTHING_TO_USE", 4.0f);
}

void ShipController::Jump(Ship* ship)
{
    if (ship->IsJumpPending())
    {
        JumpSystem::Get()->EngageJump(ship);
        return;
    }
    UISystem* ui = UISystem::Get();
    UISelection* selection = ui->GetScreen<UISelection>();
    const MID target = selection ? selection->GetTarget() : 0;
    if (target == 0)
    {
        Refuse("NO_JUMP_TARGET", 4.0f);
        return;
    }
    // The scanner may first ask the player to confirm a jump away from his
    // fleet's target; a target that has left the scene is not jumped to.
    UIScanner* scanner = ui->GetScreen<UIScanner>();
    if (!scanner || !scanner->RequestJumpTo(target))
        return;
    Mobile* mobile = SceneSystem::Get()->GetCurrentScene()->GetMobile(target);
    if (!mobile)
        return;
    JumpSystem::Get()->RequestJump(mobile, ship);
    scanner->SetActive(false, false);
}

void ShipController::UseSlot(Ship* ship, unsigned slot)
{
    EquipmentSystem::Get()->SelectShipSlot(static_cast<int>(slot), ship);
    UseShipComponent(ship->GetSlotComponentKind(static_cast<int>(slot)), ship);
}

void ShipController::UseShipComponent(int kind, Ship* ship)
{
    if (!ship || !ship->GetScene())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // During the flight instruction the step may forbid the component; the
    // tutorial tells the player why.
    if (!TutorialSystem::Get()->CanSelectShipComponent(kind, ship))
        return;
    SoundSystem* sound = SoundSystem::Get();
    // Missiles and pulses wait for the ship to be out of a jump and of a
    // wormhole passage.
    const bool launchable = CombatSystem::ShipAbilityMayRun(ship);
    switch (kind)
    {
    case ShipComponent_None:
        sound->PlayUISound(UISound_Error, false);
        break;
    case ShipComponent_MissileBay:
    case ShipComponent_EMP:
        if (!ship->HasComponent(kind))
            GAME_ASSERT_FAIL();
        else if (!launchable)
            sound->PlayUISound(UISound_Error, false);
        else if (kind == ShipComponent_MissileBay)
            ship->GetMissileBay()->SetFiring(true);
        else
            ship->GetEMP()->SetFiring(true);
        break;
    case ShipComponent_ShieldGen:
        if (!ship->HasComponent(kind))
            GAME_ASSERT_FAIL();
        else
            ship->GetShieldGen()->SetFiring(true);
        break;
    case ShipComponent_TeleportationDrive:
        // A running countdown is called off; otherwise the ship screen lists
        // the destinations to choose from.
        if (TeleportationDrive* drive = ship->GetTeleportationDrive(); !drive)
            GAME_ASSERT_FAIL();
        else if (drive->IsActive())
            drive->Cancel();
        else if (UIShip* screen = UISystem::Get()->GetScreen<UIShip>())
            screen->OpenTeleportationDriveMenu(screen);
        break;
    default:
        GAME_ASSERT_FAIL();
        break;
    }
}
