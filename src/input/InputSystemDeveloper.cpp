// The developer keys and test controls of the input system: single-frame
// stepping while paused, watching the scene's objects in turn, demo
// switching, and the test controls bound in the schemes (console, overlays,
// diagnostics, restore, terrain quality, camera detach). All of it only with
// the developer setting "enable_test_commands".
#include <algorithm>
#include <sstream>

#include "ai/ActivitySystem.h"
#include "combat/HealthData.h"
#include "console/ConsoleSystem.h"
#include "console/DiagnosticsSystem.h"
#include "app/DemoSystem.h"
#include "core/LogSystem.h"
#include "missions/SkillSystem.h"
#include "objects/Mobile.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "input/InputSystem.h"
#include "objects/EMP.h"
#include "objects/EnergyBank.h"
#include "objects/MissileBay.h"
#include "objects/Person.h"
#include "objects/ShieldGen.h"
#include "objects/Ship.h"
#include "physics/PhysicsSystem.h"
#include "render/CameraSystem.h"
#include "render/GraphicsSystem.h"
#include "render/PersonCam.h"
#include "render/ShipCam.h"
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"
#include "ui/UISelection.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
// These are OIS key codes, numbered as in the key name tables of the binding texts. 28 is the main
// Enter key; the numeric pad's Enter is 156 and does not match.
constexpr int kDeveloperKeyReturn = 28;
constexpr int kKeyD = 32;
constexpr int kKeyUp = 200;
constexpr int kKeyLeft = 203;
constexpr int kKeyRight = 205;
constexpr int kKeyDown = 208;

// Read from the options at each call, so switching the setting takes effect with the next key or
// control.
bool TestCommandsEnabled()
{
    return OptionSystem::Get()->m_enableTestCommands;
}

// Each part is fetched and tested on its own, so a ship without, say, a missile bay still gets its
// energy, health and shield charges back. The ship itself must not be null.
void RestoreShip(Ship* ship)
{
    if (EnergyBank* bank = ship->GetEnergyBank())
        bank->Refill();
    if (HealthData* health = ship->GetHealthData())
        health->m_health = health->m_maxHealth;
    if (MissileBay* bay = ship->GetMissileBay())
        bay->SetNumMissiles(bay->GetMaxMissiles());
    if (EMP* emp = ship->GetEMP())
        emp->SetCharges(emp->GetMaxCharges());
    if (ShieldGen* shield = ship->GetShieldGen())
        shield->SetCharges(shield->GetMaxCharges());
}
}

// Only the single-frame step uses the key up. The other branches act and still end in false, so
// the caller may go on routing the same key. With the console visible nothing here reacts, which
// leaves Return and the arrows to it.
bool InputSystem::HandleDeveloperKey(int key)
{
    if (!TestCommandsEnabled() || ConsoleSystem::Get()->IsVisible())
        return false;
    UISystem* ui = UISystem::Get();
    TimeSystem* time = TimeSystem::Get();
    // Return steps a frame only in a paused game where the UI neither captures the mouse nor
    // counts a pause of its own; otherwise the key falls through to the checks below.
    if (key == kDeveloperKeyReturn && time->IsPaused() && !ui->IsMouseCaptured() && ui->GetPauseCount() <= 0)
    {
        // One frame of play, then paused again.
        time->SetPaused(false, true);
        // Without this request the game would simply run on after the key.
        time->RequestPauseNextUpdate();
        return true;
    }
    // Object watching, demo switching and the demo screen are off while either screen is active.
    // The frame step above comes before this check and is not bound by it.
    if (ui->IsScreenActive(UIScreen_MainMenu) || ui->IsScreenActive(UIScreen_GalaxyView))
        return false;
    const DemoSystem* demo = DemoSystem::Get();
    // Left and Right work only while nothing is controlled. Ctrl turns the faction test round:
    // Right alone asks for the next object of the same faction, Ctrl+Right for the next one of
    // another faction.
    if ((key == kKeyRight || key == kKeyLeft) && m_controlledMID == 0)
        WatchNextMobile(key == kKeyRight, !IsCtrlDown());
    else if (key == kKeyUp && demo->IsActive())
        DemoSystem::Get()->NextDemo();
    else if (key == kKeyDown && demo->IsActive())
    {
        // Down works as a toggle: watching the controlled object releases it, watching another one
        // takes control of that. A watched MID of 0, or one that finds no mobile, changes nothing.
        const MID watched = CameraSystem::Get()->GetWatchedMID();
        if (watched != 0 && watched == m_controlledMID)
            ClearControlledMobile();
        else if (Mobile* mobile = watched != 0 ? UniverseSystem::Get()->GetMobile(watched) : nullptr)
            SetControlledMobile(mobile, true);
    }
    else if (key == kKeyD && OptionSystem::Get()->m_gdcMode && IsCtrlDown())
    {
        UIScreen* screen = ui->GetScreen(UIScreen_Demo);
        if (screen)
            screen->SetActive(true, true);
        else
            GAME_ASSERT_FAIL();
    }
    return false;
}

