/*
 * Runs the stations' fleets from their making to their end and keeps the book of battles fought in
 * space. Update walks the fleets and for each one moves the gathering point on, checks whether the
 * mission is over and handles one recalled ship; after that it closes finished battles. A launch,
 * a return or a recall writes both the Fleet record and the pilots' activities, and later checks
 * compare the two. Membership is stored twice, in the fleet's ship set and in the ship's fleet id,
 * so both must change together. Ships move between the reserve and the hangar as they are needed.
 */
#include "fleets/FleetSystem.h"

#include <algorithm>
#include <iterator>

#include <OgreMath.h>
#include <OgreStringConverter.h>

#include "ai/ActivityData.h"
#include "ai/FlightSystem.h"
#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/GameRun.h"
#include "core/GameScreens.h"
#include "core/Hud.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/PlayerControl.h"
#include "core/SaveGames.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "fleets/BattleSimSystem.h"
#include "fleets/Fleet.h"
#include "fleets/FleetWorld.h"
#include "fleets/NewsSystem.h"
#include "fleets/SpaceBattleNewsItem.h"
#include "fleets/StellarCombatBounds.h"
#include "objects/Ship.h"
#include "sound/SoundSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "travel/DockSystem.h"
#include "travel/JumpSystem.h"
#include "travel/WormholeSystem.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
// How often a fleet checks that its ships have gathered, and how long they
// wait for each other in a star system.
constexpr float kProgressionCheckInterval = 1.93f;
constexpr float kProgressionTimeout = 300.0f;
// How often a fleet checks whether its mission is over.
constexpr float kActivityCheckInterval = 3.13f;
// The teleport that puts a ship back on its berth.
const char* const kTeleportParticles = "TeleportShipToHangar";
const char* const kTeleportSound = "tutorial/Transporter 8007_86_2.ogg";
constexpr float kTeleportSeconds = 5.0f;
// Recalled ships reach the hangar one by one, this far apart.
constexpr float kRecallMinGap = 0.5f;
constexpr float kRecallMaxGap = 1.0f;
// A player below this rank may not order his fleet back.
constexpr int kRetreatRank = 5;

// Dereferenced without a test: callers need the game's world to exist. ShipsInOrder asks
// FleetWorld itself because it must also work without one.
const FleetWorld& World()
{
    return *FleetWorld::Get();
}

// The star system's ships in its object order: the scene's kept list, or,
// without the game's world (a bare star system), gathered into the list
// given.
const std::vector<Ship*>& ShipsInOrder(const Stellar* stellar, std::vector<Ship*>& gathered)
{
    // The returned reference points either at the world's own list or at the caller's vector, so
    // the vector must live as long as the result is used.
    if (const FleetWorld* world = FleetWorld::Get())
        return world->GetShipsInOrder(stellar);
    for (const auto& entry : stellar->GetMobiles())
        if (entry.second->IsMobileType(MobileType_Ship))
            gathered.push_back(entry.second->AsShip());
    return gathered;
}

float Now()
{
    return TimeSystem::Get()->GetGameTime();
}

std::string Lookup(const char* id)
{
    return TextDirectory::Get()->LookupText(id);
}

// MID 0 stands for "none" in the records, so it gives null here without a lookup. Callers can pass
// an unset lead ship, target or home base straight in.
Ship* ShipOf(MID mid)
{
    return mid != 0 ? UniverseSystem::Get()->GetShip(mid) : nullptr;
}

bool IsPlayerShip(const Ship* ship)
{
    return ship && ship == UniverseSystem::Get()->GetPlayerShip();
}

bool IsPlayerPerson(const Mobile* person)
{
    // Compared as bare addresses, which holds as long as the Mobile part starts at the person
    // object's own address.
    return person && person == static_cast<const void*>(UniverseSystem::Get()->GetPlayerPerson());
}

// The station whose scene the station ship leads into.
Station* StationOf(const Ship* stationShip)
{
    return stationShip ? UniverseSystem::Get()->GetShipStation(stationShip->GetMID(), true) : nullptr;
}
}

FleetSystem::FleetSystem() = default;

FleetSystem::~FleetSystem() = default;

void FleetSystem::Init()
{
    LogMsg("FleetSystem::Init", 3);
}

void FleetSystem::Update()
{
    // While the player is on this path the whole update is skipped, so gatherings, mission checks,
    // recalls and battle records all stand still.
    if (WormholeSystem::Get()->IsPlayerOnPathToFinalBattle())
        return;
    // A step may end a fleet (its last ship lost): walk a copy of the ids.
    std::vector<unsigned> ids;
    ids.reserve(m_fleets.size());
    for (const auto& entry : m_fleets)
        ids.push_back(entry.first);
    for (unsigned id : ids)
    {
        // Looked up directly and not through FindFleet, because an id missing here is a normal
        // result of an earlier step and not something to report.
        auto found = m_fleets.find(id);
        if (found == m_fleets.end())
            continue;
        Fleet* fleet = found->second.get();
        // The order matters for a fleet whose mission ends in this pass: its gathering is judged
        // first, then the mission may be cleared, and a recall list is worked off last, whether or
        // not a mission is left.
        UpdateFleetProgression(fleet);
        UpdateFleetActivity(fleet);
        UpdateRecall(fleet);
    }
    UpdateSpaceBattleRecords();
}

// --- Saving -------------------------------------------------------------------------------------

template <class Io>
void FleetSystem::Fields(Io& io)
{
    io.Field("m_tmPlayerLeftFleet", m_tmPlayerLeftFleet, Omit(-1.0f));
    io.Field("m_tmLastPlayerShipInCombatCheck", m_tmLastPlayerShipInCombatCheck);
    io.Field("m_bPlayerShipInCombat", m_playerShipInCombat);
    io.Field("sent_one_time_wormhole_instruction_msg", m_sentWormholeInstructions, Omit(false));
    io.Field("sent_one_time_docking_instruction_msg", m_sentDockingInstructions, Omit(false));
    io.Field("fleet_id_allocator", m_nextFleetId, kRequired);
    if constexpr (Io::kWriting)
    {
        for (auto& [homeBase, battleship] : m_homeBaseBattleships)
        {
            // The map's key is const, so a copy is handed to the writer. Each pair goes out as a
            // "homebase" followed by its "battleship".
            MID home = homeBase;
            io.Mid("homebase", home);
            io.Mid("battleship", battleship);
        }
    }
    else if constexpr (Io::kReading)
    {
        // The pairs come back as two separate lists, and the entry at one index in the first
        // belongs to the same index in the second. That is why the writer must put out both halves
        // of each pair in the same order.
        std::vector<MID> homes;
        std::vector<MID> battleships;
        io.MidList("homebase", homes);
        io.MidList("battleship", battleships);
        GAME_ASSERT(homes.size() == battleships.size());
        // With lists of unequal length the surplus entries are dropped: 3 homes and 2 battleships
        // restore 2 pairs.
        for (size_t i = 0; i < std::min(homes.size(), battleships.size()); ++i)
            m_homeBaseBattleships[homes[i]] = battleships[i];
    }
    io.Records("space_battle_record", m_records);
    io.Field("m_tmLastUpdateSpaceRecords", m_tmLastUpdateSpaceRecords);
}

XmlElement FleetSystem::SaveState()
{
    XmlElement e = XmlElement::Create("FleetSystem");
    // The fleets go in as child elements beside the system's own fields. LoadState picks them out
    // by the name "fleet", so the two names must stay equal.
    for (auto& entry : m_fleets)
    {
        XmlElement fleet = entry.second->SaveXML("fleet");
        e.AttachChild(fleet);
    }
    FieldWriter<FleetSystem> io(e, nullptr);
    Fields(io);
    return e;
}

void FleetSystem::LoadState(const XmlElement& e)
{
    // Games saved before the fleets were kept hold an empty element.
    if (e.CountAllChildren() == 0)
        return;
    for (const XmlElement& child : e.Children("fleet"))
    {
        // The fleet's reader reports a missing "fleet_id" or "home_base".
        auto fleet = std::make_unique<Fleet>();
        fleet->LoadXML(child);
        const unsigned id = fleet->GetId();
        // Id 0 means "no fleet" to every ship that carries it: such a fleet is left out.
        if (id == 0)
            continue;
        // Should two elements carry the same id, the later one replaces the earlier. Fleets
        // already in the map stay, so a clean load needs ResetState before it.
        m_fleets[id] = std::move(fleet);
    }
    // Reads the system's own fields through the same Fields as SaveState, including the id counter
    // that later fleets are numbered from.
    FieldReader::Load(*this, e);
}

void FleetSystem::ResetState()
{
    m_fleets.clear();
    m_tmPlayerLeftFleet = -1.0f;
    m_tmLastPlayerShipInCombatCheck = -1.0f;
    m_playerShipInCombat = false;
    m_sentWormholeInstructions = false;
    m_sentDockingInstructions = false;
    // Numbering starts at 1 because a ship with fleet id 0 belongs to no fleet.
    m_nextFleetId = 1;
    m_homeBaseBattleships.clear();
    m_records.clear();
    m_tmLastUpdateSpaceRecords = -1.0f;
}

// --- Registry -----------------------------------------------------------------------------------

unsigned FleetSystem::CreateFleet(MID homeBase)
{
    const unsigned id = m_nextFleetId++;
    // The counter is saved along with the fleets, so new ids stay clear of loaded ones. Were an id
    // taken already, the assignment below would destroy the fleet stored under it.
    GAME_ASSERT(m_fleets.count(id) == 0);
    m_fleets[id] = std::make_unique<Fleet>(id, homeBase);
    LogMsg("FleetSystem::CreateFleet fid:" + std::to_string(id) + ", home base MID:" + std::to_string(homeBase), 2);
    return id;
}

Fleet* FleetSystem::CreateStationFleet(Ship* stationShip)
{
    if (!stationShip || !stationShip->IsStation())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // The fleet is looked up again by its new id, so the pointer handed out belongs to the object
    // the map owns. It dies with DeleteFleet.
    return FindFleet(CreateFleet(stationShip->GetMID()));
}

