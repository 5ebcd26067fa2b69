#include "strategy/CommandSystem.h"

#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "world/UniverseSystem.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "missions/RankData.h"
#include "missions/RankEntry.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "strategy/CommandDirectory.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "travel/DockSystem.h"
#include "travel/WormholeSystem.h"
#include "world/Station.h"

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

bool CommandSystem::PlayerCanCommandFaction() const
{
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    const RankData* rank = player ? player->GetRankData() : nullptr;
    return rank && rank->GetRank() > kCommandRank;
}

void CommandSystem::LaunchMissionFleet(int missionId)
{
    LogMsg("CommandSystem::LaunchMissionFleet: mission " + std::to_string(missionId), 2);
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

std::string CommandSystem::FormatRankTitle(int faction, int rank) const
{
    const Faction* record = FactionSystem::Get()->GetFaction(faction);
    if (!record || rank < 1 || rank > static_cast<int>(record->GetRankEntries().size()))
        return std::string();
    return TextDirectory::Get()->LookupText(record->GetRankEntries()[static_cast<size_t>(rank - 1)].m_title);
}
