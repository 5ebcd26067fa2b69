#include "travel/DockSystem.h"

#include <algorithm>

#include "ai/ActivitySystem.h"
#include "ai/FlightSystem.h"
#include "ai/FlightWorld.h"
#include "core/GameRun.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/PlayerControl.h"
#include "core/TimeSystem.h"
#include "render/CameraOperator.h"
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
// The hangar shakes while a ship warms its engines: up to this many degrees,
// felt up to this distance from the ship.
constexpr float kLaunchShakeDegrees = 0.15f;
constexpr float kLaunchShakeReach = 200.0f;
// The beam pulls three times as fast while the player looks on from inside.
constexpr float kBeamSpeedSeenFromInside = 3.0f;
// How fast the beam turns a ship towards the carrier (of the way, a second).
constexpr float kBeamTurnPerSecond = 1.0f;

// The station of the carrier; null, with an assertion, for a carrier
// without a dock or without a station.
Station* CarrierStation(const Ship* carrier)
{
    Station* station =
        carrier && carrier->GetDock() ? UniverseSystem::Get()->GetStation(carrier->GetName(), true) : nullptr;
    GAME_ASSERT(station);
    return station;
}

// The ship of that MID in the scene, when it still flies: not wrecked nor
// on its way out of the game.
Ship* LiveShip(const Scene* scene, MID mid)
{
    Mobile* mobile = scene ? scene->GetMobile(mid) : nullptr;
    if (!mobile || !mobile->IsMobileType(MobileType_Ship) || mobile->IsDestroyed() || mobile->IsDeleteQueued())
        return nullptr;
    return mobile->AsShip();
}

// The carrier's dock; null, with an assertion, for a missing carrier, ship
// or dock.
Dock* DockOf(const Ship* carrier, const Ship* ship)
{
    Dock* dock = carrier && ship ? carrier->GetDock() : nullptr;
    GAME_ASSERT(dock);
    return dock;
}

bool Contains(const std::list<MID>& queue, MID mid)
{
    return std::find(queue.begin(), queue.end(), mid) != queue.end();
}

bool IsPlayerShip(const Ship* ship)
{
    return PlayerControl::Get()->GetControlledMID() == ship->GetMID();
}

// Whether the pilot of the ship is in a fight; a ship without a pilot is
// in none.
bool PilotInCombat(const Ship* ship)
{
    const Mobile* pilot = ship->GetPilotMID() != 0 ? UniverseSystem::Get()->GetMobile(ship->GetPilotMID()) : nullptr;
    const FlightWorld* world = FlightWorld::Get();
    return pilot && world && world->IsInCombat(pilot);
}

// Gives the ship the berth and names it on the ship; false when the
// station does not let it have the berth.
bool TakeBerth(Station* station, const DockSpot& spot, Ship* ship)
{
    if (!station->AssignDockSpot(spot.m_name, ship))
        return false;
    ship->SetDockSpot(spot.m_name, station->GetName());
    return true;
}
}

// --- Coming in ----------------------------------------------------------------

bool DockSystem::IsInDockingRange(const Ship* carrier, const Ship* ship, float factor) const
{
    const Dock* dock = DockOf(carrier, ship);
    const FlightWorld* world = FlightWorld::Get();
    if (!dock || !world)
        return false;
    const float reach = world->GetBody(const_cast<Ship*>(carrier)).Reach();
    const float distance = carrier->GetPosition().distance(ship->GetPosition());
    return dock->GetDockBeamRange() * factor > distance - reach;
}

bool DockSystem::QueueForDocking(Ship* carrier, Ship* ship)
{
    Dock* dock = DockOf(carrier, ship);
    if (!dock)
        return false;
    std::list<MID>& queue = dock->GetDockEnterQueue();
    const MID mid = ship->GetMID();
    if (Contains(queue, mid))
        return true;
    // The player does not wait behind the station's traffic.
    if (IsPlayerShip(ship))
        queue.push_front(mid);
    else
        queue.push_back(mid);
    return true;
}

