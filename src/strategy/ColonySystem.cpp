/*
 * Owns the colonies by id and moves their units between two forms: objects in the current
 * landscape and numbers in the colony's reserve. Orders create objects when the landscape is the
 * current scene and reserve units otherwise; InstantiateEntireColony turns the reserve into
 * objects, and UninstantiateColony turns them back. Destroyed units come in through the
 * On...Destroyed methods, which shorten the colony's lists and remove the colony once lists and
 * reserve are both empty. Apart from this, Update pays four factions their income at intervals of
 * at least ten seconds.
 */
#include "strategy/ColonySystem.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ai/TacticSystem.h"
#include "core/EnumMap.h"
#include "core/Numbers.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/GameRun.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/SaveGames.h"
#include "objects/Mobile.h"
#include "core/TimeSystem.h"
#include "fleets/BattleSimSystem.h"
#include "missions/RankSystem.h"
#include "objects/Building.h"
#include "objects/Flier.h"
#include "objects/FlierFactory.h"
#include "objects/Mobile.h"
#include "objects/Planet.h"
#include "strategy/CommandSystem.h"
#include "strategy/FactionSystem.h"
#include "strategy/StrategySystem.h"
#include "strategy/StrategyWorld.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"

namespace
{
// Income is paid this often, for at most this long a span at once.
constexpr float kIncomePeriod = 10.0f;
constexpr float kMaxIncomeSpan = 20.0f;
// The least income a second of a computer-run faction with a colony.
constexpr float kMinColonyFactionIncome = 1.4f;
// Each unit of a planet's extraction rate earns this much a second.
constexpr float kExtractionIncome = 0.07f;
// Income is doubled until this many space battles have been fought.
constexpr int kEarlySpaceBattles = 3;
// Each colony beyond the second lowers a faction's income by this factor.
constexpr float kColonyIncomeFalloff = 0.92f;
// A reserve is walked at most this often when a landscape is entered.
constexpr int kMaxReserveVisits = 1000;
// Buildings keep this far from the terrain's edges and from each other, and
// stand on the lowest ground within this distance around them.
constexpr float kSiteEdgeMargin = 50.0f;
constexpr float kSiteClearance = 10.0f;
constexpr float kSiteSampleStep = 2.0f;
// Fixed, whatever the size of the building; the site search uses the building's own radius
// instead.
constexpr float kFootprintRadius = 25.0f;
// The site search's rings lie this far apart, its candidates about this far
// apart along a ring (27000 / 2 pi).
constexpr float kSiteRingStep = 40.0f;
// Divided by 2 pi and the distance this gives degrees, which comes to an arc of 75 units on every
// ring: 107.4 degrees at distance 40, 53.7 at 80.
constexpr float kSiteArc = 27000.0f;
// Reinforcements stand this far around a lost building.
constexpr float kReinforcementDistance = 8.0f;
// A mech wakes when its colony is down to this many troops (more for a
// player of rank 7 or 8), or when an enemy comes this close.
constexpr int kMechWakeTroops = 10;
constexpr int kMechWakeTroopsRank7 = 14;
constexpr int kMechWakeTroopsRank8 = 18;
constexpr float kMechWakeEnemyDistance = 50.0f;

// Most loss handlers get the id unsigned, while the colonies are keyed by int.
int ColonyIdOf(uint32_t colonyId)
{
    return static_cast<int>(colonyId);
}

// Null both for a MID that leads to nothing and for one that is no planet, so callers have to
// check.
Planet* PlanetOf(MID mid)
{
    Mobile* mobile = StrategyWorld::Get()->GetMobile(mid);
    return mobile && mobile->IsMobileType(MobileType_Planet) ? mobile->AsPlanet() : nullptr;
}

std::string FactionName(int faction)
{
    return EnumMap::GetEnumName(EnumMap::Faction, faction);
}

// Turns about the vertical axis only, so a unit stays upright.
Ogre::Quaternion RandomTurn()
{
    return Ogre::Quaternion(Ogre::Radian(MathUtil::RandomFloat(0.0f, Ogre::Math::TWO_PI)), Ogre::Vector3::UNIT_Y);
}
}

ColonySystem::ColonySystem() = default;

ColonySystem::~ColonySystem()
{
    DeleteAllColonies();
}

void ColonySystem::Init()
{
    LogMsg("ColonySystem::Init", 3);
}

// --- Lookups -----------------------------------------------------------------------------------

Colony* ColonySystem::GetColony(int colonyId) const
{
    // Uses find because operator[] would add an empty entry for an unknown id. The pointer
    // returned stays owned by the map and is good only until the colony is removed.
    const auto found = m_colonies.find(colonyId);
    return found == m_colonies.end() ? nullptr : found->second.get();
}

// Walks the colonies in order of their ids, so if two were on one planet the one with the lowest
// id would be returned.
Colony* ColonySystem::GetColonyOnPlanet(MID planet) const
{
    for (const auto& entry : m_colonies)
        if (entry.second->GetPlanetMID() == planet)
            return entry.second.get();
    return nullptr;
}

// Goes by the planet's name, not its MID. An unknown colony is reported here, while a landscape
// that is not found is left to the caller to check.
Landscape* ColonySystem::GetColonyLandscape(int colonyId) const
{
    const Colony* colony = GetColony(colonyId);
    if (!colony)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return StrategyWorld::Get()->GetLandscape(colony->GetPlanetName());
}

int ColonySystem::CountFactionColonies(int faction) const
{
    int count = 0;
    for (const auto& entry : m_colonies)
        if (entry.second->GetFaction() == faction)
            ++count;
    return count;
}

bool ColonySystem::FactionHasObservatoryInStellar(int faction, const Scene* stellar) const
{
    for (const auto& entry : m_colonies)
    {
        const Colony& colony = *entry.second;
        // The faction is compared first since HasBuilding may have to walk a landscape's
        // buildings. It counts an observatory that is still in the reserve.
        if (colony.GetFaction() != faction || !colony.HasBuilding(Building_Observatory))
            continue;
        const Planet* planet = PlanetOf(colony.GetPlanetMID());
        if (!planet)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        if (planet->GetScene() == stellar)
            return true;
    }
    return false;
}

