// The fleets of the factions listed and shown one by one, and a troop
// battle staged on the current planet surface.
#include <iomanip>
#include <map>
#include <sstream>

#include <OgreMath.h>

#include "ai/ActivityData.h"
#include "ai/FlightSystem.h"
#include "app/console/ConsoleCommands.h"
#include "core/EnumMap.h"
#include "core/MathUtil.h"
#include "core/OptionSystem.h"
#include "objects/ObjectNames.h"
#include "core/TextDirectory.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "items/EquipmentSystem.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Ship.h"
#include "render/CameraSystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "strategy/ReserveData.h"
#include "world/Landscape.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

using console::Print;

namespace
{
namespace fleetcmd
{
// Shown for an argument that names no fleet, be it not a positive number or an ID that FleetSystem
// doesn't know.
const char* const kFleetSyntax = "Invalid FleetID\nCommand syntax:\nfleet list\nfleet <FleetID>";

// The fleet's name as the player reads it in English, else after its home
// base; empty when the home base is gone.
std::string FleetName(const Fleet& fleet)
{
    // The base is looked up before the language is tested, so a fleet without one gets an empty
    // name in English as well.
    const Mobile* base = UniverseSystem::Get()->GetMobile(fleet.GetHomeBase());
    if (!base)
        return std::string();
    // Any other language builds the name from the base, so a base called Orion gives "Fleet
    // Orion".
    if (MatchesWord("english", OptionSystem::Get()->m_language))
        return GetFleetName(fleet);
    return "Fleet " + base->GetName();
}

// Activity 0 means no activity and shows as a dash, without asking the enum table for a name.
std::string ActivityName(int activity)
{
    return activity == 0 ? "-" : EnumMap::GetEnumName(EnumMap::ActivityType, activity);
}

// "name . scene" of a ship, or empty when it is gone or in no scene.
std::string WhereIs(MID mid)
{
    // MID 0 stands for "no mobile" and is not looked up. Callers can pass a fleet's target or lead
    // ship as it is and get an empty string when there is nothing to show.
    const Mobile* mobile = mid != 0 ? UniverseSystem::Get()->GetMobile(mid) : nullptr;
    if (!mobile || !mobile->GetScene())
        return std::string();
    return mobile->GetName() + " . " + mobile->GetScene()->GetName();
}

// Builds the whole table in one stream and prints it once. The widths in each row have to match
// those of the heading: 5, 35, 17 and 8, with the lead ship last.
void ListFleets()
{
    const std::string rule(101, '-');
    std::ostringstream text;
    // std::left stays in force for the rest of the stream, while setw applies to the next item
    // only and has to be repeated for each column.
    text << std::left << "\n" << rule << "\n";
    text << std::setw(5) << "FID" << std::setw(35) << "NAME" << std::setw(17) << "ACTIVITY" << std::setw(8) << "LAUNCH"
         << "LEAD SHIP\n";
    text << rule << "\n";
    for (const auto& entry : FleetSystem::Get()->GetFleets())
    {
        const Fleet& fleet = *entry.second;
        text << std::setw(5) << fleet.GetId();
        const std::string name = FleetName(fleet);
        if (!name.empty())
            text << std::setw(35) << name;
        text << std::setw(17) << ActivityName(fleet.GetActivity());
        // A launch time of exactly -1 marks a fleet with none and shows as a dash. Other times
        // lose their fraction, so 1234.9 shows as 1234.
        text << std::setw(8)
             << (fleet.GetLaunchTime() == -1.0f ? std::string("-")
                                                : std::to_string(static_cast<int>(fleet.GetLaunchTime())));
        const Mobile* lead = UniverseSystem::Get()->GetMobile(fleet.GetLeadShip());
        if (lead && !lead->IsMobileType(MobileType_Ship))
            GAME_ASSERT_FAIL();
        const std::string where = WhereIs(fleet.GetLeadShip());
        // WhereIs gives an empty string for a lead ship that is gone or in no scene, and the dash
        // keeps the row from ending in a blank.
        text << std::setw(40) << (where.empty() ? std::string("-") : where) << "\n";
    }
    Print(text.str());
}

// Prints one fleet in full. Each MID is followed by the text of WhereIs, so a mobile that can't be
// found leaves just its number on the line.
void ShowFleet(const Fleet& fleet)
{
    std::ostringstream text;
    text << std::left << "\n";
    text << "FID " << fleet.GetId() << ": " << FleetName(fleet) << "\n";
    text << std::setw(18) << "  Activity: " << ActivityName(fleet.GetActivity()) << "\n";
    // The -1 that ListFleets turns into a dash is printed here as the number itself.
    text << std::setw(18) << "  Launch Time: " << static_cast<int>(fleet.GetLaunchTime()) << "\n";
    text << std::setw(18) << "  Target MID: " << std::setw(7) << fleet.GetTargetMID() << WhereIs(fleet.GetTargetMID());
    if (fleet.IsTargetDestroyed())
        text << " [destroyed]";
    if (fleet.IsPresentForTargetDestruction())
        text << " [present for destruction]";
    text << "\n";
    text << std::setw(18) << "  Home Base MID: " << std::setw(7) << fleet.GetHomeBase() << WhereIs(fleet.GetHomeBase())
         << "\n";
    text << std::setw(18) << "  Lead Ship MID: " << std::setw(7) << fleet.GetLeadShip();
    // Position and navigation stage need the lead ship itself, so they are added only if its MID
    // still resolves. Otherwise the line ends after the number.
    if (Mobile* lead = UniverseSystem::Get()->GetMobile(fleet.GetLeadShip()))
    {
        // The casts cut towards zero, so an x of -12.7 is shown as -12.
        const Ogre::Vector3 p = lead->GetPosition();
        text << WhereIs(lead->GetMID()) << "  (x=" << static_cast<int>(p.x) << " y=" << static_cast<int>(p.y)
             << " z=" << static_cast<int>(p.z) << ")";
        // The type test has to come before the static_cast, which checks nothing itself. A lead
        // that is no ship simply has no pilot here.
        const Person* pilot = lead->IsMobileType(MobileType_Ship)
                                  ? FlightSystem::Get()->GetPilotOfShip(static_cast<Ship*>(lead), false)
                                  : nullptr;
        // Both a pilot and his activity data may be absent, so each is tested before the stage is
        // read. The stage serves as an index into NavigationStageName, and NavigationStage_None
        // prints nothing.
        const ActivityData* activity = pilot ? pilot->GetActivityData() : nullptr;
        if (activity && activity->GetNavigationStage() != NavigationStage_None)
            text << "  " << NavigationStageName[activity->GetNavigationStage()];
    }
    text << "\n";
    const Stellar* next = fleet.GetProgressionStellar();
    text << std::setw(18) << "  Next Stellar: " << (next ? next->GetName() : std::string("-")) << "\n";
    // Ships and reserves are added together, while the scene lines below count ships alone. With 5
    // ships and 3 in reserve this shows 8, and the scene lines add up to at most 5.
    text << std::setw(18) << "  Members: " << fleet.GetShips().size() + fleet.GetReserves().GetNumShips() << "\n";
    // The key is the scene's address, so the scenes come out in no meaningful order, and two
    // scenes of the same name keep separate counts.
    std::map<const Scene*, int> perScene;
    for (MID mid : fleet.GetShips())
    {
        const Mobile* ship = UniverseSystem::Get()->GetMobile(mid);
        // A listed MID that no longer leads to a ship in a scene is left out of the counts, which
        // also keeps a null scene from becoming a key whose name is read below.
        if (!ship || !ship->IsMobileType(MobileType_Ship) || !ship->GetScene())
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        // operator[] starts a new scene at 0, so its first ship brings it to 1.
        ++perScene[ship->GetScene()];
    }
    for (const auto& entry : perScene)
        text << "  . " << entry.second << " in " << entry.first->GetName() << "\n";
    Print(text.str());
}

// words[0] is the command itself, so a size of 1 means it was typed alone, which lists the fleets
// just as "list" does.
void FleetCommand(const ConsoleArgs& words)
{
    if (words.size() == 1 || MatchesWord("list", words[1]))
    {
        ListFleets();
        return;
    }
    const int id = ConsoleInt(words[1]);
    // The sign is tested before the cast, since -1 as an unsigned value would become a huge ID.
    // Zero and negative numbers end up at the syntax text.
    const Fleet* fleet = id > 0 ? FleetSystem::Get()->FindFleet(static_cast<unsigned>(id)) : nullptr;
    if (!fleet)
    {
        Print(kFleetSyntax);
        return;
    }
    ShowFleet(*fleet);
}

// The most troops a side gets: more than a surface holds in play.
constexpr int kMaxBattleTroops = 100;
// The limits are written out by hand here, so this text has to follow kMaxBattleTroops and the
// rank test in PlanetBattle when either changes.
const char* const kBattleFormat =
    "Bad format.\nplanetbattle <num troops> <rank> <faction1> <faction2>\n(troops 1 to 100 a side, rank 1 to 7)\n";

// One side's troops on a spiral round its gathering point.
bool PlaceTroops(Landscape* landscape, const Faction* faction, int count, int rank, const Ogre::Vector3& centre)
{
    const std::string title = CommandSystem::FormatRankTitle(faction, rank);
    float angle = 0.0f;
    // The turn between neighbours shrinks as the spiral widens: the first troops stand at 0, 90,
    // 175 and 255 degrees, at distances 2, 3, 4 and 5. The hundredth stands 101 units out.
    float step = 90.0f;
    float distance = 2.0f;
    for (int i = 0; i < count; ++i)
    {
        Person* troop = PersonFactory::Get()->InstantiateNamed(faction->GetNewTroopTemplate(), title, -1);
        if (!troop)
        {
            GAME_ASSERT_FAIL();
            return false;
        }
        troop->SetAutogeneratedName(true);
        if (ActivityData* activity = troop->GetActivityData())
            activity->StartActivity(ActivityData::Activity_Wander);
        // Rank 1 is the troop as its template makes it, so only higher ranks go through the
        // upgrade. Supplies are replenished after it.
        if (rank > 1)
            CommandSystem::Get()->ApplyTroopUpgrade(troop, rank);
        EquipmentSystem::Get()->ReplenishTroopSupplies(troop);
        const Ogre::Quaternion turn(Ogre::Degree(angle), Ogre::Vector3::UNIT_Y);
        Ogre::Vector3 spot = centre + turn * Ogre::Vector3::NEGATIVE_UNIT_Z * distance;
        landscape->ProjectOntoTerrain(spot, false);
        // The lift comes after the terrain call so that it adds to the height that call leaves in
        // the spot.
        spot.y += 3.0f;
        // Each troop faces a random direction round the vertical axis, independent of its place on
        // the spiral.
        const Ogre::Quaternion heading(Ogre::Radian(MathUtil::RandomFloat(0.0f, Ogre::Math::TWO_PI)),
                                       Ogre::Vector3::UNIT_Y);
        SceneSystem::Get()->EnterScene(troop, landscape, spot, heading);
        angle += step;
        // The step loses 5 degrees per troop and is held at 5 from the eighteenth on. Without the
        // lower bound it would reach 0 and then turn the spiral backwards.
        step = std::min(90.0f, std::max(5.0f, step - 5.0f));
        distance += 1.0f;
    }
    return true;
}

// Checks the place first, then the watched person, then the words, and creates troops only when
// all of them hold, so a refused command leaves the scene as it was.
void PlanetBattle(const ConsoleArgs& words)
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || !scene->IsLandscape())
    {
        Print("This command can only be used on a landscape.\n");
        return;
    }
    const Person* centre = CameraSystem::Get()->GetWatchedPerson(false);
    if (!centre)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Exactly four arguments are needed after the command word, as in "planetbattle 20 3" followed
    // by two faction names.
    if (words.size() != 5)
    {
        Print(kBattleFormat);
        return;
    }
    const int count = ConsoleInt(words[1]);
    const int rank = ConsoleInt(words[2]);
    const int side1 = console::FactionByName(words[3]);
    const int side2 = console::FactionByName(words[4]);
    // FactionByName gives 0 for a name it can't place. That case shares the format text with
    // numbers out of range.
    if (count < 1 || count > kMaxBattleTroops || rank < 1 || rank > 7 || side1 == 0 || side2 == 0)
    {
        Print(kBattleFormat);
        return;
    }
    const Faction* faction1 = FactionSystem::Get()->GetFaction(side1, false);
    const Faction* faction2 = FactionSystem::Get()->GetFaction(side2, false);
    if (!faction1 || !faction2)
    {
        Print("Invalid faction.\nplanetbattle <num troops> <rank> <faction1> <faction2>\n");
        return;
    }
    // The IsLandscape test at the top is what makes this cast valid.
    Landscape* landscape = static_cast<Landscape*>(scene);
    // The sides gather 150 units to the right and left of the watched person, 300 apart. The
    // widest spiral reaches 101 units, so on level ground two full sides still start about 98
    // units from each other.
    const Ogre::Vector3 right = centre->GetOrientation() * Ogre::Vector3::UNIT_X;
    if (PlaceTroops(landscape, faction1, count, rank, centre->GetPosition() + right * 150.0f))
        PlaceTroops(landscape, faction2, count, rank, centre->GetPosition() - right * 150.0f);
}
}
}

void RegisterFleetCommands(ConsoleSystem& console)
{
    console.RegisterCommand("fleet", fleetcmd::FleetCommand);
    console.RegisterCommand("planetbattle", fleetcmd::PlanetBattle);
}