// Depends on the demo mode and the disabled AI, not on the test command setting. It gives true as
// soon as the AI is switched back on, even when there is no controlled mobile to move.
bool InputSystem::HandleDemoReturnKey()
{
    ActivitySystem* activity = ActivitySystem::Get();
    if (!OptionSystem::Get()->m_gdcMode || !activity->IsAIDisabled())
        return false;
    activity->SetAIDisabled(false);
    if (Mobile* mobile = m_controlledMID != 0 ? UniverseSystem::Get()->GetMobile(m_controlledMID) : nullptr)
    {
        // The start position and orientation are the ones the demo system remembered; they are set
        // through the physics system.
        const DemoSystem* demo = DemoSystem::Get();
        PhysicsSystem::Get()->SetMobilePositionAndOrientation(mobile, demo->GetRememberedPosition(),
                                                              demo->GetRememberedOrientation());
    }
    return true;
}

// Carries out one bound test control per call. Controls without a case here do nothing, so any
// control may be passed in.
void InputSystem::HandleTestControl(int control)
{
    if (!TestCommandsEnabled())
        return;
    OptionSystem* options = OptionSystem::Get();
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    CameraSystem* cameras = CameraSystem::Get();
    switch (control)
    {
    case Control_DetachCamera:
        ToggleCameraDetached();
        break;
    case Control_Console:
        ConsoleSystem::Get()->ToggleVisible();
        break;
    case Control_FrameRate:
        diagnostics->ToggleDebugOverlay();
        break;
    case Control_Position:
        diagnostics->TogglePositionOverlay();
        break;
    case Control_Diagnostics:
        // The same flag gates the axis list in ShowJoyStickAxes. Switching it off leaves the
        // diagnosed MID as it was.
        options->m_enableDiagnostics = !options->m_enableDiagnostics;
        if (options->m_enableDiagnostics)
        {
            // The selected target of the player, else what the camera watches.
            const UISelection* selection = UISystem::Get()->GetScreen<UISelection>();
            // The selection counts only while the player controls something. A target of 0 falls
            // back to the watched object on the next line.
            const MID target = m_controlledMID != 0 && selection ? selection->GetTarget() : 0;
            diagnostics->SetDiagnosedMID(target != 0 ? target : cameras->GetWatchedMID());
        }
        break;
    case Control_Restore:
        if (options->m_gdcMode)
            break;
        // A watched ship is tried first; the person branch runs only when there is none.
        if (Ship* ship = cameras->GetWatchedShip())
            RestoreShip(ship);
        else if (Person* person = cameras->GetWatchedPerson(false))
        {
            if (HealthData* health = person->GetHealthData())
                health->m_health = health->m_maxHealth;
            // The items that work once a place may be used again.
            SkillSystem::Get()->ClearActivatedItems();
        }
        break;
    case Control_TerrainQuality:
    {
        GraphicsSystem* graphics = GraphicsSystem::Get();
        // Steps the quality through 1, 2, 3 and back to 1: 2 % 3 + 1 gives 3, and 3 % 3 + 1 gives
        // 1.
        graphics->ApplyLandscapeSettings(graphics->GetTerrainQuality() % 3 + 1);
        graphics->ApplyTerrainMaterialScheme(cameras->GetViewport());
        break;
    }
    default:
        break;
    }
}

