/*
 * Checks and carries out what a faction orders: colonies, stations, units, buildings, fleet
 * launches and invasions. ExecuteCommand is the common way in; it tests the description, the
 * giving unit and the cost, passes the order to one handler, and charges the faction once that
 * handler has succeeded in a real run. A handler makes its checks, returns at checkOnly, and
 * changes the world only after that. The class also keeps the communications access, the unlocked
 * technologies and a pending command screen, applies upgrades to ships and troops, and builds unit
 * names from the factions' patterns.
 */
#include "strategy/CommandSystem.h"

#include <cstdio>

#include "console/ConsoleSystem.h"
#include "ai/FlightSystem.h"
#include "ai/PilotData.h"
#include "core/EnumMap.h"
#include "core/IdAllocator.h"
#include "core/Numbers.h"
#include "core/GameScreens.h"
#include "core/Hud.h"
#include "core/PlayerControl.h"
#include <cmath>

#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UIScreenType.h"
#include "fleets/AlienInvasionSystem.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "fleets/FleetWorld.h"
#include "fleets/NewsSystem.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "missions/AccomplishmentsSystem.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "missions/MissionWorld.h"
#include "missions/RankData.h"
#include "missions/RankEntry.h"
#include "missions/SkillSystem.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "strategy/Colony.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandDirectory.h"
#include "strategy/CommandWorld.h"
#include "strategy/Faction.h"
#include "strategy/FactionResources.h"
#include "strategy/FactionGoalList.h"
#include "strategy/FactionSystem.h"
#include "strategy/StrategySystem.h"
#include "strategy/StrategyWorld.h"
#include "travel/DockSystem.h"
#include "travel/DropShipSystem.h"
#include "travel/TroopInvasionForce.h"
#include "travel/WormholeSystem.h"
#include "world/Station.h"
#include "world/UniverseSystem.h"

namespace
{
// A station's fleet and a base's troops hold at most this many.
constexpr int kMaxShips = 20;
constexpr int kMaxTroops = 20;
// The limits for turrets, fliers and mechs hold for planets; the GetMax methods give a station 0
// of each.
constexpr int kMaxTurrets = 5;
constexpr int kMaxFliers = 5;
constexpr int kMaxMechs = 1;
// The rank above which a person commands his faction.
constexpr int kCommandRank = 7;
// Commands reach only the home galaxy.
const std::string kHomeGalaxy = "Virgo";
// No ship may be this near where a new station is built.
constexpr float kStationClearRadius = 20000.0f;
// A new station's invasion force starts with this many drop ships.
constexpr int kStationDropShips = 4;
// The communications reminder comes at most this often, lasting this long.
constexpr float kComAccessReminderPeriod = 30.0f;
constexpr float kComAccessHailLifetime = 10.0f;
constexpr int kCommunicationsOfficer = 2;
constexpr int kLeaderComAccessFlag = 61;
// The usage that offers the player a hail (UsageType HailRequest).
constexpr int kHailRequestUsage = 4;
// A faction launches one fleet at a time, for this long.
constexpr float kFleetLaunchPeriod = 1800.0f;
// The priority of a faction leader's word on a common enemy.
constexpr int kCommonEnemyPriority = 5;

// Text ids of the refusals.
constexpr const char* kUnitGone = "UNIT_NO_LONGER_EXISTS";
constexpr const char* kSysError = "COMMAND_SYS_ERROR";
constexpr const char* kUnknownFaction = "UNKNOWN_FACTION";
constexpr const char* kStationGone = "STATION_NO_LONGER_EXISTS";

// Relies on the main factions having consecutive numbers, both ends included. UpgradeAllShips and
// UpgradeAllTroops skip whatever belongs to a faction outside this range.
bool IsMainFaction(int faction)
{
    return faction >= Faction_DadeRuvizuz && faction <= Faction_ZozarOvizo;
}

// Accepts null and answers false for it, so callers can test the result of a lookup directly and
// use the object in the same condition after it.
bool IsKind(const Mobile* mobile, int kind)
{
    return mobile && mobile->GetMobileType() == kind;
}

// The landscape of a planet, looked up by the planet's name.
Landscape* LandscapeOf(const Mobile* planet)
{
    // The planet must not be null; callers test it with IsKind first.
    return UniverseSystem::Get()->GetLandscape(planet->GetName(), false);
}

// Whether the object lies in a star system of a galaxy other than home.
bool IsInDistantGalaxy(const Mobile* mobile)
{
    // An object outside any star system counts as not distant. A caller that needs the object to
    // be in a system has to ask IsInStellar itself, as ColonizePlanet does beforehand.
    const CommandWorld* world = CommandWorld::Get();
    return world->IsInStellar(mobile) && world->GetGalaxy(mobile) != kHomeGalaxy;
}

// Replaces the first occurrence of the token; a pattern without it is
// reported and kept as it is.
std::string Fill(std::string text, const std::string& token, const std::string& value)
{
    // With the pattern "$PLANET$ Station", the token "$PLANET$" and the value "Mars" the result is
    // "Mars Station". A pattern with two different tokens needs one call for each.
    const size_t at = text.find(token);
    if (at == std::string::npos)
    {
        GAME_ASSERT_FAIL();
        return text;
    }
    return text.replace(at, token.size(), value);
}

// Takes the faction as given, so the null test is the caller's, as in FormatRankTitle.
std::string Pattern(const Faction* faction, int unitName)
{
    return faction->GetUnitNameTemplate(unitName);
}

// The faction's record and its resources; false (reported by the lookups)
// when either is missing.
bool FindFactionRecords(int faction, const Faction*& record, FactionResources*& resources)
{
    // Both outputs are assigned in every case. The resources are looked up only for a known
    // faction, and on false the record may still be set while the resources are null, so callers
    // must go by the result.
    const FactionSystem* factions = FactionSystem::Get();
    record = factions->GetFaction(faction);
    resources = record ? FactionSystem::Get()->GetFactionResources(faction) : nullptr;
    return resources != nullptr;
}

// Text padded with blanks on the right to a width.
std::string LeftAligned(const std::string& text, size_t width)
{
    // A text that already fills the width is returned uncut, which also keeps the unsigned
    // subtraction from wrapping. "Mars" at width 6 gets two blanks; a 25-letter name in a column
    // of 20 pushes the rest of the line to the right.
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}
}

CommandSystem::CommandSystem() = default;

CommandSystem::~CommandSystem() = default;

void CommandSystem::Init()
{
    LogMsg("CommandSystem::Init", 3);
}

void CommandSystem::Update()
{
    if (StrategySystem::Get()->IsStrategyPaused())
        return;
    // The reminder is for a player who has been granted access but has not yet received the
    // message; once either flag says otherwise, nothing more is sent.
    if (!m_comAccess || m_receivedComAccessMessage)
        return;
    // Reset leaves the last time at -1, so the first reminder passes at 29 s of game time. One
    // sent at 100 s holds back the next until 130 s.
    const float now = TimeSystem::Get()->GetGameTime();
    if (now < m_tmLastComAccessMessage + kComAccessReminderPeriod)
        return;
    // The time is noted before the checks below, so a reminder dropped because the player is
    // fighting or already talking also uses up its period, and the next try comes 30 s later
    // instead of in the next update.
    m_tmLastComAccessMessage = now;
    const GameScreens* screens = GameScreens::Get();
    if (MissionSystem::Get()->IsPlayerEngagedInSpace() ||
        (screens && screens->HasScreens() && screens->IsScreenActive(UIScreen_Communicate)))
        return;
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    if (!player)
        return;
    const MID officer =
        MissionSystem::Get()->FindFactionOfficer(FactionSystem::Get()->GetPlayerFaction(), kCommunicationsOfficer, 0);
    // An officer of 0 means none was found; the hail is then left out until the next period.
    if (officer != 0)
        MissionWorld::Get()->AddUsage(player->GetMID(), kHailRequestUsage, officer, kComAccessHailLifetime);
}

// Each value is written only when it differs from what Reset sets, so a fresh state gives an
// element without children. The pending command screen and its object are not saved.
XmlElement CommandSystem::SaveState()
{
    XmlElement element = XmlElement::Create("CommandSystem");
    if (m_comAccess)
        XML::WriteBool(element, "faction_com_access", true);
    if (m_receivedComAccessMessage)
        XML::WriteBool(element, "received_com_access_message", true);
    // -1 is the exact constant Reset assigns, not a computed value, so comparing floats for
    // inequality works here.
    if (m_tmLastComAccessMessage != -1.0f)
        XML::WriteFloat(element, "m_tmLastComAccessMessage", m_tmLastComAccessMessage);
    for (int tech : m_unlockedTechs)
        XML::WriteEnum(element, "unlocked_tech", tech, TechTypeNames);
    return element;
}

void CommandSystem::LoadState(const XmlElement& element)
{
    XML::ReadBool(element, "faction_com_access", m_comAccess, false);
    XML::ReadBool(element, "received_com_access_message", m_receivedComAccessMessage, false);
    XML::ReadFloat(element, "m_tmLastComAccessMessage", m_tmLastComAccessMessage, false);
    const xmlp::ChildRange techs = element.Children("unlocked_tech");
    // Without saved technologies the present set is left as it stands, not emptied. Reset is what
    // empties it, so it belongs before the load of another game.
    if (techs.Empty())
        return;
    m_unlockedTechs.clear();
    for (const XmlElement& node : techs)
    {
        std::string name;
        node.GetText(name);
        // TechType_None doubles as the mark for "not found". The scan begins one past it, so a
        // saved "None" counts as unknown too, while "Mech" is found at index 6.
        int tech = TechType_None;
        for (int i = TechType_None + 1; TechTypeNames[i][0] != '\0'; ++i)
            if (name == TechTypeNames[i])
                tech = i;
        // A technology this game does not know stays locked; the rest of
        // the save is read on.
        if (tech == TechType_None)
        {
            LogErr("CommandSystem: the saved technology \"" + name + "\" is unknown and stays locked", 2);
            continue;
        }
        m_unlockedTechs.insert(tech);
    }
}

