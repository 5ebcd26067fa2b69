#include "fleets/FleetSystem.h"

#include <algorithm>
#include <iterator>

#include <OgreStringConverter.h>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "fleets/Fleet.h"
#include "fleets/StellarCombatBounds.h"
#include "travel/DockSystem.h"
#include "objects/Ship.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "world/Station.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"

FleetSystem::FleetSystem() = default;

FleetSystem::~FleetSystem() = default;

void FleetSystem::Init()
{
    LogMsg("FleetSystem::Init", 3);
}

void FleetSystem::Update() {}

Fleet* FleetSystem::CreateStationFleet(MID homeBase)
{
    GAME_ASSERT(!FindFleetByHomeBase(homeBase, true));
    m_fleets.push_back(std::make_unique<Fleet>(m_nextFleetId++, homeBase));
    return m_fleets.back().get();
}

Fleet* FleetSystem::FindFleet(unsigned id) const
{
    for (const auto& fleet : m_fleets)
        if (fleet->GetId() == id)
            return fleet.get();
    return nullptr;
}

Fleet* FleetSystem::FindFleetByHomeBase(MID homeBase, bool quiet) const
{
    for (const auto& fleet : m_fleets)
        if (fleet->GetHomeBase() == homeBase)
            return fleet.get();
    if (!quiet)
        GAME_ASSERT_FAIL();
    return nullptr;
}

MID FleetSystem::GetHomeBaseBattleship(MID homeBase) const
{
    const auto found = m_homeBaseBattleships.find(homeBase);
    return found == m_homeBaseBattleships.end() ? 0 : found->second;
}

void FleetSystem::SetHomeBaseBattleship(MID homeBase, MID battleship)
{
    if (battleship == 0)
        m_homeBaseBattleships.erase(homeBase);
    else
        m_homeBaseBattleships[homeBase] = battleship;
}

void FleetSystem::BuildFleetShip(unsigned fleetId)
{
    Fleet* fleet = FindFleet(fleetId);
    UniverseSystem* universe = UniverseSystem::Get();
    const Ship* home = fleet ? universe->GetShip(fleet->GetHomeBase()) : nullptr;
    const Station* station = home ? universe->GetStation(home->GetName(), true) : nullptr;
    const Faction* faction = station ? FactionSystem::Get()->GetFaction(home->GetFaction(), false) : nullptr;
    if (!faction)
    {
        GAME_ASSERT_FAIL();
        LogErr("FleetSystem::BuildFleetShip: no fleet, station or faction for the fleet " + std::to_string(fleetId), 2);
        return;
    }
    fleet->GetReserves().AddUnits(MobileType_Ship, faction->GetNewShipTemplate(), 1);
}

void FleetSystem::CancelFleetDocking(Fleet* fleet)
{
    if (!fleet)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    DockSystem* docks = DockSystem::Get();
    UniverseSystem* universe = UniverseSystem::Get();
    Ship* carrier = universe->GetShip(fleet->GetHomeBase());
    if (!carrier)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    for (MID mid : fleet->GetShips())
    {
        Ship* ship = universe->GetShip(mid);
        if (ship && ship != universe->GetPlayerShip())
            docks->CancelDocking(carrier, ship);
    }
}

Fleet* FleetSystem::GetShipFleet(const Ship* ship) const
{
    if (!ship || !ship->IsFleetShip() || ship->GetFleetId() == 0)
        return nullptr;
    return FindFleet(ship->GetFleetId());
}

void FleetSystem::TeleportShipToHangar(Ship* ship, MID destination) {}

void FleetSystem::OnShipDestroyed(Ship* ship) {}

void FleetSystem::OnShipRemoved(Ship* ship) {}

namespace
{
constexpr float kStationCombatRadius = 20000.0f;
constexpr float kBattleshipCombatRadius = 10000.0f;
constexpr float kShipCombatRadius = 5000.0f;

// The ship's position grown by how far it fights on every axis: stations
// furthest, battleships further than other ships.
Ogre::AxisAlignedBox CombatBoxOf(const Ship& ship)
{
    float radius = kShipCombatRadius;
    if (ship.IsStation())
        radius = kStationCombatRadius;
    else if (ship.IsBattleship())
        radius = kBattleshipCombatRadius;
    const Ogre::Vector3 reach(radius);
    return Ogre::AxisAlignedBox(ship.GetPosition() - reach, ship.GetPosition() + reach);
}
}

std::vector<std::unique_ptr<StellarCombatBounds>> FleetSystem::BuildCombatGroups(Stellar* stellar) const
{
    std::vector<std::unique_ptr<StellarCombatBounds>> groups;
    if (!stellar)
    {
        GAME_ASSERT_FAIL();
        return groups;
    }
    for (const auto& entry : stellar->GetMobiles())
    {
        if (!entry.second->IsMobileType(MobileType_Ship))
            continue;
        Ship* ship = entry.second->AsShip();
        if (ship->IsJumpEngaged())
            continue;
        const Ogre::AxisAlignedBox box = CombatBoxOf(*ship);
        auto group = std::find_if(groups.begin(), groups.end(), [ship, &box](const auto& g) {
            return g->GetFaction() == ship->GetFaction() && g->Touches(box);
        });
        if (group == groups.end())
        {
            groups.push_back(std::make_unique<StellarCombatBounds>(ship->GetFaction()));
            group = std::prev(groups.end());
        }
        (*group)->AddShip(ship, box);
    }
    return groups;
}

