/*
 * Supplies the descriptions that holo screens play, both the fixed ones read from XML into a map
 * by ID and the dynamic ones written into a screen's own description. A dynamic build copies the
 * screen's base description, cuts its data down to the background panel, picks a report type at
 * random and passes the result to the builder of that type. Builders take their facts from the
 * game's systems and either replace the description with a template or add to the prepared one.
 * Templates live in the same map, so Init has to run before a dynamic build. Failure comes back as
 * false.
 */
#include "world/HoloScreenDirectory.h"

#include <CEGUI/String.h>
#include <OgreStringConverter.h>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/MediaPaths.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "objects/ObjectNames.h"
#include "world/UniverseSystem.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "fleets/NewsSystem.h"
#include "fleets/PlanetBattleNewsItem.h"
#include "fleets/SpaceBattleNewsItem.h"
#include "items/Item.h"
#include "items/ItemFactory.h"
#include "missions/ShopData.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/Wormhole.h"
#include "story/StorySystem.h"
#include "strategy/ColonySystem.h"
#include "strategy/Faction.h"
#include "travel/DropShipSystem.h"
#include "travel/TroopInvasionForce.h"
#include "core/UIText.h"
#include "world/HoloScreen.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/CrewRoles.h"
#include "world/Stellar.h"

// Indexed by the value of DynamicHoloScreenType, so the order has to follow that enum: "Colony"
// stands at 2 and "Armory" at 9. A new type needs its name at the index of its value.
const char* const HoloScreenDirectory::DynamicTypeNames[] = {
    "None",         "Station",      "Colony",           "Stellar", "Planet", "SpaceBattle",
    "PlanetBattle", "QuadrantScan", "UnstableWormhole", "Armory",  "",
};

