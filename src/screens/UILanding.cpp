/*
 * Runs the panel offered to a player whose ship is parked in a station or on a landscape, or who
 * sits in a drop ship in a station. Update polls the game state, opens the panel when ShipIsParked
 * says so, and keeps two waiting texts up to date. A launch either goes ahead at once or stops at
 * a question, whose answer arrives later in OnDialogResult; m_runeConfirmPending tells which
 * question was asked. From a station the ship is queued with the dock system, from a landscape the
 * scene system launches it directly. Title and exit follow the mobile the camera watches, while
 * launching acts on the controlled ship.
 */
#include "screens/UILanding.h"

#include <CEGUI/CEGUI.h>

#include "ai/FlightSystem.h"
#include "core/LogSystem.h"
#include "core/PlayerControl.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UIText.h"
#include "missions/MissionData.h"
#include "objects/EMP.h"
#include "objects/MissileBay.h"
#include "objects/ObjectNames.h"
#include "objects/Person.h"
#include "objects/ShieldGen.h"
#include "objects/Ship.h"
#include "combat/HealthData.h"
#include "render/CameraSystem.h"
#include "screens/UIDialog.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "story/TutorialSystem.h"
#include "story/StorySystem.h"
#include "story/UnstableWormholeDesc.h"
#include "travel/DockSystem.h"
#include "ui/UISystem.h"
#include "world/Landscape.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/UniverseSystem.h"

namespace
{
constexpr const char* kLandingExitButton = "Landing/ExitShip/Button";
constexpr const char* kLandingLaunchButton = "Landing/Launch/Button";

// The ship the player controls, with its pilot aboard; null otherwise.
Ship* ControlledShip(Mobile*& pilot)
{
    Ship* ship = PlayerControl::Get()->GetControlledShip();
    pilot = ship ? FlightSystem::Get()->GetPilotOfShip(ship, true) : nullptr;
    // A ship without a pilot counts as no ship, so callers need to test only the result before
    // they use the pilot.
    return pilot ? ship : nullptr;
}

// The station ship of the station the ship stands in.
Ship* StationShipOf(const Ship* ship)
{
    Scene* scene = ship->GetOwnScene();
    return scene && scene->IsStation() ? UILanding::FindStationShip(scene) : nullptr;
}

// The drop ship the camera watches while the player sits in it in a
// station; null otherwise.
Mobile* WatchedDropShipInStation(Person*& person)
{
    Scene* current = SceneSystem::Get()->GetCurrentScene();
    // A watched mobile is found only if there is a current scene, so the test below may use
    // current once watched is known to be set.
    Mobile* watched = current ? current->GetMobile(CameraSystem::Get()->GetWatchedMID()) : nullptr;
    // The person is filled in even when the function returns null; only the return value says
    // whether he sits in the drop ship.
    person = UniverseSystem::Get()->GetPlayerPerson();
    if (!watched || !watched->IsMobileType(MobileType_DropShip) || !current->IsStation() || !person ||
        !SceneSystem::Get()->IsInsideMobileByMID(person, watched->GetMID()))
        return nullptr;
    return watched;
}

// A text's alpha rises by dt to 1 and falls to 0, and so on.
void PulseLandingText(CEGUI::Window* window, bool& rising, float dt)
{
    // The alpha changes by 1 per unit of dt. Rising from 0.95 with a dt of 0.1 gives 1.05, which
    // is held at 1 and falls from the next call on.
    float alpha = window->getAlpha() + (rising ? dt : -dt);
    if (alpha >= 1.0f)
    {
        alpha = 1.0f;
        rising = false;
    }
    else if (alpha <= 0.0f)
    {
        alpha = 0.0f;
        rising = true;
    }
    window->setAlpha(alpha);
}

// Accepts a missing window, and touches the window only on a change, since the waiting texts ask
// for this on every update.
void SetLandingVisible(CEGUI::Window* window, bool show)
{
    if (window && window->isVisible() != show)
        window->setVisible(show);
}

std::string LandingText(const std::string& id)
{
    return TextDirectory::Get()->LookupText(id);
}
}

