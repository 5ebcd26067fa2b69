/*
 * Plays the turns of the main factions. Update gives one faction at a time its turn: the faction's
 * planets and stations get goals if they have none, the goals are scored, and the best affordable
 * ones are carried out as commands through CommandSystem. The planets and stations of the galaxy
 * are looked up once for the turn, and the scoring methods share them through file-level pointers
 * that are set only while they are valid. Goal lists, defeats and the turn clock are saved, while
 * the command history and last messages serve the debug overlay.
 */
#include "strategy/StrategySystem.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>

#include "ai/ActivitySystem.h"
#include "core/EnumMap.h"
#include "core/Numbers.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/GameRun.h"
#include "core/LogSystem.h"
#include "core/MobileType.h"
#include "core/SaveGames.h"
#include "core/TimeSystem.h"
#include "fleets/BattleSimSystem.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "fleets/NewsSystem.h"
#include "fleets/PlanetBattleNewsItem.h"
#include "fleets/SpaceBattleNewsItem.h"
#include "missions/Mission.h"
#include "missions/MissionSystem.h"
#include "missions/AccomplishmentsSystem.h"
#include "missions/RankSystem.h"
#include "strategy/Colony.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandDesc.h"
#include "strategy/CommandDirectory.h"
#include "strategy/CommandSystem.h"
#include "strategy/CommandWorld.h"
#include "strategy/FactionResources.h"
#include "strategy/FactionSystem.h"
#include "strategy/GoalDesc.h"
#include "strategy/GoalDirectory.h"
#include "strategy/StrategyWorld.h"
#include "travel/DropShipSystem.h"
#include "travel/TroopInvasionForce.h"
#include "travel/WormholeSystem.h"

namespace
{
// The main factions in the order their turns come.
constexpr int kTurnOrder[] = {Faction_DadeRuvizuz, Faction_Ostravine, Faction_Zid, Faction_ZozarOvizo};
// The main factions in the order their goal lists are made for a new game.
constexpr int kRebuildOrder[] = {Faction_DadeRuvizuz, Faction_ZozarOvizo, Faction_Ostravine, Faction_Zid};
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

// Null when there is no overlay manager or no such element. The element is asked for only once it
// is known to exist, because Ogre throws on an unknown name.
Ogre::OverlayElement* FindOverlayElement(const std::string& name)
{
    Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr();
    return overlays && overlays->hasOverlayElement(name) ? overlays->getOverlayElement(name) : nullptr;
}

// Gives the command again while it is carried out, at most that many times.
void Repeat(int faction, MID unit, int command, int times)
{
    // The first command that is not carried out ends the series. With 20 asked for and the fifth
    // refused, four have been carried out and the remaining fifteen are not tried.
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
    // Running without an overlay manager is accepted in silence, while a manager that lacks the
    // overlay is logged. In both cases m_debugOverlay stays null, which SetDebugOverlayVisible
    // allows for.
    if (overlays && !m_debugOverlay)
        LogErr(std::string("StrategySystem::Init: no overlay ") + kOverlayName, 2);
    SetDebugOverlayVisible(false);
}

// Asking for the next faction also uses up its turn: the clock is stamped and the index moves on,
// whatever the caller then does with the answer. Call it only when the turn can be played, as
// Update does after its pause tests.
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
    // The period is counted from now, not from the moment the turn fell due, so turns missed
    // during a pause are not made up for in a burst afterwards.
    m_timeLastUpdate = now;
    // The remainder walks the four places of kTurnOrder in a circle, 3 being followed by 0. It
    // also brings an index that was too large back into range: after 7 has asserted above, the
    // next one is 0.
    m_nextFactionToUpdate = (m_nextFactionToUpdate + 1) % 4;
    return faction;
}

// The range test relies on the main factions being numbered without a gap from DadeRuvizuz to
// ZozarOvizo. Planets and stations of the aliens, of Neutral or of nobody carry no goals.
bool StrategySystem::IsCommandUnit(const Mobile* mobile) const
{
    if (!mobile || mobile->GetFaction() < Faction_DadeRuvizuz || mobile->GetFaction() > Faction_ZozarOvizo)
        return false;
    return mobile->IsMobileType(MobileType_Planet) || StrategyWorld::Get()->IsStationShip(mobile);
}

// Gives the number of goals removed. The list is chosen by the faction the unit has at the time of
// the call, so call it while the unit still belongs to the faction whose goals are to go.
int StrategySystem::RemoveUnitGoals(const Mobile* unit)
{
    if (!unit)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    if (!IsCommandUnit(unit))
        return 0;
    // While a game is quit or another loaded, the goals go with the rest.
    const GameRun* run = GameRun::Get();
    const SaveGames* saves = SaveGames::Get();
    if ((run && run->ShouldQuit()) || (saves && saves->IsLoadingSaveGame()))
        return 0;
    FactionGoalList* list = GetFactionGoalList(unit->GetFaction());
    if (!list)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    return list->RemoveGoalsForMid(unit->GetMID());
}

// Makes the faction-wide goals only. The goals of single planets and stations follow when a
// faction has its turn, through EnsureCommandUnitGoals.
void StrategySystem::RebuildAllGoals()
{
    for (int faction : kRebuildOrder)
        RebuildFactionGoals(faction);
}

void StrategySystem::RebuildFactionGoals(int faction)
{
    FactionGoalList* list = GetFactionGoalList(faction);
    if (!list)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The unit 0 stands for the faction as a whole. Nothing is removed here first, so this belongs
    // to a list that is still empty, as after ResetState.
    for (int type : GoalDirectory::Get()->GetGoalTypesOfScope(GoalScope_PerFaction))
        list->AddGoal(type, 0);
}

// Gives goals to units the faction gained since its last turn. Units the list knows already are
// left alone, so their goals are not made anew each turn.
void StrategySystem::EnsureCommandUnitGoals(int faction, const std::vector<Mobile*>& stations,
                                            const std::vector<Mobile*>& planets)
{
    const FactionGoalList* list = GetFactionGoalList(faction);
    if (!list)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    for (const std::vector<Mobile*>* units : {&stations, &planets})
        for (Mobile* unit : *units)
        {
            if (!unit)
            {
                GAME_ASSERT_FAIL();
                continue;
            }
            // The list asked here is that of the given faction, but CreateCommandUnitGoals adds to
            // the list of the unit's own faction. The two agree only as long as the caller passes
            // units of that faction, which Update gets from the command system.
            if (!list->IsCommandUnit(unit->GetMID()))
                CreateCommandUnitGoals(unit);
        }
}

void StrategySystem::CreateCommandUnitGoals(Mobile* unit)
{
    FactionGoalList* list = unit ? GetFactionGoalList(unit->GetFaction()) : nullptr;
    if (!list)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A unit that carries goals already is given them anew.
    if (list->RemoveGoalsForMid(unit->GetMID()) > 0)
        GAME_ASSERT_FAIL();
    // A planet is given the goals of colony scope and a station ship those of station scope. The
    // planet test comes first and needs no question to the world; a unit that is neither asserts
    // and is left without goals.
    int scope = GoalScope_None;
    if (unit->IsMobileType(MobileType_Planet))
        scope = GoalScope_PerColony;
    else if (StrategyWorld::Get()->IsStationShip(unit))
        scope = GoalScope_PerStation;
    if (scope == GoalScope_None)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    for (int type : GoalDirectory::Get()->GetGoalTypesOfScope(scope))
        list->AddGoal(type, unit->GetMID());
}

bool StrategySystem::IsStrategyPaused() const
{
    // A demo holds the strategy still when its file says so
    // ("pause_strategy_system"); a demo that does not lets the factions play.
    if (GameRun::Get() && GameRun::Get()->IsStrategyPaused())
        return true;
    const StrategyWorld* world = StrategyWorld::Get();
    const Mobile* player = world->GetPlayerMobile();
    // Without a player, as before a game has one, the factions stand still. A player object that
    // is not a person is unexpected and pauses them as well.
    if (!player)
        return true;
    if (!player->IsMobileType(MobileType_Person))
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    if (world->IsDreamSequenceActive() || world->IsPlayerOnNonResourcePlanet())
        return true;
    // Without a wormhole system the player counts as being in the home galaxy, so the strategy
    // goes on.
    const WormholeSystem* wormholes = WormholeSystem::Get();
    return wormholes && wormholes->IsPlayerInDistantGalaxy();
}

// Makes the list at the first request, so a positive faction number gets one and only 0 or less
// gives null. The number is passed twice, as the map's key and as the argument the new list is
// made from. EvaluateFactionGoals and ExecuteFactionGoals use find instead and make no list.
FactionGoalList* StrategySystem::GetFactionGoalList(int faction)
{
    if (faction <= 0)
        return nullptr;
    return &m_goalLists.try_emplace(faction, faction).first->second;
}

