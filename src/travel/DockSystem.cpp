#include "travel/DockSystem.h"

#include <algorithm>

#include "ai/FlightSystem.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "render/CameraSystem.h"
#include "travel/DockSpot.h"
#include "travel/VehicleMoves.h"
#include "world/UniverseSystem.h"
#include "objects/Dock.h"
#include "objects/Ship.h"
#include "world/Station.h"

DockSystem::DockSystem() = default;

DockSystem::~DockSystem() = default;

void DockSystem::Init()
{
    LogMsg("DockSystem::Init", 3);
}

// Pulling ships in comes with the docking rules; until then no docking is
// ever under way and the enter queue waits.
bool DockSystem::UpdateDocking(Ship* carrier, float dt)
{
    return false;
}

void DockSystem::StartNextDocking(Ship* carrier) {}

namespace
{
// The stages of a launch seen on screen, in seconds from its start: the
// slide off the berth, the engines' warm-up, the way out of the hangar.
constexpr float kLaunchSlideSeconds = 5.0f;
constexpr float kLaunchWarmUpEndSeconds = 11.5f;
constexpr float kLaunchLeaveEndSeconds = 13.5f;
// How far the way out leads, and the least time between two launches.
constexpr float kLaunchLeaveDistance = 1000.0f;
constexpr float kLaunchSpacingSeconds = 1.0f;

// The station of the carrier; null, with an assertion, for a carrier
// without a dock or without a station.
Station* CarrierStation(Ship* carrier)
{
    Station* station =
        carrier && carrier->GetDock() ? UniverseSystem::Get()->GetStation(carrier->GetName(), true) : nullptr;
    GAME_ASSERT(station);
    return station;
}

// The ship of that MID in the station, when it can still leave.
Ship* LaunchableShip(const Station* station, MID mid)
{
    Mobile* mobile = station->GetMobile(mid);
    if (!mobile || !mobile->IsMobileType(MobileType_Ship) || mobile->IsDestroyed() || mobile->IsDeleteQueued())
        return nullptr;
    return mobile->AsShip();
}
}

bool DockSystem::QueueForLaunch(Ship* carrier, Ship* ship)
{
    Dock* dock = carrier ? carrier->GetDock() : nullptr;
    if (!dock || !ship)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    std::list<MID>& queue = dock->GetDockExitQueue();
    const MID mid = ship->GetMID();
    if (dock->GetLaunchingShip() == mid || std::find(queue.begin(), queue.end(), mid) != queue.end())
        return true;
    // The player does not wait behind the station's traffic.
    if (CameraSystem::Get()->IsWatchingMID(mid))
        queue.push_front(mid);
    else
        queue.push_back(mid);
    return true;
}

void DockSystem::StartNextLaunch(Ship* carrier)
{
    // An idle dock has nothing to look up: a carrier whose station is
    // missing only asserts when a ship would leave it.
    Dock* dock = carrier ? carrier->GetDock() : nullptr;
    if (dock && dock->GetDockExitQueue().empty())
        return;
    Station* station = CarrierStation(carrier);
    if (!station)
        return;
    std::list<MID>& queue = dock->GetDockExitQueue();
    const MID mid = queue.front();
    queue.pop_front();
    Ship* ship = LaunchableShip(station, mid);
    if (!ship)
        return;
    if (!FlightSystem::Get()->GetPilotOfShip(ship, true))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    LogMsg("DockSystem: " + carrier->GetName() + " launches " + ship->GetName(), 2);
    dock->SetLaunchingShip(mid);
    dock->SetLaunchStartTime(TimeSystem::Get()->GetGameTime());
}

