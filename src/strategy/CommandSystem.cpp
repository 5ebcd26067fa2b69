#include "strategy/CommandSystem.h"

#include <cmath>

#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "world/UniverseSystem.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "missions/Mission.h"
#include "missions/MissionSystem.h"
#include "missions/RankData.h"
#include "missions/RankEntry.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandDirectory.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "travel/DockSystem.h"
#include "travel/DropShipSystem.h"
#include "travel/TroopInvasionForce.h"
#include "travel/WormholeSystem.h"
#include "world/Station.h"

const char* const TechTypeName[] = {"None",       "BuildingDefenseBeam",
                                    "AirSupport", "BuildingTurretArmor",
                                    "Battleship", "TurretFirePower",
                                    "Mech",       "SpaceTurretPower",
                                    "GiantMech",  ""};

CommandSystem::CommandSystem() = default;

CommandSystem::~CommandSystem() = default;

void CommandSystem::Init()
{
    LogMsg("CommandSystem::Init", 3);
}

void CommandSystem::Update() {}

Ship* CommandSystem::CreateStationAtPlanet(Planet* planet, int faction)
{
    LogErr("CommandSystem::CreateStationAtPlanet: stations cannot be founded yet", 2);
    return nullptr;
}

namespace
{
// A station's fleet holds at most this many ships.
constexpr int kMaxShips = 20;
// The rank above which the player commands his faction.
constexpr int kCommandRank = 7;
}

bool CommandSystem::Refuse(std::string& message, const char* reason, bool report)
{
    if (report)
        GAME_ASSERT_FAIL();
    message = TextDirectory::Get()->LookupText(reason);
    return false;
}

bool CommandSystem::StationBuildShip(MID stationShip, std::string& message, bool checkOnly)
{
    UniverseSystem* universe = UniverseSystem::Get();
    Ship* ship = universe->GetShip(stationShip);
    if (!ship || !ship->IsStation())
        return Refuse(message, "STATION_NO_LONGER_EXISTS", true);
    Station* station = universe->GetStation(ship->GetName(), true);
    if (!station)
        return Refuse(message, "STATION_NO_LONGER_EXISTS", true);
    FleetSystem* fleets = FleetSystem::Get();
    Fleet* fleet = fleets->FindFleetByHomeBase(stationShip, true);
    if (!fleet)
        return Refuse(message, "COMMAND_SYS_ERROR", true);
    if (!universe->GetPlanet(station->GetOrbitPlanet()))
        return Refuse(message, "STATION_NO_LONGER_EXISTS", true);
    if (fleet->GetNumAIShips() >= kMaxShips)
        return Refuse(message, "STATION_NO_MORE_SHIPS", false);
    if (fleet->GetActivity() != FleetActivity_None && !station->IsBuildingDefenders())
        return Refuse(message, "NO_BUILD_FLEET_DEPLOYED", false);
    if (!DockSystem::Get()->FindFreeDockSpot(station, MobileType_Ship, false))
        return Refuse(message, "STATION_NO_MORE_SHIPS", false);
    const FactionSystem* factions = FactionSystem::Get();
    const Faction* faction = factions->GetFaction(ship->GetFaction(), false);
    FactionResources* resources = faction ? FactionSystem::Get()->GetFactionResources(ship->GetFaction()) : nullptr;
    if (!resources)
        return Refuse(message, "UNKNOWN_FACTION", true);
    if (!ShipFactory::Get()->FindTemplate(faction->GetNewShipTemplate()) ||
        !PersonFactory::Get()->FindTemplate(faction->GetNewPilotTemplate()))
        return Refuse(message, "COMMAND_SYS_ERROR", true);
    if (checkOnly)
        return true;
    fleets->BuildFleetShip(fleet->GetId());
    resources->AddBuiltShip();
    return true;
}

bool CommandSystem::StationBuildTroop(MID stationShip, std::string& message, bool checkOnly)
{
    Ship* ship = UniverseSystem::Get()->GetShip(stationShip);
    if (!ship || !ship->IsStation())
        return Refuse(message, "STATION_NO_LONGER_EXISTS", true);
    TroopInvasionForce* force = DropShipSystem::Get()->FindTroopInvasionForceByHomeBase(stationShip, true);
    if (!force)
        return Refuse(message, "COMMAND_SYS_ERROR", true);
    if (force->GetNumTroops() >= kMaxTroops)
        return Refuse(message, "STATION_NO_MORE_TROOPS", false);
    const Faction* faction = FactionSystem::Get()->GetFaction(ship->GetFaction(), false);
    if (!faction || !PersonFactory::Get()->FindTemplate(faction->GetNewTroopTemplate()))
        return Refuse(message, "COMMAND_SYS_ERROR", true);
    if (checkOnly)
        return true;
    // The new troop waits in the force's reserve until its drop ship takes it down.
    force->GetReserves().AddUnits(MobileType_Person, faction->GetNewTroopTemplate(), 1);
    return true;
}