// Keeps no flag of its own: the camera counts as detached when the MID its operator is attached to
// differs from the watched one. One call detaches, the next attaches again, and each shows its
// message. Nothing happens while paused.
void InputSystem::ToggleCameraDetached()
{
    if (TimeSystem::Get()->IsPaused())
        return;
    CameraSystem* cameras = CameraSystem::Get();
    CameraOperator* op = cameras->GetCurrentOperator();
    // A missing operator becomes CameraOperator_None and leaves at the next check. Past it, op is
    // not null and is a ship or person camera, which the casts below rely on.
    const int type = op ? op->GetType() : CameraOperator_None;
    if (type != CameraOperator_Ship && type != CameraOperator_Person)
        return;
    const MID watched = cameras->GetWatchedMID();
    if (op->GetAttachedMID() != watched)
    {
        if (type == CameraOperator_Ship)
        {
            // Attached again at the standard distance, the zoom then goes
            // back to where the player had it before the detach.
            auto* ship = static_cast<ShipCam*>(op);
            // Copied before SetTarget, since attaching sets the standard distance; the copy is
            // then put back as the target offset.
            const Ogre::Vector3 stored = ship->GetStoredOffset();
            ship->SetTarget(watched);
            ship->SetTargetOffset(stored.x, stored.y, stored.z);
        }
        else
            op->SetTarget(watched);
        ShowMessage("REATTACHING_CAMERA");
        return;
    }
    if (type == CameraOperator_Ship)
        static_cast<ShipCam*>(op)->DetachMode(watched);
    else
        static_cast<PersonCam*>(op)->DetachMode(watched);
    ShowMessage("DETACHING_CAMERA");
}

// Goes once through the scene's mobiles and keeps two results: the nearest match past the
// reference, and the far end for wrapping round. With matching MIDs 4, 7 and 9, forward from 7
// picks 9; forward from 9 finds nothing higher and takes 4.
void InputSystem::WatchNextMobile(bool forward, bool sameFaction)
{
    const Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene)
        return;
    CameraSystem* cameras = CameraSystem::Get();
    const Mobile* reference = scene->GetMobile(cameras->GetWatchedMID());
    // When the watched MID is not in this scene, the first person found serves as the reference.
    // It sets kind, faction and starting MID, but is not picked itself.
    if (!reference)
    {
        for (const auto& entry : scene->GetMobiles())
        {
            if (entry.second->IsMobileType(MobileType_Person))
            {
                reference = entry.second;
                break;
            }
        }
    }
    if (!reference)
        return;
    const MID self = reference->GetMID();
    MID pick = 0;
    MID wrap = 0;
    for (const auto& entry : scene->GetMobiles())
    {
        const Mobile* candidate = entry.second;
        const MID mid = entry.first;
        // The faction test compares two truths: with sameFaction false, only candidates whose
        // faction differs from the reference's pass.
        if (mid == self || candidate->GetMobileType() != reference->GetMobileType() ||
            (candidate->GetFaction() == reference->GetFaction()) != sameFaction)
            continue;
        // Stations and battleships are left out as candidates, though one being watched still
        // serves as the reference.
        if (candidate->IsMobileType(MobileType_Ship))
        {
            const Ship* ship = static_cast<const Ship*>(candidate);
            if (ship->IsStation() || ship->IsBattleship())
                continue;
        }
        // The nearest MID past the reference that way; the farthest the
        // other way for the wrap-around.
        if (forward ? mid > self && (pick == 0 || mid < pick) : mid < self && (pick == 0 || mid > pick))
            pick = mid;
        // Updated for every candidate, also those past the reference, because it is used only when
        // pick stays 0. Forward it ends as the lowest MID, backward as the highest.
        if (wrap == 0 || (forward ? mid < wrap : mid > wrap))
            wrap = mid;
    }
    if (pick == 0)
        pick = wrap;
    if (pick == 0)
        return;
    cameras->Watch(pick);
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    // Diagnostics follow the camera only when they already have an object; 0 stays 0.
    if (diagnostics->GetDiagnosedMID() != 0)
        diagnostics->SetDiagnosedMID(pick);
}

// Needs an open joystick once both switches are on, as the state is read from m_joyStick directly.
void InputSystem::ShowJoyStickAxes() const
{
    if (!OptionSystem::Get()->m_enableDiagnostics || !ConsoleSystem::Get()->IsAxesDisplayOn())
        return;
    const OIS::JoyStickState& state = m_joyStick->getJoyStickState();
    std::ostringstream lines;
    for (size_t i = 0; i < state.mAxes.size(); ++i)
        lines << "Axis" << i << "=" << state.mAxes[i].abs << "\n";
    // OIS keeps the sliders in a fixed array of four, so a higher reported count must not drive
    // the loop.
    const int sliders = std::min(m_joyStick->getNumberOfComponents(OIS::OIS_Slider), 4);
    for (int i = 0; i < sliders; ++i)
        lines << "Slider" << i << "=" << state.mSliders[i].abX << "," << state.mSliders[i].abY << "\n";
    DiagnosticsSystem::Get()->AppendText(lines.str());
}