// Only notes the wish; OpenPendingCommandScreen does the opening. There is room for one request,
// so a second one made before that replaces the first.
void CommandSystem::RequestCommandScreen(int screen, MID mid)
{
    m_pendingScreen = screen;
    m_pendingMID = mid;
}

void CommandSystem::ClearCommandScreenRequest()
{
    m_pendingScreen = 0;
    m_pendingMID = 0;
}

// Meant to be called again until the request is gone: it returns at once when nothing is pending,
// and keeps the request when the screens are not ready or another command screen is still in the
// way.
void CommandSystem::OpenPendingCommandScreen()
{
    if (m_pendingScreen == 0)
        return;
    GameScreens* screens = GameScreens::Get();
    if (!screens || !screens->HasScreens())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    screens->ShowScreen(UIScreen_CommandHeader, false, false);
    // A command screen that is open or still sliding out blocks the new one. The request stays
    // pending, so a later call opens it once the old screen has gone.
    for (int screen : {UIScreen_CommandColony, UIScreen_CommandPlanet, UIScreen_CommandStation})
        if (screens->IsScreenActive(screen) || screens->IsScreenSlidingOut(screen))
            return;
    if (m_pendingScreen == UIScreen_CommandColony || m_pendingScreen == UIScreen_CommandPlanet ||
        m_pendingScreen == UIScreen_CommandStation)
    {
        // Kept apart from the request, because the object of the open screen must still be known
        // after the request is cleared below.
        m_commandScreenMID = m_pendingMID;
        screens->OpenCommandScreen(m_pendingScreen, m_pendingMID);
    }
    else
        GAME_ASSERT_FAIL();
    // Also reached for a screen number that is none of the three, so that a wrong request is
    // reported once and not again on each call.
    ClearCommandScreenRequest();
}

// Puts back the values a new game starts from. The -1 matters twice: Update reads it as "no
// reminder yet" and SaveState as "nothing to write". The switch for command logging is left as it
// is.
void CommandSystem::Reset()
{
    ClearCommandScreenRequest();
    m_commandScreenMID = 0;
    m_comAccess = false;
    m_receivedComAccessMessage = false;
    m_tmLastComAccessMessage = -1.0f;
    m_unlockedTechs.clear();
}

// Returns false in every case, so that a handler can refuse in one statement. The caller passes
// report as true for a state that should not arise, such as a station without a fleet, and as
// false for an ordinary refusal or one that a lookup has already reported.
bool CommandSystem::Refuse(std::string& message, const char* reason, bool report)
{
    if (report)
        GAME_ASSERT_FAIL();
    message = TextDirectory::Get()->LookupText(reason);
    return false;
}

// The planet must not be null; the handlers call this after their check of its kind. Unlike Refuse
// it has no report switch, as the reasons given through it are ordinary ones.
bool CommandSystem::RefuseAtPlanet(std::string& message, const char* reason, const Mobile* planet)
{
    // The planet as the player reads it: its text, or its own name when it
    // has none.
    const TextDirectory* texts = TextDirectory::Get();
    message = texts->LookupText(reason);
    TextDirectory::InsertVar(message, "$PLANET$", texts->LookupTextOrSame(planet->GetName()));
    return false;
}

// A command without a description costs 0 here and so looks affordable to CanAffordCommand.
// ExecuteCommand refuses such a command on its own before it looks at the cost.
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
    // Having exactly the cost is enough: 300 resources pay for a command of 300. ExecuteCommand
    // uses the same boundary, and the two must agree.
    return resources->GetResources() >= GetCommandCost(command);
}

// With checkOnly a result of true means that the command could be given now; nothing is built,
// launched or paid. The unit is the object that gives the command, while target is used by the
// colonize, build station, launch and invade commands. On a refusal the message usually holds the
// text for the player, but some refusals leave it untouched, so callers should pass in an empty
// one.
bool CommandSystem::ExecuteCommand(int faction, MID unit, int command, std::string& message, bool checkOnly, MID target,
                                   bool generateMission)
{
    const CommandDesc* desc = CommandDirectory::Get()->GetCommandDesc(command);
    // The directory reports a command it lacks.
    if (!desc)
        return Refuse(message, "UNKNOWN_COMMAND", false);
    // A command that needs no giving object skips this block, and its unit argument is then not
    // looked at. The block makes sure that the unit exists, is of the described kind and belongs
    // to the faction, so that one faction cannot spend another's units.
    if (desc->GetCommandUnitType() != MobileType_None)
    {
        const Mobile* mobile = UniverseSystem::Get()->GetMobile(unit);
        if (!mobile || mobile->IsDestroyed() || mobile->IsDeleteQueued())
            return Refuse(message, kUnitGone, true);
        if (mobile->GetMobileType() != desc->GetCommandUnitType() || mobile->GetFaction() != faction)
            return Refuse(message, kSysError, true);
    }
    // The lookup reports a faction without resources.
    FactionResources* resources = FactionSystem::Get()->GetFactionResources(faction);
    if (!resources)
        return Refuse(message, kUnitGone, false);
    const int cost = desc->GetResourceCost();
    // Tested before the handler runs, because the payment comes after the work is done and is no
    // longer refused there.
    if (resources->GetResources() < cost)
        return Refuse(message, "NOT_ENOUGH_RESOURCES", false);
    if (WormholeSystem::Get()->IsPlayerOnPathToFinalBattle())
        return Refuse(message, "NO_COMMANDS_DISTANT_GALAXY", false);
    bool done = false;
    switch (command)
    {
    case Command_ColonizePlanet:
        done = ColonizePlanet(faction, target, message, checkOnly);
        break;
    case Command_BuildStation:
        done = BuildStation(faction, target, message, checkOnly);
        break;
    case Command_Station_BuildShip:
        done = StationBuildShip(unit, message, checkOnly);
        break;
    case Command_Station_BuildTroop:
        done = StationBuildTroop(unit, message, checkOnly);
        break;
    case Command_Colony_BuildTroop:
        done = ColonyBuildTroop(unit, message, checkOnly);
        break;
    case Command_Colony_BuildTurret:
        done = ColonyBuildTurret(unit, message, checkOnly);
        break;
    case Command_Colony_BuildFlier:
        done = ColonyBuildFlier(unit, message, checkOnly);
        break;
    case Command_Colony_BuildMech:
        done = ColonyBuildMech(unit, message, checkOnly);
        break;
    case Command_Colony_BuildExtractor:
    case Command_Colony_BuildRefinery:
    case Command_Colony_BuildBarracks:
    case Command_Colony_BuildTurretFactory:
    case Command_Colony_BuildAirSupport:
    case Command_Colony_BuildMechFactory:
    case Command_Colony_BuildObservatory:
        // The building comes from the command number, for example Building_Barracks for
        // Command_Colony_BuildBarracks. The command goes along as well, since the handler logs it.
        done = ColonyBuildBuilding(unit, command, GetCommandBuildingType(command), message, checkOnly);
        break;
    case Command_Station_LaunchFleet:
        done = StationLaunchFleet(unit, target, generateMission, message, checkOnly);
        break;
    case Command_Station_InvadePlanet:
        done = StationInvadePlanet(unit, target, generateMission, message, checkOnly);
        break;
    case Command_Station_BuildBattleShip:
        done = StationBuildBattleShip(unit, message, checkOnly);
        break;
    default:
        // A described command of no known number.
        GAME_ASSERT_FAIL();
        return false;
    }
    // A refused command ends here, before the payment, and so costs nothing.
    if (!done)
        return false;
    if (checkOnly)
        return true;
    // AddResources takes a change, hence the minus sign: with 500 in stock and a cost of 200 the
    // faction keeps 300. The display is refreshed afterwards so that it shows the new amount.
    resources->AddResources(-cost);
    CommandWorld::Get()->RefreshCommandResources();
    return true;
}

// The record for the strategy system is made whether or not logging is switched on; the switch
// governs the console line alone. The unit is null for commands given without one, which leaves
// its column blank.
void CommandSystem::LogCommand(int command, const Mobile* unit, int faction, const std::string& detail)
{
    StrategySystem::Get()->RecordCommand(unit, faction, command, detail);
    if (!m_commandLogging)
        return;
    const int seconds = ToIntChecked(TimeSystem::Get()->GetGameTime());
    // The columns take 6, 14, 20 and 30 characters. The command indexes TypeNames without a range
    // test, so it has to be a CommandType number.
    const std::string line = "t=" + LeftAligned(std::to_string(seconds), 6) +
                             LeftAligned(EnumMap::GetEnumName(EnumMap::Faction, faction), 14) +
                             LeftAligned(unit ? unit->GetName() : std::string(), 20) +
                             LeftAligned(CommandDesc::TypeNames[command], 30) + ": " + detail + "\n";
    ConsoleSystem::Get()->Print(line);
}

// Appends to both lists without clearing them, so a caller who wants only this faction's units
// passes empty ones. The stations are returned as their ships, which is the form the station
// commands take as their unit.
void CommandSystem::GetFactionCommandUnits(int faction, std::vector<Mobile*>& stations,
                                           std::vector<Mobile*>& planets) const
{
    for (const auto& [mid, mobile] : UniverseSystem::Get()->GetMobiles())
    {
        if (!mobile || mobile->GetFaction() != faction || mobile->IsDeleteQueued())
            continue;
        // The kind is tested before the cast, so IsStation is asked of ships alone.
        if (mobile->GetMobileType() == MobileType_Ship && static_cast<const Ship*>(mobile)->IsStation())
            stations.push_back(mobile);
        else if (mobile->GetMobileType() == MobileType_Planet)
            planets.push_back(mobile);
    }
}