// An unknown id counts as an error and is reported. Callers for which a missing fleet is normal
// must test the id for 0 first or search the map themselves.
Fleet* FleetSystem::FindFleet(unsigned id) const
{
    const auto found = m_fleets.find(id);
    if (found == m_fleets.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return found->second.get();
}

Fleet* FleetSystem::FindFleetByHomeBase(MID homeBase, bool quiet) const
{
    // A linear search that returns the first match, so the lookup relies on a station ship having
    // one fleet. Pass quiet when a station without a fleet is an expected case.
    for (const auto& entry : m_fleets)
        if (entry.second->GetHomeBase() == homeBase)
            return entry.second.get();
    if (!quiet)
        GAME_ASSERT_FAIL();
    return nullptr;
}

Fleet* FleetSystem::GetShipFleet(const Ship* ship) const
{
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // A station stands for the fleet it is home to, while other ships are looked up by the fleet
    // id they carry. Battleships are tracked in their own map and give null without a report.
    if (ship->IsStation())
        return FindFleetByHomeBase(ship->GetMID(), false);
    if (ship->IsBattleship() || ship->GetFleetId() == 0)
        return nullptr;
    return FindFleet(ship->GetFleetId());
}

bool FleetSystem::DeleteFleet(unsigned id)
{
    auto found = m_fleets.find(id);
    if (found == m_fleets.end())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The fleet is taken out of the map first but kept alive in this local, because its ship list
    // is still walked below and its home base is still logged.
    std::unique_ptr<Fleet> fleet = std::move(found->second);
    m_fleets.erase(found);
    for (MID mid : fleet->GetShips())
    {
        Ship* ship = ShipOf(mid);
        if (!ship)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        // Both halves of the membership end together: the set dies with the fleet, and here the
        // ships lose the id. An id left behind would make later FindFleet calls report an error.
        ship->SetFleetId(0);
    }
    LogMsg("FleetSystem::DeleteFleet fid:" + std::to_string(id) +
               ", home base MID:" + std::to_string(fleet->GetHomeBase()),
           2);
    return true;
}

void FleetSystem::DestroySpaceStationFleet(Ship* stationShip)
{
    if (!stationShip || !stationShip->IsStation())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const FleetWorld& world = World();
    // Quiet, because a destroyed station may have no fleet.
    if (Fleet* fleet = FindFleetByHomeBase(stationShip->GetMID(), true))
    {
        LogMsg("FleetSystem::DestroySpaceStationFleet " + stationShip->GetName() +
                   ", MID:" + std::to_string(stationShip->GetMID()) + ", fid:" + std::to_string(fleet->GetId()),
               2);
        for (MID mid : fleet->GetShips())
        {
            Ship* ship = ShipOf(mid);
            Mobile* pilot = ship ? world.GetPilot(ship, true) : nullptr;
            if (!pilot)
            {
                GAME_ASSERT_FAIL();
                continue;
            }
            // DeleteFleet clears the ids again below. That second pass also covers the ships
            // skipped here for want of a pilot.
            ship->SetFleetId(0);
            // Computer pilots are told that their home is gone; the player's own person is left to
            // the player.
            if (!IsPlayerPerson(pilot))
                world.StartActivity(pilot, ActivityData::Activity_HomeBaseDestroyed);
        }
        DeleteFleet(fleet->GetId());
    }
    const MID battleshipMID = GetHomeBaseBattleship(stationShip->GetMID());
    if (battleshipMID != 0)
    {
        // The pair is erased before the battleship is looked up, so the link is gone even when the
        // battleship or its pilot cannot be found.
        m_homeBaseBattleships.erase(stationShip->GetMID());
        Ship* battleship = ShipOf(battleshipMID);
        Mobile* pilot = battleship ? world.GetPilot(battleship, true) : nullptr;
        if (pilot)
            world.StartActivity(pilot, ActivityData::Activity_HomeBaseDestroyed);
        else
            GAME_ASSERT_FAIL();
    }
}

// --- Membership ---------------------------------------------------------------------------------

void FleetSystem::BindToFleet(Fleet* fleet, Ship* ship)
{
    if (!fleet || !ship || !ship->IsFleetShip())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Binding a ship to the fleet it is already in does nothing, so the call can be repeated. It
    // also keeps AddShip from reporting a duplicate.
    if (IsShipInFleet(fleet->GetId(), ship))
        return;
    // A ship belongs to one fleet at a time. The old one is left first, because
    // RemoveShipFromFleet demands that the ship's id still names it and afterwards sets that id to
    // 0.
    if (ship->GetFleetId() != 0)
    {
        if (Fleet* other = FindFleet(ship->GetFleetId()))
            RemoveShipFromFleet(other, ship);
    }
    fleet->AddShip(ship->GetMID());
    ship->SetFleetId(fleet->GetId());
    // Ships built by InstantiateFleetShip got their home base there. The player's ship takes it on
    // by joining and loses it again in RemoveShipFromFleet.
    if (!IsPlayerShip(ship))
        return;
    const Station* station = UniverseSystem::Get()->GetShipStation(fleet->GetHomeBase(), true);
    const Mobile* planet = station ? UniverseSystem::Get()->GetMobile(station->GetOrbitPlanet()) : nullptr;
    // The membership is already complete at this point; without a planet only the home base stays
    // unset.
    if (!planet)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    ship->SetHomeBase(fleet->GetHomeBase(), planet->GetName());
    LogMsg("FleetSystem::BindToFleet: player ship bound to fid:" + std::to_string(fleet->GetId()) +
               ", home base MID:" + std::to_string(fleet->GetHomeBase()),
           2);
}

void FleetSystem::RemoveShipFromFleet(Fleet* fleet, Ship* ship)
{
    // Both records must agree before either is touched: the id on the ship and the entry in the
    // set. A mismatch is reported and changes nothing.
    if (!fleet || !ship || !ship->IsFleetShip() || ship->GetFleetId() != fleet->GetId() ||
        !fleet->ContainsShip(ship->GetMID()))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // This also clears the lead if the ship held it, and no new one is chosen. A caller that cares
    // must ask IsLeadShip before the call and use ChooseLeadShip after it, as OnShipRemoved does.
    fleet->RemoveShip(ship->GetMID());
    ship->SetFleetId(0);
    if (IsPlayerShip(ship))
    {
        m_tmPlayerLeftFleet = Now();
        ship->SetHomeBase(0, std::string());
    }
}

bool FleetSystem::IsShipInFleet(unsigned fleetId, const Ship* ship) const
{
    if (fleetId == 0)
        return false;
    // An id other than 0 that names no fleet is reported inside FindFleet, so callers need no
    // report of their own.
    const Fleet* fleet = FindFleet(fleetId);
    if (!fleet)
        return false;
    if (!ship || !ship->IsFleetShip())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (!fleet->ContainsShip(ship->GetMID()))
        return false;
    // The set decides the answer; the id on the ship is only checked against it.
    GAME_ASSERT(ship->GetFleetId() == fleetId);
    return true;
}

bool FleetSystem::IsPlayerShipInFleet(unsigned fleetId, bool mustBePiloted) const
{
    const Ship* player = UniverseSystem::Get()->GetPlayerShip();
    if (!player || fleetId == 0)
        return false;
    if (!FindFleet(fleetId))
        return false;
    if (!IsShipInFleet(fleetId, player))
        return false;
    // With mustBePiloted the ship must also have a pilot aboard. The lead pilot's messages mostly
    // ask for that, while mission clean-up passes false so that an empty player ship still counts
    // as a member.
    return !mustBePiloted || World().GetPilot(player, true) != nullptr;
}

bool FleetSystem::IsPlayerShipInAnyFleet() const
{
    const Ship* player = UniverseSystem::Get()->GetPlayerShip();
    return player && player->GetFleetId() != 0;
}

// --- Lead ship ----------------------------------------------------------------------------------

void FleetSystem::ChooseLeadShip(unsigned fleetId)
{
    Fleet* fleet = FindFleet(fleetId);
    if (!fleet)
        return;
    // The set is ordered, so the member with the lowest MID that exists and is not the player's
    // becomes lead. Of 4 (the player's), 7 and 9 it is 7. With no such ship the old value stays as
    // it was.
    for (MID mid : fleet->GetShips())
    {
        const Ship* ship = ShipOf(mid);
        if (ship && !IsPlayerShip(ship))
        {
            fleet->SetLeadShip(mid);
            return;
        }
    }
}

bool FleetSystem::IsFleetLeadShip(unsigned fleetId, const Ship* ship) const
{
    const Fleet* fleet = FindFleet(fleetId);
    if (!fleet)
        return false;
    if (!ship || !ship->IsFleetShip())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (!fleet->IsLeadShip(ship->GetMID()))
        return false;
    // A ship named as lead must also be a member by both records. This is checked but does not
    // change the answer.
    GAME_ASSERT(fleet->ContainsShip(ship->GetMID()) && ship->GetFleetId() == fleetId);
    return true;
}

Ship* FleetSystem::GetLeadShip(unsigned fleetId) const
{
    const Fleet* fleet = FindFleet(fleetId);
    if (!fleet)
        return nullptr;
    return ShipOf(fleet->GetLeadShip());
}

Mobile* FleetSystem::GetLeadPilot(unsigned fleetId) const
{
    const Ship* lead = GetLeadShip(fleetId);
    // Passing false also accepts a pilot who is not aboard at the moment.
    return lead ? World().GetPilot(lead, false) : nullptr;
}

void FleetSystem::SetLeadShip(Ship* ship, unsigned fleetId)
{
    Fleet* fleet = FindFleet(fleetId);
    if (!fleet)
        return;
    if (!ship || !ship->IsFleetShip() || ship->GetFleetId() != fleetId || !fleet->ContainsShip(ship->GetMID()))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The place should be vacant. A lead that is still set gets reported and is then replaced all
    // the same.
    GAME_ASSERT(fleet->GetLeadShip() == 0);
    fleet->SetLeadShip(ship->GetMID());
}

// --- Battleships --------------------------------------------------------------------------------

MID FleetSystem::GetHomeBaseBattleship(MID homeBase) const
{
    const auto found = m_homeBaseBattleships.find(homeBase);
    return found == m_homeBaseBattleships.end() ? 0 : found->second;
}

void FleetSystem::SetHomeBaseBattleship(MID battleship, MID homeBase)
{
    // One battleship per home base: the old pair should be gone through RemoveBattleship before a
    // new one is set.
    GAME_ASSERT(GetHomeBaseBattleship(homeBase) == 0);
    m_homeBaseBattleships[homeBase] = battleship;
}

void FleetSystem::RemoveBattleship(MID battleship)
{
    // The map is keyed by home base, so finding a battleship means searching the values. Returning
    // right after the erase avoids stepping a dead iterator; an unknown battleship is no error.
    for (auto it = m_homeBaseBattleships.begin(); it != m_homeBaseBattleships.end(); ++it)
        if (it->second == battleship)
        {
            m_homeBaseBattleships.erase(it);
            return;
        }
}

// --- Queries ------------------------------------------------------------------------------------

Fleet* FleetSystem::FindLaunchedFleetOfFaction(int faction) const
{
    for (const auto& entry : m_fleets)
    {
        Fleet* fleet = entry.second.get();
        // A fleet without ships cannot be on its way, even if its launch time was not cleared.
        if (fleet->GetTotalShips() == 0 || !fleet->IsLaunched())
            continue;
        // A fleet carries no faction of its own; its home station ship's faction counts.
        const Ship* home = ShipOf(fleet->GetHomeBase());
        if (!home)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        if (home->GetFaction() == faction)
            return fleet;
    }
    return nullptr;
}

Fleet* FleetSystem::FindLaunchedFleetWithTarget(MID target) const
{
    for (const auto& entry : m_fleets)
        if (entry.second->IsLaunched() && entry.second->GetTargetMID() == target)
            return entry.second.get();
    return nullptr;
}

bool FleetSystem::IsFleetAttackUnderway(const Stellar* stellar) const
{
    for (const auto& entry : m_fleets)
    {
        const Fleet* fleet = entry.second.get();
        // Four things make an attack: launched, ships left, a target set, and that target not yet
        // destroyed. Fleets on the way home after a kill drop out by the last one.
        if (!fleet->IsLaunched() || fleet->GetTotalShips() == 0 || fleet->GetTargetMID() == 0 ||
            fleet->IsTargetDestroyed())
            continue;
        const Ship* target = ShipOf(fleet->GetTargetMID());
        const Ship* lead = ShipOf(fleet->GetLeadShip());
        // The lead ship stands for the fleet. While it is in another scene than the target, the
        // fleet is still travelling and no attack counts as under way.
        if (!target || !lead || lead->GetOwnScene() != target->GetOwnScene())
            continue;
        // A null stellar asks about any star system.
        if (!stellar || lead->GetOwnScene() == static_cast<const Scene*>(stellar))
            return true;
    }
    return false;
}

bool FleetSystem::IsFleetAttackInCurrentScene() const
{
    const SceneSystem* scenes = SceneSystem::Get();
    for (const auto& entry : m_fleets)
    {
        const Fleet* fleet = entry.second.get();
        if (!fleet->IsLaunched() || fleet->GetTotalShips() == 0 || fleet->GetTargetMID() == 0 ||
            fleet->IsTargetDestroyed())
            continue;
        const Ship* target = ShipOf(fleet->GetTargetMID());
        const Ship* lead = ShipOf(fleet->GetLeadShip());
        // The same test as IsFleetAttackUnderway, narrowed to the scene that is current now.
        if (target && lead && lead->GetOwnScene() == target->GetOwnScene() && scenes->IsMobileInCurrentScene(lead))
            return true;
    }
    return false;
}

// --- Ships in the hangar ------------------------------------------------------------------------

void FleetSystem::InstantiateEntireFleet(Station* station)
{
    Fleet* fleet = station ? FindFleetByHomeBase(station->GetAssociatedShipMID(), true) : nullptr;
    const Faction* faction = fleet ? FactionSystem::Get()->GetFaction(station->GetFaction(), false) : nullptr;
    if (!faction)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    ReserveData& reserves = fleet->GetReserves();
    if (reserves.IsEmpty())
        return;
    LogMsg("FleetSystem::InstantiateEntireFleet fid:" + std::to_string(fleet->GetId()) + ", " + station->GetName(), 2);
    // The units are copied because the reserve is emptied before the ships are made from the copy.
    // Otherwise a ship would count twice in GetTotalShips, once in the world and once in reserve.
    const std::list<ReserveUnit> units = reserves.GetUnits();
    // Ships that cannot be made are lost with the reserve.
    reserves.EditUnits().clear();
    for (const ReserveUnit& unit : units)
    {
        if (unit.m_type != MobileType_Ship)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        // A unit stands for several ships of one template: a number of 3 calls
        // InstantiateFleetShip three times. A call that fails has reported itself and the loop
        // goes on.
        for (int i = 0; i < unit.m_number; ++i)
            InstantiateFleetShip(station->GetFaction(), fleet, station, unit.m_template);
    }
}

Ship* FleetSystem::InstantiateFleetShip(int faction, Fleet* fleet, Station* station, const std::string& templateName)
{
    const Faction* record = FactionSystem::Get()->GetFaction(faction, false);
    const Mobile* planet = station ? UniverseSystem::Get()->GetMobile(station->GetOrbitPlanet()) : nullptr;
    const DockSpot* spot = planet ? DockSystem::Get()->FindFreeDockSpot(station, MobileType_Ship, false) : nullptr;
    // Fleet, faction, planet and a free berth are checked before anything is made, so a full
    // hangar costs no half-built ship.
    if (!fleet || !record || !spot)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    const FleetWorld& world = World();
    // Ship and pilot are made before either enters a scene. The pilot's name is built from the
    // ship's, so the ship has to come first.
    Ship* ship = world.MakeShip(templateName, world.FormatShipName(faction, planet->GetName(), 1));
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    const MID home = station->GetAssociatedShipMID();
    ship->SetFaction(faction);
    ship->SetHomeBase(home, planet->GetName());
    ship->SetAutogeneratedName(true);
    Mobile* pilot = world.MakePerson(record->GetNewPilotTemplate(), world.FormatPilotName(faction, ship->GetName()));
    if (!pilot)
    {
        // A ship nobody can fly is not kept: it would stand registered in no
        // scene.
        GAME_ASSERT_FAIL();
        delete ship;
        return nullptr;
    }
    pilot->SetFaction(faction);
    pilot->SetHomeBase(home, planet->GetName());
    pilot->SetAutogeneratedName(true);
    // The pilot is tied to the ship and put aboard before the ship enters the station, so it
    // arrives already manned.
    world.BindPilot(ship, pilot);
    SceneSystem* scenes = SceneSystem::Get();
    scenes->EnterMobile(ship, pilot);
    // The counter goes in by reference and is saved with the fleet, which lets a loaded game go on
    // with the same series of draws. Levels below 2 leave the ship as built.
    const int level = world.DrawFleetShipRank(fleet->GetPseudoRandomCounter());
    if (level >= 2)
        world.ApplyShipUpgrade(ship, level);
    // The name is copied out so that entering the scene does not depend on the pointer into the
    // station's berths.
    const std::string spotName = spot->m_name;
    scenes->EnterScene(ship, station, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, spotName);
    // Done once the ship stands in its scene. The first ship of a fleet without a lead takes that
    // place; later ones leave it alone.
    BindToFleet(fleet, ship);
    if (fleet->GetLeadShip() == 0)
        fleet->SetLeadShip(ship->GetMID());
    return ship;
}

void FleetSystem::UninstantiateIdleFleetShips(Station* station)
{
    if (!station)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const GameRun* run = GameRun::Get();
    const SaveGames* saves = SaveGames::Get();
    // While the game is quitting, a load is pending or the station itself is about to be deleted,
    // the ships are left to that process instead of being turned back into reserve.
    if ((run && run->ShouldQuit()) || (saves && saves->IsLoadPending()) ||
        SceneSystem::Get()->IsScenePendingDelete(station))
        return;
    Ship* stationShip = station->GetAssociatedShip();
    Fleet* fleet = stationShip ? FindFleetByHomeBase(stationShip->GetMID(), true) : nullptr;
    if (!fleet)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A fleet with orders needs its ships in the world, so they go into reserve only when it has
    // none.
    if (fleet->GetActivity() != FleetActivity_None)
        return;
    const DockSystem* docks = DockSystem::Get();
    const FleetWorld& world = World();
    // The ships are chosen first and taken down afterwards, so the walk over the station's objects
    // is over before one of them is queued for deletion.
    std::vector<Ship*> idle;
    for (const auto& entry : station->GetMobiles())
    {
        if (!entry.second->IsMobileType(MobileType_Ship))
            continue;
        Ship* ship = entry.second->AsShip();
        GAME_ASSERT(ship->IsFleetShip());
        if (IsPlayerShip(ship))
            continue;
        // A ship of no fleet (a visitor, a battleship) stays what it is: taking it
        // into this fleet's reserve would lose it. One of another fleet is a fault.
        if (ship->GetFleetId() != fleet->GetId())
        {
            GAME_ASSERT(ship->GetFleetId() == 0);
            continue;
        }
        // Ships waiting for launch are about to be used, and the flight instructor's ship has to
        // stay in place.
        if (docks->IsQueuedToLaunch(stationShip, ship, true) || world.IsFlightInstructorShip(ship))
            continue;
        idle.push_back(ship);
    }
    for (Ship* ship : idle)
    {
        // The reserve keeps a template and a count, so the ship's own name, pilot and upgrades are
        // not kept. The template is read before the ship is queued for deletion. Total strength is
        // unchanged: one ship fewer in the world, one more in reserve.
        fleet->GetReserves().AddUnits(MobileType_Ship, ship->GetTemplateName(), 1);
        RemoveShipFromFleet(fleet, ship);
        station->QueueDelete(ship, 0.0f);
    }
    if (!idle.empty())
        LogMsg("FleetSystem::UninstantiateIdleFleetShips fid:" + std::to_string(fleet->GetId()) + ", " +
                   station->GetName(),
               2);
    // Queued with no delay and worked off at once, so the ships are gone when this returns and not
    // at some later update.
    station->ProcessDeleteQueue(0.0f, true);
}

void FleetSystem::BuildFleetShip(unsigned fleetId)
{
    Fleet* fleet = FindFleet(fleetId);
    if (!fleet)
        return;
    const Ship* home = ShipOf(fleet->GetHomeBase());
    Station* station = StationOf(home);
    const Faction* faction = station ? FactionSystem::Get()->GetFaction(home->GetFaction(), false) : nullptr;
    if (!faction)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A new ship is made as an object only when the player's current scene is this station and he
    // could see it arrive. Elsewhere it goes into the reserve as a count, and
    // InstantiateEntireFleet makes it when a launch needs it.
    if (SceneSystem::Get()->IsCurrentScene(station))
    {
        if (Ship* ship = InstantiateFleetShip(home->GetFaction(), fleet, station, faction->GetNewShipTemplate()))
            ShowTeleport(ship, 10.0f);
        return;
    }
    // A growing number of separate units is reported, though the ship is still added.
    GAME_ASSERT(fleet->GetReserves().GetUnits().size() < 100);
    fleet->GetReserves().AddUnits(MobileType_Ship, faction->GetNewShipTemplate(), 1);
}

void FleetSystem::ShowTeleport(Ship* ship, float minDistance) const
{
    Scene* scene = ship->GetOwnScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The MID in the name keeps the effects of several ships apart when they arrive in one scene
    // together.
    scene->Graph().CreateParticleSystem(std::string(kTeleportParticles) + " MID:" + std::to_string(ship->GetMID()),
                                        kTeleportParticles, ship->GetSceneNode(), true, kTeleportSeconds);
    SoundSystem::Get()->PlaySound3DAt(kTeleportSound, ship->GetPosition(), minDistance, 0.5f, 1.0f, false, 0.0f, 0.0f);
}

bool FleetSystem::TeleportShipToHangar(Ship* ship, MID homeStationShip)
{
    Ship* home = ShipOf(homeStationShip);
    Station* station = home && home->IsStation() ? StationOf(home) : nullptr;
    if (!ship || !station)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Already there counts as success, and the ship keeps the berth it has.
    if (ship->GetOwnScene() == station)
        return true;
    DockSystem* docks = DockSystem::Get();
    // The old berth is given up before a new one is sought, so the ship does not hold two.
    docks->ReleaseDockSpot(ship);
    const DockSpot* spot = docks->FindFreeDockSpot(station, MobileType_Ship, IsPlayerShip(ship));
    if (!spot)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const std::string spotName = spot->m_name;
    // The berth is recorded on both sides, station and ship, before the ship enters, so that it
    // arrives at a place that is already its own.
    station->AssignDockSpot(spotName, ship);
    ship->SetDockSpot(spotName, station->GetName());
    SceneSystem* scenes = SceneSystem::Get();
    scenes->EnterStation(home, ship);
    // What the ship was doing on its way is void now: an approach to the same station and a
    // wormhole exit still noted on it would otherwise outlast the move.
    docks->CancelDocking(home, ship);
    ship->ClearWormholeExit();
    // Light and sound are spent only when this station is the scene being shown.
    if (scenes->IsCurrentScene(station))
        ShowTeleport(ship, 15.0f);
    return true;
}

bool FleetSystem::AreAllFleetShipsInHangar(Ship* homeStationShip) const
{
    Station* station = homeStationShip && homeStationShip->IsStation() ? StationOf(homeStationShip) : nullptr;
    const Fleet* fleet = station ? FindFleetByHomeBase(homeStationShip->GetMID(), false) : nullptr;
    if (!fleet)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const FleetWorld& world = World();
    for (MID mid : fleet->GetShips())
    {
        const Ship* ship = ShipOf(mid);
        // One ship that is missing, elsewhere or without a pilot settles the answer. An empty
        // fleet has none of these and gives true.
        if (!ship || ship->GetOwnScene() != station)
            return false;
        // A ship nobody flies is not ready to launch: the gathering drops it.
        const Mobile* pilot = world.GetPilot(ship, false);
        if (!pilot)
            return false;
        // The pilot may stand in the hangar or sit aboard the ship. Somewhere else is reported as
        // a fault and also counts as not ready.
        if (pilot->GetOwnScene() != station && world.GetPilot(ship, true) != pilot)
        {
            GAME_ASSERT_FAIL();
            return false;
        }
    }
    return true;
}

void FleetSystem::GatherFleetInHangar(Ship* homeStationShip)
{
    Station* station = homeStationShip && homeStationShip->IsStation() ? StationOf(homeStationShip) : nullptr;
    Fleet* fleet = station ? FindFleetByHomeBase(homeStationShip->GetMID(), false) : nullptr;
    if (!fleet)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    DockSystem* docks = DockSystem::Get();
    SceneSystem* scenes = SceneSystem::Get();
    const FleetWorld& world = World();
    // Members that cannot be brought in are noted here and removed after the loop, because erasing
    // from the set while walking it would invalidate the iteration.
    std::vector<MID> lost;
    for (MID mid : fleet->GetShips())
    {
        Ship* ship = ShipOf(mid);
        if (!ship)
        {
            GAME_ASSERT_FAIL();
            lost.push_back(mid);
            continue;
        }
        // The player's ship is neither moved nor dropped. AreAllFleetShipsInHangar does count it,
        // so a launch while he is away comes through here each time.
        if (IsPlayerShip(ship))
            continue;
        if (ship->GetOwnScene() != station)
        {
            // A ship halfway through docking elsewhere may block that station's docking, so the
            // other station is freed before the ship is moved.
            if (Ship* carrier = ShipOf(ship->GetDockingStation()))
                docks->ClearDockingShip(carrier);
            const DockSpot* spot = docks->FindFreeDockSpot(station, MobileType_Ship, false);
            if (!spot)
            {
                GAME_ASSERT_FAIL();
                lost.push_back(mid);
                continue;
            }
            const std::string spotName = spot->m_name;
            station->AssignDockSpot(spotName, ship);
            ship->SetDockSpot(spotName, station->GetName());
            scenes->EnterStation(homeStationShip, ship);
            // Only ships fetched from outside get charges and health back; one already in the
            // hangar stays as it is.
            RestoreShip(ship);
        }
        Mobile* pilot = world.GetPilot(ship, false);
        if (pilot && (pilot->GetOwnScene() == station || world.GetPilot(ship, true) == pilot))
            continue;
        // GetPilot gave nobody usable, so the person is looked up by the MID the ship remembers
        // and put aboard. If that person no longer exists, the ship is given up.
        Mobile* person = UniverseSystem::Get()->GetMobile(ship->GetPilotMID());
        if (!person)
        {
            GAME_ASSERT_FAIL();
            lost.push_back(mid);
            continue;
        }
        scenes->EnterMobile(ship, person);
    }
    bool lostLead = false;
    for (MID mid : lost)
    {
        // The question must come before RemoveShip, which clears the lead. The flag then survives
        // further removals, and one new lead is chosen at the end from the ships that are left.
        lostLead = lostLead || fleet->IsLeadShip(mid);
        fleet->RemoveShip(mid);
    }
    if (lostLead)
        ChooseLeadShip(fleet->GetId());
}

void FleetSystem::RestoreShip(Ship* ship)
{
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The player gets no free repair: his ship keeps its damage and its spent charges.
    if (IsPlayerShip(ship))
        return;
    ship->RestoreChargesAndHealth();
}

void FleetSystem::CancelFleetDocking(Fleet* fleet)
{
    if (!fleet)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ship* carrier = ShipOf(fleet->GetHomeBase());
    if (!carrier)
        return;
    DockSystem* docks = DockSystem::Get();
    for (MID mid : fleet->GetShips())
    {
        Ship* ship = ShipOf(mid);
        if (!ship)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        // The player decides for himself whether he goes on docking.
        if (!IsPlayerShip(ship))
            docks->CancelDocking(carrier, ship);
    }
}

bool FleetSystem::StaysInStationOnRecall(Ship* ship) const
{
    Scene* scene = ship ? ship->GetOwnScene() : nullptr;
    // False sends the ship through the recall list. That is the case for a ship out in space, and
    // equally for one without a scene.
    if (!scene || !scene->IsStation())
        return false;
    const PlayerControl* control = PlayerControl::Get();
    if (IsPlayerShip(ship) || (control && control->IsControlled(ship)))
        return true;
    DockSystem* docks = DockSystem::Get();
    // A ship already on its way out is treated as gone, so it is recalled. One merely waiting in
    // the queue is taken off it and stays, which means this question has a side effect.
    if (docks->IsLaunchingFromStation(ship))
        return false;
    docks->CancelLaunchAtStation(scene->AsStation(), ship);
    return true;
}

// --- Launch and travel --------------------------------------------------------------------------

bool FleetSystem::FindRoute(Mobile* from, Mobile* to, std::vector<MID>& route) const
{
    UniverseSystem* universe = UniverseSystem::Get();
    Scene* fromScene = from ? from->GetScene() : nullptr;
    Scene* toScene = to ? to->GetScene() : nullptr;
    // A ship between star systems; one in a wormhole's tunnel goes on from
    // where the tunnel comes out.
    if (fromScene && fromScene->IsStellar() && toScene && toScene->IsStellar() && from->IsMobileType(MobileType_Ship))
        return universe->FindWormholeRouteToMobile(route, from->AsShip(), to->GetMID());
    // One end is inside a scene such as a station, or the traveller is not a ship. The star
    // systems around the two scenes are used then.
    Stellar* a = fromScene ? universe->GetStellarOfScene(fromScene) : nullptr;
    Stellar* b = toScene ? universe->GetStellarOfScene(toScene) : nullptr;
    route.clear();
    // True with an empty route is a valid answer. ReturnToHomeBase handles it as "no wormhole to
    // pass" and sets no gathering point.
    return a && b && universe->FindWormholeRoute(a, b, route);
}

bool FleetSystem::LaunchFleetToAttackTarget(Ship* homeStationShip, MID target)
{
    Scene* homeScene = homeStationShip ? homeStationShip->GetOwnScene() : nullptr;
    Station* station = homeStationShip && homeStationShip->IsStation() ? StationOf(homeStationShip) : nullptr;
    if (!homeScene || !homeScene->IsStellar() || !station)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The order is fixed: reserves become ships first, then stragglers are fetched, and only then
    // are orders given, because BeginFleetMission reaches just the pilots of ships that exist by
    // now.
    InstantiateEntireFleet(station);
    if (!AreAllFleetShipsInHangar(homeStationShip))
        GatherFleetInHangar(homeStationShip);
    Fleet* fleet = FindFleetByHomeBase(homeStationShip->GetMID(), false);
    Mobile* targetMobile = UniverseSystem::Get()->GetMobile(target);
    std::vector<MID> route;
    // A failure here comes after the ships were made and gathered. They stay in the hangar, and
    // the fleet gets no mission and no launch time.
    if (!fleet || !targetMobile || !targetMobile->IsMobileType(MobileType_Ship) ||
        !FindRoute(homeStationShip, targetMobile, route))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    BeginFleetMission(fleet, targetMobile, &route);
    // Chosen anew at each launch, since GatherFleetInHangar may have dropped ships.
    ChooseLeadShip(fleet->GetId());
    const float now = Now();
    // This has to follow BeginFleetMission, which clears the launch time and the gathering point.
    // SetLaunchTime also lifts the mark of the last recall, and ClearRecall throws away what was
    // left of its list.
    fleet->SetLaunchTime(now);
    fleet->ClearRecall();
    // The first gathering is outside the own station. UpdateFleetProgression takes over from here
    // and moves the point along the route.
    fleet->SetProgressionStellar(homeScene->GetName(), now + kProgressionTimeout);
    FactionSystem::Get()->RecordFleetLaunch(homeStationShip->GetFaction());
    LogMsg("FleetSystem::LaunchFleetToAttackTarget fid:" + std::to_string(fleet->GetId()) +
               ", base=" + homeStationShip->GetName() + ", target=" + targetMobile->GetName(),
           2);
    return true;
}

void FleetSystem::BeginFleetMission(Fleet* fleet, Mobile* target, const std::vector<MID>* route)
{
    if (!fleet)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The old mission is wiped before the new one is written. A caller passing no target or no
    // route thus gets a fleet without one, not with the last one.
    fleet->ClearLaunchTime();
    fleet->ClearTarget();
    fleet->ClearWormholeRoute();
    fleet->ClearProgression();
    fleet->ResetFleetMessages();
    fleet->SetActivity(FleetActivity_DestroyStation);
    if (target)
        fleet->SetTarget(target->GetMID());
    // The fleet gets its own copy of the route and uses it up wormhole by wormhole through
    // PopNextWormhole. The pilots below get the full route to fly.
    if (route)
        fleet->SetWormholeRoute(std::list<MID>(route->begin(), route->end()));
    const FleetWorld& world = World();
    for (MID mid : fleet->GetShips())
    {
        const Ship* ship = ShipOf(mid);
        if (!ship)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        // An empty ship is expected only when it is the player's, who may not have boarded yet; he
        // gets no orders from here.
        if (ship->GetPilotMID() == 0)
        {
            GAME_ASSERT(IsPlayerShip(ship));
            continue;
        }
        Mobile* pilot = UniverseSystem::Get()->GetMobile(ship->GetPilotMID());
        if (!pilot || !pilot->IsMobileType(MobileType_Person))
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        world.StartActivity(pilot, ActivityData::Activity_DestroyStation);
        if (target)
            world.SetActivityTarget(pilot, target->GetMID());
        if (route)
            world.SetFlightRoute(pilot, *route);
    }
    // A ship still coming in to dock would work against the new orders, so those approaches are
    // called off last, for every member but the player's.
    CancelFleetDocking(fleet);
}

bool FleetSystem::LaunchFleetToDefendStation(Ship* stationShip)
{
    if (!stationShip)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // A destroyed station has nothing left to defend; this is an ordinary refusal and is not
    // reported.
    if (stationShip->IsDestroyed())
        return false;
    Station* station = StationOf(stationShip);
    if (!station)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    InstantiateEntireFleet(station);
    DockSystem* docks = DockSystem::Get();
    const FleetWorld& world = World();
    const PlayerControl* control = PlayerControl::Get();
    // A copy of the hangar's ships is walked, so giving orders and queueing launches cannot
    // disturb the iteration over the station's objects.
    std::vector<Ship*> ships;
    for (const auto& entry : station->GetMobiles())
        if (entry.second->IsMobileType(MobileType_Ship))
            ships.push_back(entry.second->AsShip());
    int queued = 0;
    for (Ship* ship : ships)
    {
        // Ships the player owns or controls launch at his wish. Other ships with a pilot aboard
        // are sent out, with no test of which fleet they belong to.
        if (IsPlayerShip(ship) || (control && control->IsControlled(ship)))
            continue;
        Mobile* pilot = world.GetPilot(ship, true);
        if (!pilot)
            continue;
        world.StartActivity(pilot, ActivityData::Activity_DefendStation);
        // The queue is asked first, so a second alarm during the same attack does not queue a ship
        // twice. The number serves only the log; true is returned even if no ship was queued.
        if (!docks->IsQueuedToLaunch(stationShip, ship, true) && docks->QueueForLaunch(stationShip, ship))
            ++queued;
    }
    if (queued > 0)
    {
        const Fleet* fleet = FindFleetByHomeBase(stationShip->GetMID(), true);
        LogMsg("FleetSystem::LaunchFleetToDefendStation fid:" + std::to_string(fleet ? fleet->GetId() : 0) +
                   ", base=" + stationShip->GetName(),
               2);
    }
    return true;
}

void FleetSystem::UpdateFleetProgression(Fleet* fleet)
{
    if (!fleet)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const float now = Now();
    // A last check of -1 means there was none, and the test runs at once. Otherwise it waits 1.93
    // seconds: checked at 100.0, it runs again from 101.93 on.
    if (!fleet->HasProgressionStellar() || (fleet->GetTimeLastProgressionCheck() != -1.0f &&
                                            now < fleet->GetTimeLastProgressionCheck() + kProgressionCheckInterval))
        return;
    fleet->SetTimeLastProgressionCheck(now);
    const Stellar* stellar = fleet->GetProgressionStellar();
    if (!stellar)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A check of the route only. It reports an entry that is not a wormhole but lets the update go
    // on.
    for (MID mid : fleet->GetWormholeRoute())
    {
        const Mobile* entry = UniverseSystem::Get()->GetMobile(mid);
        GAME_ASSERT(entry && entry->IsMobileType(MobileType_Wormhole));
    }
    std::list<MID>& missing = fleet->ShipsNotPresent();
    // The list is built afresh at each check, so it names the ships missing at the last look and
    // does not pile up.
    missing.clear();
    for (MID mid : fleet->GetShips())
    {
        const Ship* ship = ShipOf(mid);
        if (!ship || ship->GetOwnScene() != static_cast<const Scene*>(stellar))
            missing.push_back(mid);
    }
    // One absent ship holds the point where it is. There is no time-out in this function;
    // IsWaitingForFleetLaunch lets the pilots fly on when the time is up.
    if (!missing.empty())
        return;
    // With the whole fleet in the last star system of the route there is no further meeting, and
    // the gathering ends.
    if (!fleet->HasWormholeRoute())
    {
        fleet->ClearProgressionStellar();
        return;
    }
    Mobile* wormhole = UniverseSystem::Get()->GetMobile(fleet->GetNextWormhole());
    const Stellar* behind = wormhole && wormhole->IsMobileType(MobileType_Wormhole)
                                ? WormholeSystem::Get()->GetLinkedStellar(wormhole->AsWormhole())
                                : nullptr;
    if (!behind)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The point moves to the far side of the next wormhole, which is then taken off the route.
    // With two wormholes from A through B to C, the fleet gathers in A, then B with one left, then
    // C with none, and then the point is cleared.
    fleet->SetProgressionStellar(behind->GetName(), now + kProgressionTimeout);
    fleet->PopNextWormhole();
}

bool FleetSystem::IsWaitingForFleetLaunch(Mobile* pilot) const
{
    if (!pilot || !pilot->GetScene())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    Mobile* vehicle = FlightSystem::Get()->GetShipOfPilot(pilot, true);
    const Ship* ship = vehicle && vehicle->IsMobileType(MobileType_Ship) ? vehicle->AsShip() : nullptr;
    const Scene* scene = ship ? ship->GetOwnScene() : nullptr;
    if (!scene || !scene->IsStellar() || ship->GetFleetId() == 0)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const Fleet* fleet = FindFleet(ship->GetFleetId());
    // The pilot waits only in the star system where the fleet gathers now; anywhere else he flies
    // on.
    if (!fleet || fleet->GetProgressionStellarName() != scene->GetName())
        return false;
    const float now = Now();
    if (now <= fleet->GetProgressionTimeout())
        return true;
    // The fleet the player flies with to its target waits for him past the
    // time-out while his ship has not come out to it, for one more time-out
    // at most: the mission it flies for him has no time limit, and going on
    // without him at once would destroy his target while he is on his way
    // and call his mission off; a player who never comes no longer holds it.
    // On the way home the time-out holds.
    const Ship* player = UniverseSystem::Get()->GetPlayerShip();
    // In numbers: a gathering set at 1000 times out at 1300. A lead on the attack with the player
    // still elsewhere holds until 1600, while on the way home everybody goes at 1300.
    return fleet->GetActivity() == FleetActivity_DestroyStation &&
           now <= fleet->GetProgressionTimeout() + kProgressionTimeout && player && player != ship &&
           IsShipInFleet(fleet->GetId(), player) && player->GetOwnScene() != scene;
}

void FleetSystem::ReturnToHomeBase(unsigned fleetId)
{
    Fleet* fleet = FindFleet(fleetId);
    if (!fleet)
        return;
    Ship* home = ShipOf(fleet->GetHomeBase());
    Scene* homeScene = home ? home->GetOwnScene() : nullptr;
    // Everything depends on where the home station is, so a home that is gone or not in a star
    // system is refused before any pilot gets new orders.
    if (!homeScene || !homeScene->IsStellar())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const FleetWorld& world = World();
    DockSystem* docks = DockSystem::Get();
    for (MID mid : fleet->GetShips())
    {
        Ship* ship = ShipOf(mid);
        if (!ship || !ship->GetOwnScene())
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        if (IsPlayerShip(ship))
            continue;
        Mobile* pilot = ship->GetPilotMID() != 0 ? UniverseSystem::Get()->GetMobile(ship->GetPilotMID()) : nullptr;
        if (!pilot)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        world.StartActivity(pilot, ActivityData::Activity_ReturnToHomeBase);
        // A jump already being prepared is carried out now. The route below is worked out after
        // that.
        if (ship->IsJumpPending())
            JumpSystem::Get()->EngageJump(ship);
        Scene* scene = ship->GetOwnScene();
        // Ships inside a station need no route, just their place in the launch queue cancelled.
        if (scene->IsStation())
        {
            // Still inside: it only needs to stay.
            docks->CancelLaunchAtStation(scene->AsStation(), ship);
            continue;
        }
        std::vector<MID> route;
        if (FindRoute(ship, home, route))
            world.SetFlightRoute(pilot, route);
        else
            GAME_ASSERT_FAIL();
    }
    // The way out, its gathering point and the messages are dropped, but launch time and target
    // stay. The fleet still counts as launched until ClearFleetMission ends the trip.
    fleet->ClearWormholeRoute();
    fleet->ClearProgression();
    fleet->ResetFleetMessages();
    fleet->SetActivity(FleetActivity_ReturnToHomeBase);
    // Gathering on the way back follows the lead's route. Without a lead the pilots still have
    // their own routes, and there is no meeting point.
    if (fleet->GetLeadShip() != 0)
    {
        Ship* lead = ShipOf(fleet->GetLeadShip());
        std::vector<MID> route;
        if (!lead || !FindRoute(lead, home, route))
        {
            GAME_ASSERT_FAIL();
            return;
        }
        fleet->SetWormholeRoute(std::list<MID>(route.begin(), route.end()));
        // The first meeting is in the star system that holds the entrance of the first wormhole.
        // An empty route means the lead needs none to get home.
        if (!route.empty())
        {
            const Mobile* first = UniverseSystem::Get()->GetMobile(route.front());
            const Scene* scene = first ? first->GetOwnScene() : nullptr;
            if (!scene || !scene->IsStellar())
            {
                GAME_ASSERT_FAIL();
                return;
            }
            fleet->SetProgressionStellar(scene->GetName(), Now() + kProgressionTimeout);
        }
    }
    LogMsg("FleetSystem::ReturnToHomeBase fid:" + std::to_string(fleetId) + ", base=" + home->GetName(), 2);
}

// --- Recall and retreat -------------------------------------------------------------------------

void FleetSystem::StartRecall(Fleet* fleet, bool retreat)
{
    // The steps build on each other. CancelFleetMission reads the target and launch time that
    // ClearFleetMission then wipes, and the idle order comes after the reset of the pilots, which
    // would overwrite it.
    CancelFleetMission(fleet);
    ClearFleetMission(fleet, true);
    SetFleetShipsIdle(fleet);
    fleet->BuildRecallList(retreat);
    Ship* player = UniverseSystem::Get()->GetPlayerShip();
    // The player leaves after the list is built, so his MID may still be on it. UpdateRecall takes
    // that entry off and sends nobody home for it.
    if (player && fleet->ContainsShip(player->GetMID()))
        RemoveShipFromFleet(fleet, player);
}

void FleetSystem::RecallFleetToDefendStation(Ship* stationShip)
{
    Station* station = stationShip ? StationOf(stationShip) : nullptr;
    Fleet* fleet = station ? FindFleetByHomeBase(stationShip->GetMID(), false) : nullptr;
    if (!fleet)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // One recall per launch: the mark stays until SetLaunchTime, so repeated alarms from the
    // station do not start the recall again or show the dialog again.
    if (fleet->HasBeenRecalledSinceLastLaunch())
        return;
    const Ship* player = UniverseSystem::Get()->GetPlayerShip();
    const Scene* playerScene = player ? player->GetOwnScene() : nullptr;
    // Asked before StartRecall, which takes the player out of the fleet and would make this test
    // fail. He is told only when he is flying; inside a station he sees no dialog.
    if (IsPlayerShipInFleet(fleet->GetId(), true) && playerScene && !playerScene->IsStation())
    {
        std::string text = Lookup("RECALLED_TO_HOME_BASE_DIALOG");
        const std::string name = World().GetDisplayName(stationShip);
        TextDirectory::InsertVar(text, "$STATION_NAME_REPEAT$", name);
        TextDirectory::InsertVar(text, "$STATION_NAME$", name);
        if (GameScreens* screens = GameScreens::Get())
        {
            screens->ShowOK(text, "ff5493ff", "OK");
            screens->DelayDialogInput();
        }
    }
    StartRecall(fleet, false);
    LogMsg("FleetSystem::RecallFleetToDefendStation fid:" + std::to_string(fleet->GetId()) +
               ", home base MID:" + std::to_string(fleet->GetHomeBase()),
           2);
}

bool FleetSystem::RequestRetreat(bool query, std::string& text)
{
    const Ship* player = UniverseSystem::Get()->GetPlayerShip();
    if (!player)
    {
        GAME_ASSERT_FAIL();
        text = TextDirectory::Get()->LookupText("RETREAT_NOTHING_TO_RETREAT_FROM");
        return false;
    }
    const Scene* scene = player->GetOwnScene();
    // The checks run from the general to the particular, and the first that fails decides which
    // text the player reads. Rank 5 is the lowest that may retreat.
    if (World().GetPlayerRank() < kRetreatRank)
    {
        text = Lookup("RETREAT_TOO_LOW_RANK");
        return false;
    }
    if (!scene || !scene->IsStellar())
    {
        text = Lookup("RETREAT_NOTHING_TO_RETREAT_FROM");
        return false;
    }
    if (player->GetFleetId() == 0)
    {
        text = Lookup("RETREAT_NOT_IN_FLEET");
        return false;
    }
    Fleet* fleet = FindFleet(player->GetFleetId());
    if (!fleet)
        return false;
    if (fleet->IsRecallUnderway())
    {
        text = Lookup("RECALL_ALREADY_UNDERWAY");
        return false;
    }
    text = Lookup("CONFIRM_FLEET_RETREAT");
    // With query the call just answers whether a retreat is possible and supplies the question to
    // ask. The same call without query runs the checks again and then acts, so a change in between
    // is noticed.
    if (query)
        return true;
    StartRecall(fleet, true);
    LogMsg("FleetSystem::RequestRetreat fleet:" + std::to_string(fleet->GetId()) +
               ", home base MID:" + std::to_string(fleet->GetHomeBase()),
           2);
    return true;
}

void FleetSystem::CancelFleetAttacks(int attacker, int target)
{
    // The fleets are picked in one walk and recalled in a second, so the recall's changes do not
    // fall into the loop over the map.
    std::vector<Fleet*> recalled;
    for (const auto& entry : m_fleets)
    {
        Fleet* fleet = entry.second.get();
        if (fleet->IsRecallUnderway())
            continue;
        const Ship* home = ShipOf(fleet->GetHomeBase());
        const Mobile* aim =
            fleet->GetTargetMID() != 0 ? UniverseSystem::Get()->GetMobile(fleet->GetTargetMID()) : nullptr;
        // Both sides are read from the present owners: the home station's faction must be the
        // attacker and the target's faction the one attacked. The reverse direction needs a call
        // of its own.
        if (home && aim && home->GetFaction() == attacker && aim->GetFaction() == target)
            recalled.push_back(fleet);
    }
    for (Fleet* fleet : recalled)
        RecallFleet(fleet);
}

void FleetSystem::RecallFleet(Fleet* fleet)
{
    if (!fleet)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A running recall keeps its list and its retreat flag; a second one would try to rebuild
    // them.
    if (fleet->IsRecallUnderway())
        return;
    StartRecall(fleet, true);
}

void FleetSystem::UpdateRecall(Fleet* fleet)
{
    if (!fleet)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const float now = Now();
    // An unset time of -1 lies in the past, so the first ship goes at once.
    if (!fleet->IsRecallUnderway() || fleet->GetNextRecallTime() > now)
        return;
    // The time is set before the ship is taken, because PopShipToRecall puts it back to -1 with
    // the last one. At 100.0 and a drawn gap of 0.7 the next ship follows at 100.7.
    fleet->SetNextRecallTime(now + MathUtil::RangeRandom(kRecallMinGap, kRecallMaxGap));
    const MID mid = fleet->PopShipToRecall();
    GAME_ASSERT(mid != 0);
    Ship* home = ShipOf(fleet->GetHomeBase());
    if (!home)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ship* ship = ShipOf(mid);
    // The ship was already taken off the list, so one that is gone, or that fails a test further
    // down, is passed over and not tried again.
    if (!ship)
        return;
    // The player's own ship is never sent home: it only left the fleet.
    if (IsPlayerShip(ship))
        return;
    const FleetWorld& world = World();
    Mobile* pilot = world.GetPilot(ship, true);
    if (!pilot)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const Scene* scene = ship->GetOwnScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Nothing to do for a ship that is home by now, and one defending its station stays in the
    // fight.
    if (scene == static_cast<const Scene*>(StationOf(home)) ||
        world.GetActivity(pilot) == ActivityData::Activity_DefendStation)
        return;
    // The flash marks the place the ship vanishes from, so it is made before the teleport moves
    // it, and only where the player's current scene shows it.
    if (SceneSystem::Get()->IsMobileInCurrentScene(ship))
        JumpSystem::Get()->CreateJumpFlash(ship, false);
    TeleportShipToHangar(ship, home->GetMID());
}

void FleetSystem::OnPlayerShipEntersStation(Ship* ship, Ship* stationShip)
{
    if (!ship || !stationShip)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!ship->IsFleetShip())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!IsPlayerShip(ship) || ship->GetFleetId() == 0)
        return;
    Fleet* fleet = FindFleet(ship->GetFleetId());
    // Docking anywhere takes the player out of his fleet, unless he still has a space battle
    // mission to fly with it.
    if (!fleet || World().HasPlayerSpaceBattleMission())
        return;
    RemoveShipFromFleet(fleet, ship);
}