namespace
{
// A random value in [lo, hi].
float RandomIn(float lo, float hi)
{
    // Scales the draw to the width of the range and shifts it to lo: between 2.5 and 3.5, a draw
    // of 0.25 gives 2.75. Negative bounds work the same way, as the marker drift needs.
    return lo + (hi - lo) * MathUtil::Random01();
}

// A random one of the things in the galaxy (galaxyOf gives a thing's
// galaxy, or null); null, with a report naming what was looked for, when
// there is none.
template <class T, class GalaxyOf>
const T* PickInGalaxy(const std::vector<T*>& all, const std::string& galaxy, GalaxyOf galaxyOf, const char* what)
{
    // The matches are gathered before the draw, so one draw is enough and it can't land on a thing
    // of another galaxy.
    std::vector<const T*> found;
    for (const T* thing : all)
    {
        // Null drops the thing from the choice, as for a planet whose star system is not found.
        // The string pointed to has to outlive the call, so galaxyOf must not hand out the address
        // of a local.
        const std::string* of = galaxyOf(thing);
        if (of && *of == galaxy)
            found.push_back(thing);
    }
    // Has to come before the draw, whose upper bound would be -1 for an empty list.
    if (found.empty())
    {
        GAME_ASSERT_FAIL();
        LogErr(std::string("HoloScreenDirectory: no ") + what + " in the galaxy \"" + galaxy + "\" to report on", 2);
        return nullptr;
    }
    // The upper bound is the last index, so a single match is drawn with RandomInt(0, 0).
    return found[MathUtil::RandomInt(0, static_cast<int>(found.size()) - 1)];
}

// How long a planet report shows.
constexpr float kPlanetReportSeconds = 10.0f;
// A planet's resource levels, by value; each is shown as its text.
const char* const kResourceLevels[] = {"none", "Minimal", "Average", "Abundant"};

std::string Text(const std::string& id)
{
    // Used for the words put into a report, such as enum, item and star system names. The report
    // texts with their placeholders are fetched with LookupText instead.
    return TextDirectory::Get()->LookupTextOrSame(id);
}

// The report's text from the start of the cycle for a while, typing itself
// out over the first half.
void AddReportText(HoloScreenDesc& desc, const std::wstring& text, float x, float y, float seconds)
{
    // The arguments run image, text, seconds, x, y, width, height, transition. A text entry has no
    // image and no size. With 0.5, a report of 10 seconds spends the first 5 on typing.
    desc.data.emplace_back("", text, seconds, x, y, 0.0f, 0.0f, HoloTransition_Fade, 0.5f, 0);
    // The start time is set on the entry just appended, so nothing may be added to the data
    // between these two lines.
    desc.data.back().time_start = 0.0f;
}

// For reports whose text is put together as a narrow string. BuildArmory makes its wide text
// itself and calls the other overload directly.
void AddReportText(HoloScreenDesc& desc, const std::string& text, float x, float y, float seconds)
{
    AddReportText(desc, StringToWString(text), x, y, seconds);
}

// An image of the report from the start of the cycle, fading in and out.
void AddReportImage(HoloScreenDesc& desc, const std::string& image, float seconds, float x, float y, float width,
                    float height)
{
    // Same constructor as for text, with the text left empty and a real width and height.
    desc.data.emplace_back(image, L"", seconds, x, y, width, height, HoloTransition_Fade, 0.1f, 0);
    desc.data.back().time_start = 0.0f;
}

bool HasAnyTrait(const Planet& planet, std::initializer_list<const char*> traits)
{
    // One match is enough. The traits are looked up by name in the enum map, so a trait renamed
    // there has to be renamed in the callers' lists too.
    for (const char* trait : traits)
        if (planet.HasSurfaceTrait(GetEnum(EnumMap::SurfaceTrait, trait)))
            return true;
    return false;
}

// The look of a planet by its surface: hot, icy or normal.
std::string PlanetImage(const Planet& planet)
{
    // Hot is tested before icy, so a planet with both "craters" and "ice" gets the hot picture.
    if (HasAnyTrait(planet, {"volcanic", "unnatural biology", "anomalous energy", "craters"}))
        return "planet_hot";
    if (HasAnyTrait(planet, {"ice", "stormy"}))
        return "planet_icy";
    // Also the answer for a planet without surface traits.
    return "planet_normal";
}

// How long a battle report shows.
constexpr float kBattleReportSeconds = 10.0f;

// The four great factions by value (1 to 4): the short name of their station
// report and their logo. Others have neither.
const char* const kStationReportNames[] = {"FN", "OV", "Zid", "DU"};
// Both tables start at faction 1, so they are read at faction - 1: faction 3 has the report name
// "Zid" and the logo "faction_zid".
const char* const kFactionLogos[] = {"faction_free_nations", "faction_ostravine", "faction_zid", "faction_drone_unity"};

// Ask this before reading either table above. Faction 0 would read index -1 and faction 5 index 4,
// both outside the four entries.
bool IsGreatFaction(int faction)
{
    return faction >= 1 && faction <= 4;
}

std::string FactionName(int faction)
{
    return Text(EnumMap::GetEnumName(EnumMap::Faction, faction));
}

// How heavy a side's losses in a battle were, as its text.
std::string LossText(size_t shipsLost)
{
    // The limits themselves belong to the lighter class: 16 ships or more are heavy losses, 8 to
    // 15 moderate and 0 to 7 minor. The higher limit has to be tested first.
    if (shipsLost > 15)
        return Text("BATTLE_HEAVY_LOSSES");
    if (shipsLost > 7)
        return Text("BATTLE_MODERATE_LOSSES");
    return Text("BATTLE_MINOR_LOSSES");
}

// The logos of two sides of a battle, side by side under the text.
void AddBattleLogos(HoloScreenDesc& desc, int left, int right)
{
    // Both sides must have passed IsGreatFaction, and the cycle length must already be set,
    // because the logos show for all of it. Each logo is 1 wide, so the left one at x 2 ends where
    // the right one at x 3 begins.
    AddReportImage(desc, kFactionLogos[left - 1], desc.sec_full_cycle, 2.0f, 0.95f, 1.0f, 1.0f);
    AddReportImage(desc, kFactionLogos[right - 1], desc.sec_full_cycle, 3.0f, 0.95f, 1.0f, 1.0f);
}

// The star system a mobile is in, or null.
const Stellar* StellarOf(const Mobile* mobile)
{
    UniverseSystem* universe = UniverseSystem::Get();
    // Goes from the mobile's MID to the name of its star system and from that name to the object.
    // An empty name means the mobile is in no star system, and no look-up by name is tried.
    const std::string name = universe->GetStellarNameOfMobile(mobile->GetMID());
    return name.empty() ? nullptr : universe->GetStellar(name, true);
}
}

HoloScreenDirectory::HoloScreenDirectory() = default;

HoloScreenDirectory::~HoloScreenDirectory() = default;

void HoloScreenDirectory::Init()
{
    LogMsg("HoloScreenDirectory::Init", 3);
    // Fills the map that both the fixed screens and the templates of the dynamic reports are taken
    // from.
    LoadHoloScreens(kSpreadsheetFolder + std::string("holo_screen.xml"));
}