bool DockSystem::IsQueuedToDock(const Ship* carrier, const Ship* ship) const
{
    const Dock* dock = DockOf(carrier, ship);
    return dock && Contains(dock->GetDockEnterQueue(), ship->GetMID());
}

bool DockSystem::ProcessDockEnterQueue(Ship* carrier)
{
    Dock* dock = carrier ? carrier->GetDock() : nullptr;
    if (dock && dock->GetDockEnterQueue().empty())
        return false;
    Scene* scene = carrier ? carrier->GetOwnScene() : nullptr;
    if (!dock || !scene)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    std::list<MID>& queue = dock->GetDockEnterQueue();
    const MID mid = queue.front();
    queue.pop_front();
    // A ship that cannot be served now simply leaves the queue.
    Ship* ship = LiveShip(scene, mid);
    if (!ship || ship->GetDockingStation() != 0 || ship->IsJumpEngaged() || ship->IsJumpPending() ||
        PilotInCombat(ship))
        return false;
    if (!IsInDockingRange(carrier, ship, 1.0f))
    {
        queue.push_back(mid);
        return false;
    }
    Station* station = CarrierStation(carrier);
    if (!station)
        return false;
    const DockSpot* spot = FindFreeDockSpot(station, MobileType_Ship, IsPlayerShip(ship));
    if (!spot)
        return false;
    if (!TakeBerth(station, *spot, ship))
        return false;
    LogMsg("DockSystem: " + carrier->GetName() + " docks " + ship->GetName() + " at " + spot->m_name, 2);
    dock->SetDockingShip(mid);
    ship->SetDockingStation(carrier->GetMID());
    VehicleMoves* moves = VehicleMoves::Get();
    // Nobody sees it come in: it is inside at once.
    if (moves && !moves->IsCurrentScene(scene) && (!moves->IsCurrentScene(station) || spot->m_hidden))
        moves->DockShip(carrier, ship);
    return true;
}

bool DockSystem::UpdateDocking(Ship* carrier, float dt)
{
    Dock* dock = carrier ? carrier->GetDock() : nullptr;
    if (dock && dock->GetDockingShip() == 0)
        return false;
    Scene* scene = carrier ? carrier->GetOwnScene() : nullptr;
    if (!dock || !scene)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    Mobile* here = scene->GetMobile(dock->GetDockingShip());
    if (!here || !here->IsMobileType(MobileType_Ship))
    {
        // It left the carrier's star system: the carrier is free again, and
        // a ship not yet inside gives its berth back.
        Mobile* elsewhere = UniverseSystem::Get()->GetMobile(dock->GetDockingShip());
        dock->ClearDockingShip();
        const Scene* its = elsewhere ? elsewhere->GetOwnScene() : nullptr;
        if (elsewhere && !(its && its->IsStation()))
            ReleaseDockSpot(elsewhere);
        return false;
    }
    Ship* ship = here->AsShip();
    if (ship->IsJumpEngaged())
    {
        ClearDockingShip(carrier);
        return false;
    }
    PullIntoDock(ship, carrier, dt);
    return true;
}

void DockSystem::PullIntoDock(Ship* ship, Ship* carrier, float dt)
{
    VehicleMoves* moves = VehicleMoves::Get();
    if (!ship || !carrier || !moves)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const Ogre::Vector3 toCarrier = carrier->GetPosition() - ship->GetPosition();
    const float radius = carrier->GetBoundingRadius();
    if (toCarrier.squaredLength() <= radius * radius)
    {
        if (CameraSystem::Get()->IsWatchingMID(ship->GetMID()))
            DockFleetWithShip(carrier, ship);
        moves->DockShip(carrier, ship);
        return;
    }
    const Station* station = UniverseSystem::Get()->GetStation(carrier->GetName(), true);
    float speed = carrier->GetDock()->GetDockBeamSpeed();
    if (station && moves->IsCurrentScene(station))
        speed *= kBeamSpeedSeenFromInside;
    const Ogre::Vector3 heading = toCarrier.normalisedCopy();
    const Ogre::Quaternion facing = Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(heading);
    moves->PullShip(ship, ship->GetPosition() + heading * speed * dt, facing, kBeamTurnPerSecond * dt);
}