// A faction is beaten once it holds neither a station nor a colony; either one keeps it in the
// game. Testing for an earlier defeat first keeps DefeatFaction from running again at each check,
// since the holdings stay at zero afterwards.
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
    // Recorded before anything is announced, so that the defeat stands even when there is no
    // player to tell or the method returns early below.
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
        // In a distant galaxy the player is not told, now or later, by this method. The defeat
        // itself counts all the same.
        if (!wormholes || !wormholes->IsPlayerInDistantGalaxy())
            world->QueueFactionDefeatedEvent(faction, kDefeatAnnounceDelay);
    }
    // The fall of the player's own faction is no accomplishment, so only the other factions are
    // reported.
    if (faction != FactionSystem::Get()->GetPlayerFaction())
        if (AccomplishmentsSystem* accomplishments = AccomplishmentsSystem::Get())
            accomplishments->OnFactionDefeated(faction);
}

// The answer takes no faction into account: the unlocked techs, the player's rank and the launch
// gate hold for the goals of all factions alike. IsGoalTypeDisabled uses it to rule out whole
// goals.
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
        // At rank 4 the observatory is still disabled, at rank 5 it is allowed.
        return RankSystem::Get()->GetPlayerRank() < kObservatoryRank;
    default:
        return false;
    }
}

// The amount ExecuteFactionGoals leaves untouched when it pays for goals other than fleet
// building. If a ship cost 50, 20 * 50 = 1000 would be held back. Without a description of the
// ship command nothing is held back.
int StrategySystem::GetShipReserve() const
{
    const CommandDesc* ship = CommandDirectory::Get()->GetCommandDesc(Command_Station_BuildShip);
    if (!ship)
        return 0;
    return kReservedShips * ship->GetResourceCost();
}

// Update calls this at the end of each faction turn it plays through, not just in the turn of the
// player's faction, so marked colonies and stations are served several times in a round of turns.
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
        // The most times the command is given in one call; Repeat stops sooner when it is refused.
        int times;
    } orders[] = {
        {Command_Colony_BuildExtractor, 1},     {Command_Colony_BuildTroop, 20},
        {Command_Colony_BuildTurretFactory, 1}, {Command_Colony_BuildTurret, 5},
        {Command_Colony_BuildAirSupport, 1},    {Command_Colony_BuildFlier, 5},
        {Command_Colony_BuildMechFactory, 1},   {Command_Colony_BuildMech, 1},
        {Command_Colony_BuildExtractor, 1},     {Command_Colony_BuildRefinery, 1},
        {Command_Colony_BuildObservatory, 1},
    };
    // The orders run strictly in this sequence, so earlier ones have first call on the resources.
    // Each factory stands before the units that ScoreColonyGoal also ties to it: turret factory
    // before turrets, air support before fliers, mech factory before mechs. A refused order does
    // not hold up the next.
    for (const auto& order : orders)
        Repeat(faction, planet, order.command, order.times);
}

void StrategySystem::AutoBuildStation(Fleet* fleet)
{
    // A fleet knows its station by the MID of its home base. The station may no longer be found,
    // so both a missing object and one that is no ship are turned away before its faction is read.
    const Mobile* station = fleet ? StrategyWorld::Get()->GetMobile(fleet->GetHomeBase()) : nullptr;
    if (!station || !station->IsMobileType(MobileType_Ship))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const int faction = station->GetFaction();
    // Ships come before troops and the battleship last, so the battleship is paid for from what
    // the other orders leave.
    Repeat(faction, station->GetMID(), Command_Station_BuildShip, 20);
    Repeat(faction, station->GetMID(), Command_Station_BuildTroop, 20);
    Repeat(faction, station->GetMID(), Command_Station_BuildBattleShip, 1);
}

void StrategySystem::RecordCommand(const Mobile* unit, int faction, int command, const std::string& message)
{
    // The first command of a faction makes its history here, as indexing a map adds an empty
    // entry.
    std::deque<CommandRecord>& history = m_commandHistory[faction];
    CommandRecord record;
    // The name is copied instead of the unit being kept, so the overlay can still print the line
    // after the unit is gone. Without a unit the name stays empty.
    if (unit)
        record.unitName = unit->GetName();
    record.command = command;
    record.message = message;
    record.time = TimeSystem::Get()->GetGameTime();
    history.push_back(record);
    // New records go in at the back, so the oldest is at the front and is dropped first once more
    // than kKeptCommands are held.
    while (history.size() > kKeptCommands)
        history.pop_front();
}

void StrategySystem::ToggleDebugOverlay()
{
    SetDebugOverlayVisible(!m_debugOverlayVisible);
}

void StrategySystem::SetDebugOverlayVisible(bool visible)
{
    // Kept even when there is no overlay to show, so that ToggleDebugOverlay goes on alternating
    // and UpdateDebugOverlay has a flag to test.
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
        // The elements are numbered from 1 and the table from 0, so StrategyDebugText3 takes
        // kOverlayFactions[2], which is ZozarOvizo. A missing element asserts, but the others are
        // still filled.
        Ogre::OverlayElement* text = FindOverlayElement("StrategyDebugText" + std::to_string(i + 1));
        if (!text)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        text->setCaption(GetFactionDebugText(kOverlayFactions[i]));
    }
    if (Ogre::OverlayElement* events = FindOverlayElement("StrategyDebugEventText"))
        events->setCaption(GetEventDebugText());
    else
        GAME_ASSERT_FAIL();
}

std::string StrategySystem::GetEventDebugText() const
{
    const BattleSimSystem* battles = BattleSimSystem::Get();
    std::string text = "Time=" + std::to_string(ToIntChecked(TimeSystem::Get()->GetGameTime())) + "\n";
    text += "Num Planet Battles: " + std::to_string(battles ? battles->GetPlanetBattlesFought() : 0) + "\n";
    text += "Num Space Battles: " + std::to_string(battles ? battles->GetNumSpaceBattlesFought() : 0) + "\n\n";
    const NewsSystem* news = NewsSystem::Get();
    if (!news)
        return text;
    // The newest battles, told oldest first.
    constexpr size_t kShownBattles = 20;
    std::vector<const NewsItem*> shown;
    // Walks back from the end of the news and passes over everything that is no battle, until 20
    // battles are collected. If 30 of 50 items are battles, the last 20 of them are kept. They are
    // collected newest first, which is why the loop below runs in reverse.
    for (int i = news->GetNewsCount() - 1; i >= 0 && shown.size() < kShownBattles; --i)
    {
        const NewsItem* item = news->GetNewsItem(i);
        if (item && (item->GetType() == NewsType_PlanetBattle || item->GetType() == NewsType_SpaceBattle))
            shown.push_back(item);
    }
    const StrategyWorld* world = StrategyWorld::Get();
    for (auto item = shown.rbegin(); item != shown.rend(); ++item)
    {
        const std::string time = std::to_string(static_cast<int>((*item)->GetTime()));
        if (const auto* planet = dynamic_cast<const PlanetBattleNewsItem*>(*item))
        {
            // The planet may no longer be found when the news is shown; its name is then left
            // empty and the rest of the line still printed.
            const Mobile* where = world->GetMobile(planet->GetColonyPlanetMID());
            text += "Planet Battle: " + (where ? where->GetName() : std::string()) + "  tm=" + time + ", " +
                    FactionSystem::GetFactionCode(planet->GetAttacker()) + " atk " +
                    FactionSystem::GetFactionCode(planet->GetDefender()) + ": " +
                    FactionSystem::GetFactionCode(planet->GetWinner()) + " wins\n";
        }
        else if (const auto* space = dynamic_cast<const SpaceBattleNewsItem*>(*item))
            text += "Space Battle: " + space->GetLocation() + "  tm=" + time +
                    ", winner=" + FactionSystem::GetFactionCode(space->GetWinner()) +
                    ",  loser=" + FactionSystem::GetFactionCode(space->GetLoser()) + "\n";
    }
    return text;
}