void HoloScreenDirectory::LoadHoloScreens(const std::string& path)
{
    const XmlElement root = XML::OpenDocument(path, "holo_screens");
    for (const XmlElement& element : root.Children("holo_screen"))
    {
        // A fresh description for each element, so a field missing from one can't take its value
        // from the element before.
        HoloScreenDesc desc;
        desc.LoadXML(element);
        // Builders use the cycle as the show time of their texts and images, so a cycle of 0 would
        // leave them no time. A template refused here is later reported by CopyTemplate as
        // missing.
        if (desc.sec_full_cycle <= 0.0f)
        {
            GAME_ASSERT_FAIL();
            LogErr("HoloScreenDirectory: refused the holo screen " + desc.ID + ": its cycle of " +
                       Ogre::StringConverter::toString(desc.sec_full_cycle) + " s is not longer than 0",
                   2);
            continue;
        }
        // Has to stand before the assignment, which makes the ID present in any case. There is no
        // continue here, so the later description goes on to replace the earlier one.
        if (m_descs.count(desc.ID))
        {
            GAME_ASSERT_FAIL();
            LogErr("HoloScreenDirectory: the holo screen " + desc.ID + " is described twice; the later one is kept", 2);
        }
        // Reading desc.ID for the key is fine beside the move: std::move is just a cast, and the
        // contents are moved by the assignment, after the key has been looked up.
        m_descs[desc.ID] = std::move(desc);
    }
}

const HoloScreenDesc* HoloScreenDirectory::GetDesc(const std::string& id) const
{
    // The pointer leads into the map. It stays valid when other IDs are added, but loading the
    // same ID again changes what it points to.
    auto found = m_descs.find(id);
    return found == m_descs.end() ? nullptr : &found->second;
}

void HoloScreenDirectory::AddBackground(HoloScreen* holoScreen)
{
    if (!holoScreen)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The panel covers 4 by 2 from the origin, and the reports are laid out on that area: the
    // planet picture at 2.25, 0.25 with a size of 1.5 ends at 3.75, 1.75. Its 999 seconds far
    // outlast the 10 second cycle of a planet or battle report.
    HoloScreenData background(HoloScreenData::kBackground, L"", 999.0f, 0.0f, 0.0f, 4.0f, 2.0f, HoloTransition_None,
                              0.1f, 0);
    background.time_start = 0.0f;
    // Goes into the screen's own description, so the shared one in the map is not touched.
    holoScreen->GetOwnDesc().data.push_back(background);
}

bool HoloScreenDirectory::CopyTemplate(const std::string& id, HoloScreenDesc& desc) const
{
    const HoloScreenDesc* found = GetDesc(id);
    // A missing template leaves the description as it was.
    if (!found)
    {
        GAME_ASSERT_FAIL();
        LogErr("HoloScreenDirectory: no template holo screen " + id, 2);
        return false;
    }
    // Replaces everything, including the background panel that CreateDynamicHoloScreen has added,
    // so a report built on a template shows the entries the template brings. Atlas and ID have to
    // be set after this copy, or it would overwrite them.
    desc = *found;
    return true;
}

bool HoloScreenDirectory::CreateDynamicHoloScreen(HoloScreen* holoScreen)
{
    if (!holoScreen || holoScreen->GetDynamicTypes().empty())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The base gives the screen the settings that a report without a template does not set itself.
    const HoloScreenDesc* base = GetDesc(holoScreen->GetHoloScreenDesc());
    if (!base)
    {
        GAME_ASSERT_FAIL();
        LogErr("HoloScreenDirectory: no holo screen " + holoScreen->GetHoloScreenDesc(), 2);
        return false;
    }
    HoloScreenDesc& desc = holoScreen->GetOwnDesc();
    // A copy, because the builders change it and the one in the map serves other screens as well.
    desc = *base;
    // Clearing has to come before AddBackground, or it would take the panel away again.
    desc.data.clear();
    AddBackground(holoScreen);

    const std::vector<int>& types = holoScreen->GetDynamicTypes();
    // Draws an index of the list, so a type listed twice has two chances.
    const int type = types[MathUtil::RandomInt(0, static_cast<int>(types.size()) - 1)];
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    // The reports take their galaxy and faction from the station the player is in, and the cast to
    // Station further down relies on this test.
    if (!scene || !scene->IsStation())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const Stellar* home = UniverseSystem::Get()->GetStellarOfScene(scene);
    // Without a star system the galaxy name is empty. The planet and star system reports then find
    // nothing to match and fail, unless something has an empty galaxy name itself.
    const std::string galaxy = home ? home->GetGalaxy() : std::string();
    switch (type)
    {
    case DynamicHoloScreenType_QuadrantScan:
        // An open unstable wormhole takes the place of the scan. The fallback is sound because
        // BuildUnstableWormhole writes nothing to the description when it answers false.
        return BuildUnstableWormhole(desc) || BuildQuadrantScan(desc);
    case DynamicHoloScreenType_Station:
        return BuildStation(desc);
    case DynamicHoloScreenType_SpaceBattle:
        return BuildSpaceBattle(desc);
    case DynamicHoloScreenType_PlanetBattle:
        return BuildPlanetBattle(desc);
    case DynamicHoloScreenType_UnstableWormhole:
        return BuildUnstableWormhole(desc);
    case DynamicHoloScreenType_Planet:
        return BuildPlanet(desc, galaxy);
    case DynamicHoloScreenType_Stellar:
        return BuildStellar(desc, galaxy);
    case DynamicHoloScreenType_Colony:
        // Reports on colonies of the station's own faction.
        return BuildColony(desc, static_cast<const Station*>(scene)->GetFaction());
    case DynamicHoloScreenType_Armory:
        return BuildArmory(desc, *scene);
    // DynamicHoloScreenType_None also ends up here, so it is no valid entry in a screen's list of
    // types.
    default:
        GAME_ASSERT_FAIL();
        return false;
    }
}