void DockSystem::DockFleetWithShip(Ship* carrier, Ship* ship)
{
    VehicleMoves* moves = VehicleMoves::Get();
    if (!carrier || !ship || !moves)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    std::vector<Ship*> escorts = moves->GetFleetShipsComingHome(carrier, ship);
    if (escorts.empty())
        return;
    Station* station = CarrierStation(carrier);
    if (!station)
        return;
    for (Ship* escort : escorts)
    {
        if (PilotInCombat(escort))
            continue;
        const DockSpot* spot = FindFreeDockSpot(station, MobileType_Ship, false);
        if (!spot)
        {
            GAME_ASSERT_FAIL();
            break;
        }
        if (TakeBerth(station, *spot, escort))
            moves->DockShip(carrier, escort);
    }
}

void DockSystem::ClearDockingShip(Ship* carrier)
{
    if (!carrier || !carrier->HasComponent(ShipComponent_Dock))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    GAME_ASSERT(carrier->GetOwnScene());
    Dock* dock = carrier->GetDock();
    if (dock->GetDockingShip() == 0)
        return;
    if (Mobile* mobile = UniverseSystem::Get()->GetMobile(dock->GetDockingShip()))
    {
        if (mobile->IsMobileType(MobileType_Ship))
            mobile->AsShip()->SetDockingStation(0);
        ReleaseDockSpot(mobile);
    }
    dock->ClearDockingShip();
}

void DockSystem::CancelDocking(Ship* carrier, Ship* ship)
{
    Dock* dock = DockOf(carrier, ship);
    if (!dock || !CarrierStation(carrier))
        return;
    dock->GetDockEnterQueue().remove(ship->GetMID());
    // A ship already inside the station (or nowhere) keeps its berth.
    const Scene* scene = ship->GetOwnScene();
    if (!scene || scene->IsStation())
        return;
    if (dock->GetDockingShip() == ship->GetMID())
        ClearDockingShip(carrier);
    ReleaseDockSpot(ship);
}

// --- Going out ------------------------------------------------------------------

bool DockSystem::QueueForLaunch(Ship* carrier, Ship* ship)
{
    Dock* dock = DockOf(carrier, ship);
    if (!dock)
        return false;
    std::list<MID>& queue = dock->GetDockExitQueue();
    const MID mid = ship->GetMID();
    if (dock->GetLaunchingShip() == mid || Contains(queue, mid))
        return true;
    // The player does not wait behind the station's traffic.
    if (CameraSystem::Get()->IsWatchingMID(mid))
        queue.push_front(mid);
    else
        queue.push_back(mid);
    return true;
}

bool DockSystem::IsQueuedToLaunch(const Ship* carrier, const Ship* ship, bool orLaunching) const
{
    const Dock* dock = DockOf(carrier, ship);
    if (!dock)
        return false;
    return Contains(dock->GetDockExitQueue(), ship->GetMID()) ||
           (orLaunching && dock->GetLaunchingShip() == ship->GetMID());
}

bool DockSystem::IsLaunching(const Ship* carrier, MID ship) const
{
    const Dock* dock = carrier ? carrier->GetDock() : nullptr;
    if (!dock)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return ship != 0 && dock->GetLaunchingShip() == ship;
}

bool DockSystem::IsLaunchingFromStation(const Ship* ship) const
{
    const Scene* scene = ship ? ship->GetOwnScene() : nullptr;
    if (!scene || !scene->IsStation())
        return false;
    const Ship* carrier = static_cast<const Station*>(scene)->GetAssociatedShip();
    return carrier && carrier->HasComponent(ShipComponent_Dock) && IsLaunching(carrier, ship->GetMID());
}