UILanding::UILanding() : UIScreen(ScreenAlign_KeepCentre, kType, "Landing", true, false) {}

UILanding::~UILanding()
{
    // The subscriptions hold a pointer to this screen. Disconnecting them keeps a window that
    // outlives it from calling into a destroyed object.
    for (CEGUI::Event::Connection& handler : m_buttonHandlers)
        handler->disconnect();
}

void UILanding::Init()
{
    const std::pair<const char*, bool (UILanding::*)(const CEGUI::EventArgs&)> buttons[] = {
        {kLandingLaunchButton, &UILanding::OnLaunchClicked},
        {kLandingExitButton, &UILanding::OnExitShipClicked},
        {"Landing/CloseButton", &UILanding::OnCloseClicked},
    };
    // A button the layout lacks is skipped, and the others still work.
    for (const auto& [path, handler] : buttons)
        if (CEGUI::Window* button = LayoutWindow(path))
        {
            m_buttonHandlers.push_back(
                button->subscribeEvent(CEGUI::PushButton::EventClicked, CEGUI::Event::Subscriber(handler, this)));
            m_buttonHandlers.push_back(button->subscribeEvent(
                CEGUI::Window::EventMouseEntersArea, CEGUI::Event::Subscriber(&UILanding::OnButtonHovered, this)));
        }
}

void UILanding::Update(float dt)
{
    UpdateSlideIn();
    UpdateSlideOut();
    // Has to run while the panel is hidden, because this is what opens it. The two waiting texts
    // below are also updated without regard to whether the panel is active.
    UpdateAutoShow();
    UpdateAwaitingClearance(dt);
    UpdateQueuedForDocking(dt);
}

void UILanding::SetActive(bool show, bool runHooks)
{
    if (show == m_active)
        return;
    if (show)
    {
        // Navigation and title are set on each opening, as both depend on whether the ship stands
        // in a station.
        SetupDPadNavigation();
        SetTitle();
        SlideIn(Slide_Down, 0.4f);
        // The focus goes to Exit because Launch may be hidden just below, when the camera watches
        // a drop ship.
        SetFocusWindow(LayoutWindow(kLandingExitButton));
        const Scene* current = SceneSystem::Get()->GetCurrentScene();
        const Mobile* watched = current ? current->GetMobile(CameraSystem::Get()->GetWatchedMID()) : nullptr;
        SetLandingVisible(LayoutWindow(kLandingLaunchButton), !(watched && watched->IsMobileType(MobileType_DropShip)));
    }
    else
        SlideOut(Slide_Up, 0.5f);
    UIScreen::SetActive(show, runHooks);
}

Ship* UILanding::FindStationShip(const Scene* scene)
{
    if (!scene || !scene->IsStation())
        return nullptr;
    // The station keeps its ship by MID; a station without one is found by
    // its name, the ship's.
    if (Ship* ship = const_cast<Scene*>(scene)->AsStation()->GetAssociatedShip(); ship && !ship->IsDestroyed())
        return ship;
    for (const auto& [mid, mobile] : UniverseSystem::Get()->GetMobiles())
    {
        if (!mobile || mobile->IsDestroyed() || mobile->GetName() != scene->GetName())
            continue;
        // Something other than a ship bearing the station's name ends the search; later mobiles
        // are not tried.
        if (!mobile->IsMobileType(MobileType_Ship))
        {
            GAME_ASSERT_FAIL();
            return nullptr;
        }
        return static_cast<Ship*>(mobile);
    }
    return nullptr;
}