// --- Mission end --------------------------------------------------------------------------------

void FleetSystem::UpdateFleetActivity(Fleet* fleet)
{
    if (!fleet)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const float now = Now();
    // There is no special case for -1 here, so a new fleet is first looked at from time -1 + 3.13
    // = 2.13 on, and after that every 3.13 seconds.
    if (now < fleet->GetTimeLastUpdateActivity() + kActivityCheckInterval)
        return;
    fleet->SetTimeLastUpdateActivity(now);
    // Placed before the test for orders, since it has conditions of its own and a fleet without a
    // target falls out there.
    CheckUnexpectedCombat(fleet);
    if (fleet->GetActivity() == FleetActivity_None)
        return;
    UniverseSystem* universe = UniverseSystem::Get();
    if (fleet->GetActivity() == FleetActivity_DestroyStation)
    {
        const Mobile* target = universe->GetMobile(fleet->GetTargetMID());
        const Mobile* home = universe->GetMobile(fleet->GetHomeBase());
        GAME_ASSERT(target);
        // The factions may have stopped being hostile since the launch. The attack has lost its
        // reason then, and the fleet turns round without a kill.
        if (target && home && !FactionSystem::Get()->AreMobilesHostile(target, home))
        {
            ReturnToHomeBase(fleet->GetId());
            return;
        }
    }
    const FleetWorld& world = World();
    for (MID mid : fleet->GetShips())
    {
        const Ship* ship = ShipOf(mid);
        Mobile* pilot = ship ? world.GetPilot(ship, false) : nullptr;
        if (!pilot)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        if (IsPlayerPerson(pilot))
            continue;
        const int activity = world.GetActivity(pilot);
        // Fleet orders and pilot activities share their numbers, so they can be compared directly.
        // One pilot still at the task keeps the whole mission going; the clean-up below is reached
        // when none is left.
        if (activity == fleet->GetActivity())
            return;
        GAME_ASSERT(activity == ActivityData::Activity_None);
    }
    ClearFleetMission(fleet, true);
    if (!IsPlayerShipInFleet(fleet->GetId(), false))
        return;
    Ship* player = universe->GetPlayerShip();
    // With the mission over the player is released from the fleet. The lead pilot is asked for
    // afterwards, which works because the lead belongs to the fleet and not to the player.
    RemoveShipFromFleet(fleet, player);
    if (Mobile* lead = GetLeadPilot(fleet->GetId()))
        if (Hud* hud = Hud::Get())
            hud->AddSpeakerMessage(lead, Lookup("FLEET_MISSION_COMPLETE"), 8, true);
}

