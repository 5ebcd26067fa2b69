#include "strategy/StrategySystem.h"

#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>

#include "ai/ActivitySystem.h"
#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/GameRun.h"
#include "core/LogSystem.h"
#include "core/MobileType.h"
#include "core/TimeSystem.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "missions/AccomplishmentsSystem.h"
#include "missions/RankSystem.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandDesc.h"
#include "strategy/CommandDirectory.h"
#include "strategy/CommandSystem.h"
#include "strategy/FactionSystem.h"
#include "strategy/StrategyWorld.h"
#include "travel/WormholeSystem.h"

namespace
{
// The main factions in the order their turns come.
constexpr int kTurnOrder[] = {Faction_DadeRuvizuz, Faction_Ostravine, Faction_Zid, Faction_ZozarOvizo};
// The main factions in the order the defeat check visits them.
constexpr int kDefeatCheckOrder[] = {Faction_ZozarOvizo, Faction_DadeRuvizuz, Faction_Ostravine, Faction_Zid};
// A defeat is announced this long after it.
constexpr float kDefeatAnnounceDelay = 5.0f;
// Ships a faction keeps the resources of, before other goals spend them.
constexpr int kReservedShips = 20;
// The ranks below which observatories are not built, and the overlay's
// names.
constexpr int kObservatoryRank = 5;
const char* const kOverlayName = "StrategyDebugOverlay";
// The overlay's faction texts: element 1, 2, 3, 4 show factions 1, 2, 4, 3.
constexpr int kOverlayFactions[] = {Faction_DadeRuvizuz, Faction_Ostravine, Faction_ZozarOvizo, Faction_Zid};

Ogre::OverlayElement* FindOverlayElement(const std::string& name)
{
    Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr();
    return overlays && overlays->hasOverlayElement(name) ? overlays->getOverlayElement(name) : nullptr;
}

// Gives the command again while it is carried out, at most that many times.
void Repeat(int faction, MID unit, int command, int times)
{
    CommandSystem* commands = CommandSystem::Get();
    std::string message;
    for (int i = 0; i < times; ++i)
        if (!commands->ExecuteCommand(faction, unit, command, message, false))
            return;
}
}

StrategySystem::StrategySystem() = default;

StrategySystem::~StrategySystem() = default;

void StrategySystem::Init()
{
    LogMsg("StrategySystem::Init", 3);
    Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr();
    m_debugOverlay = overlays ? overlays->getByName(kOverlayName) : nullptr;
    if (overlays && !m_debugOverlay)
        LogErr(std::string("StrategySystem::Init: no overlay ") + kOverlayName, 2);
    SetDebugOverlayVisible(false);
}

void StrategySystem::Update()
{
    UpdateDebugOverlay();
    const ActivitySystem* activities = ActivitySystem::Get();
    if (IsStrategyPaused() || (activities && activities->IsAIDisabled()) || !m_strategyEnabled)
        return;
    const int faction = GetNextFactionToUpdate();
    if (faction == Faction_None || IsFactionDefeated(faction))
        return;
    // A player who commands his faction plays it himself.
    const Mobile* player = StrategyWorld::Get()->GetPlayerMobile();
    if (player && player->GetFaction() == faction && !m_automatePlayerFactionStrategy)
        return;
    AutoBuildCommandedUnits();
}

int StrategySystem::GetNextFactionToUpdate()
{
    const float now = TimeSystem::Get()->GetGameTime();
    if (m_timeLastUpdate + kTurnPeriod > now)
        return Faction_None;
    int faction = Faction_None;
    if (m_nextFactionToUpdate >= 0 && m_nextFactionToUpdate < 4)
        faction = kTurnOrder[m_nextFactionToUpdate];
    else
        GAME_ASSERT_FAIL();
    m_timeLastUpdate = now;
    m_nextFactionToUpdate = (m_nextFactionToUpdate + 1) % 4;
    return faction;
}

// Factions set no goals until faction strategy exists.
void StrategySystem::RemoveUnitGoals(Ship* unit) {}

bool StrategySystem::IsStrategyPaused() const
{
    if (GameRun::Get() && GameRun::Get()->IsStrategyPaused())
        return true;
    const StrategyWorld* world = StrategyWorld::Get();
    const Mobile* player = world->GetPlayerMobile();
    if (!player)
        return true;
    if (!player->IsMobileType(MobileType_Person))
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    if (world->IsDreamSequenceActive() || world->IsPlayerOnNonResourcePlanet())
        return true;
    const WormholeSystem* wormholes = WormholeSystem::Get();
    return wormholes && wormholes->IsPlayerOnPathToFinalBattle();
}

FactionGoalList* StrategySystem::GetFactionGoalList(int faction)
{
    if (faction <= 0)
        return nullptr;
    return &m_goalLists[faction];
}