bool DockSystem::UpdateLaunching(Ship* carrier)
{
    Dock* dock = carrier ? carrier->GetDock() : nullptr;
    if (dock && dock->GetLaunchingShip() == 0)
        return false;
    Station* station = CarrierStation(carrier);
    if (!station)
        return false;
    Ship* ship = LaunchableShip(station, dock->GetLaunchingShip());
    const DockSpot* spot = ship && ship->HasDockSpot() ? station->GetDockSpot(ship->GetDockSpotName()) : nullptr;
    if (!spot)
    {
        GAME_ASSERT(!ship);
        dock->ClearLaunchingShip();
        return false;
    }
    const float now = TimeSystem::Get()->GetGameTime();
    if (!VehicleMoves::Get()->IsCurrentScene(station) || spot->m_hidden)
    {
        // Nobody sees it: it is out once the one before has had its second.
        if (now >= dock->GetTimeOfLastLaunch() + kLaunchSpacingSeconds)
            FinishLaunch(ship, carrier);
        return true;
    }
    const float elapsed = now - dock->GetLaunchStartTime();
    if (elapsed <= kLaunchSlideSeconds)
    {
        const float t = elapsed / kLaunchSlideSeconds;
        ship->Park(spot->m_shipPosition * (1.0f - t) + spot->m_launchPosition * t,
                   Ogre::Quaternion::Slerp(t, spot->m_shipOrientation, spot->m_launchOrientation, true));
    }
    else if (elapsed <= kLaunchWarmUpEndSeconds)
        ship->Park(spot->m_launchPosition, spot->m_launchOrientation);
    else if (elapsed <= kLaunchLeaveEndSeconds)
    {
        const float t = (elapsed - kLaunchWarmUpEndSeconds) * 0.5f;
        const Ogre::Vector3 out = spot->m_launchOrientation * Ogre::Vector3::NEGATIVE_UNIT_Z;
        ship->Park(spot->m_launchPosition + out * kLaunchLeaveDistance * t, spot->m_launchOrientation);
    }
    else
        FinishLaunch(ship, carrier);
    return true;
}

void DockSystem::FinishLaunch(Ship* ship, Ship* carrier)
{
    Person* pilot = ship ? FlightSystem::Get()->GetPilotOfShip(ship, true) : nullptr;
    if (!pilot || !carrier || !carrier->GetDock())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    LogMsg("DockSystem::FinishLaunch: " + ship->GetName() + " leaves " + carrier->GetName(), 2);
    ReleaseDockSpot(ship);
    VehicleMoves::Get()->LaunchPilotShip(pilot);
    Dock* dock = carrier->GetDock();
    if (dock->GetLaunchingShip() == ship->GetMID())
        dock->ClearLaunchingShip();
    dock->SetTimeOfLastLaunch(TimeSystem::Get()->GetGameTime());
}

void DockSystem::ClearDockingShip(Ship* carrier)
{
    if (!carrier || !carrier->HasComponent(ShipComponent_Dock))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Dock* dock = carrier->GetDock();
    if (dock->GetDockingShip() == 0)
        return;
    UniverseSystem* universe = UniverseSystem::Get();
    if (Mobile* ship = universe->GetMobile(dock->GetDockingShip()))
        ReleaseDockSpot(ship);
    dock->ClearDockingShip();
}

void DockSystem::CancelDocking(Ship* ship, Ship* carrier)
{
    if (!ship || !carrier || !carrier->HasComponent(ShipComponent_Dock))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Dock* dock = carrier->GetDock();
    dock->GetDockEnterQueue().remove(ship->GetMID());
    // A ship already inside the station (or nowhere) keeps its berth.
    const Scene* scene = ship->GetOwnScene();
    if (!scene || scene->IsStation())
        return;
    if (dock->GetDockingShip() == ship->GetMID())
        dock->ClearDockingShip();
    ReleaseDockSpot(ship);
}

void DockSystem::ReleaseDockSpot(Mobile* mobile)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!mobile->HasDockSpot())
        return;
    if (Station* station = UniverseSystem::Get()->GetStation(mobile->GetDockStation(), true))
        if (station->GetDockSpotOccupant(mobile->GetDockSpotName()) == mobile->GetMID())
            station->UnassignDockSpot(mobile->GetDockSpotName());
    mobile->ClearDockSpot();
}

const DockSpot* DockSystem::FindFreeDockSpot(const Station* station, int mobileType, bool reservedForPlayer) const
{
    if (!station)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    for (const DockSpot& spot : station->GetDockSpots())
        if (spot.m_type == mobileType && spot.m_reservedForPlayer == reservedForPlayer &&
            station->GetDockSpotOccupant(spot.m_name) == 0)
            return &spot;
    return nullptr;
}