namespace
{
// The limit of a base by its kind: a planet, a station ship, another ship
// (reported when reportOtherShip) or anything else (reported).
int BaseLimit(const Mobile* base, int planet, int station, bool reportOtherShip)
{
    // GetMaxTurrets, for example, passes 5 and 0: a planet gets 5, a station 0, and another ship 0
    // without a report. A null base matches neither kind and ends in the report at the bottom.
    if (IsKind(base, MobileType_Planet))
        return planet;
    if (IsKind(base, MobileType_Ship))
    {
        if (static_cast<const Ship*>(base)->IsStation())
            return station;
        // The ship and troop limits ask for this report; the turret, flier and mech limits let
        // other ships pass quietly.
        if (reportOtherShip)
            GAME_ASSERT_FAIL();
        return 0;
    }
    GAME_ASSERT_FAIL();
    return 0;
}
}

int CommandSystem::GetMaxShips(const Mobile* base) const
{
    // Ships are based at stations, so a planet's limit is 0.
    return BaseLimit(base, 0, kMaxShips, true);
}

int CommandSystem::GetMaxTroops(const Mobile* base) const
{
    // Planets and stations share one limit, but the callers count differently: a colony's troops
    // on the ground plus those in reserve, a station's through its invasion force.
    return BaseLimit(base, kMaxTroops, kMaxTroops, true);
}

int CommandSystem::GetMaxTurrets(const Mobile* base) const
{
    return BaseLimit(base, kMaxTurrets, 0, false);
}

int CommandSystem::GetMaxFliers(const Mobile* base) const
{
    return BaseLimit(base, kMaxFliers, 0, false);
}

int CommandSystem::GetMaxMechs(const Mobile* base) const
{
    return BaseLimit(base, kMaxMechs, 0, false);
}

// Either a landed force or an alien invasion is enough. The colony handlers ask this before they
// build, so a colony gets no new units or buildings while it is being fought over. The planet must
// not be null.
bool CommandSystem::IsPlanetInvaded(const Mobile* planet)
{
    return DropShipSystem::Get()->IsAnyForceLanded(planet->GetMID()) ||
           AlienInvasionSystem::Get()->IsPlanetInvaded(planet->GetMID());
}

// Founds a colony on an unowned planet. The order is given without a unit, so the faction comes in
// as an argument and is not read from an object.
bool CommandSystem::ColonizePlanet(int faction, MID planetMID, std::string& message, bool checkOnly)
{
    Mobile* planet = UniverseSystem::Get()->GetMobile(planetMID);
    if (!IsKind(planet, MobileType_Planet) || planet->IsDeleteQueued())
        return Refuse(message, kSysError, true);
    // Has to come before the galaxy test, which answers "not distant" for a planet outside any
    // star system and would let it through.
    if (!CommandWorld::Get()->IsInStellar(planet))
        return Refuse(message, kSysError, true);
    if (IsInDistantGalaxy(planet))
        return Refuse(message, "NO_BUILD_IN_DISTANT_GALAXY", false);
    Landscape* landscape = LandscapeOf(planet);
    if (!landscape)
        return Refuse(message, kSysError, true);
    if (planet->GetFaction() != Faction_None)
        return RefuseAtPlanet(message, "PLANET_ALREADY_COLONIZED", planet);
    if (StrategySystem::Get()->IsFactionDefeated(faction))
        return Refuse(message, "CANNOT_BUILD_COLONY_FACTION_DEFEATED", false);
    const MissionSystem* missions = MissionSystem::Get();
    // An invasion mission aimed at the planet blocks the colony even while the planet has no
    // owner, whether the attackers are a faction or aliens.
    if (missions->FindMissionByTarget(MissionType_Invasion, planetMID, MobileType_Planet) ||
        missions->FindMissionByTarget(MissionType_AlienPlanetInvasion, planetMID, MobileType_Planet))
        return RefuseAtPlanet(message, "PLANET_CURRENT_INVASION", planet);
    FactionResources* resources = FactionSystem::Get()->GetFactionResources(faction);
    if (!resources)
        return Refuse(message, kUnknownFaction, false);
    if (checkOnly)
        return true;
    // A colony starts with its barracks and its extractor.
    ColonySystem* colonies = ColonySystem::Get();
    // Each building is counted only when BuildBuilding reports success, so the faction's
    // statistics follow what was really built: two when both succeed.
    for (int building : {Building_Barracks, Building_Extractor})
        if (colonies->BuildBuilding(landscape, faction, building))
            resources->AddBuiltBuilding();
    CommandWorld::Get()->RefreshGalaxyMap();
    // The news system may not exist, in which case the colony is founded without a news entry.
    if (NewsSystem* news = NewsSystem::Get())
        news->AddNewColonyNews(planetMID, faction);
    // Counts as the player's accomplishment only if he holds command and the colony is his own
    // faction's; colonies of other factions come through here as well.
    if (PlayerCanCommandFaction() && faction == FactionSystem::Get()->GetPlayerFaction())
        AccomplishmentsSystem::Get()->OnColonyBuilt();
    LogCommand(Command_ColonizePlanet, nullptr, faction, planet->GetName());
    return true;
}

// The common body of the four colony unit commands. They differ in the building they need, their
// limit, the refusal text, the call that adds the unit and the counter to raise; one UnitOrder row
// holds these. The switch further down counts the units, since each kind is kept in its own list.
bool CommandSystem::OrderColonyUnit(MID planetMID, int command, std::string& message, bool checkOnly)
{
    // What each unit command needs, counts, holds at most and adds.
    struct UnitOrder
    {
        int building;
        // Pointers to members, for the limit here and the counter below, let a row name a method
        // without an object; they are called on this and on the faction's resources.
        int (CommandSystem::*limit)(const Mobile*) const;
        const char* full;
        bool (*add)(Landscape*, int);
        void (FactionResources::*count)();
    };
    // The rows are built once and shared by later calls. The lambdas capture nothing, which is
    // what lets them convert to plain function pointers, and this one hides the position that
    // AddTroop takes and the other Add calls do not.
    static const UnitOrder kTroop = {
        Building_Barracks, &CommandSystem::GetMaxTroops, "COLONY_NO_MORE_TROOPS",
        [](Landscape* l, int f) { return ColonySystem::Get()->AddTroop(l, f, Ogre::Vector3::ZERO); },
        &FactionResources::AddBuiltTroop};
    static const UnitOrder kTurret = {Building_TurretFactory, &CommandSystem::GetMaxTurrets, "COLONY_NO_MORE_TURRETS",
                                      [](Landscape* l, int f) { return ColonySystem::Get()->AddTurret(l, f); },
                                      &FactionResources::AddBuiltTurret};
    static const UnitOrder kFlier = {Building_AirSupport, &CommandSystem::GetMaxFliers, "COLONY_NO_MORE_FLIERS",
                                     [](Landscape* l, int f) { return ColonySystem::Get()->AddFlier(l, f); },
                                     &FactionResources::AddBuiltFlier};
    static const UnitOrder kMech = {Building_MechFactory, &CommandSystem::GetMaxMechs, "COLONY_NO_MORE_MECHS",
                                    [](Landscape* l, int f) { return ColonySystem::Get()->AddMech(l, f); },
                                    &FactionResources::AddBuiltMech};
    // Whatever is not one of the three named commands gets the mech row, matching the default of
    // the switch below. A further unit command needs a row, a choice here and a case there.
    const UnitOrder& order = command == Command_Colony_BuildTroop    ? kTroop
                             : command == Command_Colony_BuildTurret ? kTurret
                             : command == Command_Colony_BuildFlier  ? kFlier
                                                                     : kMech;

    Mobile* planet = UniverseSystem::Get()->GetMobile(planetMID);
    const Colony* colony =
        IsKind(planet, MobileType_Planet) ? ColonySystem::Get()->GetColonyOnPlanet(planetMID) : nullptr;
    // The colony is also null when the planet was not found or is of another kind, so past this
    // line both pointers can be used.
    if (!colony)
        return Refuse(message, kUnitGone, true);
    // The unit's own building has to stand first, for example the barracks for troops.
    if (!colony->HasBuilding(order.building))
        return Refuse(message, kSysError, false);
    // The units standing on the landscape and those held in reserve.
    const ReserveData& reserves = colony->GetReserves();
    // Reserves count against the limit too, or a colony could go past it by holding units back.
    int units = 0;
    switch (command)
    {
    case Command_Colony_BuildTroop:
        units = static_cast<int>(colony->GetTroops().size()) + reserves.GetNumTroops();
        break;
    case Command_Colony_BuildTurret:
        units = static_cast<int>(colony->GetTurrets().size()) + reserves.CountOfType(MobileType_Turret);
        break;
    case Command_Colony_BuildFlier:
        units = static_cast<int>(colony->GetFliers().size()) + reserves.GetNumFliers();
        break;
    default:
        units = static_cast<int>(colony->GetMechs().size()) + reserves.GetNumMechs();
        break;
    }
    // With 15 troops on the ground and 5 in reserve the sum is 20, which reaches the limit of 20
    // and refuses the next; with 19 one more is allowed.
    if (units >= (this->*order.limit)(planet))
        return Refuse(message, order.full, false);
    Landscape* landscape = LandscapeOf(planet);
    if (!landscape)
        return Refuse(message, kSysError, true);
    if (IsPlanetInvaded(planet))
        return Refuse(message, "NO_BUILD_INVADED_PLANET", false);
    const int faction = colony->GetFaction();
    FactionResources* resources = FactionSystem::Get()->GetFactionResources(faction);
    if (!resources)
        return Refuse(message, kUnknownFaction, false);
    if (checkOnly)
        return true;
    // The counter rises only if the unit was really added.
    if (order.add(landscape, planet->GetFaction()))
        (resources->*order.count)();
    LogCommand(command, planet, planet->GetFaction(), std::string());
    return true;
}