bool DockSystem::ProcessDockExitQueue(Ship* carrier)
{
    // An idle dock has nothing to look up: a carrier whose station is
    // missing only asserts when a ship would leave it.
    Dock* dock = carrier ? carrier->GetDock() : nullptr;
    if (dock && dock->GetDockExitQueue().empty())
        return false;
    Station* station = CarrierStation(carrier);
    if (!station)
        return false;
    std::list<MID>& queue = dock->GetDockExitQueue();
    const MID mid = queue.front();
    queue.pop_front();
    Ship* ship = LiveShip(station, mid);
    if (!ship)
        return false;
    if (!FlightSystem::Get()->GetPilotOfShip(ship, true))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    LogMsg("DockSystem: " + carrier->GetName() + " launches " + ship->GetName(), 2);
    dock->SetLaunchingShip(mid);
    dock->SetLaunchStartTime(TimeSystem::Get()->GetGameTime());
    return true;
}

bool DockSystem::UpdateLaunching(Ship* carrier)
{
    if (ActivitySystem::Get() && ActivitySystem::Get()->IsAIDisabled())
        return false;
    Dock* dock = carrier ? carrier->GetDock() : nullptr;
    if (dock && dock->GetLaunchingShip() == 0)
        return false;
    Station* station = CarrierStation(carrier);
    if (!station)
        return false;
    Ship* ship = LiveShip(station, dock->GetLaunchingShip());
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
    // A launch under way when the game was saved has no start: it is over.
    const float elapsed =
        dock->GetLaunchStartTime() < 0.0f ? kLaunchLeaveEndSeconds + 1.0f : now - dock->GetLaunchStartTime();
    // The sequence moves the ship's parked pose; its drift goes on.
    if (elapsed <= kLaunchSlideSeconds)
    {
        const float t = elapsed / kLaunchSlideSeconds;
        ship->HoldLaunchPose(spot->m_shipPosition * (1.0f - t) + spot->m_launchPosition * t,
                             Ogre::Quaternion::Slerp(t, spot->m_shipOrientation, spot->m_launchOrientation, true),
                             true);
    }
    else if (elapsed <= kLaunchWarmUpEndSeconds)
    {
        const float t = (elapsed - kLaunchSlideSeconds) / (kLaunchWarmUpEndSeconds - kLaunchSlideSeconds);
        ship->HoldLaunchPose(spot->m_launchPosition, spot->m_launchOrientation, false);
        ship->WarmUpEngines(t);
        // The hangar trembles with the engines, the less the farther away.
        CameraSystem* camera = CameraSystem::Get();
        float degrees = t * kLaunchShakeDegrees;
        if (!camera->IsWatchingMID(ship->GetMID()))
        {
            const float d = camera->GetCameraPosition().distance(ship->GetPosition());
            degrees *= MathUtil::Clamp(1.0f - d / kLaunchShakeReach, 0.0f, 1.0f);
        }
        camera->StartCameraShake(degrees, 20.0f, 1.0f);
    }
    else if (elapsed <= kLaunchLeaveEndSeconds)
    {
        const float t = (elapsed - kLaunchWarmUpEndSeconds) * 0.5f;
        const Ogre::Vector3 out = spot->m_launchOrientation * Ogre::Vector3::NEGATIVE_UNIT_Z;
        ship->HoldLaunchPose(spot->m_launchPosition + out * kLaunchLeaveDistance * t, spot->m_launchOrientation, false);
        // The player's eye goes out with his ship. (Its engine's sound rides
        // on the ship, so it leaves the hangar with it.)
        CameraSystem* camera = CameraSystem::Get();
        CameraOperator* op = camera->GetCurrentOperator();
        if (camera->IsWatchingMID(ship->GetMID()) && op && op->GetType() == CameraOperator_Watch)
            op->SetTarget(ship->GetMID());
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
    VehicleMoves* moves = VehicleMoves::Get();
    moves->LaunchPilotShip(pilot);
    const Scene* stellar = ship->GetOwnScene();
    if (!stellar || !stellar->IsStellar())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Ships that are not the player's fan out ahead of the hangar.
    if (!IsPlayerShip(ship))
        moves->PullShip(ship, FindLaunchPosition(ship, stellar), ship->GetOrientation(), 0.0f);
    Dock* dock = carrier->GetDock();
    if (dock->GetLaunchingShip() == ship->GetMID())
        dock->ClearLaunchingShip();
    dock->SetTimeOfLastLaunch(TimeSystem::Get()->GetGameTime());
    moves->OnShipLaunched(ship);
}

Ogre::Vector3 DockSystem::FindLaunchPosition(const Ship* ship, const Scene* stellar) const
{
    if (!ship || !stellar)
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector3::ZERO;
    }
    const float clearance = 4.0f * const_cast<Ship*>(ship)->GetBoundingRadius();
    const Ogre::Vector3 from = ship->GetPosition();
    const Ogre::Vector3 forward = ship->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    Ogre::Vector3 candidate = from;
    for (int attempt = 0; attempt < 10; ++attempt)
    {
        Ogre::Vector3 aside = MathUtil::RandomDirection();
        if (aside.dotProduct(forward) < 0.0f)
            aside = -aside;
        candidate =
            from + aside * MathUtil::RandomFloat(100.0f, 500.0f) + forward * MathUtil::RandomFloat(300.0f, 600.0f);
        bool clear = true;
        for (const auto& [mid, other] : stellar->GetMobiles())
        {
            if (other == ship || !other->IsMobileType(MobileType_Ship))
                continue;
            const Ship* near = other->AsShip();
            if (near->IsStation() || near->IsBattleship())
                continue;
            if (other->GetPosition().distance(candidate) < clearance)
            {
                clear = false;
                break;
            }
        }
        if (clear)
            break;
    }
    return candidate;
}