bool ColonySystem::IsColonyEmpty(const Colony* colony) const
{
    // Null counts as not empty, so RemoveIfEmpty goes no further with it.
    if (!colony)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The counts include the reserve: a colony whose units are all stored as numbers has empty
    // lists but must live on.
    return colony->CountBuildings(true) == 0 && colony->CountTurrets(true) == 0 && colony->CountTroops(true) == 0 &&
           colony->CountFliers(true) == 0 && colony->CountMechs(true) == 0;
}

// --- Founding and removal ----------------------------------------------------------------------

Colony* ColonySystem::CreateColony(Mobile* planet, int faction)
{
    if (!planet)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    auto colony = std::make_unique<Colony>(planet->GetMID(), faction, planet->GetName());
    // When the ids are spent the new colony is dropped here, before the planet or the map has been
    // changed.
    if (colony->GetId() == IdAllocator::kNoId)
        return nullptr;
    colony->SetTimeColonized(TimeSystem::Get()->GetGameTime());
    // Creates the entry for the id. It must be a fresh one, because the move below would destroy a
    // colony already stored there.
    std::unique_ptr<Colony>& slot = m_colonies[colony->GetId()];
    GAME_ASSERT(!slot);
    slot = std::move(colony);
    // Planet and colony must name the same faction; CanCreate asserts this for each unit made
    // later.
    planet->SetFaction(faction);
    LogMsg("ColonySystem::CreateColony: " + planet->GetName() + ", " + FactionName(faction), 2);
    return slot.get();
}

void ColonySystem::RemoveColony(Colony* colony)
{
    // Finding the id is not enough: the pointer must be the very colony the map owns, or nothing
    // is removed.
    const auto found = colony ? m_colonies.find(colony->GetId()) : m_colonies.end();
    if (found == m_colonies.end() || found->second.get() != colony)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Taken out of the map but kept alive: lookups made from the calls below no longer find the
    // colony, while its planet and faction can still be read for the log.
    std::unique_ptr<Colony> removed = std::move(found->second);
    m_colonies.erase(found);
    Planet* planet = PlanetOf(removed->GetPlanetMID());
    if (!planet)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    StrategySystem* strategy = StrategySystem::Get();
    // The planet's goals go while it is still its faction's.
    strategy->RemoveUnitGoals(planet);
    planet->SetFaction(Faction_None);
    LogMsg("ColonySystem::RemoveColony: " + planet->GetName() + ", " + FactionName(removed->GetFaction()), 2);
    removed.reset();
    // Comes last, when the colony has left the map and its planet has no faction, so the defeat
    // check sees the state after the loss.
    strategy->CheckForDefeatedFactions();
}

// May destroy the colony, so the caller's pointer must not be used afterwards. The loss handlers
// therefore call it as their last step.
void ColonySystem::RemoveIfEmpty(Colony* colony)
{
    if (IsColonyEmpty(colony))
        RemoveColony(colony);
}

// --- Losses ------------------------------------------------------------------------------------

bool ColonySystem::IsWorldGoing()
{
    // Units also vanish when the game quits or a save is being loaded. Those are not losses in
    // play; without this test the handlers would empty and remove colonies. A missing GameRun or
    // SaveGames counts as no.
    const GameRun* run = GameRun::Get();
    const SaveGames* saves = SaveGames::Get();
    return (run && run->ShouldQuit()) || (saves && saves->IsLoadingSaveGame());
}

// A lost unit always leaves its colony's list, even when its landscape
// cannot be found (reported): a destroyed object's MID left in the list
// would keep the colony alive for ever.
void ColonySystem::OnBuildingDestroyed(MID building, int colonyId)
{
    if (IsWorldGoing() || colonyId == 0)
        return;
    // A building of a colony that is gone already (lost in a battle) has
    // nothing left to tell.
    Colony* colony = GetColony(colonyId);
    if (!colony)
        return;
    Landscape* landscape = GetColonyLandscape(colonyId);
    GAME_ASSERT(landscape);
    // A building that stood away from the spots is reinforced around the
    // colony centre.
    Ogre::Vector3 position = landscape ? landscape->GetBuildingSpotOf(building) : Ogre::Vector3::ZERO;
    if (landscape && position == Ogre::Vector3::ZERO)
        position = landscape->GetColonyCenter();
    else if (landscape)
        landscape->ReleaseBuildingSpotOf(building);
    colony->RemoveBuilding(building);
    // Reinforcements come only to the landscape that is the current scene, and not once its
    // deactivation has been requested. Elsewhere the building is just taken off the list.
    const SceneSystem* scenes = SceneSystem::Get();
    const Scene* current = scenes->GetCurrentScene();
    if (landscape && current == landscape && !scenes->IsDeactivateRequested())
        SendReinforcements(landscape, colony, position);
    // After the reinforcements on purpose: troops that have just arrived keep a colony alive that
    // lost its last building.
    RemoveIfEmpty(colony);
}

void ColonySystem::OnTurretDestroyed(uint32_t colonyId, MID turret)
{
    if (IsWorldGoing() || colonyId == 0)
        return;
    Colony* colony = GetColony(ColonyIdOf(colonyId));
    if (!colony)
        return;
    Landscape* landscape = GetColonyLandscape(colony->GetId());
    GAME_ASSERT(landscape);
    // Gives the spot back, so that GetFreeTurretSpot can offer it to a later turret.
    if (landscape)
        landscape->ReleaseTurretSpotOf(turret);
    colony->RemoveTurret(turret);
    RemoveIfEmpty(colony);
}