// Not const, because looking up the command history and the goal list adds an empty one for a
// faction that has none yet. The text lists the colonies, stations, recent commands and first
// goals of the faction.
std::string StrategySystem::GetFactionDebugText(int faction)
{
    FactionSystem* factions = FactionSystem::Get();
    const Faction* record = factions->GetFaction(faction);
    const FactionResources* resources = factions->GetFactionResources(faction);
    if (!record || !resources)
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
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
        // On a colony's line p stands for troops, t for turrets, f for fliers and m for mechs,
        // followed by the two-letter codes of the buildings that stand there.
        text += "   " + colony.GetPlanetName() + " p=" + std::to_string(colony.CountTroops(true)) +
                " t=" + std::to_string(colony.CountTurrets(true)) + " f=" + std::to_string(colony.CountFliers(true)) +
                " m=" + std::to_string(colony.CountMechs(true)) + "  ";
        for (const auto& building : buildings)
            if (colony.HasBuilding(building.type))
                text += building.code;
        text += "\n";
    }
    text += "Stations: \n";
    const StrategyWorld* world = StrategyWorld::Get();
    std::vector<Mobile*> planets;
    std::vector<Mobile*> stations;
    world->GetPlanetsAndStationShips(planets, stations);
    for (const Mobile* station : stations)
    {
        // The look-up returns the stations of all factions, so the others are sorted out here,
        // together with those whose deletion is queued.
        if (station->GetFaction() != faction || station->IsDeleteQueued())
            continue;
        const Mobile* planet = world->GetMobile(world->GetStationOrbitPlanet(station));
        const Fleet* fleet = FleetSystem::Get()->FindFleetByHomeBase(station->GetMID(), true);
        const TroopInvasionForce* force =
            DropShipSystem::Get()->FindTroopInvasionForceByHomeBase(station->GetMID(), true);
        // On a station's line s stands for ships, p for troops, ds for drop ships and bs for a
        // battleship. Drop ships are added up from the force's own list and its reserves: 2 in the
        // list and 3 in reserve print ds=5. A station without a fleet or force shows zeros.
        text +=
            "   " + (planet ? planet->GetName() : std::string()) +
            " s=" + std::to_string(fleet ? fleet->GetTotalShips() : 0) +
            " p=" + std::to_string(force ? force->GetNumTroops() : 0) + " ds=" +
            std::to_string(
                force ? static_cast<int>(force->GetDropShips().size()) + force->GetReserves().GetNumDropShips() : 0) +
            (FleetSystem::Get()->HasHomeBaseBattleship(station->GetMID()) ? " bs=1" : " bs=0");
        if (fleet && fleet->IsLaunched())
        {
            const Mobile* target = world->GetMobile(fleet->GetTargetMID());
            text += "  tmLaunch=" + std::to_string(static_cast<int>(fleet->GetLaunchTime())) + " => " +
                    (target ? target->GetName() : std::string());
        }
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
    text += "Goals: \n" + GetFactionGoalList(faction)->GetDebugText(false, 4);
    const auto message = m_lastCommandMessage.find(faction);
    if (message != m_lastCommandMessage.end() && !message->second.empty())
        text += "Cmd Msg: " + message->second + "\n";
    return text;
}

// --- A faction's turn ------------------------------------------------------------------------

namespace
{
// Commands and goals reach only the home galaxy; stations are never built
// in the home star system.
const std::string kHomeGalaxy = "Virgo";
const std::string kHomeStellar = "Solar System";
// A faction whose colony or station was destroyed may rebuild there alone
// for this long.
constexpr float kRebuildGrace = 180.0f;
// A colony younger than this is left alone by invaders.
constexpr float kNewColonyGrace = 60.0f;
// One launched fleet a faction at a time, for this long.
constexpr float kFleetLaunchPeriod = 1800.0f;
// Goals beyond this many in one list are not looked at.
constexpr size_t kMaxGoals = 9999;

// The relation between two factions as a faction's goals count it: a
// Neutral faction is neutral to everyone.
int RelationTo(int other, int faction)
{
    // By its header, GetRelation answers Neutral only when its first argument is the Neutral
    // faction. This test covers the second, so the result is neutral whichever side is Neutral.
    if (faction == Faction_Neutral)
        return Relation_Neutral;
    return FactionSystem::Get()->GetRelation(other, faction);
}

// Fill bonus: the emptier the base, the more it wants the unit.
int FillBonus(int units, int most, int base)
{
    // An empty unit gets base + 10 and a full one base, the fraction being cut off: 5 of 20 with
    // base 100 gives 0.75 * 10 + 100 = 107.5, so 107. The most must not be 0, as it is divided by;
    // callers test it first.
    return static_cast<int>((1.0f - static_cast<float>(units) / static_cast<float>(most)) * 10.0f +
                            static_cast<float>(base));
}

// The base score of a station's attack or invasion by the faction's size.
int SizeBase(int stations)
{
    // One station gives 20, three give 35, four or more give 50. Both callers subtract 25 from
    // this for a force that is not full, which leaves a faction with one station at -5 before the
    // other bonuses are added.
    return stations < 2 ? 20 : stations <= 3 ? 35 : 50;
}

// Every planet and station ship. A faction's scoring looks them up once
// for all its goals (nothing is founded or lost while it scores); any other
// question looks them up fresh.
struct GalaxyUnits
{
    std::vector<Mobile*> planets;
    std::vector<Mobile*> stations;
    // The counts per star system asked for already: own planets by
    // (star system, faction), stations by (star system, faction, relation).
    std::map<std::pair<std::string, int>, int> ownPlanets;
    std::map<std::tuple<std::string, int, int>, int> stationsByRelation;
    // What each planet of the list is, in the list's order: its MID,
    // faction, star system (empty in none) and site.
    using PlanetInfo = StrategyWorld::PlanetEntry;
    std::vector<PlanetInfo> info;
    // The list runs in MID order (as the registry does), so a planet is
    // found by its MID.
    bool infoByMid = false;

    // Empty again, the lists' storage kept for the next turn.
    void Clear()
    {
        planets.clear();
        stations.clear();
        ownPlanets.clear();
        stationsByRelation.clear();
        // The entries are overwritten by the next look-up; until then they
        // are not used.
        infoByMid = false;
    }
    void LookUpPlanets()
    {
        // The order is tested rather than assumed. When the list lengths differ or the MIDs are
        // out of order, infoByMid stays false and the users of the table ask the world planet by
        // planet instead. The equal length also lets them use one index for both planets and info.
        StrategyWorld::Get()->GetPlanetEntries(planets, info);
        infoByMid = info.size() == planets.size() &&
                    std::is_sorted(info.begin(), info.end(),
                                   [](const PlanetInfo& a, const PlanetInfo& b) { return a.mid < b.mid; });
    }
    const PlanetInfo* FindPlanet(MID mid) const
    {
        if (!infoByMid)
            return nullptr;
        // The search gives the first entry whose MID is not smaller, which for an unknown planet
        // is some other planet or the end of the list. Hence both tests before the entry is
        // returned.
        const auto found = std::lower_bound(info.begin(), info.end(), mid,
                                            [](const PlanetInfo& entry, MID value) { return entry.mid < value; });
        return found != info.end() && found->mid == mid ? &*found : nullptr;
    }
};
// The lists of the turn under way, kept from turn to turn: a turn fills
// them anew, and keeping their storage spares the memory of thousands of
// planets being given back and taken again every turn.
GalaxyUnits& TurnStorage()
{
    // There is one storage for all factions, which suffices because Update plays one turn at a
    // time and clears it before use.
    static GalaxyUnits storage;
    return storage;
}
// Set by EvaluateFactionGoals while it goes through the goals, and null otherwise. It may point to
// a local object of that method, so it has to be null again before the method returns.
GalaxyUnits* s_scoringUnits = nullptr;
// The units the turn under way looked up already; null outside a turn.
GalaxyUnits* s_turnUnits = nullptr;

// The planet as a site: from the faction's scoring when it is scoring.
StrategyWorld::PlanetSite SiteOf(const Mobile* planet)
{
    // During scoring this is the state read at its start. A planet the table does not hold, or a
    // table that cannot be searched, falls through to a question to the world.
    if (s_scoringUnits && planet)
        if (const GalaxyUnits::PlanetInfo* known = s_scoringUnits->FindPlanet(planet->GetMID()))
            return known->site;
    return StrategyWorld::Get()->GetPlanetSite(planet);
}

// The units of the faction's scoring, or looked up fresh.
class Galaxy
{
public:
    Galaxy()
    {
        // Looks nothing up while a scoring is under way, so the helpers below can make a Galaxy
        // freely for each goal. The accessors test the pointer again at every call, so an object
        // of this class must not be kept across the start or end of a scoring.
        if (!s_scoringUnits)
            StrategyWorld::Get()->GetPlanetsAndStationShips(m_own.planets, m_own.stations);
    }
    const std::vector<Mobile*>& Planets() const { return s_scoringUnits ? s_scoringUnits->planets : m_own.planets; }
    const std::vector<Mobile*>& Stations() const { return s_scoringUnits ? s_scoringUnits->stations : m_own.stations; }

private:
    GalaxyUnits m_own;
};

bool IsGone(const Mobile* mobile)
{
    // A mobile counts as gone from the moment its deletion is queued, even if a look-up by MID
    // still returns it.
    return !mobile || mobile->IsDestroyed() || mobile->IsDeleteQueued();
}

float Now()
{
    return TimeSystem::Get()->GetGameTime();
}
}

