/*
 * Answers the strategy rules' questions about the running game, and carries out their requests, by
 * passing each on to the system that owns the matter: universe, combat, story, factories,
 * equipment or UI. Many queries give a neutral answer (null, 0, false or an empty string) when
 * their system or object is absent. The costly part is the walk over all planets, which leans on
 * two caches: one of the registered planets and ships, and one matching each planet to its
 * landscape. Both are tied to the universe's registry version and are rebuilt inside const
 * methods, so their fields are mutable and shared between calls without any locking.
 */
#include "app/GameStrategyWorld.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ai/ActivityData.h"
#include "combat/CombatData.h"
#include "combat/CombatSystem.h"
#include "combat/DetectSystem.h"
#include "core/LogSystem.h"
#include "core/MobileType.h"
#include "core/TimeSystem.h"
#include "items/EquipmentSystem.h"
#include "items/PossessionData.h"
#include "objects/ActionSystem.h"
#include "objects/Building.h"
#include "objects/BuildingFactory.h"
#include "objects/Flier.h"
#include "objects/FlierFactory.h"
#include "objects/ObjectNames.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/Turret.h"
#include "objects/TurretFactory.h"
#include "screens/UIDialog.h"
#include "story/EventDesc.h"
#include "story/EventQueue.h"
#include "story/StorySystem.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/FactionSystem.h"
#include "strategy/StrategySystem.h"
#include "ui/UIImageName.h"
#include "ui/UISystem.h"
#include "story/IntroSystem.h"
#include "world/Landscape.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/UniverseSystem.h"

// The world is a function-local static: the first call constructs it, later calls do nothing, and
// it lives until the program exits. Nothing else happens here, so construction alone is what makes
// it the current world.
void GameStrategyWorld::Install()
{
    static GameStrategyWorld world;
}

// MID 0 stands for no object and is answered with null without asking the universe.
Mobile* GameStrategyWorld::GetMobile(MID mid) const
{
    const UniverseSystem* universe = UniverseSystem::Get();
    return mid != 0 && universe ? universe->GetMobile(mid) : nullptr;
}

// Goes through GetMobile, so a player MID of 0 gives null just as a missing intro system does.
Mobile* GameStrategyWorld::GetPlayerMobile() const
{
    const IntroSystem* intro = IntroSystem::Get();
    return intro ? GetMobile(intro->GetPlayerMID()) : nullptr;
}

Landscape* GameStrategyWorld::GetLandscape(const std::string& name) const
{
    const UniverseSystem* universe = UniverseSystem::Get();
    return universe ? universe->GetLandscape(name, true) : nullptr;
}

int GameStrategyWorld::CountStationsOfFaction(int faction) const
{
    const UniverseSystem* universe = UniverseSystem::Get();
    return universe ? universe->CountStationsOfFaction(faction) : 0;
}

// Sorts the registry into planets and ships in a single pass and keeps both lists until the
// registry version moves on. The lists hold plain pointers that this class does not own, so they
// may be read only after this call has compared the versions.
void GameStrategyWorld::ListRegistry() const
{
    const uint64_t version = UniverseSystem::GetRegistryVersion();
    // The separate flag is needed because the version starts at 0 here, and a registry whose
    // version is also 0 would otherwise pass for one already listed.
    if (m_listed && m_listedVersion == version)
        return;
    m_planets.clear();
    m_ships.clear();
    for (const auto& entry : UniverseSystem::Get()->GetMobiles())
    {
        Mobile* mobile = entry.second;
        if (!mobile)
            continue;
        if (mobile->IsMobileType(MobileType_Planet))
            m_planets.push_back(mobile);
        else if (mobile->IsMobileType(MobileType_Ship))
            m_ships.push_back(mobile);
    }
    m_listed = true;
    m_listedVersion = version;
}

// Appends to both vectors without clearing them, so a caller that reuses its vectors must empty
// them first or it will see the same objects twice.
void GameStrategyWorld::GetPlanetsAndStationShips(std::vector<Mobile*>& planets, std::vector<Mobile*>& stations) const
{
    ListRegistry();
    planets.insert(planets.end(), m_planets.begin(), m_planets.end());
    // Whether a ship is a station is asked afresh.
    for (Mobile* ship : m_ships)
        if (IsStationShip(ship))
            stations.push_back(ship);
}

// The type check has to come before the cast, since IsStation exists on Ship and the cast itself
// checks nothing.
bool GameStrategyWorld::IsStationShip(const Mobile* mobile) const
{
    return mobile && mobile->IsMobileType(MobileType_Ship) && static_cast<const Ship*>(mobile)->IsStation();
}