void FleetSystem::CheckUnexpectedCombat(Fleet* fleet)
{
    if (!fleet)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Said at most once until ResetFleetMessages, and only to a player who is flying along.
    // Without a target there is nothing a fight could be unexpected against.
    if (!IsPlayerShipInFleet(fleet->GetId(), true) || fleet->SentUnexpectedCombat() || fleet->GetTargetMID() == 0 ||
        fleet->GetLeadShip() == 0)
        return;
    const Ship* lead = ShipOf(fleet->GetLeadShip());
    if (!lead)
        return;
    const FleetWorld& world = World();
    Mobile* pilot = world.GetPilot(lead, true);
    if (!pilot)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const MID aim = world.GetFlightTarget(pilot);
    // Only a fight with something other than the mission's target is of interest here.
    if (!world.IsInCombat(pilot) || aim == 0 || aim == fleet->GetTargetMID())
        return;
    // Ships of the target's own station are the fight the fleet came for.
    const Mobile* enemy = UniverseSystem::Get()->GetMobile(aim);
    // The opponent must have a home base, not the target itself, and must be of another faction
    // that is hostile to the lead. A ship without a home draws no remark.
    if (!enemy || enemy->GetHomeBaseMID() == 0 || enemy->GetHomeBaseMID() == fleet->GetTargetMID() ||
        enemy->GetFaction() == lead->GetFaction() || !FactionSystem::Get()->AreMobilesHostile(enemy, lead))
        return;
    std::string text = Lookup("FLEET_UNEXPECTED_COMBAT");
    TextDirectory::InsertVar(text, "$ENEMY_FACTION$", EnumMap::GetEnumText(EnumMap::Faction, enemy->GetFaction()));
    Say(pilot, text, 10);
    fleet->SetSentUnexpectedCombat();
}