void ColonySystem::OnTroopDestroyed(uint32_t colonyId, MID troop)
{
    if (IsWorldGoing() || colonyId == 0)
        return;
    Colony* colony = GetColony(ColonyIdOf(colonyId));
    if (!colony)
        return;
    Landscape* landscape = GetColonyLandscape(colony->GetId());
    GAME_ASSERT(landscape);
    // Reinforcements stand on no spot.
    Ogre::Vector3 spot;
    if (landscape && landscape->GetTroopSpotOf(troop, spot))
        landscape->ReleaseTroopSpotOf(troop);
    colony->RemoveTroop(troop);
    RemoveIfEmpty(colony);
}

void ColonySystem::OnMechDestroyed(uint32_t colonyId, MID mech)
{
    // CreateMech and CreateFlier claim no spot, so taking the MID off the list is all there is to
    // undo.
    if (Colony* colony = ColonyOfLostUnit(colonyId))
    {
        colony->RemoveMech(mech);
        RemoveIfEmpty(colony);
    }
}

void ColonySystem::OnFlierDestroyed(uint32_t colonyId, MID flier)
{
    if (Colony* colony = ColonyOfLostUnit(colonyId))
    {
        colony->RemoveFlier(flier);
        RemoveIfEmpty(colony);
    }
}

// The landscape is only asserted, not required: the caller needs nothing but the colony to drop
// the unit from its list.
Colony* ColonySystem::ColonyOfLostUnit(uint32_t colonyId) const
{
    if (IsWorldGoing())
        return nullptr;
    Colony* colony = GetColony(ColonyIdOf(colonyId));
    if (colony)
        GAME_ASSERT(GetColonyLandscape(colony->GetId()));
    return colony;
}

// --- Income ------------------------------------------------------------------------------------

void ColonySystem::Update()
{
    const float now = TimeSystem::Get()->GetGameTime();
    // ResetState sets the last payment to -1, so after a reset the first one falls due at game
    // time 9, with an elapsed time of 10.
    if (now < m_timeLastUpdateResources + kIncomePeriod)
        return;
    // The time passes before the checks: time the strategy stands still is
    // never paid out.
    float elapsed = now - m_timeLastUpdateResources;
    m_timeLastUpdateResources = now;
    const StrategySystem* strategy = StrategySystem::Get();
    if (!strategy->IsStrategyEnabled() || strategy->IsStrategyPaused())
        return;
    // A span over 20 s is cut to one period, not to the maximum: 15 s are paid in full, 35 s are
    // paid as 10.
    if (elapsed > kMaxIncomeSpan)
        elapsed = kIncomePeriod;
    for (int faction : {Faction_ZozarOvizo, Faction_DadeRuvizuz, Faction_Ostravine, Faction_Zid})
        UpdateFactionResources(faction, elapsed);
}

void ColonySystem::UpdateFactionResources(int faction, float elapsed)
{
    FactionSystem* factions = FactionSystem::Get();
    FactionResources* resources = factions->GetFactionResources(faction);
    // A faction without a resource record is logged and passed over; the others are still paid.
    if (!resources)
    {
        LogErr("ColonySystem::UpdateFactionResources: the saved game holds no resources of " + FactionName(faction), 2);
        return;
    }
    float income = GetFactionIncome(faction);
    // The lower limit on income is not for the player's faction while the player commands it. That
    // faction lives on what its colonies earn.
    const bool commanded = faction == factions->GetPlayerFaction() && CommandSystem::Get()->PlayerCanCommandFaction();
    if (CountFactionColonies(faction) > 0 && !commanded)
        income = std::max(income, kMinColonyFactionIncome);
    // At the lower limit this is 1.4 * 10 = 14 for a normal period. A faction with no colony earns
    // 0, which the assertion below allows for.
    const float amount = income * elapsed;
    // So small a payment means the period went wrong.
    GAME_ASSERT(amount == 0.0f || amount > 2.0f);
    // A saved extraction rate or time can make the payment any float.
    resources->AddResources(ToIntChecked(amount));
}

// Income a second, built in a fixed order: the sum over the colonies, then the bonus for a
// commanding player, then the falloff for many colonies.
float ColonySystem::GetFactionIncome(int faction) const
{
    float income = 0.0f;
    int colonies = 0;
    for (const auto& entry : m_colonies)
        if (entry.second->GetFaction() == faction)
        {
            // A span of 1 makes this a rate; UpdateFactionResources multiplies by the time.
            income += GetColonyIncome(entry.second.get(), 1.0f);
            ++colonies;
        }
    const StrategyWorld* world = StrategyWorld::Get();
    if (faction == FactionSystem::Get()->GetPlayerFaction() && world->GetPlayerMobile() &&
        CommandSystem::Get()->PlayerCanCommandFaction())
    {
        // The two difficulties multiply: both at 1 give 1.25 * 1.25 = 1.5625, one at 1 and one at
        // 2 give 1.4375. Other values change nothing.
        for (int difficulty : {world->GetPlanetDifficulty(), world->GetSpaceDifficulty()})
            if (difficulty == 1)
                income *= 1.25f;
            else if (difficulty == 2)
                income *= 1.15f;
    }
    // The factor applies to the whole sum, not just to the added colonies: 3 colonies earn 0.92 of
    // it, 5 colonies 0.92 to the power 3, about 0.78.
    if (colonies >= 3)
        income *= std::pow(kColonyIncomeFalloff, static_cast<float>(colonies - 2));
    return income;
}

float ColonySystem::GetColonyIncome(const Colony* colony, float timeSpan) const
{
    // A null colony earns nothing and is not reported. Without an extractor the planet's rate does
    // not matter.
    if (!colony || !colony->HasBuilding(Building_Extractor))
        return 0.0f;
    const Planet* planet = PlanetOf(colony->GetPlanetMID());
    if (!planet)
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    float rate = planet->GetResourceExtractionRate();
    // Keeps the one-to-two ratio of Colony::GetIncomeRate, so the two have to change together. A
    // rate of 5 with a refinery earns 5 * 2 * 0.07 = 0.7 a second, and 1.4 during the early
    // battles.
    if (colony->HasBuilding(Building_Refinery))
        rate *= 2.0f;
    float income = timeSpan * rate * kExtractionIncome;
    if (BattleSimSystem::Get()->GetNumSpaceBattlesFought() < kEarlySpaceBattles)
        income *= 2.0f;
    return income;
}