void CommandSystem::ApplyTroopUpgrade(Person* person, int level)
{
    const Faction* faction = person ? FactionSystem::Get()->GetFaction(person->GetFaction(), false) : nullptr;
    if (!faction || level < 1 || level > kTroopLevels || faction->GetTroopUpgrades().size() != kTroopLevels)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const TroopConfig& config = faction->GetTroopUpgrades()[static_cast<size_t>(level - 1)];
    EquipmentSystem* equipment = EquipmentSystem::Get();
    equipment->RemoveAllItems(person);
    int slot = EquipmentSlot_Weapon1;
    for (const std::string& weapon : config.GetWeapons())
    {
        // Three weapon slots: a further weapon is not carried.
        if (slot > EquipmentSlot_Weapon3)
        {
            GAME_ASSERT_FAIL();
            break;
        }
        equipment->CreateItemInSlotByName(person, weapon, slot++);
    }
    if (!config.GetArmor().empty())
        equipment->CreateItemInSlot(person, config.GetArmor(), ItemType_Equipment, EquipmentType_BodyArmor,
                                    EquipmentSlot_Body, 1, false);
    person->SetUpgradeLevel(level);
    equipment->ReplenishTroopSupplies(person);
}

int CommandSystem::GetCommandCost(int command) const
{
    const CommandDesc* desc = CommandDirectory::Get()->GetCommandDesc(command);
    return desc ? desc->GetResourceCost() : 0;
}

bool CommandSystem::CanAffordCommand(int faction, int command) const
{
    const FactionResources* resources = FactionSystem::Get()->GetFactionResources(faction);
    if (!resources)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return resources->GetResources() >= GetCommandCost(command);
}

bool CommandSystem::ExecuteCommand(int faction, MID unit, int command, std::string& message, bool checkOnly)
{
    const CommandDesc* desc = CommandDirectory::Get()->GetCommandDesc(command);
    // The directory reports a command it lacks.
    if (!desc)
        return Refuse(message, "UNKNOWN_COMMAND", false);
    if (desc->GetCommandUnitType() != MobileType_None)
    {
        const Mobile* mobile = UniverseSystem::Get()->GetMobile(unit);
        if (!mobile || mobile->IsDestroyed() || mobile->IsDeleteQueued())
            return Refuse(message, "UNIT_NO_LONGER_EXISTS", true);
        if (mobile->GetMobileType() != desc->GetCommandUnitType() || mobile->GetFaction() != faction)
            return Refuse(message, "COMMAND_SYS_ERROR", true);
    }
    FactionResources* resources = FactionSystem::Get()->GetFactionResources(faction);
    if (!resources)
        return Refuse(message, "UNIT_NO_LONGER_EXISTS", true);
    const int cost = desc->GetResourceCost();
    if (resources->GetResources() < cost)
        return Refuse(message, "NOT_ENOUGH_RESOURCES", false);
    const WormholeSystem* wormholes = WormholeSystem::Get();
    if (wormholes->IsPlayerOnPathToFinalBattle())
        return Refuse(message, "NO_COMMANDS_DISTANT_GALAXY", false);
    switch (command)
    {
    case Command_Station_BuildShip:
        if (!StationBuildShip(unit, message, checkOnly))
            return false;
        break;
    case Command_Station_BuildTroop:
        if (const TroopInvasionForce* force = DropShipSystem::Get()->FindTroopInvasionForceByHomeBase(unit, true))
        {
            if (!checkOnly)
                DropShipSystem::Get()->StationBuildTroop(force->GetId());
        }
        else
            return Refuse(message, "STATION_NO_LONGER_EXISTS", true);
        break;
    default:
        // The other commands are carried out by the strategy layer's own
        // handlers; here they are refused.
        LogErr(std::string("CommandSystem::ExecuteCommand: no handler for ") + CommandDesc::TypeNames[command], 2);
        return Refuse(message, "COMMAND_SYS_ERROR", false);
    }
    if (checkOnly)
        return true;
    resources->AddResources(-cost);
    return true;
}

Ogre::Vector3 CommandSystem::GetBattleshipGuardPosition(const Ship* station) const
{
    constexpr float kGuardDistance = 6000.0f;
    if (!station)
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector3::ZERO;
    }
    const Ogre::Vector3 position = station->GetPosition();
    const Ogre::Vector3 toCentre = (-position).normalisedCopy();
    const Ogre::Vector3 axis =
        std::fabs(toCentre.y) >= std::fabs(toCentre.x) ? Ogre::Vector3::UNIT_X : Ogre::Vector3::UNIT_Y;
    return position + toCentre.crossProduct(axis).normalisedCopy() * kGuardDistance;
}