void StrategySystem::CheckForDefeatedFactions()
{
    const StrategyWorld* world = StrategyWorld::Get();
    const ColonySystem* colonies = ColonySystem::Get();
    for (int faction : kDefeatCheckOrder)
        if (!IsFactionDefeated(faction) && world->CountStationsOfFaction(faction) == 0 &&
            colonies->CountFactionColonies(faction) == 0)
            DefeatFaction(faction);
}

void StrategySystem::DefeatFaction(int faction)
{
    GAME_ASSERT(!IsFactionDefeated(faction));
    m_defeated.insert(faction);
    LogMsg(std::string("StrategySystem::DefeatFaction: ") + EnumMap::GetEnumName(EnumMap::Faction, faction), 2);
    StrategyWorld* world = StrategyWorld::Get();
    const Mobile* player = world->GetPlayerMobile();
    if (player)
    {
        if (!player->IsMobileType(MobileType_Person))
        {
            GAME_ASSERT_FAIL();
            return;
        }
        const WormholeSystem* wormholes = WormholeSystem::Get();
        if (!wormholes || !wormholes->IsPlayerOnPathToFinalBattle())
            world->QueueFactionDefeatedEvent(faction, kDefeatAnnounceDelay);
    }
    if (faction != FactionSystem::Get()->GetPlayerFaction())
        if (AccomplishmentsSystem* accomplishments = AccomplishmentsSystem::Get())
            accomplishments->OnFactionDefeated(faction);
}

bool StrategySystem::IsCommandDisabled(int command) const
{
    const CommandSystem* commands = CommandSystem::Get();
    switch (command)
    {
    case Command_Station_LaunchFleet:
        return m_gateFleetLaunch;
    case Command_Station_BuildBattleShip:
        return !commands->IsTechUnlocked(TechType_Battleship);
    case Command_Colony_BuildFlier:
    case Command_Colony_BuildAirSupport:
        return !commands->IsTechUnlocked(TechType_AirSupport);
    case Command_Colony_BuildMech:
    case Command_Colony_BuildMechFactory:
        return !commands->IsTechUnlocked(TechType_Mech);
    case Command_Colony_BuildObservatory:
        return RankSystem::Get()->GetPlayerRank() < kObservatoryRank;
    default:
        return false;
    }
}

int StrategySystem::GetShipReserve() const
{
    const CommandDesc* ship = CommandDirectory::Get()->GetCommandDesc(Command_Station_BuildShip);
    if (!ship)
        return 0;
    return kReservedShips * ship->GetResourceCost();
}

void StrategySystem::AutoBuildCommandedUnits()
{
    if (!CommandSystem::Get()->PlayerCanCommandFaction())
        return;
    std::vector<Colony*> colonies;
    for (const auto& entry : ColonySystem::Get()->GetColonies())
        if (entry.second->IsAutoBuild())
            colonies.push_back(entry.second.get());
    // A command may found or remove colonies: the marked ones are collected
    // first and looked up again before each.
    for (Colony* colony : colonies)
        if (ColonySystem::Get()->GetColony(colony->GetId()) == colony)
            AutoBuildColony(colony);
    for (const auto& entry : FleetSystem::Get()->GetFleets())
        if (entry.second->IsAutoBuild())
            AutoBuildStation(entry.second.get());
}

void StrategySystem::AutoBuildColony(Colony* colony)
{
    if (!colony)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const int faction = colony->GetFaction();
    const MID planet = colony->GetPlanetMID();
    const struct
    {
        int command;
        int times;
    } orders[] = {
        {Command_Colony_BuildExtractor, 1},     {Command_Colony_BuildTroop, 20},
        {Command_Colony_BuildTurretFactory, 1}, {Command_Colony_BuildTurret, 5},
        {Command_Colony_BuildAirSupport, 1},    {Command_Colony_BuildFlier, 5},
        {Command_Colony_BuildMechFactory, 1},   {Command_Colony_BuildMech, 1},
        {Command_Colony_BuildExtractor, 1},     {Command_Colony_BuildRefinery, 1},
        {Command_Colony_BuildObservatory, 1},
    };
    for (const auto& order : orders)
        Repeat(faction, planet, order.command, order.times);
}

void StrategySystem::AutoBuildStation(Fleet* fleet)
{
    const Mobile* station = fleet ? StrategyWorld::Get()->GetMobile(fleet->GetHomeBase()) : nullptr;
    if (!station || !station->IsMobileType(MobileType_Ship))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const int faction = station->GetFaction();
    Repeat(faction, station->GetMID(), Command_Station_BuildShip, 20);
    Repeat(faction, station->GetMID(), Command_Station_BuildTroop, 20);
    Repeat(faction, station->GetMID(), Command_Station_BuildBattleShip, 1);
}