int ColonySystem::GetPlanetResourceLevel(const Planet* planet)
{
    if (!planet)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    const float rate = planet->GetResourceExtractionRate();
    // The upper bounds belong to the lower level: a rate of 4 is level 1, 4.1 and 7 are level 2,
    // and anything above 7 is level 3.
    if (rate <= 0.0f)
        return 0;
    if (rate <= 4.0f)
        return 1;
    return rate <= 7.0f ? 2 : 3;
}

// --- Orders ------------------------------------------------------------------------------------

bool ColonySystem::FindOrderTargets(Landscape* landscape, int faction, Planet*& planet, Colony*& colony,
                                    const Faction*& record) const
{
    // The results go out through the reference parameters. A missing colony does not make the
    // search fail, since BuildBuilding can found one while OrderUnit turns the order down.
    planet = landscape ? landscape->GetPlanet() : nullptr;
    colony = planet ? GetColonyOnPlanet(planet->GetMID()) : nullptr;
    record = FactionSystem::Get()->GetFaction(faction);
    if (!planet || !record)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return true;
}

bool ColonySystem::BuildBuilding(Landscape* landscape, int faction, int buildingType)
{
    Planet* planet = nullptr;
    Colony* colony = nullptr;
    const Faction* record = nullptr;
    if (!FindOrderTargets(landscape, faction, planet, colony, record))
        return false;
    // A building is the one order that founds a colony. The other orders need one that exists.
    if (!colony)
        colony = CreateColony(planet, faction);
    if (!colony)
        return false;
    const std::string templateName = record->GetBuildingTemplate(buildingType);
    if (templateName.empty())
        return false;
    // On the current scene the order succeeds only if the building could really be placed.
    // Otherwise it becomes a reserve unit, and the place is looked for when the landscape is
    // entered.
    if (SceneSystem::Get()->IsCurrentScene(landscape))
        return CreateBuilding(planet, landscape, colony, record, templateName) != nullptr;
    colony->GetReserves().AddUnits(MobileType_Building, templateName, 1);
    return true;
}

bool ColonySystem::AddTurret(Landscape* landscape, int faction)
{
    return OrderUnit(landscape, faction, Unit_Turret, Ogre::Vector3::ZERO);
}

bool ColonySystem::AddTroop(Landscape* landscape, int faction, const Ogre::Vector3& position)
{
    return OrderUnit(landscape, faction, Unit_Troop, position);
}

bool ColonySystem::AddMech(Landscape* landscape, int faction)
{
    return OrderUnit(landscape, faction, Unit_Mech, Ogre::Vector3::ZERO);
}

bool ColonySystem::AddFlier(Landscape* landscape, int faction)
{
    return OrderUnit(landscape, faction, Unit_Flier, Ogre::Vector3::ZERO);
}

// The common path of the four Add methods. A zero position means that the unit has no place of its
// own yet; for a troop CreateTroop then looks for a free spot.
bool ColonySystem::OrderUnit(Landscape* landscape, int faction, int unit, const Ogre::Vector3& position)
{
    Planet* planet = nullptr;
    Colony* colony = nullptr;
    const Faction* record = nullptr;
    if (!FindOrderTargets(landscape, faction, planet, colony, record) || !colony)
    {
        GAME_ASSERT(colony);
        return false;
    }
    // Fliers wait in the reserve until their air support launches them.
    const bool now = unit != Unit_Flier && SceneSystem::Get()->IsCurrentScene(landscape);
    switch (unit)
    {
    case Unit_Turret:
        if (now)
            return CreateTurret(colony, planet, record, record->GetNewTurretTemplate(), landscape) != nullptr;
        colony->GetReserves().AddUnits(MobileType_Turret, record->GetNewTurretTemplate(), 1);
        return true;
    case Unit_Troop:
        if (now)
            return CreateTroop(landscape, planet, record->GetNewTroopTemplate(), position, record, colony) != nullptr;
        colony->GetReserves().AddUnits(MobileType_Person, record->GetNewTroopTemplate(), 1);
        return true;
    case Unit_Mech:
        if (now)
            return CreateMech(record, colony, landscape, planet, record->GetNewMechTemplate()) != nullptr;
        // Stored under the same type as a troop. InstantiateEntireColony tells the two apart by
        // the template name, so that name has to be a mech's.
        colony->GetReserves().AddUnits(MobileType_Person, record->GetNewMechTemplate(), 1);
        return true;
    // Fliers, the only kind left among those the Add methods pass. LaunchReserveFlier takes them
    // out again.
    default:
        colony->GetReserves().AddUnits(MobileType_Flier, record->GetNewFlierTemplate(), 1);
        return true;
    }
}

// --- Creation ----------------------------------------------------------------------------------

bool ColonySystem::CanCreate(const Planet* planet, const Colony* colony, const Faction* record,
                             Landscape* landscape) const
{
    if (!planet || !colony || !record || !landscape)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // A unit is created for the faction record but enlisted under the colony's faction, so the two
    // should agree with the planet's. A mismatch is reported and does not stop the creation.
    GAME_ASSERT(record->GetId() == planet->GetFaction());
    GAME_ASSERT(record->GetId() == colony->GetFaction());
    if (!SceneSystem::Get()->IsCurrentScene(landscape))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return true;
}

// Runs before EnterScene in the methods that create units, so a unit is already tied to its
// faction and colony when it enters the landscape.
void ColonySystem::Enlist(Mobile* unit, Colony* colony, Planet* planet, bool autogeneratedName) const
{
    unit->SetFaction(colony->GetFaction());
    unit->SetHomeBase(planet->GetMID(), planet->GetName());
    StrategyWorld::Get()->SetColonyId(unit, colony->GetId());
    if (autogeneratedName)
        unit->SetAutogeneratedName(true);
}