bool CommandSystem::PlayerCanCommandFaction() const
{
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    const RankData* rank = player ? player->GetRankData() : nullptr;
    return rank && rank->GetRank() > kCommandRank;
}

namespace
{
// The template with the first occurrence of its variable filled in; one
// without it is reported and kept as it is.
std::string FillNameTemplate(std::string text, const std::string& variable, const std::string& value)
{
    const size_t at = text.find(variable);
    if (at == std::string::npos)
    {
        GAME_ASSERT_FAIL();
        return text;
    }
    return text.replace(at, variable.size(), value);
}
}

std::string CommandSystem::FormatRankTitle(int faction, int rank) const
{
    const Faction* record = FactionSystem::Get()->GetFaction(faction, false);
    if (!record)
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    // Rank N is the N-th row of the faction's rank table.
    const std::vector<RankEntry>& entries = record->GetRankEntries();
    if (rank < 1 || rank > static_cast<int>(entries.size()))
    {
        GAME_ASSERT_FAIL();
        return record->GetNewTroopName();
    }
    return FillNameTemplate(record->GetNewTroopName(), "$RANK$",
                            TextDirectory::Get()->LookupText(entries[static_cast<size_t>(rank - 1)].m_title));
}

std::string CommandSystem::FormatShipName(int faction, const std::string& shipName) const
{
    const Faction* record = FactionSystem::Get()->GetFaction(faction, false);
    if (!record)
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    return FillNameTemplate(record->GetNewPilotName(), "$SHIPNAME$", shipName);
}

std::string CommandSystem::FormatBaseName(int faction, const std::string& baseName) const
{
    const Faction* record = FactionSystem::Get()->GetFaction(faction, false);
    if (!record)
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    return FillNameTemplate(record->GetNewDropshipName(), "$BASE$", baseName);
}

void CommandSystem::LaunchMissionFleet(int missionId)
{
    LogMsg("CommandSystem::LaunchMissionFleet: mission " + std::to_string(missionId), 2);
    const Mission* mission = MissionSystem::Get()->GetMission(missionId);
    if (!mission)
        return;
    // What the command answers is nobody's to read here.
    std::string message;
    if (mission->GetMissionType() == MissionType_Invasion)
        StationInvadePlanet(mission->GetHomeStationMID(), mission->GetTargetPlanetMID(), message, false);
}

bool CommandSystem::StationInvadePlanet(MID stationShip, MID targetPlanet, std::string& message, bool checkOnly)
{
    UniverseSystem* universe = UniverseSystem::Get();
    Ship* ship = universe->GetShip(stationShip);
    if (!ship || !ship->IsStation() || !universe->GetStation(ship->GetName(), true))
        return Refuse(message, "STATION_NO_LONGER_EXISTS", true);
    DropShipSystem* drops = DropShipSystem::Get();
    const TroopInvasionForce* force = drops->FindTroopInvasionForceByHomeBase(stationShip, true);
    if (!force)
        return Refuse(message, "STATION_NO_TROOPS", true);
    if (force->GetNumTroops() <= 0)
        return Refuse(message, "STATION_NO_TROOPS", false);
    const Mobile* planet = universe->GetMobile(targetPlanet);
    if (!planet || !planet->IsMobileType(MobileType_Planet) || planet->IsDeleteQueued())
        return Refuse(message, "TARGET_NO_EXISTS", true);
    if (!universe->GetLandscape(planet->GetName(), true))
        return Refuse(message, "TARGET_NO_EXISTS", true);
    if (!ColonySystem::Get()->GetColonyOnPlanet(targetPlanet))
        return Refuse(message, "TARGET_NO_EXISTS", false);
    if (planet->GetFaction() == ship->GetFaction())
        return Refuse(message, "CANT_ATTACK_OWN_COLONY", false);
    if (!FactionSystem::Get()->AreMobilesHostile(planet, ship))
        return Refuse(message, "CANT_ATTACK_FRIENDLY_FACTION", false);
    if (drops->IsPlanetInvasionUnderWay(targetPlanet))
        return Refuse(message, "PLANET_INVASION_ALREADY_UNDERWAY", false);
    if (checkOnly)
        return true;
    LogMsg("CommandSystem::StationInvadePlanet: " + ship->GetName() + " invades " + planet->GetName(), 2);
    return drops->LaunchInvasionForce(ship, targetPlanet, false);
}

// Until the factions' own name templates exist, a turret and a mech bear the
// name of their planet.
std::string CommandSystem::GetNewTurretName(int faction, const std::string& planetName) const
{
    return planetName;
}

std::string CommandSystem::GetNewMechName(int faction, const std::string& planetName) const
{
    return planetName;
}