// This and the three methods after it only fix the command number, which selects the row in
// OrderColonyUnit; the checks and the work are done there.
bool CommandSystem::ColonyBuildTroop(MID planet, std::string& message, bool checkOnly)
{
    return OrderColonyUnit(planet, Command_Colony_BuildTroop, message, checkOnly);
}

bool CommandSystem::ColonyBuildTurret(MID planet, std::string& message, bool checkOnly)
{
    return OrderColonyUnit(planet, Command_Colony_BuildTurret, message, checkOnly);
}

bool CommandSystem::ColonyBuildFlier(MID planet, std::string& message, bool checkOnly)
{
    return OrderColonyUnit(planet, Command_Colony_BuildFlier, message, checkOnly);
}

bool CommandSystem::ColonyBuildMech(MID planet, std::string& message, bool checkOnly)
{
    return OrderColonyUnit(planet, Command_Colony_BuildMech, message, checkOnly);
}

// A colony has at most one building of a kind, so the test on HasBuilding is the reverse of the
// one in OrderColonyUnit. The command serves only for the log, and the caller must pass the
// building type that belongs to it, as ExecuteCommand does through GetCommandBuildingType.
bool CommandSystem::ColonyBuildBuilding(MID planetMID, int command, int buildingType, std::string& message,
                                        bool checkOnly)
{
    Mobile* planet = UniverseSystem::Get()->GetMobile(planetMID);
    const Colony* colony =
        IsKind(planet, MobileType_Planet) ? ColonySystem::Get()->GetColonyOnPlanet(planetMID) : nullptr;
    if (!colony)
        return Refuse(message, kUnitGone, true);
    if (colony->HasBuilding(buildingType))
        return Refuse(message, "COLONY_ALREADY_HAS_BUILDING", false);
    Landscape* landscape = LandscapeOf(planet);
    if (!landscape)
        return Refuse(message, kSysError, true);
    if (IsPlanetInvaded(planet))
        return Refuse(message, "NO_BUILD_INVADED_PLANET", false);
    const int faction = colony->GetFaction();
    FactionResources* resources = FactionSystem::Get()->GetFactionResources(faction);
    if (!resources)
        return Refuse(message, kUnknownFaction, false);
    if (checkOnly)
        return true;
    // Counted only on success, like the buildings of a new colony.
    if (ColonySystem::Get()->BuildBuilding(landscape, faction, buildingType))
        resources->AddBuiltBuilding();
    LogCommand(command, planet, planet->GetFaction(), std::string());
    return true;
}

// Adds a ship to the fleet whose home base is this station. The MID is that of the station's ship;
// the Station object, the fleet and the planet are found from it, and each must exist before a
// ship can be built.
bool CommandSystem::StationBuildShip(MID stationShip, std::string& message, bool checkOnly)
{
    UniverseSystem* universe = UniverseSystem::Get();
    Ship* ship = universe->GetShip(stationShip);
    if (!ship || ship->IsDeleteQueued())
        return Refuse(message, kStationGone, true);
    // A station's ship and its Station are linked by having the same name, which
    // CreateStationAtPlanet gives to both. Renaming one alone would break this lookup.
    Station* station = universe->GetStation(ship->GetName(), false);
    if (!station)
        return Refuse(message, kStationGone, true);
    FleetSystem* fleets = FleetSystem::Get();
    Fleet* fleet = fleets->FindFleetByHomeBase(stationShip, true);
    if (!fleet)
        return Refuse(message, kSysError, true);
    if (!universe->GetPlanet(station->GetOrbitPlanet()))
        return Refuse(message, kStationGone, true);
    // Counts the ships flown by the AI; at 20 the next one is refused.
    if (fleet->GetNumAIShips() >= GetMaxShips(ship))
        return Refuse(message, "STATION_NO_MORE_SHIPS", false);
    // A fleet that is out on an activity gets no new ships, unless the station is at that moment
    // building its defenders.
    if (fleet->GetActivity() != FleetActivity_None && !station->IsBuildingDefenders())
        return Refuse(message, "NO_BUILD_FLEET_DEPLOYED", false);
    if (ship->AreHostilesDetected())
        return Refuse(message, "NO_BUILD_STATION_UNDER_ATTACK", false);
    // Room in the fleet is not enough, a dock spot must be free as well. Both cases give the
    // player the same text.
    if (!DockSystem::Get()->FindFreeDockSpot(station, MobileType_Ship, false))
        return Refuse(message, "STATION_NO_MORE_SHIPS", false);
    const Faction* faction = nullptr;
    FactionResources* resources = nullptr;
    if (!FindFactionRecords(ship->GetFaction(), faction, resources))
        return Refuse(message, kUnknownFaction, false);
    // Both templates are looked for before the return at checkOnly, so a check already shows that
    // the ship and its pilot can be made, and a real run does not find this out halfway.
    if (!ShipFactory::Get()->FindTemplate(faction->GetNewShipTemplate()) ||
        !PersonFactory::Get()->FindTemplate(faction->GetNewPilotTemplate()))
        return Refuse(message, kSysError, true);
    if (checkOnly)
        return true;
    fleets->BuildFleetShip(fleet->GetId());
    resources->AddBuiltShip();
    LogCommand(Command_Station_BuildShip, ship, ship->GetFaction(), std::string());
    return true;
}

// Adds a troop to the station's invasion force, which CreateTroopInvasionForce makes together with
// the station. Without that force there is nothing to add to, so its absence is reported and not
// treated as a full or empty one.
bool CommandSystem::StationBuildTroop(MID stationShip, std::string& message, bool checkOnly)
{
    UniverseSystem* universe = UniverseSystem::Get();
    Ship* ship = universe->GetShip(stationShip);
    if (!ship || ship->IsDeleteQueued())
        return Refuse(message, kStationGone, true);
    TroopInvasionForce* force = DropShipSystem::Get()->FindTroopInvasionForceByHomeBase(stationShip, true);
    if (!force)
        return Refuse(message, kSysError, true);
    if (force->GetNumTroops() >= GetMaxTroops(ship))
        return Refuse(message, "STATION_NO_MORE_TROOPS", false);
    // A disembark time other than -1 marks the force as deployed. The rule holds only while the
    // strategy part of the game is enabled; otherwise the time is not looked at.
    if (StrategySystem::Get()->IsStrategyEnabled() && force->GetDisembarkTime() != -1.0f)
        return Refuse(message, "NO_BUILD_FORCE_DEPLOYED", false);
    if (!universe->GetStation(ship->GetName(), false))
        return Refuse(message, kStationGone, true);
    const Faction* faction = nullptr;
    FactionResources* resources = nullptr;
    if (!FindFactionRecords(ship->GetFaction(), faction, resources))
        return Refuse(message, kUnknownFaction, false);
    if (!PersonFactory::Get()->FindTemplate(faction->GetNewTroopTemplate()))
        return Refuse(message, kSysError, true);
    if (checkOnly)
        return true;
    // The work is done by the force's id, while the checks above used the object itself.
    DropShipSystem::Get()->StationBuildTroop(force->GetId());
    resources->AddBuiltTroop();
    LogCommand(Command_Station_BuildTroop, ship, ship->GetFaction(), std::string());
    return true;
}

// Makes the checks for a new station and the bookkeeping after it; CreateStationAtPlanet does the
// building. Like ColonizePlanet it gets its faction as an argument, since no unit gives the order.
bool CommandSystem::BuildStation(int faction, MID planetMID, std::string& message, bool checkOnly)
{
    FactionResources* resources = FactionSystem::Get()->GetFactionResources(faction);
    if (!resources)
        return Refuse(message, kUnknownFaction, false);
    Mobile* planet = UniverseSystem::Get()->GetMobile(planetMID);
    if (!IsKind(planet, MobileType_Planet))
        return Refuse(message, kSysError, true);
    if (IsInDistantGalaxy(planet))
        return Refuse(message, "NO_BUILD_IN_DISTANT_GALAXY", false);
    if (StrategySystem::Get()->IsFactionDefeated(faction))
        return Refuse(message, "CANNOT_BUILD_STATION_FACTION_DEFEATED", false);
    // One station to a planet, whichever faction owns it.
    if (UniverseSystem::Get()->GetStationByOrbitPlanet(planetMID))
        return RefuseAtPlanet(message, "PLANET_ALREADY_HAS_STATION", planet);
    // Building in the scene the player sees needs a clear construction
    // area; elsewhere nobody would see ships pushed aside.
    const CommandWorld* world = CommandWorld::Get();
    // The position tested is the one CreateStationAtPlanet will use, as both take it from
    // GetNewStationPosition. It is worked out only when the planet is in the current scene.
    if (world->IsInCurrentScene(planet) && world->IsShipWithin(GetNewStationPosition(planet), kStationClearRadius))
        return RefuseAtPlanet(message, "SHIPS_IN_STATION_CONSTRUCTION_AREA", planet);
    if (checkOnly)
        return true;
    Ship* stationShip = CreateStationAtPlanet(planet, faction);
    // Making the station can still fail after the checks have passed. The refusal keeps
    // ExecuteCommand from charging for it, and no station is counted or announced.
    if (!stationShip)
        return Refuse(message, kSysError, true);
    resources->AddBuiltStation();
    if (NewsSystem* news = NewsSystem::Get())
        news->AddNewStationNews(stationShip->GetMID(), faction);
    if (PlayerCanCommandFaction() && faction == FactionSystem::Get()->GetPlayerFaction())
        AccomplishmentsSystem::Get()->OnStationBuilt();
    LogCommand(Command_BuildStation, nullptr, faction, stationShip->GetName());
    return true;
}