// An empty string means the object has no scene or its scene is not a stellar one.
// GetPlanetEntries fills its stellar field by the same rule, so the two must change together.
std::string GameStrategyWorld::GetStellarName(const Mobile* mobile) const
{
    const Scene* scene = mobile ? mobile->GetScene() : nullptr;
    return scene && scene->IsStellar() ? scene->GetName() : std::string();
}

bool GameStrategyWorld::IsInScene(const Mobile* mobile) const
{
    return mobile && mobile->GetScene();
}

namespace
{
// How many planets on the planet walk asks for memory.
constexpr size_t kStrategyReadAhead = 8;

// Asks for the memory of what a turn reads afresh of a planet (its kind,
// faction, parent and scene lie in the object's first lines), without
// waiting for it.
constexpr size_t kStrategyReadBytes = 256;
void StrategyPrefetch(const Mobile* mobile)
{
    const char* bytes = reinterpret_cast<const char*>(mobile);
    // Steps through the object in strides of 64 bytes, so 256 bytes make at most four requests, at
    // offsets 0, 64, 128 and 192; a smaller Mobile ends the loop sooner. A prefetch is only a hint
    // and does not fault on a bad address, so a null entry in the planet list does no harm here.
    for (size_t offset = 0; offset < kStrategyReadBytes && offset < sizeof(Mobile); offset += 64)
        __builtin_prefetch(bytes + offset);
}

// Scene names as the universe compares them: letters in either case.
char StrategyLowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Must fold case exactly as StrategySceneNameEqual does. Two names that compare equal, such as
// "Vega" and "VEGA", have to give the same hash, or the map would look in the wrong bucket and
// miss the match.
struct StrategySceneNameHash
{
    size_t operator()(std::string_view name) const
    {
        size_t hash = 1469598103934665603ull;
        for (char c : name)
            hash = (hash ^ static_cast<unsigned char>(StrategyLowerAscii(c))) * 1099511628211ull;
        return hash;
    }
};

struct StrategySceneNameEqual
{
    bool operator()(std::string_view a, std::string_view b) const
    {
        // Folding changes letters one for one and never the length, so names of different length
        // cannot match.
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (StrategyLowerAscii(a[i]) != StrategyLowerAscii(b[i]))
                return false;
        return true;
    }
};

// Fills the site in two stages. The extraction rate, moon flag and resource level come from the
// planet itself and are set even without a landscape; the rest, including who destroyed what and
// when, needs the landscape and otherwise keeps the defaults of PlanetSite.
StrategyWorld::PlanetSite SiteOfPlanet(const Planet* planet, const Landscape* landscape)
{
    StrategyWorld::PlanetSite site;
    site.extractionRate = planet->GetResourceExtractionRate();
    site.isMoon = !planet->GetMoonOf().empty();
    site.resourceLevel = ColonySystem::GetPlanetResourceLevel(planet);
    if (!landscape)
        return site;
    site.hasLandscape = true;
    site.resourcePlanet = landscape->IsResourcePlanet();
    site.landscapeIsCurrent = SceneSystem::Get()->IsCurrentScene(landscape);
    site.tmColonyDestroyed = landscape->GetTimeColonyDestroyed();
    site.colonyDestroyedBy = landscape->GetColonyDestroyedBy();
    site.destroyedColonyOwnedBy = landscape->GetDestroyedColonyOwnedBy();
    site.tmStationDestroyed = landscape->GetTimeStationDestroyed();
    site.stationDestroyedBy = landscape->GetStationDestroyedBy();
    site.destroyedStationOwnedBy = landscape->GetDestroyedStationOwnedBy();
    return site;
}
}

// The single-planet route: it looks the landscape up by name on each call and uses no cache.
// Anything that is not a planet, null included, gets a default site.
StrategyWorld::PlanetSite GameStrategyWorld::GetPlanetSite(const Mobile* mobile) const
{
    if (!mobile || !mobile->IsMobileType(MobileType_Planet))
        return PlanetSite();
    const auto* planet = static_cast<const Planet*>(mobile);
    return SiteOfPlanet(planet, UniverseSystem::Get()->GetLandscape(planet->GetName(), true));
}