// Decides whether the panel may open by itself. The place is taken from the watched mobile, but
// someone must also be under the player's control.
bool UILanding::ShipIsParked() const
{
    const PlayerControl* control = PlayerControl::Get();
    if (!control || control->GetControlledMID() == 0)
        return false;
    const Mobile* followed = UniverseSystem::Get()->GetMobile(CameraSystem::Get()->GetWatchedMID());
    const Scene* scene = followed ? followed->GetOwnScene() : nullptr;
    if (!scene)
        return false;
    Person* person = nullptr;
    // Tested before the controlled ship is asked for, so a seat in a drop ship counts even without
    // one. The panel waits until the screen has faded in.
    if (WatchedDropShipInStation(person))
        return !UISystem::Get()->IsFadingIn();
    Ship* ship = control->GetControlledShip();
    if (!ship)
        return false;
    if (scene->IsLandscape())
        return !ship->IsLanding();
    if (!scene->IsStation())
        return false;
    const Ship* stationShip = FindStationShip(scene);
    if (!stationShip)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // A queued ship no longer counts as parked. Without this, the panel that a launch has just
    // hidden would open again on the next update.
    return !DockSystem::Get()->IsQueuedToLaunch(stationShip, ship, true);
}

void UILanding::UpdateAutoShow()
{
    const SceneSystem* scenes = SceneSystem::Get();
    const Scene* current = scenes->GetCurrentScene();
    if (IsActive())
    {
        if (current && current->IsStellar())
        {
            // Launching hides the screen before the ship reaches open space.
            GAME_ASSERT_FAIL();
            SetActive(false, false);
        }
        return;
    }
    const UISystem* ui = UISystem::Get();
    // Nothing opens during a fade-out or a pending scene change, nor over the main menu, the
    // galaxy view or the time line.
    if (ui->IsFadingOut() || scenes->IsDeactivateRequested() || scenes->GetRequestedScene() ||
        ui->IsScreenActive(UIScreen_MainMenu) || ui->IsScreenActive(UIScreen_GalaxyView) ||
        ui->IsScreenActive(UIScreen_TimeLine))
        return;
    // The closing of the panel is not remembered here, so code that hides it for good must also
    // change one of the conditions tested above or in ShipIsParked.
    if (ShipIsParked())
        SetActive(true, true);
}

void UILanding::UpdateAwaitingClearance(float dt)
{
    CEGUI::Window* text = LayoutWindow("Landing/AwaitingClearanceText");
    if (!text)
        return;
    const Ship* ship = CameraSystem::Get()->GetWatchedShip();
    const Scene* scene = ship ? ship->GetOwnScene() : nullptr;
    bool queued = false;
    if (ship && !scene)
        GAME_ASSERT_FAIL();
    else if (scene && scene->IsStation())
    {
        const Ship* stationShip = FindStationShip(scene);
        if (!stationShip)
            GAME_ASSERT_FAIL();
        // Without a station ship there is no queue to ask, and the text stays hidden.
        queued = stationShip && DockSystem::Get()->IsQueuedToLaunch(stationShip, ship, false);
    }
    SetLandingVisible(text, queued);
    // The text pulses only while it is shown. Its alpha and direction are kept, so it later
    // resumes where it stopped.
    if (queued)
        PulseLandingText(text, m_clearanceRising, dt);
}

void UILanding::UpdateQueuedForDocking(float dt)
{
    CEGUI::Window* text = LayoutWindow("Landing/QueuedForDockingText");
    if (!text)
        return;
    const Ship* ship = CameraSystem::Get()->GetWatchedShip();
    const Scene* scene = ship ? ship->GetOwnScene() : nullptr;
    if (ship && !scene)
        GAME_ASSERT_FAIL();
    // Leaving open space hides the text at once, without waiting for the next timed check.
    if (!scene || !scene->IsStellar())
    {
        SetLandingVisible(text, false);
        return;
    }
    const float now = RealNow();
    // Asking every station in the scene is done only once per interval; a negative time forces a
    // check. In between, the last answer stands, so the text can lag behind the queue by up to one
    // interval.
    if (m_lastDockingCheck < 0.0f || now - m_lastDockingCheck >= kDockingCheckInterval)
    {
        m_lastDockingCheck = now;
        m_queuedForDocking = false;
        for (const auto& [mid, mobile] : scene->GetMobiles())
            if (mobile && mobile->IsMobileType(MobileType_Ship) && static_cast<const Ship*>(mobile)->IsStation() &&
                DockSystem::Get()->IsQueuedToDock(static_cast<const Ship*>(mobile), ship))
                m_queuedForDocking = true;
    }
    SetLandingVisible(text, m_queuedForDocking);
    if (m_queuedForDocking)
        PulseLandingText(text, m_dockingRising, dt);
}