Mobile* ColonySystem::CreateBuilding(Planet* planet, Landscape* landscape, Colony* colony, const Faction* record,
                                     const std::string& templateName)
{
    if (!CanCreate(planet, colony, record, landscape))
        return nullptr;
    StrategyWorld* world = StrategyWorld::Get();
    Mobile* building = world->InstantiateColonyUnit(MobileType_Building, templateName, std::string());
    if (!building)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    const float offset = world->GetOffsetFromGround(building);
    const int type = building->AsBuilding()->GetBuildingType();
    // The building's type number doubles as the number of its spot, counted from 1. A type outside
    // that range goes straight to the site search.
    const bool spotInRange = type >= 1 && type <= static_cast<int>(Landscape::kBuildingSpots);
    Ogre::Vector3 position = spotInRange ? landscape->GetBuildingSpot(type) : Ogre::Vector3::ZERO;
    const bool onSpot = position != Ogre::Vector3::ZERO;
    // The search runs only without a spot and writes its result into position. The radius is half
    // the sum of the building's length and half its width.
    if (!onSpot && !FindBuildingSite(landscape, building->GetLengthPlusHalfWidth() * 0.5f, offset, position))
    {
        LogErr("ColonySystem::CreateBuilding: no place for " + templateName + " on " + planet->GetName(), 2);
        // The building has entered no scene and joined no colony yet, so it can be deleted
        // directly.
        delete building;
        return nullptr;
    }
    // The building stands on the lowest ground around it.
    float height = landscape->GetGroundHeight(position.x, position.z, false);
    // Samples eight points 45 degrees apart at a distance of 25, so that no edge hangs in the air
    // on a slope. With 12 at the centre and 9 as the lowest sample, the building stands at 9 plus
    // its offset.
    for (int i = 0; i < 8; ++i)
    {
        const float angle = Ogre::Math::TWO_PI * static_cast<float>(i) / 8.0f;
        height = std::min(height, landscape->GetGroundHeight(position.x + kFootprintRadius * std::cos(angle),
                                                             position.z + kFootprintRadius * std::sin(angle), false));
    }
    position.y = height + offset;
    Enlist(building, colony, planet, false);
    SceneSystem::Get()->EnterScene(building, landscape, position, Ogre::Quaternion::IDENTITY);
    // Only a building on one of the numbered spots claims it. One placed by the search has none to
    // hold.
    if (onSpot)
        landscape->ClaimBuildingSpotAt(position, building->GetMID());
    colony->AddBuilding(building->GetMID());
    return building;
}

// Searches outwards in rings from the colony centre and takes the first place that is inside the
// terrain, clear of other buildings and flat enough. The site's height is the lowest sampled
// ground; when the candidates run out the result is false and site is unchanged.
bool ColonySystem::FindBuildingSite(Landscape* landscape, float radius, float offsetFromGround,
                                    Ogre::Vector3& site) const
{
    const StrategyWorld* world = StrategyWorld::Get();
    const Ogre::Vector3 centre = landscape->GetColonyCenter();
    const float worldSize = landscape->GetTerrainWorldSize();
    const float maxHeightDiff = landscape->GetMaxHeightDiffToBuild();
    float angle = 0.0f;
    float distance = 0.0f;
    for (int i = 0; i < kSiteCandidates; ++i)
    {
        const float radians = Ogre::Math::DegreesToRadians(angle);
        Ogre::Vector3 candidate =
            centre + Ogre::Vector3(distance * std::cos(radians), 0.0f, distance * std::sin(radians));
        landscape->ProjectOntoTerrain(candidate, true);
        // The building's whole radius must keep the margin. With a radius of 20 on terrain 1000
        // wide, x and z of the centre must lie between 70 and 930.
        const bool inside = candidate.x - radius >= kSiteEdgeMargin && candidate.z - radius >= kSiteEdgeMargin &&
                            candidate.x + radius <= worldSize - kSiteEdgeMargin &&
                            candidate.z + radius <= worldSize - kSiteEdgeMargin;
        if (inside && !world->IsBuildingNear(landscape, candidate + Ogre::Vector3(0.0f, offsetFromGround, 0.0f),
                                             radius + kSiteClearance))
        {
            float lowest = candidate.y;
            float highest = candidate.y;
            bool flat = true;
            // Samples the square around the candidate, about 11 by 11 points for a radius of 10.
            // Both loops also test flat, so the first point that makes the height difference too
            // great ends the sampling.
            for (float x = candidate.x - radius; flat && x <= candidate.x + radius; x += kSiteSampleStep)
                for (float z = candidate.z - radius; flat && z <= candidate.z + radius; z += kSiteSampleStep)
                {
                    const float height = landscape->GetGroundHeight(x, z, false);
                    lowest = std::min(lowest, height);
                    highest = std::max(highest, height);
                    flat = highest - lowest <= maxHeightDiff;
                }
            if (flat)
            {
                site = Ogre::Vector3(candidate.x, lowest, candidate.z);
                return true;
            }
        }
        // Also moves off the centre after the first candidate, so the division below never meets a
        // distance of 0. The first step then gives distance 40 and an angle of -360 + 107.4 =
        // -252.6 degrees.
        if (angle >= 360.0f || distance == 0.0f)
        {
            angle -= 360.0f;
            distance += kSiteRingStep;
        }
        angle += kSiteArc / (Ogre::Math::TWO_PI * distance);
    }
    return false;
}

Mobile* ColonySystem::CreateTurret(Colony* colony, Planet* planet, const Faction* record,
                                   const std::string& templateName, Landscape* landscape)
{
    if (!CanCreate(planet, colony, record, landscape))
        return nullptr;
    StrategyWorld* world = StrategyWorld::Get();
    const std::string name = CommandSystem::GetNewTurretName(record, planet->GetName());
    // The spot is looked up before the turret is made, so when none is free there is no object to
    // clean up.
    Ogre::Vector3 position = landscape->GetFreeTurretSpot();
    if (position == Ogre::Vector3::ZERO)
    {
        // A turret that finds no place is lost, not left lying around.
        GAME_ASSERT_FAIL();
        LogErr("ColonySystem::CreateTurret: no free turret spot on " + planet->GetName(), 2);
        return nullptr;
    }
    Mobile* turret = world->InstantiateColonyUnit(MobileType_Turret, templateName, name);
    if (!turret)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // Kept because the next lines change position, while the claim below must name the place that
    // GetFreeTurretSpot gave.
    const Ogre::Vector3 spot = position;
    landscape->ProjectOntoTerrain(position, true);
    position.y += world->GetOffsetFromGround(turret);
    Enlist(turret, colony, planet, true);
    SceneSystem::Get()->EnterScene(turret, landscape, position, RandomTurn());
    landscape->ClaimTurretSpotAt(spot, turret->GetMID());
    colony->AddTurret(turret->GetMID());
    return turret;
}