void FleetSystem::ClearFleetMission(Fleet* fleet, bool resetPilots)
{
    if (!fleet)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The recall list and the mark of the last recall are not touched, which lets StartRecall call
    // this before it builds the list.
    fleet->ClearLaunchTime();
    fleet->ClearActivity();
    fleet->ClearTarget();
    fleet->ClearWormholeRoute();
    fleet->ClearProgression();
    fleet->ResetFleetMessages();
    // False is for a fleet that has just lost its last ship, where only the record is left to
    // clear.
    if (!resetPilots)
        return;
    const FleetWorld& world = World();
    for (MID mid : fleet->GetShips())
    {
        const Ship* ship = ShipOf(mid);
        Mobile* pilot = ship ? world.GetPilot(ship, true) : nullptr;
        if (!pilot)
        {
            // An empty ship is accepted without a report only when it is the player's; the loop
            // goes on in either case.
            GAME_ASSERT(IsPlayerShip(ship));
            continue;
        }
        if (!IsPlayerPerson(pilot))
            world.StartActivity(pilot, ActivityData::Activity_None);
    }
}

void FleetSystem::SetFleetShipsIdle(Fleet* fleet)
{
    if (!fleet)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const FleetWorld& world = World();
    for (MID mid : fleet->GetShips())
    {
        const Ship* ship = ShipOf(mid);
        const Scene* scene = ship ? ship->GetOwnScene() : nullptr;
        if (!scene)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        // Ships inside a station keep the plain reset they got from ClearFleetMission. Those out
        // in a star system get the idle order while they wait for their turn in the recall.
        if (!scene->IsStellar())
            continue;
        Mobile* pilot = world.GetPilot(ship, true);
        if (!pilot)
        {
            GAME_ASSERT(IsPlayerShip(ship));
            continue;
        }
        // Pilots defending their station are left to it; UpdateRecall makes the same exception.
        if (!IsPlayerPerson(pilot) && world.GetActivity(pilot) != ActivityData::Activity_DefendStation)
            world.StartActivity(pilot, ActivityData::Activity_IdleShip);
    }
}