bool HoloScreenDirectory::BuildQuadrantScan(HoloScreenDesc& desc) const
{
    // Picks one of two templates, which also sets the cycle that the text, the grid and the
    // markers below last for.
    if (!CopyTemplate(MathUtil::RandomBool() ? "QuadrantScan1_DynamicHoloScreenType"
                                             : "QuadrantScan2_DynamicHoloScreenType",
                      desc))
        return false;
    desc.atlas = kDynamicAtlas;
    desc.ID = "QuadrantScan";
    std::string text = TextDirectory::Get()->LookupText("HOLO_SCREEN_QUADRANT_SCAN");
    // Each coordinate is made up anew from 0 to 19 and stands for no real place in the game.
    TextDirectory::InsertVar(text, "$X$", MathUtil::RandomInt(0, 19));
    TextDirectory::InsertVar(text, "$Y$", MathUtil::RandomInt(0, 19));
    TextDirectory::InsertVar(text, "$Z$", MathUtil::RandomInt(0, 19));
    AddReportText(desc, text, 1.67f, 1.8f, desc.sec_full_cycle);

    // Drawn once before the loop. A draw in the loop condition would be repeated on each pass and
    // change the odds.
    const int upper = MathUtil::RandomInt(0, 2);
    for (int i = 0; i < upper; ++i)
        AddScanMarker(desc, true);
    // Appended between the two groups of markers, so in the data list the grid follows the upper
    // ones and precedes the lower ones.
    AddReportImage(desc, "graph_grid", desc.sec_full_cycle, 2.0f, 0.7f, 2.0f, 0.6f);
    // The remainder leaves 0, 1 or 2, the same range as for the upper markers.
    const int lower = MathUtil::RandomInt(0, 32767) % 3;
    for (int i = 0; i < lower; ++i)
        AddScanMarker(desc, false);
    return true;
}

void HoloScreenDirectory::AddScanMarker(HoloScreenDesc& desc, bool upper)
{
    const std::string image = MathUtil::RandomBool() ? "graph_marker_red" : "graph_marker_green";
    // Markers appear one by one during the first second of the cycle instead of all at once.
    const float start = RandomIn(0.0f, 1.0f);
    const float x = RandomIn(2.5f, 3.5f);
    const float y = upper ? RandomIn(1.5f, 1.7f) : RandomIn(0.25f, 0.5f);
    // The late start is taken off the show time, so the marker ends with the cycle: in a cycle of
    // 10 seconds, a start of 0.4 leaves 9.6. The upper height is negative. From y 1.6 it reaches
    // 1.0, and a lower marker at 0.4 with 0.6 also reaches 1.0, within the grid's span of 0.7 to
    // 1.3.
    HoloScreenData marker(image, L"", desc.sec_full_cycle - start, x, y, 0.25f, upper ? -0.6f : 0.6f,
                          HoloTransition_Fade, 0.1f, 0);
    marker.time_start = start;
    // A marker that fails this draw keeps the default movement of its entry.
    if (MathUtil::RandomBool())
    {
        marker.x_move = RandomIn(-0.2f, 0.2f);
        marker.y_move = RandomIn(-0.1f, 0.1f);
    }
    desc.data.push_back(marker);
}