void StrategySystem::Update()
{
    // Comes before the pause tests, so that the overlay keeps up to date while the factions stand
    // still.
    UpdateDebugOverlay();
    const ActivitySystem* activities = ActivitySystem::Get();
    if (IsStrategyPaused() || (activities && activities->IsAIDisabled()) || !m_strategyEnabled)
        return;
    // The turn is used up by this call. A defeated faction therefore lets its turn pass idle, and
    // the next faction waits a full period rather than stepping in at once.
    const int faction = GetNextFactionToUpdate();
    if (faction == Faction_None || IsFactionDefeated(faction))
        return;
    // A player who commands his faction plays it himself.
    const Mobile* player = StrategyWorld::Get()->GetPlayerMobile();
    // With automation off the player's own faction leaves here, before any goal is scored. Its
    // units marked for automatic building are then served at the end of the other factions' turns.
    if (player && player->GetFaction() == faction && !m_automatePlayerFactionStrategy)
        return;
    // The faction's own planets and station ships are its command units, as
    // the command system counts them; the planets and station ships of the
    // whole galaxy, which its scoring weighs, are looked up once for the
    // turn.
    std::vector<Mobile*> stations;
    std::vector<Mobile*> planets;
    CommandSystem::Get()->GetFactionCommandUnits(faction, stations, planets);
    GalaxyUnits& units = TurnStorage();
    units.Clear();
    StrategyWorld::Get()->GetPlanetsAndStationShips(units.planets, units.stations);
    // Comes before the scoring, so that a planet or station gained since the last turn has its
    // goals weighed in this turn already.
    EnsureCommandUnitGoals(faction, stations, planets);
    s_turnUnits = &units;
    EvaluateFactionGoals(faction, stations, planets);
    // Withdrawn before any goal is carried out, because commands may found colonies and stations
    // that the lists of this turn do not hold. What runs after this line looks the units up fresh.
    s_turnUnits = nullptr;
    ExecuteFactionGoals(faction);
    AutoBuildCommandedUnits();
}

// One point for every 10 seconds beyond 600 since the last action, held between -40 and 40. After
// 100 seconds it is -500 / 10 = -50, held at -40; after 600 it is 0; from 1000 on it is 40. When
// there was no action yet, last is -1 and the game's own time counts, so a faction also holds back
// at the beginning of a game.
int StrategySystem::TimeBonus(float last)
{
    const int since = ToIntChecked(Now() - last - 600.0f) / 10;
    return std::clamp(since, -40, 40);
}

int StrategySystem::CountStationsByRelation(const std::string& stellar, int faction, int relation) const
{
    if (stellar.empty())
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    const auto key = std::make_tuple(stellar, faction, relation);
    // Many planets and stations lie in the same star system, so the same count is asked for again
    // and again during one scoring. The stored number stays right because nothing is founded or
    // lost until the scoring ends.
    if (s_scoringUnits)
    {
        const auto known = s_scoringUnits->stationsByRelation.find(key);
        if (known != s_scoringUnits->stationsByRelation.end())
            return known->second;
    }
    const StrategyWorld* world = StrategyWorld::Get();
    int count = 0;
    const Galaxy galaxy;
    for (const Mobile* station : galaxy.Stations())
        if (world->GetStellarName(station) == stellar && RelationTo(station->GetFaction(), faction) == relation)
            ++count;
    if (s_scoringUnits)
        s_scoringUnits->stationsByRelation[key] = count;
    return count;
}

// Goes one wormhole away from the star system and no further. The system itself is counted
// separately by Threat and HomeSupport, at double weight.
int StrategySystem::CountConnectedStationsByRelation(int faction, int relation, const std::string& stellar) const
{
    int count = 0;
    for (const std::string& linked : WormholeSystem::Get()->GetLinkedStellars(stellar))
        count += CountStationsByRelation(linked, faction, relation);
    return count;
}

int StrategySystem::CountOwnPlanets(const std::string& stellar, int faction) const
{
    // RelationTo calls Neutral neutral even to itself, so the counting below could find no planet
    // of the same side. Answering here spares that pass.
    if (faction == Faction_Neutral)
        return 0;
    const auto key = std::make_pair(stellar, faction);
    if (s_scoringUnits)
    {
        const auto known = s_scoringUnits->ownPlanets.find(key);
        if (known != s_scoringUnits->ownPlanets.end())
            return known->second;
    }
    int count = 0;
    // The table holds the star system and faction of each planet, so the count needs no question
    // to the world. When the table cannot be used, the loop further down gives the same count the
    // slow way.
    if (s_scoringUnits && s_scoringUnits->infoByMid)
    {
        for (const GalaxyUnits::PlanetInfo& planet : s_scoringUnits->info)
            if (planet.stellar == stellar && RelationTo(planet.faction, faction) == Relation_Same)
                ++count;
        s_scoringUnits->ownPlanets[key] = count;
        return count;
    }
    const StrategyWorld* world = StrategyWorld::Get();
    const Galaxy galaxy;
    for (const Mobile* planet : galaxy.Planets())
        if (world->GetStellarName(planet) == stellar && RelationTo(planet->GetFaction(), faction) == Relation_Same)
            ++count;
    if (s_scoringUnits)
        s_scoringUnits->ownPlanets[key] = count;
    return count;
}

int StrategySystem::CountConnectedOwnPlanets(int faction, const std::string& stellar) const
{
    int count = 0;
    for (const std::string& linked : WormholeSystem::Get()->GetLinkedStellars(stellar))
        count += CountOwnPlanets(linked, faction);
    return count;
}

// Hostile stations in the system count twice and those one wormhole away once: two here and one
// next door give 2 * 2 + 1 = 5. The result is added to the scores of station and colony goals, so
// units near the enemy are built up first.
int StrategySystem::Threat(int faction, const std::string& stellar) const
{
    return 2 * CountStationsByRelation(stellar, faction, Relation_Hostile) +
           CountConnectedStationsByRelation(faction, Relation_Hostile, stellar);
}

// The counterpart of Threat for the faction's own stations. Allied ones do not count, as their
// relation is Friendly and not Same. It draws new colonies and stations towards the systems the
// faction holds already.
int StrategySystem::HomeSupport(int faction, const std::string& stellar) const
{
    return 2 * CountStationsByRelation(stellar, faction, Relation_Same) +
           CountConnectedStationsByRelation(faction, Relation_Same, stellar);
}

// Makes attacks and invasions of the player's faction more pressing the longer he has had nothing
// to do. Other factions get nothing, and neither does the player's while his ship is in a fleet.
int StrategySystem::GetPlayerIdleBonus(int faction) const
{
    if (faction == Faction_None || faction != FactionSystem::Get()->GetPlayerFaction())
        return 0;
    Mobile* player = StrategyWorld::Get()->GetPlayerMobile();
    const MissionSystem* missions = MissionSystem::Get();
    const FleetSystem* fleets = FleetSystem::Get();
    if (!player || missions->HasMissionOfType(player, MissionType_None) || fleets->IsPlayerShipInAnyFleet())
        return 0;
    // The later of the two times starts the count, at a quarter point a second: 400 idle seconds
    // add 100. There is no upper limit here, so after a long wait this can outweigh the rest of
    // the score.
    const float since = std::max(missions->GetTimeLastFactionMissionFinished(), fleets->GetTimePlayerLeftFleet());
    return ToIntChecked((Now() - since) * 0.25f);
}

// The sum over all commands of the goal, each counted once. A command without a description adds
// nothing, and a goal without one costs 0.
int StrategySystem::GetGoalCost(int goalType) const
{
    const GoalDesc* desc = GoalDirectory::Get()->GetGoalDesc(goalType);
    if (!desc)
        return 0;
    int cost = 0;
    for (int command : desc->GetCommands())
        if (const CommandDesc* commandDesc = CommandDirectory::Get()->GetCommandDesc(command))
            cost += commandDesc->GetResourceCost();
    return cost;
}

// The reserve has to be left over after paying, not merely be there before. With 500 resources and
// a goal that costs 200, 300 remain: enough for a reserve of 250, too little for one of 400.
bool StrategySystem::CanAffordGoal(int faction, int goalType, int reserve) const
{
    const FactionResources* resources = FactionSystem::Get()->GetFactionResources(faction);
    if (!resources)
        return false;
    const int left = resources->GetResources() - GetGoalCost(goalType);
    return left >= 0 && left >= reserve;
}

// A single disabled command rules out the whole goal, since its commands are carried out together.
// A goal without a description counts as disabled too.
bool StrategySystem::IsGoalTypeDisabled(int goalType) const
{
    const GoalDesc* desc = GoalDirectory::Get()->GetGoalDesc(goalType);
    if (!desc)
        return true;
    for (int command : desc->GetCommands())
        if (IsCommandDisabled(command))
            return true;
    return false;
}

namespace
{
// Whether the faction may found a colony (or a station) at the planet at
// all: a planet of the home galaxy with a landscape, where no colony
// (station) fell lately to another faction. Its site when it may.
bool MayFoundAt(int faction, const Mobile* planet, bool colony, StrategyWorld::PlanetSite& site)
{
    const CommandWorld* places = CommandWorld::Get();
    if (!planet || !places->IsInStellar(planet))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Planets of other galaxies are turned away without an assertion, since the lists may hold
    // them; a planet outside any star system asserts above.
    if (places->GetGalaxy(planet) != kHomeGalaxy)
        return false;
    // A planet nobody can set foot on (the galaxy has such, stations orbit
    // some of them) is no site for a colony nor a station of a turn's own
    // choosing.
    site = SiteOf(planet);
    if (!site.hasLandscape)
        return false;
    // Where one fell lately, only its destroyer (or, after the aliens, its
    // owner) may build again.
    const float fell = colony ? site.tmColonyDestroyed : site.tmStationDestroyed;
    const int by = colony ? site.colonyDestroyedBy : site.stationDestroyedBy;
    const int owner = colony ? site.destroyedColonyOwnedBy : site.destroyedStationOwnedBy;
    // A time of -1 means that nothing fell here. If a faction destroys a colony at 1000, it alone
    // may settle there until 1180, and from 1180 on the planet is open to all.
    if (fell != -1.0f && Now() - fell < kRebuildGrace)
        return faction == by || (by == Faction_Alien && faction == owner);
    return true;
}
}