// Brings m_planetLandscapes into step with the given planets, so that row i belongs to planets[i].
// Hashing the landscape names once replaces a search by name for each planet.
void GameStrategyWorld::FindPlanetLandscapes(const std::vector<Mobile*>& planets) const
{
    const UniverseSystem* universe = UniverseSystem::Get();
    const std::vector<Landscape*>& landscapes = universe->GetLandscapes();
    const uint64_t version = UniverseSystem::GetRegistryVersion();
    // The four-iterator form of std::equal also compares lengths, so a longer or shorter list
    // counts as changed. Order matters too: the rows are read by index, and the same planets in
    // another order need a rebuild.
    if (m_found && m_foundVersion == version &&
        std::equal(planets.begin(), planets.end(), m_foundPlanets.begin(), m_foundPlanets.end()) &&
        std::equal(landscapes.begin(), landscapes.end(), m_foundAmong.begin(), m_foundAmong.end()))
        return;
    // The first landscape of a name answers, as in the universe's own look-up.
    std::unordered_map<std::string_view, const Landscape*, StrategySceneNameHash, StrategySceneNameEqual> byName;
    // The keys are views of the landscapes' names and not copies, which is why the map stays local
    // while only the landscape pointers are kept.
    byName.reserve(landscapes.size());
    for (const Landscape* landscape : landscapes)
        byName.emplace(landscape->GetName(), landscape);
    // Each row starts from defaults, so a null or non-planet entry skipped below is left with
    // isPlanet false, which GetPlanetEntries relies on before it casts.
    m_planetLandscapes.assign(planets.size(), PlanetLandscape());
    for (size_t i = 0; i < planets.size(); ++i)
    {
        const Mobile* mobile = planets[i];
        if (!mobile || !mobile->IsMobileType(MobileType_Planet))
            continue;
        const std::string& name = mobile->GetName();
        PlanetLandscape& found = m_planetLandscapes[i];
        found.isPlanet = true;
        found.mid = mobile->GetMID();
        // A name with '*' is a pattern, which an exact hash look-up cannot match. The row only
        // notes this, and GetPlanetEntries asks the universe each time.
        found.wildcard = std::find(name.begin(), name.end(), '*') != name.end();
        if (found.wildcard)
            continue;
        if (const auto match = byName.find(std::string_view(name)); match != byName.end())
            found.landscape = match->second;
    }
    // The inputs are recorded after the rows are complete, as the key that the next call is
    // compared with.
    m_foundPlanets.assign(planets.begin(), planets.end());
    m_foundAmong.assign(landscapes.begin(), landscapes.end());
    m_foundVersion = version;
    m_found = true;
}

// Writes one entry per planet, at the same index. Only the planet-to-landscape match comes from
// the cache; faction, scene and site are read anew on each call because they can change without
// the registry changing.
void GameStrategyWorld::GetPlanetEntries(const std::vector<Mobile*>& planets, std::vector<PlanetEntry>& entries) const
{
    const UniverseSystem* universe = UniverseSystem::Get();
    FindPlanetLandscapes(planets);
    entries.resize(planets.size());
    for (size_t i = 0; i < planets.size(); ++i)
    {
        // Thousands of planets lie apart in memory: the planets a few places
        // on are asked for while this one is read, so that their reads
        // overlap instead of waiting one after the other.
        if (i + kStrategyReadAhead < planets.size())
            StrategyPrefetch(planets[i + kStrategyReadAhead]);
        const PlanetLandscape& found = m_planetLandscapes[i];
        PlanetEntry& entry = entries[i];
        // The caller's vector may still hold entries from an earlier walk, so a row that is not a
        // planet is reset and not just skipped.
        if (!found.isPlanet)
        {
            entry = PlanetEntry();
            continue;
        }
        const auto* planet = static_cast<const Planet*>(planets[i]);
        entry.mid = found.mid;
        entry.faction = planet->GetFaction();
        const Scene* scene = planet->GetScene();
        if (scene && scene->IsStellar())
            entry.stellar = scene->GetName();
        else
            entry.stellar.clear();
        // A name with a wildcard is matched as the universe matches it.
        const Landscape* landscape = found.wildcard ? universe->GetLandscape(planet->GetName(), true) : found.landscape;
        // A planet of a star system without a landscape is no site at all:
        // nothing more of it is read (thousands of them lie apart in memory).
        if (!landscape && !entry.stellar.empty())
            entry.site = PlanetSite();
        else
            entry.site = SiteOfPlanet(planet, landscape);
    }
}