// Returns true when a question was put to the player. The caller must then stop, as OnDialogResult
// carries on with the launch.
bool UILanding::ConfirmLaunchWarnings(const Ship* ship)
{
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The last warning that applies is the one shown.
    const char* warning = nullptr;
    // The order of these checks is their rank, from the EMP up to the shield. With EMP charges
    // missing and the shield at 80 of 100, only the shield warning is shown.
    if (const auto* emp = static_cast<const EMP*>(ship->GetComponent(ShipComponent_EMP));
        emp && emp->GetCharges() != emp->GetMaxCharges())
        warning = "LAUNCH_WARN_EMP_CHARGES";
    if (const auto* gen = static_cast<const ShieldGen*>(ship->GetComponent(ShipComponent_ShieldGen));
        gen && gen->GetCharges() != gen->GetMaxCharges())
        warning = "LAUNCH_WARN_SHIELD_GEN_CHARGES";
    if (const auto* bay = static_cast<const MissileBay*>(ship->GetComponent(ShipComponent_MissileBay));
        bay && bay->GetNumMissiles() != bay->GetMaxMissiles())
        warning = "LAUNCH_WARN_MISSILE_BAY_CHARGES";
    const HealthData* health = ship->GetHealthData();
    // A ship without a shield component gets no damage warning, whatever its health data says.
    if (ship->GetComponent(ShipComponent_Shield) && health)
    {
        // A maximum of zero gives a ratio of 0, which avoids the division and still warns. 89 of
        // 100 warns, 90 of 100 does not.
        const float ratio = health->GetMaxHealth() > 0.0f ? health->GetHealth() / health->GetMaxHealth() : 0.0f;
        if (ratio < 0.9f)
            warning = "LAUNCH_WARN_SHIELD_DAMAGE";
    }
    if (!warning)
        return false;
    // Marks the coming answer as one to a launch warning, not to the rune question.
    m_runeConfirmPending = false;
    UISystem::Get()->GetScreen<UIDialog>()->ShowOKCancel(this, LandingText(warning), LandingText("Continue"), "Cancel",
                                                         "");
    return true;
}

// Asks before the player leaves a landscape, other than a resource planet, without the story flag
// for its rune. Returns true when the question was put, and the caller must then hold the launch.
bool UILanding::ConfirmLeaveRunePlanet()
{
    const Person* person = UniverseSystem::Get()->GetPlayerPerson();
    const Scene* root = person ? person->GetScene() : nullptr;
    if (!root || !root->IsLandscape() || const_cast<Scene*>(root)->AsLandscape()->IsResourcePlanet())
        return false;
    const UnstableWormholeDesc* desc = StorySystem::Get()->GetUnstableWormholeDesc();
    const MissionData* missions = person->GetMissionData();
    // Without a wormhole description there is no flag to test and no question. A person without
    // mission data counts as not having the flag, so he is asked.
    if (!desc || (missions && missions->HasStoryFlag(desc->m_acquireRuneFlag)))
        return false;
    m_runeConfirmPending = true;
    UISystem::Get()->GetScreen<UIDialog>()->ShowOKCancel(this, LandingText("CONFIRM_DEPART_RUNE_PLANET"),
                                                         LandingText("Continue"), "Cancel", "");
    return true;
}

void UILanding::OnDialogResult(bool accepted)
{
    Mobile* pilot = nullptr;
    // Looked up afresh, because the answer comes some time after the question and the ship or its
    // pilot may have changed.
    Ship* ship = ControlledShip(pilot);
    if (m_runeConfirmPending)
    {
        // Cleared before any return, so that the next answer is not taken for one to the rune
        // question.
        m_runeConfirmPending = false;
        if (!ship)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        if (accepted)
            SceneSystem::Get()->LaunchShip(pilot);
        else
            ExitShip(ship);
        SetActive(false, false);
        return;
    }
    // The launch warning. Declined, the ship stays for its repairs, and the
    // first time the tutorial tells how to repair it.
    if (!accepted)
    {
        TutorialSystem::Get()->ShowRepairShipHint();
        return;
    }
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The launch warnings are raised only in a station, so an accepted one goes on to the
    // station's queue.
    QueueLaunchFromStation(ship);
    SetActive(false, false);
}