// A resource level of 1, 2 or 3 gives 5, 7 or 9, and higher levels give no more. A planet whose
// colony this faction destroyed gets 3 on top. Level 2 with one own station in the system and none
// next door scores 3 + 4 + 2 = 9. A result of 0 means the planet is no choice.
int StrategySystem::ScoreColonizationPlanet(int faction, const Mobile* planet)
{
    StrategyWorld::PlanetSite site;
    if (!MayFoundAt(faction, planet, true, site) || site.resourceLevel <= 0)
        return 0;
    int score = 3 + 2 * std::min(site.resourceLevel, 3);
    if (site.colonyDestroyedBy == faction)
        score += 3;
    return score + HomeSupport(faction, StrategyWorld::Get()->GetStellarName(planet));
}

int StrategySystem::ScoreStationPlanet(int faction, const Mobile* planet)
{
    StrategyWorld::PlanetSite site;
    if (!MayFoundAt(faction, planet, false, site) || site.resourceLevel <= 0)
        return 0;
    const std::string stellar = StrategyWorld::Get()->GetStellarName(planet);
    // A planet the faction owns starts at 6 and any other at 1, so stations tend to go up over its
    // colonies. The planet also counts among the own planets below: an own one of level 2, with no
    // other holdings near, scores 6 + 2 + 2 * 1 = 10.
    int score = planet->GetFaction() == faction ? 6 : 1;
    score += std::min(site.resourceLevel, 3);
    return score + HomeSupport(faction, stellar) + 2 * CountOwnPlanets(stellar, faction) +
           CountConnectedOwnPlanets(faction, stellar);
}

// Goes over the planets nobody holds and keeps the one with the highest score. The cheap tests on
// the site come before the scoring, which counts stations across star systems. Null when no planet
// scores above 0.
Mobile* StrategySystem::FindPlanetToColonize(int faction)
{
    Mobile* best = nullptr;
    int bestScore = 0;
    const Galaxy galaxy;
    for (Mobile* planet : galaxy.Planets())
    {
        if (planet->GetFaction() != Faction_None)
            continue;
        const StrategyWorld::PlanetSite site = SiteOf(planet);
        // Only a surface with resources can be settled; nobody settles under
        // the player's feet.
        if (site.extractionRate <= 0.0f || !site.hasLandscape || !site.resourcePlanet || site.landscapeIsCurrent)
            continue;
        const int score = ScoreColonizationPlanet(faction, planet);
        // Only a higher score replaces the choice, so of equal planets the first in the list wins
        // and one that scores 0 is not chosen.
        if (score > bestScore)
        {
            bestScore = score;
            best = planet;
        }
    }
    return best;
}

Mobile* StrategySystem::FindPlanetForStation(int faction)
{
    const StrategyWorld* world = StrategyWorld::Get();
    Mobile* best = nullptr;
    int bestScore = 0;
    const Galaxy galaxy;
    const CommandWorld* places = CommandWorld::Get();
    const std::vector<Mobile*>& candidates = galaxy.Planets();
    // While scoring, what each planet is was looked up once for the turn.
    const GalaxyUnits::PlanetInfo* known =
        s_scoringUnits && s_scoringUnits->infoByMid ? s_scoringUnits->info.data() : nullptr;
    // Filled for each planet when there is no table to read from; the reference to the site below
    // then refers to it, and otherwise to the table entry.
    StrategyWorld::PlanetSite looked;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        Mobile* planet = candidates[i];
        if (!known)
            looked = SiteOf(planet);
        // Entry i of the table describes planet i of the list, which holds because infoByMid is
        // set only when both have the same length.
        const StrategyWorld::PlanetSite& site = known ? known[i].site : looked;
        // A planet of a star system without a surface or resources scores
        // nothing (one outside any is reported when scored). The tests are
        // plain questions: the cheapest, which rules out most planets, goes
        // first.
        const bool inStellar = known ? !known[i].stellar.empty() : places->IsInStellar(planet);
        if ((!site.hasLandscape || site.resourceLevel <= 0) && inStellar)
            continue;
        // Moons, planets that have a station already and the home star system are out. The star
        // system's name is compared last, as without the table it has to be asked for.
        if (site.isMoon || world->HasStationAtPlanet(planet->GetMID()) ||
            (known ? known[i].stellar : world->GetStellarName(planet)) == kHomeStellar)
            continue;
        const int score = ScoreStationPlanet(faction, planet);
        if (score > bestScore)
        {
            bestScore = score;
            best = planet;
        }
    }
    return best;
}

namespace
{
// The faction's chosen enemy while it is a live hostile one; else the
// choice is dropped and every hostile faction counts (0).
int ChosenEnemy(int faction)
{
    FactionSystem* factions = FactionSystem::Get();
    const int target = factions->GetFactionTarget(faction);
    if (target == Faction_None)
        return Faction_None;
    if (StrategySystem::Get()->IsFactionDefeated(target) || faction == Faction_Neutral ||
        factions->GetRelation(faction, target) != Relation_Hostile)
    {
        // Asking for the enemy can thus change the faction system: a target that is defeated or no
        // longer hostile is forgotten for good, and the faction turns to all hostile factions
        // until a new one is set.
        factions->ClearFactionTarget(faction);
        return Faction_None;
    }
    return target;
}

bool IsCandidateOf(int faction, int enemy, const Mobile* mobile)
{
    if (faction == Faction_Neutral || RelationTo(mobile->GetFaction(), faction) != Relation_Hostile)
        return false;
    return enemy == Faction_None || mobile->GetFaction() == enemy;
}

// Whether the two star systems are joined by a wormhole, as a faction's
// goals count it: not for the first faction while the player commands it.
bool AreJoined(const std::string& a, const std::string& b)
{
    // While this holds, the bonus for linked star systems in ScoreAttackTarget and
    // ScoreInvasionTarget falls away, 5 and 4 points, for whichever faction is being scored.
    if (CommandSystem::Get()->PlayerCanCommandFaction() &&
        FactionSystem::Get()->GetPlayerFaction() == Faction_DadeRuvizuz)
        return false;
    return WormholeSystem::Get()->AreStellarsLinked(a, b);
}
}

// The stations the faction may attack: those of its chosen enemy, or of all hostile factions when
// it has none. Whether a station is worth attacking is left to ScoreAttackTarget.
std::vector<Mobile*> StrategySystem::GetAttackCandidates(int faction)
{
    const int enemy = ChosenEnemy(faction);
    std::vector<Mobile*> candidates;
    const Galaxy galaxy;
    for (Mobile* station : galaxy.Stations())
        if (IsCandidateOf(faction, enemy, station))
            candidates.push_back(station);
    return candidates;
}

// The same choice of enemy as for attacks, applied to planets that have a colony. Planets of
// nobody and of the aliens are left out first, before the colony is looked up.
std::vector<Mobile*> StrategySystem::GetInvasionCandidates(int faction)
{
    const int enemy = ChosenEnemy(faction);
    std::vector<Mobile*> candidates;
    const Galaxy galaxy;
    const std::vector<Mobile*>& planets = galaxy.Planets();
    // While scoring, each planet's faction was read once for the turn: the
    // many planets nobody holds are passed over without reading them again.
    const GalaxyUnits::PlanetInfo* known =
        s_scoringUnits && s_scoringUnits->infoByMid ? s_scoringUnits->info.data() : nullptr;
    for (size_t i = 0; i < planets.size(); ++i)
    {
        if (known && (known[i].faction == Faction_None || known[i].faction == Faction_Alien))
            continue;
        Mobile* planet = planets[i];
        if (planet->GetFaction() == Faction_None || planet->GetFaction() == Faction_Alien ||
            !IsCandidateOf(faction, enemy, planet))
            continue;
        const Colony* colony = ColonySystem::Get()->GetColonyOnPlanet(planet->GetMID());
        if (!colony)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        // A colony founded at 500 can be invaded from 560 on.
        if (Now() - colony->GetTimeColonized() >= kNewColonyGrace)
            candidates.push_back(planet);
    }
    return candidates;
}