// Builds the station scene, its ship, its fleet and its invasion force, in that order, since each
// refers to the one before. A failure on the way discards what has been made so far and returns
// null. It neither charges the faction nor counts the station; BuildStation sees to the counting.
Ship* CommandSystem::CreateStationAtPlanet(Mobile* planet, int faction)
{
    if (!planet)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    const Faction* record = FactionSystem::Get()->GetFaction(faction);
    if (!record)
        return nullptr;
    const CommandWorld::StationPlan plan = CommandWorld::Get()->FindStationPlan(record->GetNewStationDescriptor());
    // The ship template is checked before anything is made, so that no
    // half-made station is left behind.
    if (plan.shipTemplate.empty() || !ShipFactory::Get()->FindTemplate(plan.shipTemplate))
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    CommandWorld* world = CommandWorld::Get();
    // The one name goes to the station and to its ship, and the lookups from the ship to its
    // Station depend on that.
    const std::string name = FormatStationName(record, planet->GetName());
    Station* station = world->CreateStationScene(record->GetNewStationDescriptor(), name);
    if (!station)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // Has to be set: GetUnitName and the ship and battleship handlers reach the planet through it.
    station->SetOrbitPlanet(planet->GetMID());
    Ship* ship = ShipFactory::Get()->InstantiateNamed(plan.shipTemplate, name);
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        // There is no ship to discard yet, hence the null.
        world->DiscardStation(station, nullptr);
        return nullptr;
    }
    ship->SetFaction(plan.faction);
    // GetUnitName builds a localised name only for objects marked like this and returns "INVALID"
    // for others.
    ship->SetAutogeneratedName(true);
    station->SetAssociatedShip(ship);
    FleetSystem::Get()->CreateStationFleet(ship);
    DropShipSystem* dropShips = DropShipSystem::Get();
    // The call answers with an id, and kNoId means that no force was made. The force is tied to
    // the ship's MID, by which StationBuildTroop and StationInvadePlanet find it later.
    if (dropShips->CreateTroopInvasionForce(ship->GetMID(), ship->GetFaction()) == IdAllocator::kNoId)
    {
        world->DiscardStation(station, ship);
        return nullptr;
    }
    // The ship enters the planet's scene only after its fleet and force exist, so an earlier
    // failure has nothing to take out of that scene.
    world->EnterScene(ship, planet->GetScene(), GetNewStationPosition(planet));
    // The object is needed to fill its reserves, and creation gave back only the id, so it is
    // looked up by its home base.
    TroopInvasionForce* force = dropShips->FindTroopInvasionForceByHomeBase(ship->GetMID(), true);
    if (!force)
    {
        GAME_ASSERT_FAIL();
        world->DiscardStation(station, ship);
        return nullptr;
    }
    // Drop ships are the only thing put into the reserve here; troops are added one command at a
    // time by StationBuildTroop.
    force->GetReserves().AddUnits(MobileType_DropShip, record->GetNewDropshipTemplate(), kStationDropShips);
    world->RefreshGalaxyMap();
    const Ogre::Vector3 at = ship->GetPosition();
    LogMsg("CommandSystem::CreateStationAtPlanet: " + name + " at " + planet->GetName() + ", position " +
               std::to_string(at.x) + " " + std::to_string(at.y) + " " + std::to_string(at.z) + ", " +
               std::to_string(force->GetReserves().CountOfType(MobileType_DropShip)) + " drop ships in reserve",
           2);
    return ship;
}

// Places a station three planet sizes towards the origin of the scene and one size to the side.
// For a planet at (100000, 0, 0) of size 5000 the direction is (-1, 0, 0) and the side (0, 0, 1),
// which gives (85000, 0, 5000). BuildStation tests this spot for ships, so a change here moves the
// tested area too.
Ogre::Vector3 CommandSystem::GetNewStationPosition(const Mobile* planet) const
{
    if (!planet)
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector3::ZERO;
    }
    const Ogre::Vector3 position = planet->GetPosition();
    const Ogre::Vector3 towardsCentre = (-position).normalisedCopy();
    // The cross product is perpendicular to the line to the centre and level with the ground plane
    // of the scene; it is normalised so that the sideways step is exactly one planet size.
    const Ogre::Vector3 side = towardsCentre.crossProduct(Ogre::Vector3::NEGATIVE_UNIT_Y).normalisedCopy();
    const float size = CommandWorld::Get()->GetPlanetSize(planet);
    return position + 3.0f * size * towardsCentre + size * side;
}

bool CommandSystem::CanCommandFaction(const Person* person) const
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const RankData* rank = person->GetRankData();
    // The comparison is strict, so rank 8 is the first that commands and rank 7 does not. A person
    // without rank data cannot command, and nobody commands a defeated faction, whatever his rank.
    return !StrategySystem::Get()->IsFactionDefeated(person->GetFaction()) && rank && rank->GetRank() > kCommandRank;
}

// Having no player yet is an ordinary case and gives false. The test comes first because
// CanCommandFaction reports a null person.
bool CommandSystem::PlayerCanCommandFaction() const
{
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    return player && CanCommandFaction(player);
}

bool CommandSystem::PlayerCanCommandUnit(const Mobile* unit, bool checkFaction) const
{
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    if (!unit || !player)
        return false;
    // Comes before both ways of saying yes below, so neither rank nor the option reaches units
    // outside the home galaxy.
    if (IsInDistantGalaxy(unit))
        return false;
    // An unowned unit, of faction 0, may be commanded as well as the player's own, which is how an
    // uncolonized planet can be chosen for a colony. With checkFaction false the owner does not
    // matter, but the rank still does.
    if (PlayerCanCommandFaction() &&
        (unit->GetFaction() == player->GetFaction() || unit->GetFaction() == 0 || !checkFaction))
        return true;
    // The option grants command without rank, and for units of any faction.
    return OptionSystem::Get()->m_autoFactionCommander;
}

void CommandSystem::UnlockTech(int tech)
{
    if (IsTechUnlocked(tech))
        GAME_ASSERT_FAIL();
    if (tech == TechType_None)
        GAME_ASSERT_FAIL();
    m_unlockedTechs.insert(tech);
}

void CommandSystem::GrantComAccess()
{
    // Set before the player is looked up, so the access is granted even when there is no person to
    // carry the story flag. From then on Update may send its reminders.
    m_comAccess = true;
    Person* player = UniverseSystem::Get()->GetPlayerPerson();
    if (!player)
    {
        // Being without a player person is in order only while there is no player ship either.
        GAME_ASSERT(!UniverseSystem::Get()->GetPlayerShip());
        return;
    }
    if (MissionData* missions = player->GetMissionData())
        missions->AddStoryFlag(kLeaderComAccessFlag);
}

// Brings a ship to a level from 1 to kShipLevels: its equipment, its name and its pilot's
// reactions. A wrong level or an upgrade table of another length is reported and leaves the ship
// untouched.
void CommandSystem::ApplyShipUpgrade(Ship* ship, int level)
{
    const Faction* faction = ship ? FactionSystem::Get()->GetFaction(ship->GetFaction(), false) : nullptr;
    if (!faction || level < 1 || level > kShipLevels || faction->GetNpcShipUpgrades().size() != kShipLevels)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    LogMsg("CommandSystem::ApplyShipUpgrade " + ship->GetName() + " level " + std::to_string(level), 1);
    // Levels count from 1 and the table from 0, so level 3 takes the entry at index 2.
    ship->InstallUpgrade(faction->GetNpcShipUpgrades()[static_cast<size_t>(level - 1)], level);
    // A station's ship carries its base and level in its name; the player's
    // keeps his.
    UniverseSystem* universe = UniverseSystem::Get();
    const Ship* playerShip = universe->GetPlayerShip();
    // The name is rebuilt only when the home station and its planet are both found; a ship without
    // a station keeps the name it has.
    if (ship != playerShip)
        if (const Station* home = universe->GetShipStation(ship->GetHomeBaseMID(), true))
            if (const Mobile* planet = universe->GetMobile(home->GetOrbitPlanet()))
                ship->SetName(FormatUpgradedShipName(faction, planet->GetName(), level));
    // Its pilot reacts faster the higher the level, 1.5 s down to 0.5 s, and
    // takes up a new way of fighting.
    static const float kReactionTimes[kShipLevels] = {1.5f, 1.25f, 1.0f, 0.75f, 0.5f};
    const FlightSystem* flight = FlightSystem::Get();
    // A ship may have no pilot, and then only the ship itself is upgraded. Level 3, for example,
    // gives a pilot 1 s.
    if (Person* pilot = flight->GetPilotOfShip(ship, false))
        if (PilotData* data = pilot->GetPilotData())
        {
            data->SetReactionTime(kReactionTimes[level - 1]);
            flight->AssignRandomPilotTraits(pilot);
        }
}