Mobile* ColonySystem::CreateTroop(Landscape* landscape, Planet* planet, const std::string& templateName,
                                  const Ogre::Vector3& position, const Faction* record, Colony* colony)
{
    if (!CanCreate(planet, colony, record, landscape))
        return nullptr;
    // A given position is used as it is and claims no spot, as for reinforcements. Only a zero
    // position asks the landscape for one of its troop spots.
    Ogre::Vector3 place = position;
    const bool onSpot = place == Ogre::Vector3::ZERO;
    if (onSpot)
        place = landscape->GetFreeTroopSpot();
    if (place == Ogre::Vector3::ZERO)
    {
        GAME_ASSERT_FAIL();
        LogErr("ColonySystem::CreateTroop: no free troop spot on " + planet->GetName(), 2);
        return nullptr;
    }
    StrategyWorld* world = StrategyWorld::Get();
    const std::string name = CommandSystem::FormatRankTitle(record, 1);
    Mobile* troop = world->InstantiateColonyUnit(MobileType_Person, templateName, name);
    if (!troop)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // The counter is read, passed to GetUnitRank and stored back in the colony, which saves it.
    // Skipping the store would cut the link between one troop's rank and the next.
    int counter = colony->GetPseudoRandomIntCounter();
    const RankSystem* ranks = RankSystem::Get();
    const int rank = RankSystem::Get()->GetUnitRank(counter, record->GetId(), ranks->GetPlayerRank());
    colony->SetPseudoRandomIntCounter(counter);
    world->PrepareColonyTroop(troop, rank);
    // The claim below needs the spot as the landscape gave it, before the troop's height is added.
    const Ogre::Vector3 spot = place;
    place.y += troop->GetHeight();
    Enlist(troop, colony, planet, true);
    SceneSystem::Get()->EnterScene(troop, landscape, place, RandomTurn());
    if (onSpot)
        landscape->ClaimTroopSpotAt(spot, troop->GetMID());
    colony->AddTroop(troop->GetMID());
    return troop;
}

Mobile* ColonySystem::CreateMech(const Faction* record, Colony* colony, Landscape* landscape, Planet* planet,
                                 const std::string& templateName)
{
    if (!CanCreate(planet, colony, record, landscape))
        return nullptr;
    StrategyWorld* world = StrategyWorld::Get();
    const std::string name = CommandSystem::GetNewMechName(record, planet->GetName());
    Mobile* mech = world->InstantiateColonyUnit(MobileType_Person, templateName, name);
    if (!mech)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // The landscape has a single place for a mech and nothing is claimed here, which fits
    // CheckColonyMech expecting one mech in a colony.
    Ogre::Vector3 position = landscape->GetMechSpot();
    position.y += mech->GetHeight();
    Enlist(mech, colony, planet, true);
    SceneSystem::Get()->EnterScene(mech, landscape, position, RandomTurn());
    colony->AddMech(mech->GetMID());
    // A mech starts powered down; CheckColonyMech decides when it wakes.
    world->PowerDown(mech);
    return mech;
}

Flier* ColonySystem::CreateFlier(Colony* colony, Landscape* landscape, const Faction* record,
                                 const std::string& templateName, const Ogre::Vector3& position,
                                 const Ogre::Quaternion& orientation)
{
    // CanCreate is not used because it insists on a planet, which a flier can do without.
    if (!colony || !landscape || !record)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    GAME_ASSERT(record->GetId() == colony->GetFaction());
    if (!SceneSystem::Get()->IsCurrentScene(landscape))
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    Flier* flier = FlierFactory::Get()->Instantiate(templateName);
    if (!flier)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // A flier's home base is its colony's planet, when it can be found.
    if (Planet* planet = PlanetOf(colony->GetPlanetMID()))
        Enlist(flier, colony, planet, false);
    else
    {
        // Without the planet there is no home base to set, but faction and colony id still are, so
        // the flier belongs to its colony.
        flier->SetFaction(colony->GetFaction());
        StrategyWorld::Get()->SetColonyId(flier, colony->GetId());
    }
    SceneSystem::Get()->EnterScene(flier, landscape, position, orientation);
    colony->AddFlier(flier->GetMID());
    return flier;
}

// --- Entering and leaving ------------------------------------------------------------------------

namespace
{
// The landscape's planet (a landscape without one is reported) and its
// colony; null when there is none.
Colony* ColonyOfLandscape(const ColonySystem& system, Landscape* landscape, Planet*& planet)
{
    // Sets planet for the caller even when the result is null because the planet has no colony.
    planet = landscape ? landscape->GetPlanet() : nullptr;
    if (!planet)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return system.GetColonyOnPlanet(planet->GetMID());
}
}