void StrategySystem::RecordCommand(const Mobile* unit, int faction, int command, const std::string& message)
{
    std::deque<CommandRecord>& history = m_commandHistory[faction];
    CommandRecord record;
    if (unit)
        record.unitName = unit->GetName();
    record.command = command;
    record.message = message;
    record.time = TimeSystem::Get()->GetGameTime();
    history.push_back(record);
    while (history.size() > kKeptCommands)
        history.pop_front();
}

void StrategySystem::ToggleDebugOverlay()
{
    SetDebugOverlayVisible(!m_debugOverlayVisible);
}

void StrategySystem::SetDebugOverlayVisible(bool visible)
{
    m_debugOverlayVisible = visible;
    if (!m_debugOverlay)
        return;
    if (visible)
        m_debugOverlay->show();
    else
        m_debugOverlay->hide();
}

void StrategySystem::UpdateDebugOverlay()
{
    if (!m_debugOverlayVisible)
        return;
    for (int i = 0; i < 4; ++i)
    {
        Ogre::OverlayElement* text = FindOverlayElement("StrategyDebugText" + std::to_string(i + 1));
        if (!text)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        text->setCaption(GetFactionDebugText(kOverlayFactions[i]));
    }
    if (Ogre::OverlayElement* events = FindOverlayElement("StrategyDebugEventText"))
        events->setCaption("Time=" + std::to_string(static_cast<int>(TimeSystem::Get()->GetGameTime())) +
                           "\nNum Planet Battles: 0\nNum Space Battles: 0\n");
    else
        GAME_ASSERT_FAIL();
}

std::string StrategySystem::GetFactionDebugText(int faction)
{
    FactionSystem* factions = FactionSystem::Get();
    const Faction* record = factions->GetFaction(faction);
    const FactionResources* resources = factions->GetFactionResources(faction);
    if (!record || !resources)
        return std::string();
    std::string text = record->GetName() + "  Resources: " + std::to_string(resources->GetResources()) + "\n";
    text += "Colonies:\n";
    const struct
    {
        int type;
        const char* code;
    } buildings[] = {{Building_Extractor, " ex"},     {Building_Refinery, " rf"},   {Building_Barracks, " bk"},
                     {Building_TurretFactory, " tf"}, {Building_AirSupport, " as"}, {Building_MechFactory, " mf"},
                     {Building_Observatory, " ob"}};
    for (const auto& entry : ColonySystem::Get()->GetColonies())
    {
        const Colony& colony = *entry.second;
        if (colony.GetFaction() != faction)
            continue;
        text += "   " + colony.GetPlanetName() + " p=" + std::to_string(colony.CountTroops(true)) +
                " t=" + std::to_string(colony.CountTurrets(true)) + " f=" + std::to_string(colony.CountFliers(true)) +
                " m=" + std::to_string(colony.CountMechs(true)) + "  ";
        for (const auto& building : buildings)
            if (colony.HasBuilding(building.type))
                text += building.code;
        text += "\n";
    }
    text += "Commands: \n";
    for (const CommandRecord& command : m_commandHistory[faction])
    {
        text += "   tm=" + std::to_string(static_cast<int>(command.time)) + "  " +
                CommandDesc::TypeNames[command.command] + "  " + command.unitName;
        if (!command.message.empty())
            text += ":  " + command.message;
        text += "\n";
    }
    const auto message = m_lastCommandMessage.find(faction);
    if (message != m_lastCommandMessage.end() && !message->second.empty())
        text += "Cmd Msg: " + message->second + "\n";
    return text;
}

// The saved state: whether the strategy runs and plays the player's faction,
// the defeated factions, when the last turn was and whose turn is next, and
// whether fleet launches are held back.
template <class Io>
void StrategySystem::Fields(Io& io)
{
    io.Field("strategy_enabled", m_strategyEnabled);
    io.Field("automate_player_faction_strategy", m_automatePlayerFactionStrategy);
    std::vector<int> defeated(m_defeated.begin(), m_defeated.end());
    io.EnumList("m_setFactionDefeated", defeated, EnumMap::Faction);
    if constexpr (Io::kReading)
        if (!defeated.empty())
            m_defeated = std::set<int>(defeated.begin(), defeated.end());
    io.Field("time_last_update", m_timeLastUpdate);
    io.Field("next_faction_to_update", m_nextFactionToUpdate);
    io.Field("m_bGateFleetLaunch", m_gateFleetLaunch, Omit(false));
}

XmlElement StrategySystem::SaveState()
{
    return FieldWriter<StrategySystem>::Save(*this, "StrategySystem");
}

void StrategySystem::LoadState(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

void StrategySystem::ResetState()
{
    m_strategyEnabled = false;
    m_automatePlayerFactionStrategy = true;
    m_defeated.clear();
    m_goalLists.clear();
    m_commandHistory.clear();
    m_lastCommandMessage.clear();
    m_timeLastUpdate = -1.0f;
    m_nextFactionToUpdate = 0;
    m_gateFleetLaunch = false;
}