bool HoloScreenDirectory::BuildPlanet(HoloScreenDesc& desc, const std::string& galaxy) const
{
    const Planet* planet = PickInGalaxy(
        UniverseSystem::Get()->GetPlanets(), galaxy,
        [](const Planet* p) {
            // A planet has no galaxy of its own here, so it takes that of its star system. Without
            // one it is left out of the choice.
            const Stellar* stellar = StellarOf(p);
            return stellar ? &stellar->GetGalaxy() : nullptr;
        },
        "planet");
    if (!planet)
        return false;
    // This report uses no template. It adds to the prepared description with its background panel,
    // so the cycle has to be set by hand as well.
    desc.atlas = kDynamicAtlas;
    desc.ID = planet->GetName();
    desc.sec_full_cycle = kPlanetReportSeconds;
    std::string traits;
    // One line for each trait. A planet without traits gives an empty list, which still replaces
    // the placeholder.
    for (int trait : planet->GetSurfaceTraits())
        traits += "> " + Text(EnumMap::GetEnumName(EnumMap::SurfaceTrait, trait)) + "\n";
    // Keeps the index inside the four entries of kResourceLevels, so a level of 5 would show as
    // "Abundant".
    const int level = std::clamp(ColonySystem::GetPlanetResourceLevel(planet), 0, 3);
    std::string text = TextDirectory::Get()->LookupText("HOLO_SCREEN_PLANET");
    TextDirectory::InsertVar(text, "$PLANET$", planet->GetName());
    TextDirectory::InsertVar(text, "$RESOURCE_TYPE$", Text(kResourceLevels[level]));
    TextDirectory::InsertVar(text, "$SURFACE_TRAIT_LIST$", traits);
    AddReportText(desc, text, 0.3f, 0.2f, kPlanetReportSeconds);
    AddReportImage(desc, PlanetImage(*planet), kPlanetReportSeconds, 2.25f, 0.25f, 1.5f, 1.5f);
    return true;
}

bool HoloScreenDirectory::BuildStellar(HoloScreenDesc& desc, const std::string& galaxy) const
{
    const Stellar* stellar = PickInGalaxy(
        UniverseSystem::Get()->GetStellars(), galaxy, [](const Stellar* s) { return &s->GetGalaxy(); }, "star system");
    // The template is copied after a star system has been found, so the description stays as
    // prepared when there is none.
    if (!stellar || !CopyTemplate("Stellar_DynamicHoloScreenType", desc))
        return false;
    desc.atlas = kDynamicAtlas;
    desc.ID = stellar->GetName();

    int planets = 0;
    int wormholes = 0;
    int stations = 0;
    int battleships = 0;
    // Ships that are neither stations nor battleships, friend or foe.
    int ships = 0;
    bool pirates = false;
    for (const auto& entry : stellar->GetMobiles())
    {
        const Mobile* mobile = entry.second;
        // The first match counts, and a mobile that is no planet, wormhole or ship is left out of
        // the report.
        if (mobile->IsMobileType(MobileType_Planet))
            ++planets;
        else if (mobile->IsMobileType(MobileType_Wormhole))
            ++wormholes;
        else if (const Ship* ship = mobile->IsMobileType(MobileType_Ship) ? mobile->AsShip() : nullptr)
        {
            // Stations are ships too, so they are sorted out first. A ship that answered to both
            // tests would count as a station.
            if (ship->IsStation())
                ++stations;
            else if (ship->IsBattleship())
                ++battleships;
            else
            {
                ++ships;
                // Once true it stays true. The look at the faction is made for the ships counted
                // here, so a pirate battleship or station alone does not bring up the notice.
                pirates = pirates || ship->GetFaction() == Faction_Pirate;
            }
        }
    }
    std::string text = TextDirectory::Get()->LookupText("HOLO_SCREEN_STELLAR");
    TextDirectory::InsertVar(text, "$STELLAR$", stellar->GetName());
    TextDirectory::InsertVar(text, "$NUM_PLANET$", planets);
    TextDirectory::InsertVar(text, "$NUM_WORMHOLE$", wormholes);
    TextDirectory::InsertVar(text, "$NUM_STATION$", stations);
    TextDirectory::InsertVar(text, "$NUM_SHIP$", ships);
    TextDirectory::InsertVar(text, "$NUM_BATTLESHIP$", battleships);
    // Filled in even when there is nothing to tell, or the placeholder itself would show in the
    // report.
    TextDirectory::InsertVar(text, "$EXTRA_INFO$", pirates ? Text("PIRATE_ACTIVITY_DETECTED") : std::string());
    AddReportText(desc, text, 0.3f, 0.2f, desc.sec_full_cycle);
    return true;
}