// Replaces a soldier's whole outfit with that of the level, so the result does not depend on what
// he carried before. The level runs from 1 to kTroopLevels and the table must have exactly that
// many entries; otherwise this is reported and the person stays as he is.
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
    // Everything is removed first, so that the weapon slots filled below are free.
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
        // The slot advances with each weapon, so the order in the configuration decides which
        // weapon goes to which slot. This relies on the three weapon slots having consecutive
        // numbers.
        equipment->CreateItemInSlotByName(person, weapon, slot++);
    }
    if (!config.GetArmor().empty())
        equipment->CreateItemInSlot(person, config.GetArmor(), ItemType_Equipment, EquipmentType_BodyArmor,
                                    EquipmentSlot_Body, 1, false);
    SkillSystem* skills = SkillSystem::Get();
    // Cleared first, or the skills of the previous level would stay beside the new ones.
    skills->ClearSkills(person);
    for (const std::string& skill : config.GetSkills())
        skills->GiveSkill(skill, person);
    person->SetUpgradeLevel(level);
    // A person with a name of his own keeps it; only a generated name follows the rank.
    if (person->IsAutogeneratedName())
        person->SetName(FormatRankTitle(faction, level));
    // Comes last, when the new weapons are in place to be supplied.
    equipment->ReplenishTroopSupplies(person);
}

// Sends out the forces of a mission that exists already. It calls the handlers directly and not
// through ExecuteCommand, so nothing is charged, and it passes generateMission as false so that
// the forces set out and no second mission is made. Missions of other types do nothing here.
void CommandSystem::LaunchMissionFleet(int missionId)
{
    LogMsg("CommandSystem::LaunchMissionFleet: mission " + std::to_string(missionId), 2);
    const Mission* mission = MissionSystem::Get()->GetMission(missionId);
    if (!mission)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // What the command answers is nobody's to read here.
    std::string message;
    if (mission->GetMissionType() == MissionType_Invasion)
        StationInvadePlanet(mission->GetHomeStationMID(), mission->GetTargetPlanetMID(), false, message, false);
    else if (mission->GetMissionType() == MissionType_SpaceBattle)
        StationLaunchFleet(mission->GetHomeStationMID(), mission->GetTargetShipMID(), false, message, false);
}

namespace
{
// The common enemy: when the faction's forces go for the faction it was
// asked to fight, its leader tells the player so, and the request is done.
void AnnounceCommonEnemy(int faction, const Mobile* target)
{
    FactionSystem* factions = FactionSystem::Get();
    // Nothing is said unless the target belongs to the very faction that was asked for; an unowned
    // target never counts as a common enemy.
    if (!target || target->GetFaction() == Faction_None || factions->GetFactionTarget(faction) != target->GetFaction())
        return;
    // Cleared before the leader is looked up, so the request ends with the first attack even when
    // there is nobody to announce it, and later attacks do not repeat the message.
    factions->ClearFactionTarget(faction);
    Mobile* leader = UniverseSystem::Get()->GetMobile(factions->GetFactionLeader(faction));
    if (!leader || !leader->IsMobileType(MobileType_Person))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    std::string text = TextDirectory::Get()->LookupText("ATTACKING_COMMON_ENEMY");
    TextDirectory::InsertVar(text, "$ENEMY_FACTION$", EnumMap::GetEnumText(EnumMap::Faction, target->GetFaction()));
    TextDirectory::InsertVar(text, "$ENEMY_TARGET$", FleetWorld::Get()->GetDisplayName(target));
    // Without a display the message is dropped; the request stays fulfilled.
    if (Hud* hud = Hud::Get())
        hud->AddSpeakerMessage(leader, text, kCommonEnemyPriority);
}

// The person the player controls (a ship's pilot included); null for none.
Person* ControlledPerson()
{
    const PlayerControl* control = PlayerControl::Get();
    return control ? control->GetControlledPerson(true) : nullptr;
}

// Whether the player's faction has a battle mission already.
bool HasPlayerBattleMission()
{
    // Invasions by aliens are not counted here, so a player defending against one may still be
    // given a battle mission.
    const MissionSystem* missions = MissionSystem::Get();
    return missions->FindPlayerMissionOfType(MissionType_Invasion) ||
           missions->FindPlayerMissionOfType(MissionType_SpaceBattle);
}
}

// Puts a battleship 6000 from its station, at right angles to the line to the origin. For a
// station at (30000, 0, 0) the direction is (-1, 0, 0), the axis is Y and the result is (30000, 0,
// -6000).
Ogre::Vector3 CommandSystem::GetBattleshipPosition(const Ship* station) const
{
    constexpr float kGuardDistance = 6000.0f;
    if (!station)
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector3::ZERO;
    }
    const Ogre::Vector3 position = station->GetPosition();
    const Ogre::Vector3 toCentre = (-position).normalisedCopy();
    // The axis must not lie along the direction to the centre, or the cross product would be zero
    // and the ship would stand inside its station. For a station at (0, 30000, 0) the X axis is
    // taken, and the result is (0, 30000, 6000).
    const Ogre::Vector3 axis =
        std::fabs(toCentre.y) < std::fabs(toCentre.x) ? Ogre::Vector3::UNIT_Y : Ogre::Vector3::UNIT_X;
    return position + toCentre.crossProduct(axis).normalisedCopy() * kGuardDistance;
}

// Builds the one battleship a station may have, together with its pilot, and places it near the
// station. The planet is needed because the battleship is named after it.
bool CommandSystem::StationBuildBattleShip(MID stationShip, std::string& message, bool checkOnly)
{
    UniverseSystem* universe = UniverseSystem::Get();
    Ship* ship = universe->GetShip(stationShip);
    if (!ship || ship->IsDeleteQueued())
        return Refuse(message, kStationGone, true);
    const Station* station = universe->GetStation(ship->GetName(), false);
    if (!station)
        return Refuse(message, kStationGone, true);
    const Mobile* planet = universe->GetMobile(station->GetOrbitPlanet());
    if (!IsKind(planet, MobileType_Planet))
        return Refuse(message, kSysError, true);
    const Faction* faction = nullptr;
    FactionResources* resources = nullptr;
    if (!FindFactionRecords(ship->GetFaction(), faction, resources))
        return Refuse(message, kUnknownFaction, true);
    FleetSystem* fleets = FleetSystem::Get();
    // Looked up by the station's MID, under which SetHomeBaseBattleship enters the new ship
    // further down.
    if (fleets->HasHomeBaseBattleship(stationShip))
        return Refuse(message, "STATION_MAX_ONE_BATTLESHIP", false);
    if (ship->AreHostilesDetected())
        return Refuse(message, "NO_BUILD_STATION_UNDER_ATTACK", false);
    // Looked for before the return at checkOnly, so that a check does not promise a ship or a
    // pilot that cannot be made.
    if (!ShipFactory::Get()->FindTemplate(faction->GetNewBattleshipTemplate()) ||
        !PersonFactory::Get()->FindTemplate(faction->GetNewBattleshipPilotTemplate()))
        return Refuse(message, kSysError, true);
    if (checkOnly)
        return true;
    Ship* battleship = ShipFactory::Get()->InstantiateNamed(faction->GetNewBattleshipTemplate(),
                                                            FormatBattleshipName(faction, planet->GetName()));
    if (!battleship)
        return Refuse(message, kSysError, true);
    battleship->SetHomeBase(stationShip, planet->GetName());
    battleship->SetFaction(faction->GetId());
    battleship->SetAutogeneratedName(true);
    // The pilot's name is built from the battleship's, so the ship has to be made first.
    Person* pilot = PersonFactory::Get()->InstantiateNamed(faction->GetNewBattleshipPilotTemplate(),
                                                           FormatShipName(faction, battleship->GetName()), -1);
    if (!pilot)
    {
        // A battleship nobody flies is not kept: the station could never
        // build another.
        GAME_ASSERT_FAIL();
        delete battleship;
        return false;
    }
    // Entered only once the pilot exists. Until then the ship can be deleted without the station
    // being taken for one that has its battleship.
    fleets->SetHomeBaseBattleship(battleship->GetMID(), stationShip);
    pilot->SetFaction(faction->GetId());
    pilot->SetAutogeneratedName(true);
    pilot->SetHomeBaseMID(stationShip);
    // The pilot is bound to the ship and put aboard before the ship enters the scene, so it does
    // not appear there without one.
    FleetWorld::Get()->BindPilot(battleship, pilot);
    CommandWorld* world = CommandWorld::Get();
    world->EnterMobile(battleship, pilot);
    world->EnterScene(battleship, ship->GetScene(), GetBattleshipPosition(ship));
    resources->AddBuiltBattleship();
    world->RefreshGalaxyMap();
    if (NewsSystem* news = NewsSystem::Get())
        news->AddNewBattleShipNews(stationShip, battleship->GetMID(), ship->GetFaction());
    if (PlayerCanCommandFaction() && ship->GetFaction() == FactionSystem::Get()->GetPlayerFaction())
        AccomplishmentsSystem::Get()->OnBattleshipBuilt();
    LogCommand(Command_Station_BuildBattleShip, ship, ship->GetFaction(), battleship->GetName());
    return true;
}