void FleetSystem::CancelFleetMission(Fleet* fleet)
{
    if (!fleet)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Without a player person there is no mission of his to end.
    if (!UniverseSystem::Get()->GetPlayerPerson())
        return;
    const Ship* home = ShipOf(fleet->GetHomeBase());
    if (!home)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The player's missions belong to attacks by his own faction. The target is part of what
    // identifies the mission, so this must run while the fleet still has one.
    if (home->GetFaction() != FactionSystem::Get()->GetPlayerFaction() || fleet->GetTargetMID() == 0)
        return;
    const std::string fleetData = "Fleet Data:  FID:" + std::to_string(fleet->GetId()) +
                                  " Home base:" + home->GetName() + " tm=" + Ogre::StringConverter::toString(Now()) +
                                  " tmLaunch=" + Ogre::StringConverter::toString(fleet->GetLaunchTime());
    const int removed = World().EndSpaceBattleMission(fleet->GetTargetMID(), home->GetMID(), fleetData);
    // A negative number means no mission was removed; 0 is a valid mission number.
    if (removed >= 0)
        LogMsg("FleetSystem::CancelFleetMission fid:" + std::to_string(fleet->GetId()) +
                   ", home base=" + home->GetName() + ", MissionID=" + std::to_string(removed),
               2);
}

void FleetSystem::OnShipDestroyed(Ship* ship, MID killer, int killerFaction)
{
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The loss is booked first, while the ship still has its scene, home base and fleet ties,
    // which the steps below take apart.
    if (const Scene* scene = ship->GetScene(); scene && scene->IsStellar())
        RecordSpaceBattleKill(ship, killer, killerFaction);
    for (const auto& entry : m_fleets)
    {
        Fleet* fleet = entry.second.get();
        if (fleet->GetTargetMID() != ship->GetMID())
            continue;
        LogMsg("FleetSystem::OnShipDestroyed " + ship->GetName() + ", MID:" + std::to_string(ship->GetMID()) +
                   ", Target of Fleet:" + std::to_string(fleet->GetId()) +
                   ", home base MID:" + std::to_string(fleet->GetHomeBase()),
               2);
        GAME_ASSERT(!fleet->IsTargetDestroyed());
        // A single member in the ship's own scene is enough. It does not matter whether that ship
        // fired the last shot; the killer is stored separately.
        bool present = false;
        for (MID mid : fleet->GetShips())
        {
            const Ship* member = ShipOf(mid);
            present = present || (member && member->GetOwnScene() == ship->GetOwnScene());
        }
        fleet->SetTargetDestroyed(killer, present);
        // Changes the fleet but leaves the map of fleets alone, so the loop can go on. Several
        // fleets may have had the same target, and each is sent home.
        ReturnToHomeBase(fleet->GetId());
    }
    // Comes last: the station's own fleet is deleted here, which would break the loop above if it
    // were done inside it.
    if (ship->IsStation())
        DestroySpaceStationFleet(ship);
    else if (ship->IsBattleship() && ship->GetHomeBaseMID() != 0)
    {
        // The link is cut on both sides, the map entry and the home base on the ship.
        // OnShipRemoved sees the 0 afterwards and does not repeat it.
        RemoveBattleship(ship->GetMID());
        ship->SetHomeBaseMID(0);
    }
}

void FleetSystem::OnShipRemoved(Ship* ship)
{
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    for (const auto& entry : m_fleets)
    {
        Fleet* fleet = entry.second.get();
        // A fleet whose target was shot down has the mark already and is on its way home, so
        // removing the wreck later does not start that a second time.
        if (fleet->GetTargetMID() != ship->GetMID() || fleet->IsTargetDestroyed())
            continue;
        // No killer and nobody present: the target is simply gone, yet the fleet has to turn back
        // just the same.
        fleet->SetTargetDestroyed(0, false);
        ReturnToHomeBase(fleet->GetId());
    }
    if (ship->IsStation())
    {
        DestroySpaceStationFleet(ship);
        return;
    }
    if (ship->IsBattleship())
    {
        if (ship->GetHomeBaseMID() != 0)
        {
            RemoveBattleship(ship->GetMID());
            ship->SetHomeBaseMID(0);
        }
        return;
    }
    if (ship->GetFleetId() == 0)
        return;
    Fleet* fleet = FindFleet(ship->GetFleetId());
    if (!fleet)
        return;
    // Asked first, because the removal clears the lead and the answer would then be false.
    const bool wasLead = fleet->IsLeadShip(ship->GetMID());
    RemoveShipFromFleet(fleet, ship);
    if (wasLead)
        ChooseLeadShip(fleet->GetId());
    // Reserve ships count too, so a fleet with none in the world but some in reserve keeps its
    // mission record.
    if (fleet->GetTotalShips() == 0)
        ClearFleetMission(fleet, false);
}

// --- Combat -------------------------------------------------------------------------------------

namespace
{
// These are half the edge of a cube around the ship, not the radius of a sphere. A common ship's
// cube is 10000 across, a station's 40000.
constexpr float kStationCombatRadius = 20000.0f;
constexpr float kBattleshipCombatRadius = 10000.0f;
constexpr float kShipCombatRadius = 5000.0f;
// A hostile ship this near the player's puts him in a fight.
constexpr float kPlayerCombatDistance = 20000.0f;
constexpr float kPlayerCombatCheckInterval = 0.567f;
}

float StellarCombatBounds::GetCombatRadius(const Ship* ship)
{
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return kShipCombatRadius;
    }
    if (ship->IsStation())
        return kStationCombatRadius;
    return ship->IsBattleship() ? kBattleshipCombatRadius : kShipCombatRadius;
}

Ogre::AxisAlignedBox StellarCombatBounds::GetCombatBox(const Ship* ship)
{
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return Ogre::AxisAlignedBox();
    }
    // A single number fills all three axes. A common ship at x = 9000 reaches from 4000 to 14000
    // and so meets one at x = 0, which reaches to 5000.
    const Ogre::Vector3 reach(GetCombatRadius(ship));
    return Ogre::AxisAlignedBox(ship->GetPosition() - reach, ship->GetPosition() + reach);
}

void StellarCombatBounds::AddShip(Ship* ship)
{
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    AddShip(ship, GetCombatBox(ship));
}

void StellarCombatBounds::AddShip(Ship* ship, const Ogre::AxisAlignedBox& combatBox)
{
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The group's box grows to enclose both and does not shrink. It can therefore cover empty
    // space between its ships, and what Touches accepts depends on the ships added so far.
    m_bounds.merge(combatBox);
    m_ships.push_back(ship);
}

bool StellarCombatBounds::Touches(const Ship* ship) const
{
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return m_bounds.intersects(GetCombatBox(ship));
}

bool FleetSystem::IsPlayerShipInCombat()
{
    const float now = Now();
    // The answer is kept for 0.567 seconds, so frequent callers do not walk the scene each time.
    // From an unset time of -1 the sum is -0.433, and the first call does the work.
    if (m_tmLastPlayerShipInCombatCheck + kPlayerCombatCheckInterval < now)
    {
        m_tmLastPlayerShipInCombatCheck = now;
        UpdatePlayerShipInCombat();
    }
    return m_playerShipInCombat;
}