// The ship must stand in a station whose station ship can be found; otherwise nothing is queued.
void UILanding::QueueLaunchFromStation(Ship* ship)
{
    Ship* stationShip = StationShipOf(ship);
    if (!stationShip)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    DockSystem::Get()->QueueForLaunch(stationShip, ship);
}

void UILanding::TriggerLaunch()
{
    // A drop ship is not launched from here: its panel only lets him out.
    Person* person = nullptr;
    if (WatchedDropShipInStation(person))
    {
        TriggerExitShip();
        return;
    }
    Mobile* pilot = nullptr;
    Ship* ship = ControlledShip(pilot);
    Scene* scene = ship ? ship->GetOwnScene() : nullptr;
    // Also covers a missing ship or pilot, since the scene is then null as well.
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (scene->IsStation())
    {
        // The panel stays up behind the question. Sound and hiding below are for a launch that
        // went ahead without one.
        if (ConfirmLaunchWarnings(ship))
            return;
        QueueLaunchFromStation(ship);
    }
    else
    {
        GAME_ASSERT(scene->IsLandscape());
        if (ConfirmLeaveRunePlanet())
            return;
        // The scene system is given the pilot, not the ship, which is why ControlledShip insists
        // on one.
        SceneSystem::Get()->LaunchShip(pilot);
    }
    SoundSystem::Get()->PlayUISound(UISound_Accept, true);
    SetActive(false, false);
}

void UILanding::ExitShip(Ship* ship)
{
    Mobile* pilot = ship ? FlightSystem::Get()->GetPilotOfShip(ship, true) : nullptr;
    // The pilot must still be inside; otherwise camera and control stay where they are.
    if (!pilot || !SceneSystem::Get()->IsInsideShip(pilot))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    SceneSystem::Get()->ExitShip(pilot);
    // Once he is out, the camera and then the controls move from the ship to the pilot, so the
    // player goes on as the person on foot.
    CameraSystem::Get()->Watch(pilot->GetMID());
    PlayerControl::Get()->SetControlledMobile(pilot, true);
}

void UILanding::ExitDropShip(const Mobile* dropShip)
{
    // The player steers himself or, aboard, the drop ship; the input system
    // names no person for a drop ship, so aboard it he is the player.
    const PlayerControl* control = PlayerControl::Get();
    Person* person = control->GetControlledPerson(true);
    if (!person && control->GetControlledMID() == dropShip->GetMID())
        person = UniverseSystem::Get()->GetPlayerPerson();
    if (!person || !SceneSystem::Get()->IsInsideMobileByMID(person, dropShip->GetMID()))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The same order as in ExitShip: out first, then the camera, then the controls.
    SceneSystem::Get()->ExitDropShip(person);
    CameraSystem::Get()->Watch(person->GetMID());
    PlayerControl::Get()->SetControlledMobile(person, true);
}

void UILanding::TriggerExitShip()
{
    Mobile* followed = UniverseSystem::Get()->GetMobile(CameraSystem::Get()->GetWatchedMID());
    if (!followed)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The watched mobile decides which way out is taken, not the controlled one.
    if (followed->IsMobileType(MobileType_DropShip))
        ExitDropShip(followed);
    else if (followed->IsMobileType(MobileType_Ship))
        ExitShip(followed->AsShip());
    else
        GAME_ASSERT_FAIL();
    // The click is answered and the panel goes, whatever the exit found.
    SoundSystem::Get()->PlayUISound(UISound_Accept, true);
    SetActive(false, false);
}