void DockSystem::CancelLaunch(Ship* carrier, Ship* ship)
{
    Dock* dock = DockOf(carrier, ship);
    if (!dock)
        return;
    Station* station = CarrierStation(carrier);
    if (!station)
        return;
    dock->GetDockExitQueue().remove(ship->GetMID());
    if (dock->GetLaunchingShip() != ship->GetMID())
        return;
    dock->ClearLaunchingShip();
    // Called off: the roar of its engines dies away.
    ship->StopEngineLaunchSound();
    const DockSpot* spot = station->GetDockSpot(ship->GetDockSpotName());
    if (!spot)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Back onto its berth, bobbing there as before.
    VehicleMoves::Get()->PullShip(ship, spot->m_shipPosition, spot->m_shipOrientation, 1.0f);
    ship->Park(spot->m_shipPosition, spot->m_shipOrientation);
}

void DockSystem::CancelLaunchAtStation(Station* station, Ship* ship)
{
    Ship* carrier = station ? station->GetAssociatedShip() : nullptr;
    if (!carrier)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    CancelLaunch(carrier, ship);
}

// --- Berths -------------------------------------------------------------------

void DockSystem::ReleaseDockSpot(Mobile* mobile)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!mobile->HasDockSpot())
        return;
    // While the game closes, stations and their ships go in any order.
    if (GameRun::Get() && GameRun::Get()->ShouldQuit())
        return;
    Station* station = UniverseSystem::Get()->GetStation(mobile->GetDockStation(), true);
    if (!station)
        return;
    if (!station->GetDockSpot(mobile->GetDockSpotName()) ||
        station->GetDockSpotOccupant(mobile->GetDockSpotName()) != mobile->GetMID())
    {
        GAME_ASSERT_FAIL();
        return;
    }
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