void FleetSystem::UpdateSpaceCombat(Stellar* stellar)
{
    if (!stellar || SceneSystem::Get()->IsCurrentScene(stellar))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (stellar->HasStablePoints())
        return;
    const std::vector<std::unique_ptr<StellarCombatBounds>> groups = BuildCombatGroups(stellar);
    if (groups.empty())
        return;
    const float now = TimeSystem::Get()->GetGameTime();
    const FactionSystem* factions = FactionSystem::Get();
    for (const auto& a : groups)
    {
        if (a->GetShips().empty() || a->GetFaction() == Faction_Neutral)
            continue;
        for (const auto& b : groups)
        {
            if (b == a || b->GetShips().empty())
                continue;
            if (factions->GetRelation(a->GetFaction(), b->GetFaction()) != Relation_Hostile || !a->Intersects(b.get()))
                continue;
            if (stellar->GetCombatBeganTime(a->GetFaction(), b->GetFaction()) == -1.0f)
            {
                stellar->BeginCombat(a->GetFaction(), b->GetFaction(), now);
                LogMsg(std::string("FleetSystem::UpdateSpaceCombat  Non-active scene space combat detected: ") +
                           EnumMap::GetEnumName(EnumMap::Faction, a->GetFaction()) + " vs " +
                           EnumMap::GetEnumName(EnumMap::Faction, b->GetFaction()) +
                           ", tm=" + Ogre::StringConverter::toString(now),
                       2);
            }
            else
            {
                // The battle simulation resolves fights that go on; until it
                // exists they stay recorded.
                stellar->SetCombatDetectedTime(a->GetFaction(), b->GetFaction(), now);
            }
        }
    }
    // Fights whose groups no longer meet end here.
    stellar->ExpireCombats(now);
}

bool FleetSystem::IsFleetLeadShip(unsigned fleetId, const Ship* ship) const
{
    const Fleet* fleet = FindFleet(fleetId);
    if (!ship || ship->IsStation() || ship->IsBattleship() || !fleet)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const UniverseSystem* universe = UniverseSystem::Get();
    for (MID member : fleet->GetShips())
    {
        Mobile* mobile = universe->GetMobile(member);
        if (mobile && mobile->IsMobileType(MobileType_Ship) && mobile != universe->GetPlayerShip())
            return mobile == ship;
    }
    return false;
}

bool FleetSystem::IsWaitingForFleetLaunch(Mobile* pilot) const
{
    if (!pilot)
        GAME_ASSERT_FAIL();
    return false;
}

void FleetSystem::SendEngageJumpMessage(Mobile* target, Mobile* pilot)
{
    if (!target || !pilot)
        GAME_ASSERT_FAIL();
}

void FleetSystem::SendWaitForLaunchMessage(Mobile* pilot)
{
    if (!pilot)
        GAME_ASSERT_FAIL();
}

void FleetSystem::SendHurryToLaunchMessage(Mobile* pilot)
{
    if (!pilot)
        GAME_ASSERT_FAIL();
}

void FleetSystem::SendTargetDestroyedMessage(Mobile* pilot)
{
    if (!pilot)
        GAME_ASSERT_FAIL();
}

void FleetSystem::SendGoingHomeMessage(Mobile* pilot, bool)
{
    if (!pilot)
        GAME_ASSERT_FAIL();
}

void FleetSystem::RestoreShip(Ship* ship)
{
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (ship == UniverseSystem::Get()->GetPlayerShip())
        return;
    ship->RestoreChargesAndHealth();
}

void FleetSystem::BindToFleet(Fleet* fleet, Ship* ship)
{
    if (!fleet || !ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    fleet->AddShip(ship->GetMID());
    ship->SetFleetId(fleet->GetId());
}

void FleetSystem::LaunchFleetToAttackTarget(Ship* stationShip, MID target)
{
    Fleet* fleet = stationShip ? FindFleetByHomeBase(stationShip->GetMID(), true) : nullptr;
    if (!fleet || target == 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    fleet->SetActivity(FleetActivity_DestroyStation);
    fleet->SetTargetMID(target);
    LogMsg("FleetSystem::LaunchFleetToAttackTarget: fleet " + std::to_string(fleet->GetId()) +
               " against MID:" + std::to_string(target),
           2);
}

void FleetSystem::CancelFleetAttacks(int attacker, int target)
{
    const UniverseSystem* universe = UniverseSystem::Get();
    for (const std::unique_ptr<Fleet>& fleet : m_fleets)
    {
        const Mobile* home = universe->GetMobile(fleet->GetHomeBase());
        const Mobile* aim = fleet->GetTargetMID() != 0 ? universe->GetMobile(fleet->GetTargetMID()) : nullptr;
        if (!home || !aim || home->GetFaction() != attacker || aim->GetFaction() != target)
            continue;
        LogMsg("FleetSystem::CancelFleetAttacks: fleet " + std::to_string(fleet->GetId()) +
                   " gives up MID:" + std::to_string(fleet->GetTargetMID()),
               2);
        fleet->SetActivity(FleetActivity_None);
        fleet->SetTargetMID(0);
    }
}