// The ship leads to its station record by name, and the record holds the planet's MID. That MID is
// returned only if the universe still finds a planet for it; otherwise the answer is 0.
MID GameStrategyWorld::GetStationOrbitPlanet(const Mobile* stationShip) const
{
    if (!stationShip)
        return 0;
    const UniverseSystem* universe = UniverseSystem::Get();
    const Station* station = universe->GetStation(stationShip->GetName(), true);
    if (!station || !universe->GetPlanet(station->GetOrbitPlanet()))
        return 0;
    return station->GetOrbitPlanet();
}

bool GameStrategyWorld::HasStationAtPlanet(MID planet) const
{
    return UniverseSystem::Get()->GetStationByOrbitPlanet(planet) != nullptr;
}

MID GameStrategyWorld::GetStartStation() const
{
    const IntroSystem* intro = IntroSystem::Get();
    return intro ? intro->GetStartStationMID() : 0;
}

namespace
{
// A game-time event of that kind for a target faction.
void AddGameTimeEvent(int type, float delay, int argument)
{
    EventDesc event;
    event.m_type = type;
    event.m_trigger = EventTrigger_GameTime;
    event.m_gameTime = TimeSystem::Get()->GetGameTime() + delay;
    event.m_targetFaction = argument;
    if (EventQueue* events = EventQueue::Get())
        events->AddEvent(event);
}
}

void GameStrategyWorld::QueueFactionDefeatedEvent(int faction, float delay)
{
    AddGameTimeEvent(EventType_FactionDefeated, delay, faction);
}

void GameStrategyWorld::QueuePeaceDialogEvent(int faction, float delay)
{
    AddGameTimeEvent(EventType_DisplayFactionPeaceDialog, delay, faction);
}

bool GameStrategyWorld::IsDreamSequenceActive() const
{
    const StorySystem* story = StorySystem::Get();
    return story && story->IsDreamSequenceActive();
}

bool GameStrategyWorld::IsPlayerOnNonResourcePlanet() const
{
    const StorySystem* story = StorySystem::Get();
    return story && story->IsPlayerOnNonResourcePlanet();
}

// Falls back to 3 when there is no combat system, as GetSpaceDifficulty does.
int GameStrategyWorld::GetPlanetDifficulty() const
{
    const CombatSystem* combat = CombatSystem::Get();
    return combat ? combat->GetPlanetDifficulty() : 3;
}

int GameStrategyWorld::GetSpaceDifficulty() const
{
    const CombatSystem* combat = CombatSystem::Get();
    return combat ? combat->GetSpaceDifficulty() : 3;
}

// Only turrets and persons take the given name; for buildings and fliers it is ignored. An
// unlisted kind asserts and gives null. A kind added here also needs a case in SetColonyId, which
// asserts on types it does not know.
Mobile* GameStrategyWorld::InstantiateColonyUnit(int kind, const std::string& templateName, const std::string& name)
{
    switch (kind)
    {
    case MobileType_Building:
        return BuildingFactory::Get()->Instantiate(templateName);
    case MobileType_Turret:
        return TurretFactory::Get()->InstantiateNamed(templateName, name);
    case MobileType_Person:
        return PersonFactory::Get()->InstantiateNamed(templateName, name, -1);
    case MobileType_Flier:
        return FlierFactory::Get()->Instantiate(templateName);
    default:
        GAME_ASSERT_FAIL();
        return nullptr;
    }
}

void GameStrategyWorld::SetColonyId(Mobile* unit, int colonyId)
{
    if (!unit)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const uint32_t id = static_cast<uint32_t>(colonyId);
    switch (unit->GetMobileType())
    {
    case MobileType_Building:
        unit->AsBuilding()->SetColonyId(id);
        break;
    case MobileType_Turret:
        unit->AsTurret()->SetColonyId(id);
        break;
    case MobileType_Person:
        unit->AsPerson()->SetColonyId(id);
        break;
    case MobileType_Flier:
        unit->AsFlier()->SetColonyId(id);
        break;
    default:
        GAME_ASSERT_FAIL();
        break;
    }
}

// Only buildings and turrets have an offset; other units, and null, count as standing at 0.
float GameStrategyWorld::GetOffsetFromGround(const Mobile* unit) const
{
    if (unit && unit->IsMobileType(MobileType_Building))
        return unit->AsBuilding()->GetOffsetFromGround();
    if (unit && unit->IsMobileType(MobileType_Turret))
        return unit->AsTurret()->GetOffsetFromGround();
    return 0.0f;
}

bool GameStrategyWorld::IsMechTemplate(const std::string& templateName) const
{
    return PersonFactory::Get()->IsMechTemplate(templateName);
}