// Turns the reserve into objects when the landscape is entered. The landscape must already be the
// current scene, or CanCreate refuses each unit after its entry has left the reserve.
void ColonySystem::InstantiateEntireColony(Landscape* landscape)
{
    Planet* planet = nullptr;
    Colony* colony = ColonyOfLandscape(*this, landscape, planet);
    if (!colony)
        return;
    const Faction* record = FactionSystem::Get()->GetFaction(colony->GetFaction());
    if (!record)
        return;
    LogMsg("ColonySystem::InstantiateEntireColony: " + planet->GetName() + ", " + record->GetName(), 2);
    StrategyWorld* world = StrategyWorld::Get();
    ReserveData& reserves = colony->GetReserves();
    int visits = 0;
    for (auto it = reserves.EditUnits().begin(); it != reserves.EditUnits().end();)
    {
        // Counts entries, not units. The break comes on visit 1000, so at most 999 entries are
        // handled and the rest stay in the reserve.
        if (++visits >= kMaxReserveVisits)
        {
            GAME_ASSERT_FAIL();
            break;
        }
        // Fliers stay in the reserve, to be launched one at a time by LaunchReserveFlier.
        if (it->m_type == MobileType_Flier)
        {
            ++it;
            continue;
        }
        // The entry is taken out first: the units made from it are the
        // colony's own from now on.
        const ReserveUnit unit = *it;
        // The unit above is a copy because erase destroys the entry. The iterator erase returns
        // already points to the next one, so this path has no increment.
        it = reserves.EditUnits().erase(it);
        for (int i = 0; i < unit.m_number; ++i)
            switch (unit.m_type)
            {
            case MobileType_Building:
                CreateBuilding(planet, landscape, colony, record, unit.m_template);
                break;
            case MobileType_Turret:
                CreateTurret(colony, planet, record, unit.m_template, landscape);
                break;
            case MobileType_Person:
                // Troops and mechs share one type in the reserve, so the template decides. The
                // zero position lets each troop look for a free spot.
                if (world->IsMechTemplate(unit.m_template))
                    CreateMech(record, colony, landscape, planet, unit.m_template);
                else
                    CreateTroop(landscape, planet, unit.m_template, Ogre::Vector3::ZERO, record, colony);
                break;
            default:
                GAME_ASSERT_FAIL();
                LogErr("ColonySystem::InstantiateEntireColony: a reserve entry of kind " + std::to_string(unit.m_type) +
                           " (" + unit.m_template + ") is no colony unit",
                       2);
                break;
            }
    }
}

void ColonySystem::OnLandscapeDeactivated(Landscape* landscape)
{
    if (!landscape)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // While quitting or loading, the colonies are left as they are and nothing is moved into their
    // reserves.
    if (IsWorldGoing())
        return;
    UninstantiateColony(landscape);
}

void ColonySystem::UninstantiateColony(Landscape* landscape)
{
    Planet* planet = nullptr;
    Colony* colony = ColonyOfLandscape(*this, landscape, planet);
    if (!colony)
        return;
    const StrategyWorld* world = StrategyWorld::Get();
    const Mobile* player = world->GetPlayerMobile();
    // The units are gathered first, so deletions do not disturb the walk over the landscape's
    // mobiles.
    std::vector<Mobile*> units;
    for (const auto& entry : landscape->GetMobiles())
    {
        Mobile* mobile = entry.second;
        // Anything already queued for deletion is on its way out and must not come back through
        // the reserve. The player is left out even when of the colony's faction.
        if (!mobile || mobile == player || mobile->GetFaction() != colony->GetFaction() || mobile->IsDeleteQueued())
            continue;
        // Persons of the faction who are neither troop nor mech are no colony units and stay in
        // the landscape.
        const bool person =
            mobile->IsMobileType(MobileType_Person) && (world->IsTroop(mobile) || world->IsMech(mobile));
        if (person || mobile->IsMobileType(MobileType_Building) || mobile->IsMobileType(MobileType_Flier) ||
            mobile->IsMobileType(MobileType_Turret))
            units.push_back(mobile);
    }
    for (Mobile* unit : units)
    {
        // Has to come before the deletions: a colony with a single turret would otherwise count 0
        // when that turret goes, and be removed. The reserve keeps type and template only, so a
        // troop gets a new rank when it is created again.
        colony->GetReserves().AddUnits(unit->GetMobileType(), unit->GetTemplateName(), 1);
        unit->QueueDelete(0.0f);
    }
    // Their destructors take them out of the colony's lists and free their
    // spots; the reserve holds them, so the colony stays.
    landscape->ProcessDeleteQueue(0.0f, true);
}

void ColonySystem::UpdateColonyOnLandscape(Colony* colony, Landscape* landscape)
{
    CheckColonyMech(colony, landscape);
    CheckReserveHoldsOnlyFliers(landscape, colony);
}

void ColonySystem::CheckColonyMech(Colony* colony, Landscape* landscape)
{
    if (!colony || !landscape || colony->GetMechs().empty())
        return;
    // More than one mech is reported, and only the first is looked after.
    GAME_ASSERT(colony->GetMechs().size() == 1);
    Mobile* mech = landscape->GetMobile(colony->GetMechs().front());
    if (!mech || !mech->IsMobileType(MobileType_Person))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    StrategyWorld* world = StrategyWorld::Get();
    // A mech that is awake needs no further check, since nothing here powers it down again.
    if (!world->IsPoweredDown(mech))
        return;
    const int rank = RankSystem::Get()->GetPlayerRank();
    const int limit = rank == 7 ? kMechWakeTroopsRank7 : (rank == 8 ? kMechWakeTroopsRank8 : kMechWakeTroops);
    // Troops in the reserve count too. For a player of rank 7 the mech wakes at 14 troops or
    // fewer, for rank 5 at 10; a near enemy wakes it whatever the number.
    if (colony->CountTroops(true) <= limit || world->IsEnemyNear(mech, kMechWakeEnemyDistance))
        world->PowerUp(mech);
}

void ColonySystem::CheckReserveHoldsOnlyFliers(Landscape* landscape, Colony* colony)
{
    if (!landscape || !colony)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Entering the landscape turns all but the fliers into objects, and orders for the current
    // scene bypass the reserve. Another kind found here is reported but left in place.
    const ReserveData::Counts counts = colony->GetReserves().CountUnits();
    GAME_ASSERT(counts.troops == 0 && counts.ships == 0 && counts.dropShips == 0 && counts.turrets == 0 &&
                counts.mechs == 0 && counts.otherPersons == 0 && counts.buildings == 0);
}