void FleetSystem::UpdatePlayerShipInCombat()
{
    m_playerShipInCombat = false;
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    const Ship* player = UniverseSystem::Get()->GetPlayerShip();
    // Starting from false, these cases end the search: no star system, one with stable points, no
    // player ship, or a ship already jumping.
    if (!scene || !scene->IsStellar() || scene->AsStellar()->HasStablePoints() || !player || player->IsJumpEngaged())
        return;
    const FactionSystem* factions = FactionSystem::Get();
    for (const auto& entry : scene->GetMobiles())
    {
        const Mobile* mobile = entry.second;
        if (mobile == player || !mobile->IsMobileType(MobileType_Ship))
            continue;
        // The distance is measured from centre to centre and 20000 itself still counts. Being
        // hostile and near is enough; nobody has to have fired.
        if (mobile->GetPosition().distance(player->GetPosition()) <= kPlayerCombatDistance &&
            factions->AreMobilesHostile(mobile, player))
        {
            m_playerShipInCombat = true;
            return;
        }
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
    // Every star system away from the player runs this each frame, so it is
    // kept cheap. The ships come from the scene's kept list. A first pass
    // reads what the grouping needs of each ship (two cache lines of it, see
    // Mobile and Ship), asking for the ships a few places ahead, so that the
    // memory reads of many ships are under way at once; then the ships are
    // grouped, each by its combat box made once.
    struct Entry
    {
        Ship* ship;
        Ogre::Vector3 position;
        int faction;
        float radius;
    };
    // Filled only when there is no game world. ships may refer to it, so it has to outlive that
    // reference.
    std::vector<Ship*> gathered;
    const std::vector<Ship*>& ships = ShipsInOrder(stellar, gathered);
    std::vector<Entry> entries;
    entries.reserve(ships.size());
    constexpr size_t kReadAhead = 8;
    for (size_t i = 0; i < ships.size(); ++i)
    {
        if (i + kReadAhead < ships.size())
        {
            // The object's line and the ship's own first line after it.
            const char* ahead = reinterpret_cast<const char*>(ships[i + kReadAhead]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + sizeof(Mobile));
        }
        Ship* ship = ships[i];
        // A ship in the middle of a jump takes no part in a fight.
        if (!ship->IsJumpEngaged())
            entries.push_back(
                {ship, ship->GetPosition(), ship->GetFaction(), StellarCombatBounds::GetCombatRadius(ship)});
    }
    for (const Entry& entry : entries)
    {
        const Ogre::Vector3& position = entry.position;
        const Ogre::Vector3 reach(entry.radius);
        const Ogre::AxisAlignedBox box(position - reach, position + reach);
        StellarCombatBounds* group = nullptr;
        // The first group of the same faction whose box touches takes the ship, and groups are not
        // joined later. At x = 0, 9000 and 18000 in that order one group results; with 18000
        // before 9000 there are two.
        for (const auto& g : groups)
            if (g->GetFaction() == entry.faction && g->Touches(box))
            {
                group = g.get();
                break;
            }
        if (!group)
        {
            groups.push_back(std::make_unique<StellarCombatBounds>(entry.faction));
            group = groups.back().get();
        }
        // Takes the box made above, which spares working it out again from the ship.
        group->AddShip(entry.ship, box);
    }
    return groups;
}

void FleetSystem::UpdateSpaceCombat(Stellar* stellar)
{
    // Fights in the scene being shown are flown out there; this pass stands in for them in the
    // other star systems.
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
    const float now = Now();
    const FactionSystem* factions = FactionSystem::Get();
    bool resolved = false;
    for (const auto& a : groups)
    {
        // A neutral group does not open a fight. The loops visit a pair of groups from either
        // side, so the same two can come up twice in a pass.
        if (a->GetShips().empty() || a->GetFaction() == Faction_Neutral)
            continue;
        for (const auto& b : groups)
        {
            if (b == a || b->GetShips().empty())
                continue;
            if (factions->GetRelation(a->GetFaction(), b->GetFaction()) != Relation_Hostile || !a->Intersects(b.get()))
                continue;
            // A time of -1 means no fight between the two factions is noted yet. The first meeting
            // only notes its start, and the simulation needs a meeting found after that.
            if (stellar->GetCombatBeganTime(a->GetFaction(), b->GetFaction()) == -1.0f)
            {
                stellar->BeginCombat(a->GetFaction(), b->GetFaction(), now);
                LogMsg(std::string("FleetSystem::UpdateSpaceCombat  Non-active scene space combat detected:") +
                           EnumMap::GetEnumName(EnumMap::Faction, a->GetFaction()) + " vs " +
                           EnumMap::GetEnumName(EnumMap::Faction, b->GetFaction()) +
                           ", tm=" + Ogre::StringConverter::toString(now),
                       2);
            }
            else
            {
                // A fight that goes on is decided by the battle simulation,
                // one battle a pass.
                const float began = stellar->GetCombatBeganTime(a->GetFaction(), b->GetFaction());
                // Refreshed for every pair that still meets, even when another battle was already
                // resolved in this pass, so that ExpireCombats does not end a fight that goes on.
                stellar->SetCombatDetectedTime(a->GetFaction(), b->GetFaction(), now);
                if (!resolved)
                    resolved = BattleSimSystem::Get()->SimulateSpaceBattle(stellar, began, a.get(), b.get());
            }
        }
    }
    // Fights whose groups no longer meet end here.
    stellar->ExpireCombats(now);
}

// --- Battles in space ---------------------------------------------------------------------------

namespace
{
// A battle counts the losses this far from its first one, on every axis.
constexpr float kBattleReach = 50000.0f;
// How often the battles are looked at to end those that are over.
constexpr float kBattleCheckInterval = 1.134f;
// A battle over no station makes the news from this many losses on.
constexpr int kNewsworthyLosses = 5;
// Warnings that the battles pile up.
constexpr size_t kManyBattles = 99;
constexpr int kBattlesInOnePass = 1000;

// The object's hull at its place in the battle.
Ogre::AxisAlignedBox HullAt(Mobile* mobile, const Ogre::Vector3& position)
{
    Ogre::AxisAlignedBox box = mobile->GetBoundingBox();
    // An object without a hull counts as a single point, so it can still lie inside a battle.
    if (box.isNull())
        return Ogre::AxisAlignedBox(position, position);
    // The hull is given around the object's own centre and is shifted to its place without turning
    // it. A hull from -10 to 10 at x = 500 becomes 490 to 510. An infinite box has no corners to
    // shift and is returned as it is.
    if (box.isFinite())
        box.setExtents(box.getMinimum() + position, box.getMaximum() + position);
    return box;
}

bool IsPlayerShipMID(MID mid)
{
    const Ship* player = UniverseSystem::Get()->GetPlayerShip();
    return mid != 0 && player && player->GetMID() == mid;
}
}

void SpaceBattleRecord::CountPlayerKill(const Mobile* victim, MID killer)
{
    // Shooting down a ship of his own faction earns the player nothing here.
    if (victim->GetFaction() != FactionSystem::Get()->GetPlayerFaction() && IsPlayerShipMID(killer))
        ++m_playerKills;
}

bool SpaceBattleRecord::Begin(Ship* victim, MID killer, int killerFaction)
{
    FleetSystem* fleets = FleetSystem::Get();
    Ogre::Vector3 at;
    if (!victim || !fleets->GetBattleLocation(victim, at, m_stellar))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const Ogre::Vector3 reach(kBattleReach);
    // The battle's box is fixed around the first loss and does not move with the fight. It is a
    // cube 100000 across.
    m_bounds.setExtents(at - reach, at + reach);
    // A loss without a killer's faction, or by the ship's own side, opens no battle. The record is
    // partly filled by then, so a caller must throw it away on false.
    if (killerFaction == 0 || killerFaction == victim->GetFaction())
        return false;
    m_timeBegan = m_timeLastKill = Now();
    // Side 1 is the side of the first ship lost and side 2 its killer's. Who owns the station or
    // started the fight plays no part in that.
    m_faction1 = victim->GetFaction();
    m_destroyed1.push_back(World().GetUnitKind(victim));
    m_faction2 = killerFaction;
    const Ship* home = ShipOf(victim->GetHomeBaseMID());
    // A ship lost without a living home base opens no battle either.
    if (!home)
        return false;
    m_homeBaseName1 = World().GetDisplayName(home);

    Mobile* killerMobile = killer != 0 ? UniverseSystem::Get()->GetMobile(killer) : nullptr;
    if (!killerMobile)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const bool isStation = killerMobile->IsMobileType(MobileType_Ship) && killerMobile->AsShip()->IsStation();
    // A station is its own home. For a killer without one, the fleet of its faction nearby stands
    // in, searched within the length of the vector, 50000 times the root of 3, about 86603, which
    // reaches the cube's corners.
    MID killerHome = isStation ? killerMobile->GetMID() : killerMobile->GetHomeBaseMID();
    if (killerHome == 0)
        if (const Fleet* near = fleets->FindFleetNear(killerMobile, reach.length()))
            killerHome = near->GetHomeBase();
    // The second name may stay empty; the record is valid without it.
    if (const Mobile* found = killerHome != 0 ? UniverseSystem::Get()->GetMobile(killerHome) : nullptr)
        m_homeBaseName2 = World().GetDisplayName(found);
    CountPlayerKill(victim, killer);

    // The station fought over, when one of the two sides owns it.
    Ship* station = fleets->FindStationShipInBox(m_stellar, m_bounds);
    // A battle near nobody's station, or near that of a third party, is still recorded. The
    // defended station just stays unset, and later that means it needs enough losses to make the
    // news.
    if (!station || (station->GetFaction() != m_faction1 && station->GetFaction() != m_faction2))
        return true;
    const Station* interior = UniverseSystem::Get()->GetShipStation(station->GetMID(), true);
    const Mobile* planet = interior ? UniverseSystem::Get()->GetMobile(interior->GetOrbitPlanet()) : nullptr;
    if (!planet || !planet->IsMobileType(MobileType_Planet))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    m_defendedStation = station->GetMID();
    m_defendedStationFaction = station->GetFaction();
    m_defendedStationOrbitPlanet = planet->GetName();
    return true;
}

bool SpaceBattleRecord::AddKill(Mobile* victim, MID killer)
{
    Ogre::Vector3 at;
    std::string stellar;
    if (!victim || !FleetSystem::Get()->GetBattleLocation(victim, at, stellar))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // False tells RecordSpaceBattleKill to try the next record, so a loss in another star system
    // is an ordinary answer.
    if (stellar != m_stellar)
        return false;
    // Losses of the opening instant belong to the battle wherever they are.
    const float now = Now();
    // Game time stands still within one step, so an equal time means the same instant. Later
    // losses must touch the battle's box with their hull.
    if (now != m_timeBegan && !HullAt(victim, at).intersects(m_bounds))
        return false;
    // The battle has two sides. The loss of a third faction belongs elsewhere, and it must not
    // refresh the time of the last kill, which is why that is set below.
    if (victim->GetFaction() == m_faction1)
        m_destroyed1.push_back(World().GetUnitKind(victim));
    else if (victim->GetFaction() == m_faction2)
        m_destroyed2.push_back(World().GetUnitKind(victim));
    else
        return false;
    m_timeLastKill = now;
    CountPlayerKill(victim, killer);
    return true;
}

bool SpaceBattleRecord::IsBattleOver(int& winner) const
{
    Stellar* stellar = UniverseSystem::Get()->GetStellar(m_stellar, true);
    if (!stellar)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    bool seen1 = false;
    bool seen2 = false;
    std::vector<Ship*> gathered;
    for (Ship* ship : ShipsInOrder(stellar, gathered))
    {
        if (!HullAt(ship, ship->GetPosition()).intersects(m_bounds))
            continue;
        // The two flags collect over the walk, and the battle goes on as soon as both sides are
        // seen. Ships of other factions in the box do not matter.
        seen1 = seen1 || ship->GetFaction() == m_faction1;
        seen2 = seen2 || ship->GetFaction() == m_faction2;
        if (seen1 && seen2)
            return false;
    }
    // One side left makes it the winner, and 0 means neither is there any more. The value is
    // written only when the result is true.
    winner = seen1 ? m_faction1 : (seen2 ? m_faction2 : 0);
    return true;
}

void FleetSystem::RecordSpaceBattleKill(Ship* ship, MID killer, int killerFaction)
{
    // A loss is counted once: the first record that takes it ends the search. Battles can overlap,
    // so the order of the list decides between them.
    for (SpaceBattleRecord& record : m_records)
        if (record.AddKill(ship, killer))
            return;
    SpaceBattleRecord opened;
    // Built on the side and added only when complete, so a failed start leaves no trace in the
    // list.
    if (!opened.Begin(ship, killer, killerFaction))
        return;
    m_records.push_back(opened);
    GAME_ASSERT(m_records.size() <= kManyBattles);
}

void FleetSystem::UpdateSpaceBattleRecords()
{
    const float now = Now();
    // From an unset time of -1 the first look comes at 0.134, and then every 1.134 seconds.
    if (m_tmLastUpdateSpaceRecords + kBattleCheckInterval > now)
        return;
    m_tmLastUpdateSpaceRecords = now;
    int examined = 0;
    for (auto record = m_records.begin(); record != m_records.end();)
    {
        // A brake on one pass: at the 1000th record it stops with a report. The rest waits for a
        // later pass, with the timer already set anew.
        if (++examined >= kBattlesInOnePass)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        int winner = 0;
        if (!record->IsBattleOver(winner))
        {
            ++record;
            continue;
        }
        // A battle whose first loss was a pirate makes no news. ReportSpaceBattle makes the same
        // exception for the other side.
        if (record->GetFaction1() != Faction_Pirate)
            ReportSpaceBattle(winner, *record);
        // The reward and the count of battles fought apply to every battle that ended, whether it
        // made the news or not.
        CheckPlayerStationDefense(*record);
        BattleSimSystem::Get()->CountSpaceBattleFought();
        // The erase hands back the next record, so the loop must not step on here as it does
        // above.
        record = m_records.erase(record);
    }
}

bool FleetSystem::GetBattleLocation(Mobile* mobile, Ogre::Vector3& position, std::string& stellar) const
{
    Scene* scene = mobile ? mobile->GetScene() : nullptr;
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (scene->IsStellar())
    {
        position = mobile->GetPosition();
        stellar = scene->GetName();
        return true;
    }
    // Something lost inside a station is placed where the station stands in its star system, so a
    // kill in the hangar joins the battle outside.
    const Ship* stationShip = scene->IsStation() ? scene->AsStation()->GetAssociatedShip() : nullptr;
    const Scene* outside = stationShip ? stationShip->GetScene() : nullptr;
    if (!outside || !outside->IsStellar())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    position = stationShip->GetPosition();
    stellar = outside->GetName();
    return true;
}

Ship* FleetSystem::FindStationShipInBox(const std::string& stellar, const Ogre::AxisAlignedBox& box) const
{
    Stellar* scene = UniverseSystem::Get()->GetStellar(stellar, true);
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    for (const auto& entry : scene->GetMobiles())
    {
        Mobile* mobile = entry.second;
        // The hull decides and not the centre, so a large station whose edge reaches into the box
        // is found. With several stations the first in object order is taken.
        if (mobile->IsMobileType(MobileType_Ship) && mobile->AsShip()->IsStation() &&
            HullAt(mobile, mobile->GetPosition()).intersects(box))
            return mobile->AsShip();
    }
    return nullptr;
}

Fleet* FleetSystem::FindFleetNear(Mobile* mobile, float radius) const
{
    Scene* scene = mobile ? mobile->GetOwnScene() : nullptr;
    if (!scene || !scene->IsStellar())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // Compared as squares, which saves a root per ship: a radius of 3 accepts a squared distance
    // up to 9.
    const float reach = radius * radius;
    for (const auto& entry : scene->GetMobiles())
    {
        const Mobile* other = entry.second;
        // The object itself is not left out. If it is a fleet ship with an id, its own fleet may
        // be the one found.
        if (!other->IsMobileType(MobileType_Ship) || other->GetFaction() != mobile->GetFaction())
            continue;
        const Ship* ship = other->AsShip();
        if (!ship->IsFleetShip() || ship->GetFleetId() == 0 ||
            ship->GetPosition().squaredDistance(mobile->GetPosition()) > reach)
            continue;
        if (Fleet* fleet = FindFleet(ship->GetFleetId()))
            return fleet;
    }
    return nullptr;
}

void FleetSystem::ReportSpaceBattle(int winner, const SpaceBattleRecord& record)
{
    // No winner means nobody was left to report about.
    if (record.GetFaction2() == Faction_Pirate || winner == 0)
        return;
    const size_t losses = record.GetDestroyed1().size() + record.GetDestroyed2().size();
    // Without a defended station, 2 losses on one side and 2 on the other make 4 and stay silent;
    // a fifth makes news. Over a station any ended battle with a winner counts.
    if (record.GetDefendedStationFaction() == 0 && losses < static_cast<size_t>(kNewsworthyLosses))
        return;
    const bool firstWon = winner == record.GetFaction1();
    if (!firstWon && winner != record.GetFaction2())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The record keeps its sides by who lost the first ship. Here they are turned into winner and
    // loser, and losses and home names must turn with them.
    const int loser = firstWon ? record.GetFaction2() : record.GetFaction1();
    const std::vector<int>& winnerLosses = firstWon ? record.GetDestroyed1() : record.GetDestroyed2();
    const std::vector<int>& loserLosses = firstWon ? record.GetDestroyed2() : record.GetDestroyed1();
    const std::string& winnerBase = firstWon ? record.GetHomeBaseName1() : record.GetHomeBaseName2();
    const std::string& loserBase = firstWon ? record.GetHomeBaseName2() : record.GetHomeBaseName1();
    NewsSystem::Get()->AddSpaceBattleNews(record.GetStellarName(), winner, winnerBase, winnerLosses, loser, loserBase,
                                          loserLosses, record.GetDefendedStation(), record.GetDefendedStationFaction(),
                                          record.GetDefendedStationOrbitPlanet());
}

void FleetSystem::CheckPlayerStationDefense(const SpaceBattleRecord& record)
{
    // One kill is proof enough, even if he has left since. Without one his position is tested when
    // the battle ends, so he has to be inside the box at that moment.
    if (record.GetPlayerKills() == 0)
    {
        // Without a kill the player must at least have been there.
        Ship* player = UniverseSystem::Get()->GetPlayerShip();
        const Scene* scene = player ? player->GetScene() : nullptr;
        if (!scene || !scene->IsStellar() || scene->GetName() != record.GetStellarName() ||
            !record.GetBounds().contains(player->GetPosition()))
            return;
    }
    // The station must belong to the player's faction. A battle over no station has faction 0 here
    // and falls out as well.
    if (FactionSystem::Get()->GetPlayerFaction() != record.GetDefendedStationFaction())
        return;
    const Mobile* station = UniverseSystem::Get()->GetMobile(record.GetDefendedStation());
    if (!station)
        return;
    if (!station->IsMobileType(MobileType_Ship))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The defence counts as done when the station still stands. Who won the battle is not asked.
    if (!station->IsDestroyed())
        World().RewardStationDefense(station->GetMID());
}

// --- The lead pilot's words ---------------------------------------------------------------------

namespace
{
// How long the watched object must have been in its star system before the
// lead pilot asks the player to wait for the fleet's launch.
constexpr float kWaitForLaunchDelay = 4.0f;
// Officers of this rank know the launch drill.
constexpr int kLaunchDrillRank = 4;
// How long the player must be out of the wormhole before the lead says the
// fleet waits there, and how long the lead waits in a star system before he
// asks a player still behind to hurry.
constexpr float kWormholeExitDelay = 5.0f;
constexpr float kHurryPlayerDelay = 60.0f;
// The instructions follow after this pause of the messages; the tutorial's
// hints come that much later.
constexpr float kInstructionPause = 3.0f;
constexpr float kEngageJumpHintDelay = 10.0f;
constexpr float kDockHintDelay = 12.0f;
}

Fleet* FleetSystem::SpeakingFleet(Mobile* pilot) const
{
    Mobile* vehicle = pilot ? FlightSystem::Get()->GetShipOfPilot(pilot, true) : nullptr;
    const Ship* ship = vehicle && vehicle->IsMobileType(MobileType_Ship) ? vehicle->AsShip() : nullptr;
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // The lead alone speaks for the fleet. Other pilots may call the message functions too; they
    // get null here without a report, and nothing is said or marked as sent.
    if (ship->GetFleetId() == 0 || !ship->IsFleetShip() || !IsFleetLeadShip(ship->GetFleetId(), ship))
        return nullptr;
    Fleet* fleet = GetShipFleet(ship);
    GAME_ASSERT(fleet);
    return fleet;
}

void FleetSystem::Say(Mobile* pilot, const std::string& text, int priority, bool sceneBound) const
{
    // Without a HUD the words are dropped. The callers mark the message as sent all the same, so
    // it does not come later.
    if (Hud* hud = Hud::Get())
        hud->AddSpeakerMessage(pilot, text, priority, sceneBound);
}

void FleetSystem::SendEngageJumpMessage(Mobile* target, Mobile* pilot)
{
    if (!target || !pilot)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Fleet* fleet = SpeakingFleet(pilot);
    // Kept by target and not as a flag: the same jump target is announced once, and a new one is
    // announced again.
    if (!fleet || fleet->GetSentJumpTarget() == target->GetMID())
        return;
    // Marked before the player is looked for. If he joins after the call, he does not hear an old
    // one.
    fleet->SetSentJumpTarget(target->GetMID());
    if (!IsPlayerShipInFleet(fleet->GetId(), true))
        return;
    std::string text = Lookup("FLEET_ENGAGE_JUMP");
    TextDirectory::InsertVar(text, "$TARGET$", World().GetDisplayName(target));
    // The call to jump holds wherever the player is when he reads it.
    Say(pilot, text, 8, false);
    // The tutorial explains the jump a little later, and the player finds
    // the lead's target picked when he looks at its star system.
    World().QueueHint(FleetHint_EngageJump, Now() + kEngageJumpHintDelay);
    const Mobile* watched = UniverseSystem::Get()->GetMobile(World().GetWatchedMID());
    // The target is picked for him only when he is watching a ship in the target's own star
    // system.
    if (watched && watched->IsMobileType(MobileType_Ship) && watched->GetScene() == target->GetScene())
        World().SelectTarget(target);
}

void FleetSystem::SendWaitForLaunchMessage(Mobile* pilot)
{
    Fleet* fleet = SpeakingFleet(pilot);
    if (!fleet || fleet->SentWaitForLaunch())
        return;
    // Marked as sent without a word, so these fleets are through with the question and do not test
    // it again during this launch.
    if (!IsPlayerShipInFleet(fleet->GetId(), false) || World().GetPlayerRank() >= kLaunchDrillRank)
    {
        fleet->SetSentWaitForLaunch();
        return;
    }
    const Mobile* watched = UniverseSystem::Get()->GetMobile(World().GetWatchedMID());
    const Scene* scene = watched ? watched->GetScene() : nullptr;
    // Leaves the mark unset, so the next call tries again. The player must have been outside for 4
    // seconds before he is told.
    if (!scene || !scene->IsStellar() || Now() < watched->GetTimeEnteredScene() + kWaitForLaunchDelay)
        return;
    Say(pilot, Lookup("FLEET_WAIT_FOR_LAUNCH"), 8);
    fleet->SetSentWaitForLaunch();
}

void FleetSystem::SendHurryToLaunchMessage(Mobile* pilot)
{
    Fleet* fleet = SpeakingFleet(pilot);
    if (!fleet || fleet->SentLaunchReminder())
        return;
    if (!IsPlayerShipInFleet(fleet->GetId(), false))
    {
        fleet->SetSentLaunchReminder();
        return;
    }
    // Asked again later while the player is busy or looks elsewhere: the
    // camera watches a person, or a ship with its pilot aboard.
    const FleetWorld& world = World();
    const MID watchedMID = world.GetWatchedMID();
    const Mobile* watched = watchedMID != 0 ? UniverseSystem::Get()->GetMobile(watchedMID) : nullptr;
    const bool watchesPerson =
        watched && (watched->IsMobileType(MobileType_Person) ||
                    (watched->IsMobileType(MobileType_Ship) && world.GetPilot(watched->AsShip(), true)));
    // Also a delay and not a refusal: nothing is marked, and the reminder waits for a quiet
    // moment.
    if (!watchesPerson || !world.IsPlayerIdleInSpace())
        return;
    Say(pilot, Lookup("FLEET_HURRY_PLAYER_TO_LAUNCH"), 8);
    fleet->SetSentLaunchReminder();
}

void FleetSystem::SendTargetDestroyedMessage(Mobile* pilot)
{
    Fleet* fleet = SpeakingFleet(pilot);
    if (!fleet || fleet->SentTargetDestroyed())
        return;
    // Marked whether or not the player hears it. If he is not aboard his ship in the fleet, the
    // news is not kept for him.
    fleet->SetSentTargetDestroyed();
    if (IsPlayerShipInFleet(fleet->GetId(), true))
        Say(pilot, Lookup("FLEET_TARGET_DESTROYED"), 10);
}

void FleetSystem::SendGoingHomeMessage(Mobile* pilot, bool teleport)
{
    Fleet* fleet = SpeakingFleet(pilot);
    if (!fleet || fleet->SentReturnHome())
        return;
    fleet->SetSentReturnHome();
    // The flag chooses between two texts; both share one mark, so one of them is said per launch.
    if (IsPlayerShipInFleet(fleet->GetId(), true))
        Say(pilot, Lookup(teleport ? "FLEET_TELEPORT_HOME" : "FLEET_GOING_HOME"), 8);
}

void FleetSystem::SendWaitingForWormholeExitMessage(Mobile* pilot)
{
    Fleet* fleet = SpeakingFleet(pilot);
    if (!fleet || fleet->SentWaitingAtWormholeExit())
        return;
    // Nobody to wait for, so it counts as said until ResetWaitingForWormholeExitMessage opens it
    // again.
    if (!IsPlayerShipInFleet(fleet->GetId(), true))
    {
        fleet->SetSentWaitingAtWormholeExit(true);
        return;
    }
    const Mobile* watched = UniverseSystem::Get()->GetMobile(World().GetWatchedMID());
    const Scene* scene = watched ? watched->GetScene() : nullptr;
    // The view must already be in the lead's star system, so the words come after the player is
    // out of the tunnel.
    if (!scene || !scene->IsStellar() || scene != pilot->GetScene())
        return;
    const Mobile* root = watched;
    // A pilot sits in a ship and may have entered it long ago. The time that counts is that of the
    // outermost carrier, which is what came out of the wormhole.
    while (root->GetParent())
        root = root->GetParent();
    if (Now() < root->GetTimeEnteredScene() + kWormholeExitDelay)
        return;
    Say(pilot, Lookup("FLEET_WAITING_FOR_WORMHOLE_EXIT"), 8);
    fleet->SetSentWaitingAtWormholeExit(true);
}

void FleetSystem::ResetWaitingForWormholeExitMessage(Mobile* pilot)
{
    // Takes back the mark, so the same words can be used at the next wormhole of the trip.
    if (Fleet* fleet = SpeakingFleet(pilot))
        fleet->SetSentWaitingAtWormholeExit(false);
}

void FleetSystem::SendHurryPlayerMessage(Mobile* pilot)
{
    Fleet* fleet = SpeakingFleet(pilot);
    if (!fleet || fleet->SentHurryPlayer())
        return;
    Scene* pilotScene = pilot->GetScene();
    if (!IsPlayerShipInFleet(fleet->GetId(), true) || pilotScene == nullptr)
    {
        GAME_ASSERT(pilotScene);
        fleet->SetSentHurryPlayer(true);
        return;
    }
    if (!pilotScene->IsStellar())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const Mobile* watched = UniverseSystem::Get()->GetMobile(World().GetWatchedMID());
    Scene* scene = watched ? watched->GetScene() : nullptr;
    // The player has already caught up, so the message is used up without being said.
    if (scene == pilotScene)
    {
        fleet->SetSentHurryPlayer(true);
        return;
    }
    // SpeakingFleet made the same lookup and found a ship, so this result can be used without a
    // test.
    const Mobile* ship = FlightSystem::Get()->GetShipOfPilot(pilot, true);
    // Not yet: the player is in no ordinary star system, or the lead has waited less than 60
    // seconds since its ship arrived. The mark stays open for a later call.
    if (!scene || !scene->IsStellar() || scene->AsStellar()->HasStablePoints() ||
        Now() < ship->GetTimeEnteredScene() + kHurryPlayerDelay)
        return;
    std::string text;
    const std::string wormhole = World().GetWormholeNameBetween(scene->AsStellar(), pilotScene->AsStellar());
    // If a wormhole joins the two star systems directly, the player is told its name. Otherwise he
    // hears where the fleet is and has to find the way.
    if (!wormhole.empty())
    {
        text = Lookup("FLEET_HURRY_PLAYER_WORMHOLE");
        TextDirectory::InsertVar(text, "$WORMHOLE$", wormhole);
    }
    else
    {
        text = Lookup("FLEET_HURRY_PLAYER_STELLAR");
        TextDirectory::InsertVar(text, "$STELLAR$", World().GetSceneName(pilotScene));
    }
    Say(pilot, text, 8);
    fleet->SetSentHurryPlayer(true);
}

void FleetSystem::ResetHurryPlayerMessage(Mobile* pilot)
{
    if (Fleet* fleet = SpeakingFleet(pilot))
        fleet->SetSentHurryPlayer(false);
}

void FleetSystem::SendWormholeInstructions(Mobile* pilot)
{
    Fleet* fleet = SpeakingFleet(pilot);
    // This mark belongs to the system and is saved with it, unlike the fleet's own marks that each
    // launch resets. The instructions are therefore given once in a game.
    if (!fleet || m_sentWormholeInstructions)
        return;
    // Set before the player is looked for, so the first lead to get this far uses up the
    // instructions even when the player is not flying with him.
    m_sentWormholeInstructions = true;
    if (!IsPlayerShipInFleet(fleet->GetId(), true))
        return;
    // The pause has to be set before the words are queued, so that they come after it.
    World().HoldMessages(kInstructionPause);
    Say(pilot, Lookup("FLEET_WORMHOLE_INSTRUCTIONS_1"), 10);
    Say(pilot, Lookup("FLEET_WORMHOLE_INSTRUCTIONS_2"), 9);
}

void FleetSystem::SendDockingInstructions(Mobile* pilot)
{
    Fleet* fleet = SpeakingFleet(pilot);
    // The same rule as for the wormhole instructions: once in a game, with a mark that lives in
    // the system and not in the fleet.
    if (!fleet || m_sentDockingInstructions)
        return;
    m_sentDockingInstructions = true;
    if (!IsPlayerShipInFleet(fleet->GetId(), true))
        return;
    World().HoldMessages(kInstructionPause);
    Say(pilot, Lookup("FLEET_DOCKING_INSTRUCTIONS"), 8);
    // The tutorial's hint follows 12 seconds from now, after the spoken instructions have had
    // their turn.
    World().QueueHint(FleetHint_Dock, Now() + kDockHintDelay);
}