// Sends a station's fleet against a ship, or turns the order into a mission for the player.
// Several refusals return false without writing a message, so an empty message does not mean
// success.
bool CommandSystem::StationLaunchFleet(MID stationShip, MID targetShip, bool generateMission, std::string& message,
                                       bool checkOnly)
{
    UniverseSystem* universe = UniverseSystem::Get();
    Mobile* unit = universe->GetMobile(stationShip);
    // Reported only when the MID belongs to something other than a ship. A station destroyed since
    // the order was chosen is an ordinary case.
    if (!unit || unit->IsDeleteQueued() || !IsKind(unit, MobileType_Ship))
        return Refuse(message, kUnitGone, unit && !IsKind(unit, MobileType_Ship));
    Ship* ship = static_cast<Ship*>(unit);
    if (!ship->IsStation())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    FleetSystem* fleets = FleetSystem::Get();
    const Fleet* fleet = fleets->FindFleetByHomeBase(stationShip, false);
    if (!fleet)
        return false;
    if (fleet->GetTotalShips() <= 0)
        return Refuse(message, "STATION_NO_FLEET", false);
    Mobile* target = universe->GetMobile(targetShip);
    // Again only the odd case is reported: a ship that exists but lies outside any star system. A
    // target that is gone is refused quietly.
    if (!IsKind(target, MobileType_Ship) || target->IsDeleteQueued() || !CommandWorld::Get()->IsInStellar(target))
        return Refuse(message, "TARGET_NO_EXISTS", IsKind(target, MobileType_Ship) && !target->IsDeleteQueued());
    const int faction = ship->GetFaction();
    if (target->GetFaction() == faction)
        return Refuse(message, "CANT_ATTACK_OWN_STATION", false);
    FactionSystem* factions = FactionSystem::Get();
    if (!factions->AreFactionsHostile(faction, target->GetFaction()))
        return Refuse(message, "CANT_ATTACK_FRIENDLY_FACTION", false);
    // One launched fleet a faction at a time.
    if (const Fleet* launched = fleets->FindLaunchedFleetOfFaction(faction))
    {
        const Ship* home = universe->GetShip(launched->GetHomeBase());
        const Station* homeStation = home ? universe->GetStation(home->GetName(), true) : nullptr;
        // A fleet launched at 1000 s blocks the faction until 2800 s; from then on another may go
        // even if the first is still out. A fleet whose home station no longer exists does not
        // block.
        if (homeStation && TimeSystem::Get()->GetGameTime() - launched->GetLaunchTime() < kFleetLaunchPeriod)
        {
            // The refusal names the planet of the station whose fleet is out, since that is where
            // the player finds it.
            const Mobile* homePlanet = universe->GetMobile(homeStation->GetOrbitPlanet());
            if (!homePlanet)
            {
                GAME_ASSERT_FAIL();
                return false;
            }
            message = TextDirectory::Get()->LookupText("UI_COMMAND_MAX_ONE_LAUNCHED_FLEET");
            TextDirectory::InsertVar(message, "$HOME_BASE$", FleetWorld::Get()->GetDisplayName(homePlanet));
            return false;
        }
    }
    const Person* player = universe->GetPlayerPerson();
    // Only the player's own faction is held to one battle mission; other factions launch
    // regardless of his missions.
    if (player && player->GetFaction() == faction && HasPlayerBattleMission())
        return Refuse(message, "MAX_ONE_ACTIVE_MISSION", false);
    const Mission* battle = MissionSystem::Get()->FindPlayerMissionOfType(MissionType_SpaceBattle);
    // The player already has a battle against this very ship, so no faction sends a further fleet
    // at it. This is refused without a text.
    if (battle && battle->GetTargetShipMID() == targetShip)
        return false;
    if (ship->AreHostilesDetected())
        return Refuse(message, "CANT_LAUNCH_FLEET_STATION_UNDER_ATTACK", false);
    if (fleet->IsRecallUnderway())
        return Refuse(message, "WAIT_UNTIL_FLEET_RECALLED", false);
    if (checkOnly)
        return true;
    LogCommand(Command_Station_LaunchFleet, ship, faction, "Target " + target->GetName());
    Person* controlled = ControlledPerson();
    // The fleet flies at once when no mission is wanted or when the controlled person belongs to
    // another faction. Otherwise the order becomes a space battle mission offered to the player,
    // and the fleet stays at its station for now; LaunchMissionFleet can send it later.
    if ((controlled && controlled->GetFaction() != faction) || !generateMission)
    {
        AnnounceCommonEnemy(faction, target);
        fleets->LaunchFleetToAttackTarget(ship, targetShip);
    }
    else if (Mission* mission =
                 MissionSystem::Get()->CreateSpaceBattleMission(targetShip, stationShip, faction, target->GetFaction()))
        AssignMissionToPlayer(ship, mission, controlled);
    // The faction remembers the planet whose station it went for.
    if (static_cast<Ship*>(target)->IsStation())
    {
        const Station* targetStation = universe->GetShipStation(targetShip, false);
        FactionGoalList* goals = StrategySystem::Get()->GetFactionGoalList(faction);
        if (targetStation && goals)
            goals->AddSpaceBattleTarget(targetStation->GetOrbitPlanet());
        else
            GAME_ASSERT_FAIL();
    }
    return true;
}

// The counterpart of StationLaunchFleet for troops against a colony: the same choice between
// setting out at once and a mission, but with the invasion force in place of the fleet.
bool CommandSystem::StationInvadePlanet(MID stationShip, MID targetPlanet, bool generateMission, std::string& message,
                                        bool checkOnly)
{
    UniverseSystem* universe = UniverseSystem::Get();
    Ship* ship = universe->GetShip(stationShip);
    if (!ship || ship->IsDeleteQueued())
        return Refuse(message, kStationGone, true);
    // There is no test of IsStation here; finding a Station of the ship's name serves in its
    // place.
    if (!universe->GetStation(ship->GetName(), false))
        return Refuse(message, kStationGone, true);
    DropShipSystem* drops = DropShipSystem::Get();
    const TroopInvasionForce* force = drops->FindTroopInvasionForceByHomeBase(stationShip, true);
    if (!force)
        return Refuse(message, "STATION_NO_TROOPS", true);
    // A force without troops is an ordinary refusal, whereas a station without a force at all is
    // reported above, though the player reads the same text.
    if (force->GetNumTroops() <= 0)
        return Refuse(message, "STATION_NO_TROOPS", false);
    Mobile* planet = universe->GetMobile(targetPlanet);
    if (!IsKind(planet, MobileType_Planet) || planet->IsDeleteQueued())
        return Refuse(message, "TARGET_NO_EXISTS", true);
    if (!LandscapeOf(planet))
        return Refuse(message, "TARGET_NO_EXISTS", true);
    // An unowned or cleared planet has no colony to attack. That can happen in normal play, so
    // unlike the two tests before it this one is not reported.
    if (!ColonySystem::Get()->GetColonyOnPlanet(targetPlanet))
        return Refuse(message, "TARGET_NO_EXISTS", false);
    const int faction = ship->GetFaction();
    if (planet->GetFaction() == faction)
        return Refuse(message, "CANT_ATTACK_OWN_COLONY", false);
    if (!FactionSystem::Get()->AreFactionsHostile(faction, planet->GetFaction()))
        return Refuse(message, "CANT_ATTACK_FRIENDLY_FACTION", false);
    const Person* player = universe->GetPlayerPerson();
    if (player && player->GetFaction() == faction && HasPlayerBattleMission())
        return Refuse(message, "MAX_ONE_ACTIVE_MISSION", false);
    const MissionSystem* missions = MissionSystem::Get();
    const Mission* invasion = missions->FindPlayerMissionOfType(MissionType_Invasion);
    // The player is already to invade this planet; refused without a text, as in
    // StationLaunchFleet.
    if (invasion && invasion->GetTargetPlanetMID() == targetPlanet)
        return false;
    const Mission* alien = missions->FindPlayerMissionOfType(MissionType_AlienPlanetInvasion);
    // A planet takes one invasion at a time, whether by aliens as the player's mission or by drop
    // ships on their own.
    if ((alien && alien->GetTargetPlanetMID() == targetPlanet) || drops->IsPlanetInvasionUnderWay(targetPlanet))
        return Refuse(message, "PLANET_INVASION_ALREADY_UNDERWAY", false);
    if (checkOnly)
        return true;
    LogCommand(Command_Station_InvadePlanet, ship, faction, "Target " + planet->GetName());
    Person* controlled = ControlledPerson();
    // As for the fleet: the force leaves at once, or a mission is made and the force waits.
    if ((controlled && controlled->GetFaction() != faction) || !generateMission)
    {
        AnnounceCommonEnemy(faction, planet);
        drops->LaunchInvasionForce(ship, targetPlanet, false);
    }
    else if (Mission* mission =
                 MissionSystem::Get()->CreateInvasionMission(stationShip, targetPlanet, faction, planet->GetFaction()))
        AssignMissionToPlayer(ship, mission, controlled);
    // Remembered in both cases, whether the force has left or a mission was made.
    if (FactionGoalList* goals = StrategySystem::Get()->GetFactionGoalList(faction))
        goals->AddPlanetBattleTarget(targetPlanet);
    else
        GAME_ASSERT_FAIL();
    return true;
}

// Has the station's mission officer give the mission to the player. This works only where the two
// can meet: the station must be the current scene and the officer must be in it.
void CommandSystem::AssignMissionToPlayer(Ship* stationShip, Mission* mission, Person* player)
{
    if (!stationShip || !mission || !player)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A player without command is no error; the mission is simply not assigned to him here.
    if (!PlayerCanCommandFaction())
        return;
    const Station* station = UniverseSystem::Get()->GetStation(stationShip->GetName(), false);
    if (!station || !CommandWorld::Get()->IsSceneCurrent(station))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Mobile* officer = UniverseSystem::Get()->GetMobile(station->GetMissionOfficer());
    if (!IsKind(officer, MobileType_Person) || officer->GetScene() != station)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The officer goes in as the one who gives the mission, the player as the one who gets it.
    MissionSystem::Get()->AssignMission(mission, officer, player, false);
}

std::string CommandSystem::FormatRankTitle(const Faction* faction, int rank)
{
    if (!faction)
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    const RankEntry* entry = faction->GetRankEntry(rank);
    // A level without an entry in the rank table yields the troop pattern as it stands.
    if (!entry)
        return Pattern(faction, Faction::UnitName_Troop);
    // The rank table holds the title's text id; the unit bears its words.
    return Fill(Pattern(faction, Faction::UnitName_Troop), "$RANK$",
                TextDirectory::Get()->LookupTextOrSame(entry->m_title));
}