bool HoloScreenDirectory::BuildColony(HoloScreenDesc& desc, int faction) const
{
    // Gathered first so that the draw is made among this faction's colonies alone.
    std::vector<const Colony*> colonies;
    for (const auto& entry : ColonySystem::Get()->GetColonies())
        if (entry.second->GetFaction() == faction)
            colonies.push_back(entry.second.get());
    if (colonies.empty())
        return false;
    const Colony& colony = *colonies[MathUtil::RandomInt(0, static_cast<int>(colonies.size()) - 1)];
    UniverseSystem* universe = UniverseSystem::Get();
    const Mobile* planet = universe->GetMobile(colony.GetPlanetMID());
    // The star system is found through the planet's mobile, so a planet that can't be found and
    // one outside a star system both end in the report below.
    const Stellar* stellar = planet ? StellarOf(planet) : nullptr;
    if (!stellar)
    {
        GAME_ASSERT_FAIL();
        LogErr("HoloScreenDirectory: the colony on " + colony.GetPlanetName() + " has no planet in a star system", 2);
        return false;
    }
    // Copied after the checks, so a failed report leaves the description as prepared.
    if (!CopyTemplate("Colony_DynamicHoloScreenType", desc))
        return false;
    desc.atlas = kDynamicAtlas;
    desc.ID = planet->GetName();
    // The units in the colony's landscape and those held in its reserve.
    const ReserveData& reserves = colony.GetReserves();
    // Adds what stands in the landscape to what the reserve holds: 3 turrets placed and 2 in
    // reserve show as 5. Troops and mechs are summed separately below because the reserve has its
    // own counters for them.
    const auto units = [&reserves](const std::vector<MID>& placed, MobileType type) {
        return static_cast<int>(placed.size()) + reserves.CountOfType(type);
    };
    std::string text = TextDirectory::Get()->LookupText("HOLO_SCREEN_COLONY");
    TextDirectory::InsertVar(text, "$PLANET$", planet->GetName());
    TextDirectory::InsertVar(text, "$STELLAR$", stellar->GetName());
    TextDirectory::InsertVar(text, "$FACTION$", Text(EnumMap::GetEnumName(EnumMap::Faction, colony.GetFaction())));
    TextDirectory::InsertVar(text, "$NUM_BUILDING$", units(colony.GetBuildings(), MobileType_Building));
    TextDirectory::InsertVar(text, "$NUM_TROOP$",
                             static_cast<int>(colony.GetTroops().size()) + reserves.GetNumTroops());
    TextDirectory::InsertVar(text, "$NUM_TURRET$", units(colony.GetTurrets(), MobileType_Turret));
    TextDirectory::InsertVar(text, "$NUM_FLIER$", units(colony.GetFliers(), MobileType_Flier));
    TextDirectory::InsertVar(text, "$NUM_MECH$", static_cast<int>(colony.GetMechs().size()) + reserves.GetNumMechs());
    // Shows the rate times 100 as a whole number. The cast cuts off decimals, so a product that
    // lands just under, such as 28.9999, would show as 28; the added 0.001 makes it 29.
    TextDirectory::InsertVar(text, "$RESOURCES$", static_cast<int>(colony.GetIncomeRate() * 100.0f + 0.001f));
    AddReportText(desc, text, 0.3f, 0.05f, desc.sec_full_cycle);
    return true;
}

bool HoloScreenDirectory::BuildArmory(HoloScreenDesc& desc, const Scene& station) const
{
    const Person* armorer = nullptr;
    for (const auto& entry : station.GetMobiles())
    {
        const Mobile* mobile = entry.second;
        // The type is tested before the mobile is used as a person. The first armorer found is
        // taken, and others in the station are not looked at.
        if (mobile->IsMobileType(MobileType_Person) && mobile->AsPerson()->GetOccupation() == Occupation_Armory)
        {
            armorer = mobile->AsPerson();
            break;
        }
    }
    // A station without an armorer and an armorer without a shop both give null and share the
    // report below.
    const ShopData* shop = armorer ? armorer->GetShopData() : nullptr;
    if (!shop || shop->GetItems().empty())
    {
        GAME_ASSERT_FAIL();
        LogErr("HoloScreenDirectory: no armory with wares in " + station.GetName() + " to report on", 2);
        return false;
    }
    const std::vector<ShopItemDesc>& wares = shop->GetItems();
    const std::string& name = wares[MathUtil::RandomInt(0, static_cast<int>(wares.size()) - 1)].m_item;
    // The factory asserts on a name it does not know.
    const Item* item = ItemFactory::Get()->FindTemplate(name);
    if (!item)
    {
        // Logged without a second assert, since the factory has already raised one for the unknown
        // name.
        LogErr("HoloScreenDirectory: the armory of " + station.GetName() + " sells " + name + ", which is no item", 2);
        return false;
    }
    if (!CopyTemplate("Armory_DynamicHoloScreenType", desc))
        return false;
    desc.atlas = kDynamicAtlas;
    desc.ID = item->GetName();
    AddReportImage(desc, item->GetHoloScreenImage(), desc.sec_full_cycle, 2.0f, 0.0f, 2.0f, 2.0f);
    // The name, a blank line and then the description, joined before the lines are broken so that
    // the breaks are worked out over the whole text.
    const std::string text = Text(item->GetName()) + "\n\n" + Text(item->GetDescription());
    AddReportText(desc, UTF8ToWChar(InsertLineBreaks(ToCEGUIString(text), HoloScreenData::kLineLength)), 0.3f, 0.1f,
                  desc.sec_full_cycle);
    return true;
}