int StrategySystem::ScoreAttackTarget(int stations, const Mobile* station, MID& target)
{
    // Stays 0 unless a candidate scores above 0, so the caller can tell that nothing was found.
    target = 0;
    const StrategyWorld* world = StrategyWorld::Get();
    const std::string stellar = world->GetStellarName(station);
    const FleetSystem* fleets = FleetSystem::Get();
    const Fleet* fleet = station ? fleets->FindFleetByHomeBase(station->GetMID(), false) : nullptr;
    if (stellar.empty() || m_goalLists.count(station->GetFaction()) == 0 || !fleet)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    const int faction = station->GetFaction();
    int base = SizeBase(stations);
    const int ships = fleet->GetTotalShips();
    const int most = CommandSystem::Get()->GetMaxShips(station);
    // With room for 20 ships, fewer than 15 rule out any attack, 15 to 19 cost 25 points and a
    // full 20 cost nothing.
    if (static_cast<float>(ships) < 0.75f * static_cast<float>(most))
        return 0;
    if (ships < most)
        base -= 25;
    // Everything up to here is the same for all candidates and is worked out once. A full station
    // of a faction with four stations whose last launch was 1000 seconds ago enters the loop with
    // 50 + 40 = 90.
    base += TimeBonus(FactionSystem::Get()->GetLastFleetLaunchTime(faction));
    const int rank = RankSystem::Get()->GetPlayerRank();
    const int playerFaction = FactionSystem::Get()->GetPlayerFaction();
    const FactionGoalList& goals = m_goalLists.at(faction);
    const MID startStation = world->GetStartStation();
    int best = 0;
    for (Mobile* candidate : GetAttackCandidates(faction))
    {
        if (!world->IsStationShip(candidate))
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        if (IsGone(candidate))
            continue;
        const int theirs = world->CountStationsOfFaction(candidate->GetFaction());
        // A faction down to its last stations is spared until the player
        // may finish it.
        if (theirs <= 1 && rank < 8)
            continue;
        // Adds to the rule above for the player's own faction: at rank 7 it is spared with two
        // stations as well as with one. From rank 8 on neither rule applies.
        if (candidate->GetFaction() == playerFaction && rank == 7 && theirs <= 2)
            continue;
        // A station that is already the target of a space battle mission is passed over, so no
        // second battle is aimed at it.
        if (MissionSystem::Get()->FindMissionByTarget(MissionType_SpaceBattle, candidate->GetMID(), MobileType_Ship))
            continue;
        const std::string where = world->GetStellarName(candidate);
        if (where.empty())
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        int score = base;
        if (where == stellar)
            score += 10;
        if (AreJoined(stellar, where))
            score += 5;
        const MID orbited = world->GetStationOrbitPlanet(candidate);
        if (orbited == 0)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        score += 4;
        const Fleet* theirFleet = fleets->FindFleetByHomeBase(candidate->GetMID(), true);
        if (theirFleet && theirFleet->IsLaunched())
            score -= 4;
        const bool targeted = fleets->FindLaunchedFleetWithTarget(candidate->GetMID()) != nullptr;
        if (targeted)
            score -= 4;
        constexpr int kRecentBattle[] = {0, -20, -15, -10, -5, -2};
        // Battles are remembered by the planet the station orbits, not by the station. A recency
        // of 0 costs nothing, 1 costs 20, and the cost eases to 2 from 5 upward; the minimum keeps
        // the index inside the table.
        score += kRecentBattle[std::min(goals.GetSpaceBattleTargetRecency(orbited), 5)];
        if (fleets->FindLaunchedFleetWithTarget(station->GetMID()))
            score -= 4;
        if (targeted)
            score -= 4;
        // The start station is a little less attractive than others, by 4 points, without being
        // ruled out.
        if (candidate->GetMID() == startStation)
            score -= 4;
        // Larger enemies draw more attacks. From a start of 90, a target in the same system that
        // is not also joined by wormhole, with three stations to its faction and no other
        // deductions, ends at 90 + 10 + 4 + 9 = 113.
        score += 3 * theirs;
        if (score > best)
        {
            best = score;
            target = candidate->GetMID();
        }
    }
    return best;
}

// Built like ScoreAttackTarget, with troops in place of ships, colonies in place of stations and
// the time of the last invasion in place of the last launch. The station must have a troop
// invasion force. Changes to the common rules, such as the sparing of small factions, have to be
// made in both.
int StrategySystem::ScoreInvasionTarget(int stations, const Mobile* station, MID& target)
{
    target = 0;
    const StrategyWorld* world = StrategyWorld::Get();
    const std::string stellar = world->GetStellarName(station);
    const TroopInvasionForce* force =
        station ? DropShipSystem::Get()->FindTroopInvasionForceByHomeBase(station->GetMID(), false) : nullptr;
    if (stellar.empty() || m_goalLists.count(station->GetFaction()) == 0 || !force)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    const int faction = station->GetFaction();
    int base = SizeBase(stations);
    const int troops = force->GetNumTroops();
    const int most = CommandSystem::Get()->GetMaxTroops(station);
    // The same limits as for ships: with room for 40 troops, 30 are needed at least, and anything
    // short of 40 costs 25 points.
    if (static_cast<float>(troops) < 0.75f * static_cast<float>(most))
        return 0;
    if (troops < most)
        base -= 25;
    base += TimeBonus(FactionSystem::Get()->GetLastPlanetInvasionTime(faction));
    const int rank = RankSystem::Get()->GetPlayerRank();
    const int playerFaction = FactionSystem::Get()->GetPlayerFaction();
    const FactionGoalList& goals = m_goalLists.at(faction);
    const MissionSystem* missions = MissionSystem::Get();
    int best = 0;
    for (Mobile* planet : GetInvasionCandidates(faction))
    {
        const int theirs = ColonySystem::Get()->CountFactionColonies(planet->GetFaction());
        if (theirs <= 1 && rank < 8)
            continue;
        if (planet->GetFaction() == playerFaction && rank == 7 && theirs <= 2)
            continue;
        // Both the ordinary and the alien invasion missions keep a planet from being chosen again.
        if (missions->FindMissionByTarget(MissionType_Invasion, planet->GetMID(), MobileType_Planet) ||
            missions->FindMissionByTarget(MissionType_AlienPlanetInvasion, planet->GetMID(), MobileType_Planet))
            continue;
        const std::string where = world->GetStellarName(planet);
        if (where.empty())
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        int score = base;
        if (where == stellar)
            score += 9;
        if (AreJoined(stellar, where))
            score += 4;
        score += 4;
        constexpr int kRecentBattle[] = {0, -25, -20, -15, -10, -5};
        // Here the planet itself is what the battles are remembered by. A recent invasion weighs
        // heavier than a recent space battle, 25 points against 20 for the latest.
        score += kRecentBattle[std::min(goals.GetPlanetBattleTargetRecency(planet->GetMID()), 5)];
        score += 3 * theirs;
        if (score > best)
        {
            best = score;
            target = planet->GetMID();
        }
    }
    return best;
}

void StrategySystem::EvaluateFactionGoals(int faction, const std::vector<Mobile*>& stations,
                                          const std::vector<Mobile*>& planets)
{
    const auto found = m_goalLists.find(faction);
    if (found == m_goalLists.end())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A reference into the stored list, not a copy: the scoring writes priorities, carriers and
    // targets straight into the goals that ExecuteFactionGoals sorts afterwards.
    std::vector<Goal>& goals = found->second.GetGoals();
    const StrategyWorld* world = StrategyWorld::Get();
    GalaxyUnits looked;
    GalaxyUnits& units = s_turnUnits ? *s_turnUnits : looked;
    // Called outside a turn, the method looks the units up for itself and keeps them in the local
    // object.
    if (!s_turnUnits)
        world->GetPlanetsAndStationShips(units.planets, units.stations);
    // Needs the planet list filled, which it follows entry by entry, and has to come before the
    // pointer is set, since the helpers read the table as soon as scoring is on.
    units.LookUpPlanets();
    s_scoringUnits = &units;
    size_t visited = 0;
    for (auto goal = goals.begin(); goal != goals.end();)
    {
        if (++visited > kMaxGoals)
        {
            GAME_ASSERT_FAIL();
            break;
        }
        // A unit that left the registry unnoticed takes its goal with it.
        if (goal->GetAssignedToMID() != 0 && !world->GetMobile(goal->GetAssignedToMID()))
        {
            GAME_ASSERT_FAIL();
            // Erasing gives the iterator of the goal that follows, so the loop goes on without
            // advancing; advancing as well would skip that goal.
            goal = goals.erase(goal);
            continue;
        }
        goal->SetPriority(EvaluateGoal(faction, *goal, stations, planets));
        ++goal;
    }
    // The break above also leads here. The pointer must not outlive the local object it may refer
    // to, and later questions have to look up fresh.
    s_scoringUnits = nullptr;
}