void UILanding::SetTitle()
{
    CEGUI::Window* title = LayoutWindow("Landing/Title");
    const Mobile* followed = UniverseSystem::Get()->GetMobile(CameraSystem::Get()->GetWatchedMID());
    const Scene* scene = followed ? followed->GetOwnScene() : nullptr;
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!title)
        return;
    std::string text = TextDirectory::Get()->LookupTextOrSame(scene->GetName());
    // In a station the title is the station ship's name; the scene's own name remains if that ship
    // is not found.
    if (scene->IsStation())
        if (const Ship* stationShip = FindStationShip(scene))
            text = GetMobileName(stationShip);
    title->setText(ToCEGUIString(text));
    // The length is that of the scene's name in bytes: 14 still takes the first font, 15 the
    // second.
    const char* font = scene->GetName().size() <= 14 ? "FontTitleBig" : "FontTitle";
    // Setting a font that is not defined would throw, so the title then keeps the one it has.
    if (CEGUI::FontManager::getSingleton().isDefined(font))
        title->setFont(font);
}

void UILanding::SetupDPadNavigation()
{
    CEGUI::Window* exit = LayoutWindow(kLandingExitButton);
    CEGUI::Window* launch = LayoutWindow(kLandingLaunchButton);
    if (!exit || !launch)
        return;
    // Outside a station the two buttons simply lead to each other, up and down.
    Neighbours exitNeighbours{{DPad_Up, launch}, {DPad_Down, launch}};
    Neighbours launchNeighbours{{DPad_Up, exit}, {DPad_Down, exit}};
    const Scene* current = SceneSystem::Get()->GetCurrentScene();
    const bool ready = current && current->GetSceneManager() && current->IsActive();
    if (current && !ready)
        GAME_ASSERT_FAIL();
    if (ready && current->IsStation())
    {
        CEGUI::Window* shield = LayoutWindow("ShipRepair/ShieldRestore/Button");
        CEGUI::Window* gen = LayoutWindow("ShipRepair/ShieldGenRestore/Button");
        CEGUI::Window* bay = LayoutWindow("ShipRepair/MissileBayRestore/Button");
        CEGUI::Window* emp = LayoutWindow("ShipRepair/EMPRestore/Button");
        // In a station the repair buttons are put between the two. Down from Launch runs through
        // shield, shield generator, missile bay and EMP to Exit, and one more Down returns to
        // Launch; Up runs the ring backwards.
        exitNeighbours[DPad_Left] = shield;
        exitNeighbours[DPad_Up] = emp;
        launchNeighbours[DPad_Left] = shield;
        launchNeighbours[DPad_Down] = shield;
        // The repair buttons are linked only when all four exist, as each names the next in the
        // chain.
        if (shield && gen && bay && emp)
        {
            AddDPadNeighbour(shield, {{DPad_Up, launch}, {DPad_Right, launch}, {DPad_Down, gen}});
            AddDPadNeighbour(gen, {{DPad_Up, shield}, {DPad_Right, launch}, {DPad_Down, bay}});
            AddDPadNeighbour(bay, {{DPad_Up, gen}, {DPad_Right, launch}, {DPad_Down, emp}});
            AddDPadNeighbour(emp, {{DPad_Up, bay}, {DPad_Right, launch}, {DPad_Down, exit}});
        }
    }
    // Registered last, once the station's changes to both sets are in.
    AddDPadNeighbour(exit, exitNeighbours);
    AddDPadNeighbour(launch, launchNeighbours);
}

bool UILanding::OnLaunchClicked(const CEGUI::EventArgs&)
{
    TriggerLaunch();
    return true;
}

bool UILanding::OnExitShipClicked(const CEGUI::EventArgs&)
{
    TriggerExitShip();
    return true;
}

bool UILanding::OnCloseClicked(const CEGUI::EventArgs&)
{
    // Closing by hand runs the hooks, unlike the hiding after a launch or an exit.
    SetActive(false, true);
    return true;
}

bool UILanding::OnButtonHovered(const CEGUI::EventArgs&)
{
    // A sliding panel can carry a button under a resting mouse, so hover sounds wait until it
    // stands still.
    if (!IsSlidingIn() && !IsSlidingOut())
        SoundSystem::Get()->PlayUISound(UISound_Hover, false);
    return true;
}
