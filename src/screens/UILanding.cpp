#include "screens/UILanding.h"

#include <algorithm>

#include <CEGUI/CEGUI.h>

#include "ai/FlightSystem.h"
#include "core/LogSystem.h"
#include "core/PlayerControl.h"
#include "objects/Dock.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "travel/DockSystem.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/UniverseSystem.h"

namespace
{
// The ship the player controls, with its pilot aboard; null otherwise.
Ship* ControlledShip(Mobile*& pilot)
{
    Ship* ship = PlayerControl::Get()->GetControlledShip();
    pilot = ship ? FlightSystem::Get()->GetPilotOfShip(ship, true) : nullptr;
    return pilot ? ship : nullptr;
}

// The station ship of the station the ship stands in.
Ship* StationShipOf(const Ship* ship)
{
    Scene* scene = ship->GetOwnScene();
    return scene && scene->IsStation() ? scene->AsStation()->GetAssociatedShip() : nullptr;
}

// Whether the ship waits on the station ship's launch queue or leaves now.
bool IsLeaving(const Ship* stationShip, const Ship* ship)
{
    const Dock* dock = stationShip->GetDock();
    if (!dock)
        return false;
    const std::list<MID>& queue = dock->GetDockExitQueue();
    return dock->GetLaunchingShip() == ship->GetMID() ||
           std::find(queue.begin(), queue.end(), ship->GetMID()) != queue.end();
}
}

UILanding::UILanding() : UIScreen(ScreenAlign_KeepCentre, kType, "Landing", true, false) {}

void UILanding::Init()
{
    if (CEGUI::Window* launch = LayoutWindow("Landing/Launch/Button"))
        launch->subscribeEvent(CEGUI::PushButton::EventClicked,
                               CEGUI::Event::Subscriber(&UILanding::OnLaunchClicked, this));
    if (CEGUI::Window* exit = LayoutWindow("Landing/ExitShip/Button"))
        exit->subscribeEvent(CEGUI::PushButton::EventClicked,
                             CEGUI::Event::Subscriber(&UILanding::OnExitShipClicked, this));
}

void UILanding::Update(float dt)
{
    UpdateAutoShow();
}

void UILanding::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}

namespace
{
// The drop ship the camera watches while the player sits in it in a
// station; null otherwise.
Mobile* WatchedDropShipInStation(Person*& person)
{
    Scene* current = SceneSystem::Get()->GetCurrentScene();
    Mobile* watched = current ? current->GetMobile(CameraSystem::Get()->GetWatchedMID()) : nullptr;
    person = UniverseSystem::Get()->GetPlayerPerson();
    if (!watched || !watched->IsMobileType(MobileType_DropShip) || !current->IsStation() || !person ||
        !SceneSystem::Get()->IsInsideMobileByMID(person, watched->GetMID()))
        return nullptr;
    return watched;
}
}

bool UILanding::ShipIsParked() const
{
    Person* person = nullptr;
    if (WatchedDropShipInStation(person))
        return !UISystem::Get()->IsFadingIn();
    Mobile* pilot = nullptr;
    const Ship* ship = ControlledShip(pilot);
    const Scene* scene = ship ? ship->GetOwnScene() : nullptr;
    if (!scene || !CameraSystem::Get()->IsWatchingMID(ship->GetMID()))
        return false;
    if (scene->IsLandscape())
        return !const_cast<Ship*>(ship)->IsLanding();
    if (!scene->IsStation())
        return false;
    const Ship* stationShip = StationShipOf(ship);
    return stationShip && !IsLeaving(stationShip, ship);
}

void UILanding::UpdateAutoShow()
{
    const SceneSystem* scenes = SceneSystem::Get();
    const Scene* current = scenes->GetCurrentScene();
    if (IsActive())
    {
        if (current && current->IsStellar())
            SetActive(false, false);
        return;
    }
    const UISystem* ui = UISystem::Get();
    if (ui->IsFadingOut() || scenes->IsDeactivateRequested() || scenes->GetRequestedScene() ||
        ui->IsScreenActive(UIScreen_MainMenu) || ui->IsScreenActive(UIScreen_GalaxyView) ||
        ui->IsScreenActive(UIScreen_TimeLine))
        return;
    if (ShipIsParked())
        SetActive(true, true);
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
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (scene->IsStation())
    {
        // In a station the ship waits for the hangar to let it out.
        Ship* stationShip = StationShipOf(ship);
        if (!stationShip)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        DockSystem::Get()->QueueForLaunch(stationShip, ship);
    }
    else
    {
        GAME_ASSERT(scene->IsLandscape());
        SceneSystem::Get()->LaunchShip(pilot);
    }
    SoundSystem::Get()->PlayUISound(UISound_Accept, true);
    SetActive(false, false);
}

void UILanding::TriggerExitShip()
{
    Person* person = nullptr;
    if (WatchedDropShipInStation(person))
    {
        SceneSystem::Get()->ExitDropShip(person);
        CameraSystem::Get()->Watch(person->GetMID());
        PlayerControl::Get()->SetControlledMobile(person, true);
        SoundSystem::Get()->PlayUISound(UISound_Accept, true);
        SetActive(false, false);
        return;
    }
    Mobile* pilot = nullptr;
    Ship* ship = ControlledShip(pilot);
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    SceneSystem::Get()->ExitShip(pilot);
    CameraSystem::Get()->Watch(pilot->GetMID());
    PlayerControl::Get()->SetControlledMobile(pilot, true);
    SoundSystem::Get()->PlayUISound(UISound_Accept, true);
    SetActive(false, false);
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