// Gives -1 for a disabled kind, 0 for a goal that is not wanted or not possible now, and otherwise
// its score. ExecuteFactionGoals stops at the first priority of 0 or less, so both low values keep
// a goal from being carried out.
int StrategySystem::EvaluateGoal(int faction, Goal& goal, const std::vector<Mobile*>& stations,
                                 const std::vector<Mobile*>& planets)
{
    if (IsGoalTypeDisabled(goal.GetGoalType()))
        return -1;
    if (goal.GetAssignedToMID() != 0 && IsGone(StrategyWorld::Get()->GetMobile(goal.GetAssignedToMID())))
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    // Has to come before the commands are tested: a faction goal finds its carrier and target in
    // here, and the test below passes both on.
    const int score = ScoreGoal(faction, goal, stations, planets);
    if (score <= 0)
        return 0;
    const GoalDesc* desc = GoalDirectory::Get()->GetGoalDesc(goal.GetGoalType());
    if (!desc)
        return 0;
    // Each of the goal's commands must be possible now.
    std::string message;
    // The true after the message marks a mere test; ExecuteFactionGoals passes false there to
    // carry the command out. One command that fails the test sets the whole goal to 0.
    for (int command : desc->GetCommands())
        if (!CommandSystem::Get()->ExecuteCommand(faction, goal.GetAssignedToMID(), command, message, true,
                                                  goal.GetTargetMID(), false))
            return 0;
    return score;
}

// The kind is told by ranges of GoalType: 1 to 4 are faction goals, 5 to 8 station goals and 9 to
// 19 colony goals. A kind added to the enum has to go inside the range it belongs to.
int StrategySystem::ScoreGoal(int faction, Goal& goal, const std::vector<Mobile*>& stations,
                              const std::vector<Mobile*>& planets)
{
    const int type = goal.GetGoalType();
    if (type >= Goal_FactionColonizePlanet && type <= Goal_FactionAttackShip)
        return ScoreFactionGoal(faction, goal, stations, planets);
    Mobile* unit = StrategyWorld::Get()->GetMobile(goal.GetAssignedToMID());
    if (type >= Goal_StationBuildFleet && type <= Goal_StationBuildBattleShip)
    {
        if (!StrategyWorld::Get()->IsStationShip(unit) || !StrategyWorld::Get()->IsInScene(unit) ||
            unit->IsDeleteQueued())
        {
            GAME_ASSERT_FAIL();
            return 0;
        }
        return ScoreStationGoal(faction, goal, unit);
    }
    if (type >= Goal_ColonyBuildTroop && type <= Goal_ColonyBuildMechFactory)
    {
        if (!unit || !unit->IsMobileType(MobileType_Planet) || !StrategyWorld::Get()->IsInScene(unit) ||
            unit->IsDeleteQueued())
        {
            GAME_ASSERT_FAIL();
            return 0;
        }
        return ScoreColonyGoal(faction, goal, unit);
    }
    GAME_ASSERT_FAIL();
    return 0;
}

int StrategySystem::ScoreFactionGoal(int faction, Goal& goal, const std::vector<Mobile*>& stations,
                                     const std::vector<Mobile*>& planets)
{
    const bool playerCommands = CommandSystem::Get()->PlayerCanCommandFaction();
    const int rank = RankSystem::Get()->GetPlayerRank();
    const int type = goal.GetGoalType();
    if (type == Goal_FactionColonizePlanet || type == Goal_FactionBuildStation)
    {
        const bool colony = type == Goal_FactionColonizePlanet;
        const int held = static_cast<int>(colony ? planets.size() : stations.size());
        // Without a commanding player a faction wants no more than four colonies and four
        // stations.
        if (!playerCommands && held >= 4)
            return 0;
        Mobile* site = colony ? FindPlanetToColonize(faction) : FindPlanetForStation(faction);
        if (!site)
            return 0;
        // Founding is carried by the faction as a whole, so a carrier left from before is cleared.
        // Both values are read by the command test in EvaluateGoal and again when the goal is
        // carried out.
        goal.SetAssignedToMID(0);
        goal.SetTargetMID(site->GetMID());
        // Few holdings want more; with four, only a commanding player's
        // faction goes on, and then slowly.
        constexpr int kColonyScores[] = {100, 75, 65, 60};
        constexpr int kStationScores[] = {99, 74, 64, 60};
        // With equal holdings the colony comes first by a point, 100 against 99 at none. From four
        // holdings on it is 24 less the number held, and only at rank 8 or above: 20 at four, 1 at
        // 23 and nothing from 24 on.
        int score = 0;
        if (held < 4)
            score = colony ? kColonyScores[std::max(held, 0)] : kStationScores[std::max(held, 0)];
        else
            score = rank < 8 ? 0 : 24 - held;
        // Only under a commanding player does a place where the faction itself destroyed the last
        // holding get 60 more. With two colonies held this gives 65 + 60 = 125, ahead of most
        // building goals.
        if (playerCommands)
        {
            const StrategyWorld::PlanetSite place = SiteOf(site);
            if (!place.hasLandscape && colony)
                GAME_ASSERT_FAIL();
            else if ((colony ? place.colonyDestroyedBy : place.stationDestroyedBy) == faction)
                score += 60;
        }
        return score;
    }
    if (type == Goal_FactionAttackShip)
    {
        // A launched fleet blocks further attacks of its faction for 1800 seconds after its
        // launch; one that has been out longer no longer does. Invasions are not held up by this.
        const Fleet* launched = FleetSystem::Get()->FindLaunchedFleetOfFaction(faction);
        if (launched && Now() - launched->GetLaunchTime() < kFleetLaunchPeriod)
            return 0;
    }
    // The station with the best target carries the goal.
    const int count = static_cast<int>(stations.size());
    Mobile* carrier = nullptr;
    MID target = 0;
    int best = 0;
    for (Mobile* station : stations)
    {
        // Stations the rank system denies access to are passed over as carriers.
        if (!RankSystem::Get()->HasRankAccess(station))
            continue;
        MID found = 0;
        const int score = type == Goal_FactionInvadePlanet ? ScoreInvasionTarget(count, station, found)
                                                           : ScoreAttackTarget(count, station, found);
        if (score > best)
        {
            if (found == 0)
            {
                GAME_ASSERT_FAIL();
                continue;
            }
            best = score;
            carrier = station;
            target = found;
        }
    }
    if (!carrier)
        return 0;
    goal.SetAssignedToMID(carrier->GetMID());
    goal.SetTargetMID(target);
    // Added after the choice is made, so the bonus raises the goal's priority but has no say in
    // which station or target is taken. Without a target the method has returned 0 already.
    return best + GetPlayerIdleBonus(faction);
}

int StrategySystem::ScoreStationGoal(int faction, const Goal& goal, Mobile* station)
{
    const int rank = RankSystem::Get()->GetPlayerRank();
    // Worked out once for the station's star system and added to the score of each kind below, so
    // it ranks stations against each other and not the goals of one station.
    const int threat = Threat(faction, StrategyWorld::Get()->GetStellarName(station));
    const bool startStation = station->GetMID() == StrategyWorld::Get()->GetStartStation();
    const CommandSystem* commands = CommandSystem::Get();
    switch (goal.GetGoalType())
    {
    case Goal_StationBuildFleet:
    {
        const Fleet* fleet = FleetSystem::Get()->FindFleetByHomeBase(station->GetMID(), false);
        const int most = commands->GetMaxShips(station);
        if (!fleet || most == 0)
        {
            // A missing fleet asserts, while a station with no room for ships simply wants none.
            // The test for 0 also keeps FillBonus from dividing by it.
            GAME_ASSERT(fleet);
            return 0;
        }
        const int ships = fleet->GetTotalShips();
        if (ships >= most)
            return 0;
        // An empty fleet gives 110, one with 5 of 20 ships 107. Below rank 3 the start station
        // adds 25, so its empty fleet reaches 135 before the threat.
        return FillBonus(ships, most, 100) + (rank < 3 && startStation ? 25 : 0) + threat;
    }
    case Goal_StationBuildTroop:
    {
        const TroopInvasionForce* force =
            DropShipSystem::Get()->FindTroopInvasionForceByHomeBase(station->GetMID(), false);
        const int most = commands->GetMaxTroops(station);
        if (!force || most == 0)
        {
            GAME_ASSERT(force);
            return 0;
        }
        if (force->GetNumTroops() >= most)
            return 0;
        // A flat score that does not fall as the force fills up. At the same station it stays
        // below an unfilled fleet, 95 against at least 100 and, at the start station below rank 3,
        // 120 against at least 125, so ships are built before troops.
        return (rank < 3 && startStation ? 120 : 95) + threat;
    }
    case Goal_StationBuildBattleShip:
        // A station has use for one battleship at a time.
        if (FleetSystem::Get()->HasHomeBaseBattleship(station->GetMID()))
            return 0;
        return 80 + threat;
    default:
        // Drop ships come with the station; nobody orders more.
        GAME_ASSERT_FAIL();
        return 0;
    }
}