void ColonySystem::SendReinforcements(Landscape* landscape, Colony* colony, const Ogre::Vector3& position)
{
    if (!landscape || !colony)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A draw of 1 leaves the tactics alone, 2 sets the second argument to 10 and 3 sets it to 20.
    const int charge = MathUtil::RandomInt(1, 3);
    if (charge > 1)
        TacticSystem::Get()->SetChargeTargetMultiplier(0.1f, charge == 2 ? 10.0f : 20.0f);
    const StrategyWorld* world = StrategyWorld::Get();
    const FactionSystem* factions = FactionSystem::Get();
    // Counts troops of factions hostile to the colony's. A neutral colony counts none and gets the
    // smallest group.
    int hostile = 0;
    if (colony->GetFaction() != Faction_Neutral)
        for (const auto& entry : landscape->GetMobiles())
            if (entry.second && world->IsTroop(entry.second) &&
                factions->GetRelation(colony->GetFaction(), entry.second->GetFaction()) == Relation_Hostile)
                ++hostile;
    // The divisions drop fractions: with no hostile troops the bounds are 3 and 4, with 12 they
    // are 12 / 4 + 3 = 6 and 12 / 3 + 4 = 8.
    const int count = MathUtil::RandomInt(hostile / 4 + 3, hostile / 3 + 4);
    for (int i = 0; i < count; ++i)
    {
        // Tested before each troop, with the reserve included, so the group stops short as soon as
        // the colony reaches its limit.
        if (colony->CountTroops(true) >= kMaxReinforcedTroops)
            return;
        // Spreads the group evenly on a circle: 4 troops stand 90 degrees apart, 8 units from the
        // position.
        const float angle = Ogre::Math::TWO_PI * static_cast<float>(i) / static_cast<float>(count);
        Ogre::Vector3 place = position + Ogre::Vector3(kReinforcementDistance * std::cos(angle), 0.0f,
                                                       kReinforcementDistance * std::sin(angle));
        // CreateTroop adds only the troop's height to a given position, so the ground height has
        // to be set here.
        place.y = landscape->GetGroundHeight(place.x, place.z, true);
        AddTroop(landscape, colony->GetFaction(), place);
    }
}

bool ColonySystem::LaunchReserveFlier(Building* building, Colony* colony)
{
    if (!building || !colony)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const std::string templateName = colony->GetReserves().TakeOneUnit(MobileType_Flier);
    // No template name means that no flier is waiting, which is a normal answer and not reported.
    if (templateName.empty())
        return false;
    Scene* scene = building->GetScene();
    const Faction* record = FactionSystem::Get()->GetFaction(building->GetFaction());
    if (!scene || !scene->IsLandscape() || !record)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The flier starts above the building's position by its bounding radius, to come out clear of
    // it.
    const Ogre::Vector3 position = building->GetPosition() + Ogre::Vector3(0.0f, building->GetBoundingRadius(), 0.0f);
    Flier* flier =
        CreateFlier(colony, static_cast<Landscape*>(scene), record, templateName, position, Ogre::Quaternion::IDENTITY);
    // Noted even when no flier could be made, so the time marks the last attempt that got this
    // far.
    colony->SetTimeLastSpawnFlier(TimeSystem::Get()->GetGameTime());
    return flier != nullptr;
}

// --- Saved state -------------------------------------------------------------------------------

// The saved state: the colonies by id, the next colony id, when the
// resources were last paid and the fliers' shared waypoints.
template <class Io>
void ColonySystem::Fields(Io& io)
{
    if constexpr (Io::kReading)
    {
        // The records are read into a list first because a colony's id, its key in the map, is
        // known only once it has been loaded.
        std::vector<std::unique_ptr<Colony>> colonies;
        io.OwnedRecords("colony", colonies);
        for (std::unique_ptr<Colony>& colony : colonies)
        {
            const int id = colony->GetId();
            std::unique_ptr<Colony>& slot = m_colonies[id];
            if (slot)
            {
                // Two saved colonies with one id: the first is kept.
                GAME_BAD_DATA("a second saved colony has the id " + std::to_string(id) + " (" +
                              colony->GetPlanetName() + "); it is not loaded");
                continue;
            }
            slot = std::move(colony);
        }
    }
    else if constexpr (Io::kWriting)
        for (auto& entry : m_colonies)
            io.Record("colony", *entry.second);
    // A save of a galaxy without colonies may leave the next id out.
    IdAllocator& ids = Colony::GetIds();
    int allocator = ids.GetSaved();
    io.Field("colony_id_allocator", allocator, AsId());
    // The last entry of the ordered map holds the highest id in use. Restore gets it along with
    // the saved value, which may be absent.
    if constexpr (Io::kReading)
        ids.Restore(allocator, m_colonies.empty() ? 0 : m_colonies.rbegin()->first);
    io.Field("m_tmLastUpdateResources", m_timeLastUpdateResources);
    // These values belong to the Flier class as a whole, not to a colony. They pass through locals
    // and are written back only when reading.
    Ogre::Vector3 target = Flier::GetSharedWaypoint();
    Ogre::Vector3 flyOut = Flier::GetNextSharedWaypoint();
    bool toggle = Flier::GetSharedWaypointToggle();
    io.Field("s_posTarget", target, Omit(Ogre::Vector3::ZERO));
    io.Field("s_posFlyOutAndTurn", flyOut, Omit(Ogre::Vector3::ZERO));
    io.Field("s_bFlyOutAndTurnToggle", toggle, Omit(true));
    if constexpr (Io::kReading)
        Flier::SetSharedWaypoints(target, flyOut, toggle);
}

XmlElement ColonySystem::SaveState()
{
    return FieldWriter<ColonySystem>::Save(*this, "ColonySystem");
}

void ColonySystem::LoadState(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

// Starts the ids over, which is right only once the old colonies are gone: a new colony could
// otherwise get an id still in use.
void ColonySystem::ResetState()
{
    DeleteAllColonies();
    Colony::GetIds().Reset();
    m_timeLastUpdateResources = -1.0f;
}