bool HoloScreenDirectory::BuildStation(HoloScreenDesc& desc) const
{
    UniverseSystem* universe = UniverseSystem::Get();
    const std::vector<Station*>& stations = universe->GetStations();
    if (stations.empty())
    {
        GAME_ASSERT_FAIL();
        LogErr("HoloScreenDirectory: no station in the universe to report on", 2);
        return false;
    }
    Station* station = stations[MathUtil::RandomInt(0, static_cast<int>(stations.size()) - 1)];
    // The station is represented in space by a ship. Its MID is the key to the fleet, the troops,
    // the battleship and, through the mobile, the star system.
    const MID homeBase = station->GetAssociatedShipMID();
    const Fleet* fleet = FleetSystem::Get()->FindFleetByHomeBase(homeBase, false);
    const TroopInvasionForce* force = DropShipSystem::Get()->FindTroopInvasionForceByHomeBase(homeBase, false);
    const Mobile* ship = universe->GetMobile(homeBase);
    const Stellar* stellar = ship ? StellarOf(ship) : nullptr;
    // A single missing part refuses the report, as its text has a placeholder for each of them.
    if (!fleet || !force || !stellar)
    {
        GAME_ASSERT_FAIL();
        LogErr("HoloScreenDirectory: the station " + station->GetName() +
                   " lacks its fleet, its troops or its star system to report on",
               2);
        return false;
    }
    const int faction = station->GetFaction();
    if (!IsGreatFaction(faction))
    {
        GAME_ASSERT_FAIL();
        LogErr("HoloScreenDirectory: no station report for the faction of " + station->GetName(), 2);
        return false;
    }
    // The faction picks the template: faction 2 uses "Station_OV_DynamicHoloScreenType". The test
    // above keeps the index between 0 and 3.
    if (!CopyTemplate(std::string("Station_") + kStationReportNames[faction - 1] + "_DynamicHoloScreenType", desc))
        return false;
    desc.atlas = kDynamicAtlas;
    desc.ID = station->GetName();
    std::string text = TextDirectory::Get()->LookupText("HOLO_SCREEN_STATION");
    TextDirectory::InsertVar(text, "$STATION$", station->GetName());
    TextDirectory::InsertVar(text, "$STELLAR$", stellar->GetName());
    TextDirectory::InsertVar(text, "$FACTION$", FactionName(faction));
    TextDirectory::InsertVar(text, "$NUM_SHIP$", fleet->GetTotalShips());
    TextDirectory::InsertVar(text, "$NUM_TROOP$", force->GetNumTroops());
    // The look-up gives a single battleship or 0 for none, so the number shown is 1 or 0.
    TextDirectory::InsertVar(text, "$NUM_BATTLESHIP$",
                             FleetSystem::Get()->GetHomeBaseBattleship(homeBase) != 0 ? 1 : 0);
    AddReportText(desc, text, 0.3f, 0.1f, desc.sec_full_cycle);
    return true;
}