namespace
{
// Both overloads turn null or a non-person into null, so callers need one check in place of two.
// The pair exists to carry constness through from argument to result.
const Person* ColonyPersonOf(const Mobile* mobile)
{
    return mobile && mobile->IsMobileType(MobileType_Person) ? mobile->AsPerson() : nullptr;
}

Person* ColonyPersonOf(Mobile* mobile)
{
    return mobile && mobile->IsMobileType(MobileType_Person) ? mobile->AsPerson() : nullptr;
}
}

// Gives 0 for a non-person and for a person without possession data, the same value that means no
// object in GetMobile.
MID GameStrategyWorld::GetPilotedShip(const Mobile* person) const
{
    if (!person || !person->IsMobileType(MobileType_Person))
        return 0;
    const PossessionData* possessions = static_cast<const Person*>(person)->GetPossessionData();
    return possessions ? possessions->GetShipMID() : 0;
}

// Combat data may be absent, and a person without it is neither troop nor mech.
bool GameStrategyWorld::IsTroop(const Mobile* person) const
{
    const Person* p = ColonyPersonOf(person);
    return p && p->GetCombatData() && p->GetCombatData()->IsTroop();
}

bool GameStrategyWorld::IsMech(const Mobile* person) const
{
    const Person* p = ColonyPersonOf(person);
    return p && p->GetCombatData() && p->GetCombatData()->IsMech();
}

// The detection query takes only a position and radius, so its results are filtered by scene here;
// a building in another scene does not count.
bool GameStrategyWorld::IsBuildingNear(Scene* scene, const Ogre::Vector3& position, float radius) const
{
    const DetectSystem* detect = DetectSystem::Get();
    if (!detect || !scene)
        return false;
    for (Mobile* mobile : detect->QueryNearbyMobiles(position, radius))
        if (mobile && mobile->IsMobileType(MobileType_Building) && mobile->GetScene() == scene)
            return true;
    return false;
}

bool GameStrategyWorld::IsEnemyNear(Mobile* unit, float radius) const
{
    const DetectSystem* detect = DetectSystem::Get();
    return detect && unit && detect->IsEnemyNear(unit->GetScene(), unit->GetFaction(), unit->GetPosition(), radius);
}

// Sets a colony person to wandering, applies the rank, then fills up supplies. Supplies come last
// so that they are given to the troop as already upgraded.
void GameStrategyWorld::PrepareColonyTroop(Mobile* person, int rank)
{
    Person* troop = ColonyPersonOf(person);
    if (!troop)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (ActivityData* activity = troop->GetActivityData())
        activity->StartActivity(ActivityData::Activity_Wander);
    // Rank 1 and below is the untouched template, so the upgrade is applied from rank 2 on.
    if (rank > 1)
        CommandSystem::Get()->ApplyTroopUpgrade(troop, rank);
    EquipmentSystem::Get()->ReplenishTroopSupplies(troop);
}

// Only persons can be powered down or up. Other units are ignored without an assert, and
// IsPoweredDown answers false for them.
void GameStrategyWorld::PowerDown(Mobile* unit)
{
    if (Person* person = ColonyPersonOf(unit))
        ActionSystem::Get()->PowerDown(person);
}

void GameStrategyWorld::PowerUp(Mobile* unit)
{
    if (Person* person = ColonyPersonOf(unit))
        ActionSystem::Get()->PowerUp(person);
}

bool GameStrategyWorld::IsPoweredDown(const Mobile* unit) const
{
    const Person* person = ColonyPersonOf(unit);
    return person && ActionSystem::Get()->IsPoweredDown(person);
}

// The message is dropped when the UI has no screens or no dialog, so callers cannot count on it
// having been seen.
void GameStrategyWorld::ShowOK(const std::string& text, const std::string& colour)
{
    UISystem* ui = UISystem::Get();
    UIDialog* dialog = ui && ui->HasScreens() ? ui->GetScreen<UIDialog>() : nullptr;
    if (!dialog)
        return;
    dialog->ShowOK(text, colour, "OK");
    dialog->DelayInput();
}

std::string GameStrategyWorld::GetImageName(const std::string& name) const
{
    return ToCeguiImageName(name);
}

// The cast is there because the global GetSceneName takes a non-const scene, and the leading ::
// makes sure that the global function is the one called.
std::string GameStrategyWorld::GetSceneDisplayName(const Scene* scene) const
{
    return ::GetSceneName(const_cast<Scene*>(scene));
}