int StrategySystem::ScoreColonyGoal(int faction, const Goal& goal, Mobile* planet)
{
    const Colony* colony = ColonySystem::Get()->GetColonyOnPlanet(planet->GetMID());
    if (!colony)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    const int rank = RankSystem::Get()->GetPlayerRank();
    const int threat = Threat(faction, StrategyWorld::Get()->GetStellarName(planet));
    const CommandSystem* commands = CommandSystem::Get();
    // A unit kind: the building it needs, how many there are, the most.
    const auto units = [&](int building, int count, int most, int base) {
        // Without its building a unit kind scores 0, and the goal for the building, which scores
        // only while it is lacking, takes its place. The caller passes the count and the most, so
        // rank limits can be worked in beforehand.
        if (!colony->HasBuilding(building))
            return 0;
        if (most <= 0)
        {
            GAME_ASSERT_FAIL();
            return 0;
        }
        if (count >= most)
            return 0;
        return FillBonus(count, most, base) + threat;
    };
    // A building kind the colony lacks.
    const auto building = [&](int type, int score) { return colony->HasBuilding(type) ? 0 : score; };
    switch (goal.GetGoalType())
    {
    case Goal_ColonyBuildTroop:
        return units(Building_Barracks, colony->CountTroops(true), commands->GetMaxTroops(planet), 100);
    case Goal_ColonyBuildTurret:
    {
        // No more turrets than the player's rank, and at least three.
        const int turrets = colony->CountTurrets(true);
        // At rank 1 a colony stops at 3 turrets, at rank 6 at 6. The colony's own maximum is
        // tested as well, so the lower of the two limits decides.
        if (turrets >= std::max(rank, 3))
            return 0;
        return units(Building_TurretFactory, turrets, commands->GetMaxTurrets(planet), 100);
    }
    case Goal_ColonyBuildFlier:
    {
        int most = commands->GetMaxFliers(planet);
        // Lower ranks face fewer fliers: where a colony could hold 8, it wants 6 at ranks 1 to 5
        // and 7 at ranks 6 and 7. At other ranks the full 8 count.
        if (rank >= 1 && rank <= 5)
            most -= 2;
        else if (rank == 6 || rank == 7)
            most -= 1;
        return units(Building_AirSupport, colony->CountFliers(true), most, 80);
    }
    case Goal_ColonyBuildMech:
        return units(Building_MechFactory, colony->CountMechs(true), commands->GetMaxMechs(planet), 60);
    case Goal_ColonyBuildExtractor:
        // The extractor, refinery and observatory have fixed scores without the threat, so near
        // the enemy the military buildings and units move ahead of them.
        return building(Building_Extractor, 80);
    case Goal_ColonyBuildRefinery:
        return building(Building_Refinery, 60);
    case Goal_ColonyBuildObservatory:
        return building(Building_Observatory, 59);
    case Goal_ColonyBuildBarracks:
        // Ahead of all other goals of the colony, of which troops and turrets reach 110 at most
        // before the threat, so barracks come first.
        return building(Building_Barracks, 200 + threat);
    case Goal_ColonyBuildTurretFactory:
        return building(Building_TurretFactory, 105 + threat);
    case Goal_ColonyBuildAirSupport:
        return building(Building_AirSupport, 80 + threat);
    case Goal_ColonyBuildMechFactory:
        return building(Building_MechFactory, 60 + threat);
    default:
        GAME_ASSERT_FAIL();
        return 0;
    }
}

void StrategySystem::ExecuteFactionGoals(int faction)
{
    const auto found = m_goalLists.find(faction);
    if (found == m_goalLists.end())
        return;
    // Highest first; goals of equal priority in the reverse of their order.
    std::vector<Goal>& goals = found->second.GetGoals();
    // Sorted upward and then reversed, which turns equal goals around too: A with 5, B with 9 and
    // C with 5 become A, C, B and then B, C, A. A plain downward stable sort would give B, A, C.
    std::stable_sort(goals.begin(), goals.end(), Goal::LowerPriority);
    std::reverse(goals.begin(), goals.end());
    m_lastCommandMessage.erase(faction);
    CommandSystem* commands = CommandSystem::Get();
    const bool playerCommands = commands->PlayerCanCommandFaction();
    const bool playerFaction = faction == FactionSystem::Get()->GetPlayerFaction();
    bool first = true;
    // A command may found units and so add goals: the goals to carry out
    // are copied first.
    const std::vector<Goal> sorted = goals;
    for (const Goal& goal : sorted)
    {
        // The goals are sorted, so all that follow are 0 or less as well.
        if (goal.GetPriority() <= 0)
            break;
        const GoalDesc* desc = GoalDirectory::Get()->GetGoalDesc(goal.GetGoalType());
        if (!desc)
            continue;
        // Such a goal is carried out only at the head of the list. Further down it ends the turn
        // instead of being skipped, so nothing of lower priority is paid for either.
        if (desc->IsExecOnlyIfHighestPriority() && !first)
            break;
        // Building ships may use up the reserve, which is kept for that purpose. Other goals have
        // to leave the price of 20 ships behind.
        int reserve = goal.GetGoalType() == Goal_StationBuildFleet ? 0 : GetShipReserve();
        // Under a commanding player an invasion must also leave enough to found a colony, and an
        // attack, just below, enough to build a station.
        if (playerCommands && goal.GetGoalType() == Goal_FactionInvadePlanet)
            reserve += GetGoalCost(Goal_FactionColonizePlanet);
        if (playerCommands && goal.GetGoalType() == Goal_FactionAttackShip)
            reserve += GetGoalCost(Goal_FactionBuildStation);
        // Ends the turn rather than trying cheaper goals further down, so the resources add up
        // until the more urgent goal can be paid for.
        if (!CanAffordGoal(faction, goal.GetGoalType(), reserve))
            break;
        for (int command : desc->GetCommands())
        {
            const CommandDesc* commandDesc = CommandDirectory::Get()->GetCommandDesc(command);
            if (!commandDesc)
                continue;
            // Asked again before each command, because the commands before it have spent resources
            // since the goal as a whole was found affordable.
            if (!commands->CanAffordCommand(faction, command))
            {
                GAME_ASSERT_FAIL();
                return;
            }
            std::string message;
            // A mission comes of the command only when its description asks for one and the
            // faction is the player's own; other factions act without one.
            commands->ExecuteCommand(faction, goal.GetAssignedToMID(), command, message, false, goal.GetTargetMID(),
                                     commandDesc->GetGenerateMission() && playerFaction);
            // Each command overwrites the message of the one before, so the overlay shows that of
            // the last command of the turn.
            m_lastCommandMessage[faction] = message;
        }
        // Cleared only after a goal was carried out. A goal skipped for want of a description does
        // not take the first place from the next one.
        first = false;
    }
}

// The saved state: whether the strategy runs and plays the player's faction,
// the defeated factions, when the last turn was and whose turn is next, and
// whether fleet launches are held back.
template <class Io>
void StrategySystem::Fields(Io& io)
{
    io.Field("strategy_enabled", m_strategyEnabled);
    io.Field("automate_player_faction_strategy", m_automatePlayerFactionStrategy);
    // The set is copied into a list for the field, since the same call serves reading and writing;
    // when reading, the set is rebuilt from the list.
    std::vector<int> defeated(m_defeated.begin(), m_defeated.end());
    io.EnumList("m_setFactionDefeated", defeated, EnumMap::Faction);
    // An empty list leaves the set as it was instead of clearing it. Defeats of an earlier game
    // are therefore removed by ResetState, which has to come before a load.
    if constexpr (Io::kReading)
        if (!defeated.empty())
            m_defeated = std::set<int>(defeated.begin(), defeated.end());
    // One goal list a faction, in faction order; a faction read twice
    // keeps the later list.
    std::vector<FactionGoalList> lists;
    if constexpr (Io::kWriting)
        for (const auto& entry : m_goalLists)
            lists.push_back(entry.second);
    io.Records("goal_list", lists);
    if constexpr (Io::kReading)
        for (FactionGoalList& list : lists)
        {
            if (m_goalLists.count(list.GetFaction()) != 0)
                GAME_ASSERT_FAIL();
            // Replaces the list of the same faction and leaves lists of factions the save does not
            // mention in place, another reason to reset before loading. The key is taken from the
            // list itself.
            m_goalLists.insert_or_assign(list.GetFaction(), std::move(list));
        }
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

// Puts the saved state back to that of a new game and empties the command history and messages,
// which are not saved. The debug overlay and its visibility are left alone.
void StrategySystem::ResetState()
{
    // Until this is set again, by a load or from elsewhere, Update does no more than refresh the
    // overlay.
    m_strategyEnabled = false;
    m_automatePlayerFactionStrategy = true;
    m_defeated.clear();
    m_goalLists.clear();
    m_commandHistory.clear();
    m_lastCommandMessage.clear();
    // Lies before the start of the game clock, so the first turn falls due a second short of a
    // full period. Together with the index 0 below, that turn goes to DadeRuvizuz.
    m_timeLastUpdate = -1.0f;
    m_nextFactionToUpdate = 0;
    m_gateFleetLaunch = false;
}