bool HoloScreenDirectory::BuildSpaceBattle(HoloScreenDesc& desc) const
{
    const NewsItem* news = NewsSystem::Get()->FindNewsOfType(NewsType_SpaceBattle);
    if (!news)
        return false;
    // The cast relies on the news type asked for above, so the two have to be changed together.
    const auto& battle = static_cast<const SpaceBattleNewsItem&>(*news);
    // Stands before the first write to the description and guards the logo tables. A battle with a
    // faction outside the four is passed over without a report.
    if (!IsGreatFaction(battle.GetWinner()) || !IsGreatFaction(battle.GetLoser()))
        return false;
    desc.atlas = kDynamicAtlas;
    desc.ID = "SpaceBattle";
    // Has to be set before AddBattleLogos, which reads it for the show time of the logos.
    desc.sec_full_cycle = kBattleReportSeconds;
    const std::string& orbit = battle.GetDefendedStationOrbitPlanet();
    std::string text = TextDirectory::Get()->LookupText("HOLO_SCREEN_SPACE_BATTLE");
    TextDirectory::InsertVar(text, "$STELLAR$", Text(battle.GetStellarName()));
    TextDirectory::InsertVar(text, "$DATE$", TimeSystem::FormatGameDate(battle.GetTime()));
    // A battle with no planet named for the defended station shows the text for "none" instead of
    // a gap.
    TextDirectory::InsertVar(text, "$ORBIT_PLANET$", Text(orbit.empty() ? std::string("none") : orbit));
    TextDirectory::InsertVar(text, "$WINNER$", FactionName(battle.GetWinner()));
    TextDirectory::InsertVar(text, "$LOSER$", FactionName(battle.GetLoser()));
    TextDirectory::InsertVar(text, "$WINNER_LOSSES$", LossText(battle.GetWinnerLosses().size()));
    TextDirectory::InsertVar(text, "$LOSER_LOSSES$", LossText(battle.GetLoserLosses().size()));
    AddReportText(desc, text, 0.3f, 0.2f, kBattleReportSeconds);
    // The winner stands on the left.
    AddBattleLogos(desc, battle.GetWinner(), battle.GetLoser());
    return true;
}

bool HoloScreenDirectory::BuildPlanetBattle(HoloScreenDesc& desc) const
{
    const NewsItem* news = NewsSystem::Get()->FindNewsOfType(NewsType_PlanetBattle);
    if (!news)
        return false;
    const auto& battle = static_cast<const PlanetBattleNewsItem&>(*news);
    // The news keeps the planet's MID and not a pointer, so it has to be looked up again and may
    // no longer lead to a planet.
    const Mobile* planet = UniverseSystem::Get()->GetMobile(battle.GetColonyPlanetMID());
    if (!planet || !planet->IsMobileType(MobileType_Planet))
    {
        GAME_ASSERT_FAIL();
        LogErr("HoloScreenDirectory: the planet of the latest invasion is gone", 2);
        return false;
    }
    if (!IsGreatFaction(battle.GetDefender()) || !IsGreatFaction(battle.GetAttacker()))
        return false;
    desc.atlas = kDynamicAtlas;
    desc.ID = "PlanetBattle";
    desc.sec_full_cycle = kBattleReportSeconds;
    std::string text = TextDirectory::Get()->LookupText("HOLO_SCREEN_PLANET_BATTLE");
    TextDirectory::InsertVar(text, "$PLANET$", planet->GetName());
    TextDirectory::InsertVar(text, "$DATE$", TimeSystem::FormatGameDate(battle.GetTime()));
    TextDirectory::InsertVar(text, "$COLONY$", FactionName(battle.GetDefender()));
    TextDirectory::InsertVar(text, "$INVADER$", FactionName(battle.GetAttacker()));
    // A winner other than the defender, whoever it is, counts as a successful invasion.
    TextDirectory::InsertVar(text, "$INVASION_RESULT$",
                             Text(battle.GetWinner() == battle.GetDefender() ? "INVASION_FAILED" : "INVASION_SUCCESS"));
    AddReportText(desc, text, 0.3f, 0.2f, kBattleReportSeconds);
    // The defender stands on the left whoever won, unlike in the space battle report, where the
    // winner does.
    AddBattleLogos(desc, battle.GetDefender(), battle.GetAttacker());
    return true;
}

bool HoloScreenDirectory::BuildUnstableWormhole(HoloScreenDesc& desc) const
{
    const StorySystem* story = StorySystem::Get();
    const Wormhole* wormhole = story->GetUnstableWormhole();
    const Stellar* stellar = wormhole ? StellarOf(wormhole) : nullptr;
    // Both checks come before the first write. CreateDynamicHoloScreen relies on this when it goes
    // on to a quadrant scan after a false answer.
    if (!stellar || !CopyTemplate("UnstableWormhole_DynamicHoloScreenType", desc))
        return false;
    desc.atlas = kDynamicAtlas;
    desc.ID = wormhole->GetName();
    std::string text = TextDirectory::Get()->LookupText("HOLO_SCREEN_WORMHOLE");
    // The text shows the name made by GetWormholeName, while the ID keeps the wormhole's own name.
    TextDirectory::InsertVar(text, "$WORMHOLE$", GetWormholeName(wormhole));
    TextDirectory::InsertVar(text, "$STELLAR$", stellar->GetName());
    AddReportText(desc, text, 0.3f, 0.2f, desc.sec_full_cycle);
    return true;
}