namespace
{
// A name from one of the faction's patterns with one token filled.
std::string FormatUnitName(const Faction* faction, int unitName, const std::string& token, const std::string& value)
{
    // Every formatter built on this gives an empty string, with a report, for a null faction.
    if (!faction)
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    return Fill(faction->GetUnitNameTemplate(unitName), token, value);
}
}

// Fills two tokens one after the other: "$BASE$ Guard $UPGRADE$" with "Mars" and 3 becomes "Mars
// Guard 3". The second step is skipped without a faction, as filling the empty string would report
// the same fault again.
std::string CommandSystem::FormatUpgradedShipName(const Faction* faction, const std::string& base, int level)
{
    const std::string named = FormatUnitName(faction, Faction::UnitName_Ship, "$BASE$", base);
    return faction ? Fill(named, "$UPGRADE$", std::to_string(level)) : named;
}

// Gives the name of a pilot and not of a ship: the pilot pattern is filled with the ship's name.
// StationBuildBattleShip uses it for the battleship's pilot.
std::string CommandSystem::FormatShipName(const Faction* faction, const std::string& shipName)
{
    return FormatUnitName(faction, Faction::UnitName_Pilot, "$SHIPNAME$", shipName);
}

// Uses the drop ship pattern, so despite its general name the result is the name of a drop ship.
std::string CommandSystem::FormatBaseName(const Faction* faction, const std::string& base)
{
    return FormatUnitName(faction, Faction::UnitName_Dropship, "$BASE$", base);
}

std::string CommandSystem::FormatBattleshipName(const Faction* faction, const std::string& base)
{
    return FormatUnitName(faction, Faction::UnitName_Battleship, "$BASE$", base);
}

std::string CommandSystem::FormatStationName(const Faction* faction, const std::string& planet)
{
    return FormatUnitName(faction, Faction::UnitName_Station, "$PLANET$", planet);
}

std::string CommandSystem::GetNewTurretName(const Faction* faction, const std::string& base)
{
    return FormatUnitName(faction, Faction::UnitName_Turret, "$BASE$", base);
}

std::string CommandSystem::GetNewMechName(const Faction* faction, const std::string& base)
{
    return FormatUnitName(faction, Faction::UnitName_Mech, "$BASE$", base);
}

// Draws a new level for the ordinary ships of the main factions from the player's rank. The
// player's ship, stations and battleships are left out.
void CommandSystem::UpgradeAllShips()
{
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    if (!player || !player->GetRankData())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const int rank = player->GetRankData()->GetRank();
    const Ship* playerShipObject = UniverseSystem::Get()->GetPlayerShip();
    // 0 stands for a player without a ship, so that the comparison in the loop then excludes
    // nothing.
    const MID playerShip = playerShipObject ? playerShipObject->GetMID() : 0;
    FleetSystem* fleets = FleetSystem::Get();
    // A promotion may rename ships but never adds or removes any: the
    // registry is walked as it is.
    for (const auto& [mid, mobile] : UniverseSystem::Get()->GetMobiles())
    {
        if (!IsKind(mobile, MobileType_Ship) || mid == playerShip || !IsMainFaction(mobile->GetFaction()))
            continue;
        Ship* ship = static_cast<Ship*>(mobile);
        if (ship->IsStation() || ship->IsBattleship())
            continue;
        Fleet* fleet = fleets->GetShipFleet(ship);
        // A ship without a fleet draws with this counter, which starts at 0 for each ship and is
        // dropped afterwards. Ships in a fleet use the counter of that fleet.
        int loose = 0;
        ApplyShipUpgrade(ship,
                         RankSystem::Get()->GetFleetShipRank(fleet ? fleet->GetPseudoRandomCounter() : loose, rank));
    }
}

// Draws a new level for each troop of the main factions from the player's rank and outfits it
// anew.
void CommandSystem::UpgradeAllTroops()
{
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    if (!player || !player->GetRankData())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const int rank = player->GetRankData()->GetRank();
    const StrategyWorld* world = StrategyWorld::Get();
    // The troops are collected first and upgraded in a second loop, so the registry is not being
    // walked while their items are removed and created.
    std::vector<Person*> troops;
    for (const auto& [mid, mobile] : UniverseSystem::Get()->GetMobiles())
        if (IsKind(mobile, MobileType_Person) && mobile != player && IsMainFaction(mobile->GetFaction()) &&
            world->IsTroop(mobile))
            troops.push_back(static_cast<Person*>(mobile));
    for (Person* troop : troops)
    {
        // The unit's level is drawn with the counter of the colony or force
        // it belongs to, as when it was made.
        int loose = 0;
        int* counter = &loose;
        Colony* colony = ColonySystem::Get()->GetColony(static_cast<int>(troop->GetColonyId()));
        // The colony gives its counter out by value, so it is copied here, used for the draw and
        // written back. A force hands out the counter itself, which needs no writing back.
        int colonyCounter = colony ? colony->GetPseudoRandomIntCounter() : 0;
        TroopInvasionForce* force =
            troop->GetTroopInvasionForceId() != 0
                ? DropShipSystem::Get()->GetTroopInvasionForce(static_cast<int>(troop->GetTroopInvasionForceId()))
                : nullptr;
        // The colony comes first if a troop has both. One with neither draws with a counter that
        // starts at 0 each time.
        if (colony)
            counter = &colonyCounter;
        else if (force)
            counter = &force->PseudoRandomCounter();
        const int level = RankSystem::Get()->GetUnitRank(*counter, troop->GetFaction(), rank);
        // Written back before the next troop is handled, so that two troops of one colony do not
        // draw with the same count.
        if (colony)
            colony->SetPseudoRandomIntCounter(colonyCounter);
        ApplyTroopUpgrade(troop, level);
    }
}

namespace
{
// Fills a token with a name as the player reads it: its text, or the name
// itself when it has none (planets of a new galaxy have none yet).
void FillText(std::string& text, const std::string& token, const std::string& name)
{
    // Changes the text in place, unlike Fill, which returns a new one.
    TextDirectory::InsertVar(text, token, TextDirectory::Get()->LookupTextOrSame(name));
}
}

// The localised counterpart of the Format methods: it works the name out anew from the unit's
// kind, faction and home and does not read the stored name. It accepts only objects marked as
// having a generated name, so callers must test that for units with names of their own.
std::string CommandSystem::GetUnitName(const Mobile* object) const
{
    // Every unit that cannot be named, whatever is missing, shows the same
    // word, spelt out whole.
    static const std::string kInvalid = "INVALID";
    if (!object || !object->IsAutogeneratedName())
    {
        GAME_ASSERT_FAIL();
        return kInvalid;
    }
    const Faction* faction = FactionSystem::Get()->GetFaction(object->GetFaction(), false);
    if (!faction)
    {
        GAME_ASSERT_FAIL();
        return kInvalid;
    }
    const TextDirectory* texts = TextDirectory::Get();
    // The faction's localised pattern of that unit kind, its base filled
    // with the looked-up name of the unit's home planet.
    const auto named = [&](int unitName) { return texts->LookupText(faction->GetUnitNameTemplateLoc(unitName)); };
    // For the kinds whose pattern has the base as a token; ordinary ships use it too and fill
    // their second token afterwards.
    const auto atBase = [&](int unitName) {
        std::string text = named(unitName);
        FillText(text, "$BASE$", object->GetHomeBasePlanetName());
        return text;
    };
    const StrategyWorld* world = StrategyWorld::Get();
    switch (object->GetMobileType())
    {
    case MobileType_DropShip:
        return atBase(Faction::UnitName_Dropship);
    case MobileType_Turret:
        return atBase(Faction::UnitName_Turret);
    case MobileType_Person:
    {
        // The order of these tests decides: a mech is named as one even if it also counts as a
        // pilot or a troop, and a troop who flies a ship is named as its pilot.
        if (world->IsMech(object))
            return atBase(Faction::UnitName_Mech);
        if (world->GetPilotedShip(object) != 0)
        {
            std::string text = named(Faction::UnitName_Pilot);
            // The ship's name is not used here; the faction's name fills the token, so pilots of
            // one faction read alike.
            FillText(text, "$SHIPNAME$", EnumMap::GetEnumName(EnumMap::Faction, object->GetFaction()));
            return text;
        }
        if (world->IsTroop(object))
        {
            std::string text = named(Faction::UnitName_Troop);
            const RankEntry* entry = faction->GetRankEntry(static_cast<const Person*>(object)->GetUpgradeLevel());
            FillText(text, "$RANK$", entry ? entry->m_title : std::string());
            return text;
        }
        GAME_ASSERT_FAIL();
        return std::string();
    }
    case MobileType_Ship:
    {
        const auto* ship = static_cast<const Ship*>(object);
        if (ship->IsStation())
        {
            // The way leads from the ship to the Station of the same name and on to the planet it
            // orbits. If either step fails the name is given up.
            const Station* station = UniverseSystem::Get()->GetStation(ship->GetName(), true);
            const Mobile* planet = station ? UniverseSystem::Get()->GetMobile(station->GetOrbitPlanet()) : nullptr;
            if (!planet)
            {
                GAME_ASSERT_FAIL();
                return kInvalid;
            }
            std::string text = named(Faction::UnitName_Station);
            FillText(text, "$PLANET$", planet->GetName());
            return text;
        }
        if (ship->IsBattleship())
            return atBase(Faction::UnitName_Battleship);
        // Reached by ships that are neither station nor battleship. Their pattern has two tokens,
        // so the base is filled first and the level after it.
        std::string text = atBase(Faction::UnitName_Ship);
        TextDirectory::InsertVar(text, "$UPGRADE$", ship->GetUpgradeLevel());
        return text;
    }
    default:
        GAME_ASSERT_FAIL();
        return kInvalid;
    }
}
