/*
 * Keeps the registry of mobiles by MID and the lists of scenes (star systems, landscapes,
 * stations), and answers questions that span them: look-ups by MID or name, the star system or
 * planet something belongs to, and wormhole routes. Both mobile maps must change together. Scenes
 * are deleted through m_allScenes, and the lists by kind point to the same objects, so a station
 * has to enter or leave both. Init loads the fixed scenes and LoadDynamicStations rebuilds founded
 * stations from a save. Tick then advances scenes other than the current one, a few per frame in
 * rotation.
 */
#include "world/UniverseSystem.h"

#include "strategy/StrategySystem.h"

#include <OgreStringConverter.h>
#include <OgreStringVector.h>
#include <OgreString.h>

#include <algorithm>
#include <deque>
#include <set>

#include "console/DiagnosticsSystem.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/GameScreens.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "objects/Mobile.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/Wormhole.h"
#include "story/IntroSystem.h"
#include "story/StoryCamSystem.h"
#include "story/StorySystem.h"
#include "travel/WormholeSystem.h"
#include "core/UIScreenType.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/StationFactory.h"
#include "world/Stellar.h"

namespace
{
// Erases the first entry with this address and keeps the order of the rest. The object itself is
// not deleted.
template <class T>
void Remove(std::vector<T*>& list, const void* item)
{
    auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    list.erase(found);
}
}

UniverseSystem::UniverseSystem()
{
    // The version also rises when a registry is made or destroyed, so a number remembered from an
    // earlier registry does not match the new one.
    ++s_registryVersion;
}

UniverseSystem::~UniverseSystem()
{
    ++s_registryVersion;
    // The combined list holds each scene of the lists by kind, so deleting through it alone avoids
    // freeing a scene twice. Entries still in the mobile map afterwards are registrations that
    // were not withdrawn.
    for (Scene* scene : m_allScenes)
        delete scene;
    if (!m_mapMobileUniversal.empty())
    {
        GAME_ASSERT_FAIL();
        std::string ids;
        for (const auto& entry : m_mapMobileUniversal)
            ids += " " + std::to_string(entry.first);
        LogErr("Non-empty m_mapMobileUniversal, MIDs: " + ids, 2);
    }
}

void UniverseSystem::Init()
{
    LogMsg("UniverseSystem::Init", 3);
    LoadUniverse(OptionSystem::Get()->m_universeFilePath);
}

void UniverseSystem::LoadUniverse(const std::string& path)
{
    LogMsg("Loading universe file: " + path, 2);
    const XmlElement root = XML::OpenDocument(path, "universe");
    // Raised just while the three lists are read, so that code running during the reading can tell
    // this from play.
    m_loadingUniverse = true;
    ReadObjectVector(root, "stellar", m_stellars);
    ReadObjectVector(root, "landscape", m_landscapes);
    ReadObjectVector(root, "station", m_stations);
    m_loadingUniverse = false;
    // Every station is founded during play or rebuilt from a saved game's
    // list of dynamic stations; the universe file holds none.
    GAME_ASSERT(m_stations.empty());
    // The order here (star systems, landscapes, stations) is also the order of the background
    // rotation; stations founded later are appended.
    m_allScenes.clear();
    m_allScenes.insert(m_allScenes.end(), m_stellars.begin(), m_stellars.end());
    m_allScenes.insert(m_allScenes.end(), m_landscapes.begin(), m_landscapes.end());
    m_allScenes.insert(m_allScenes.end(), m_stations.begin(), m_stations.end());
}

// Registers a mobile in both maps: one serves the walks over all mobiles, the other the single
// look-ups in GetMobile. Adding the same mobile again only raises the version. A different mobile
// under a taken MID asserts, and the newcomer takes the entry.
void UniverseSystem::AddMobile(Mobile* mobile)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Mobile*& entry = m_mapMobileUniversal[mobile->GetMID()];
    GAME_ASSERT(!entry || entry == mobile);
    entry = mobile;
    m_mobileByMID[mobile->GetMID()] = mobile;
    ++s_registryVersion;
}

// The entry must hold this very mobile and not merely its MID, so a mobile that was replaced
// cannot remove its successor. The MID must be the one it was added with.
void UniverseSystem::RemoveMobile(Mobile* mobile)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    auto found = m_mapMobileUniversal.find(mobile->GetMID());
    if (found == m_mapMobileUniversal.end() || found->second != mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_mapMobileUniversal.erase(found);
    m_mobileByMID.erase(mobile->GetMID());
    ++s_registryVersion;
}

// Needs no pointer and accepts a MID that is not registered, where RemoveMobile would assert. The
// mobile itself is not touched.
void UniverseSystem::DropRegistration(MID mid)
{
    m_mapMobileUniversal.erase(mid);
    m_mobileByMID.erase(mid);
    ++s_registryVersion;
}

Mobile* UniverseSystem::GetMobile(MID mid) const
{
    auto found = m_mobileByMID.find(mid);
    return found == m_mobileByMID.end() ? nullptr : found->second;
}

// An unknown MID gives null quietly, but a mobile of another type asserts too. The type must be
// compared before the cast, because static_cast does no check of its own.
template <class T>
T* UniverseSystem::GetTyped(MID mid, int type) const
{
    Mobile* mobile = GetMobile(mid);
    if (!mobile)
        return nullptr;
    if (mobile->GetMobileType() != type)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return static_cast<T*>(mobile);
}

Person* UniverseSystem::GetPerson(MID mid) const
{
    return GetTyped<Person>(mid, MobileType_Person);
}
Planet* UniverseSystem::GetPlanet(MID mid) const
{
    return GetTyped<Planet>(mid, MobileType_Planet);
}
Ship* UniverseSystem::GetShip(MID mid) const
{
    return GetTyped<Ship>(mid, MobileType_Ship);
}
Wormhole* UniverseSystem::GetWormhole(MID mid) const
{
    return GetTyped<Wormhole>(mid, MobileType_Wormhole);
}

Person* UniverseSystem::GetPlayerPerson() const
{
    return GetPerson(IntroSystem::Get()->GetPlayerMID());
}

Ship* UniverseSystem::GetPlayerShip() const
{
    return GetShip(IntroSystem::Get()->GetPlayerShipMID());
}

// The pilot MID stored in the ship comes first; only when it is 0 does the player's own ship fall
// back on the player. With aboardOnly, a pilot who is not inside the ship counts as none.
Person* UniverseSystem::GetPilotOfShip(const Ship* ship, bool aboardOnly) const
{
    if (!ship)
        return nullptr;
    Person* pilot = nullptr;
    if (ship->GetPilotMID() != 0)
        pilot = GetPerson(ship->GetPilotMID());
    else if (ship == GetPlayerShip())
        pilot = GetPlayerPerson();
    if (pilot && aboardOnly && !SceneSystem::Get()->IsInsideParent(pilot, ship))
        return nullptr;
    return pilot;
}

// Asks the current scene and not the registry, so a mobile that is registered but elsewhere is not
// found. MID 0 is answered before the scene is fetched and therefore does not assert when there is
// no scene.
Mobile* UniverseSystem::GetMobileInActiveScene(MID mid) const
{
    if (mid == 0)
        return nullptr;
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return scene->GetMobile(mid);
}

Person* UniverseSystem::GetPersonInActiveScene(MID mid) const
{
    Mobile* mobile = GetMobileInActiveScene(mid);
    // Another type is a normal miss here and gives null without the assert that GetPerson would
    // raise.
    return mobile && mobile->IsMobileType(MobileType_Person) ? mobile->AsPerson() : nullptr;
}

Ship* UniverseSystem::GetShipInActiveScene(MID mid) const
{
    Mobile* mobile = GetMobileInActiveScene(mid);
    return mobile && mobile->IsMobileType(MobileType_Ship) ? mobile->AsShip() : nullptr;
}

// The name must match exactly, letter case included, unlike the names of scenes. The first match
// in the map wins, and no match gives null without an assert. The exact type test is what allows
// GetPlanetByName to cast the result.
Mobile* UniverseSystem::FindMobileByTypeAndName(int type, const std::string& name) const
{
    const bool searchable = type == MobileType_Person || type == MobileType_Planet || type == MobileType_Ship ||
                            type == MobileType_Wormhole;
    if (!searchable)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    for (const auto& entry : m_mapMobileUniversal)
    {
        Mobile* mobile = entry.second;
        // Objects made during play and troops are never the named ones.
        if (mobile->GetMobileType() != type || mobile->GetName() != name || mobile->IsSpawned())
            continue;
        if (type == MobileType_Person && static_cast<const Person*>(mobile)->IsTroop())
            continue;
        return mobile;
    }
    return nullptr;
}

Planet* UniverseSystem::GetPlanetByName(const std::string& name) const
{
    return static_cast<Planet*>(FindMobileByTypeAndName(MobileType_Planet, name));
}

std::vector<Planet*> UniverseSystem::GetPlanets() const
{
    std::vector<Planet*> planets;
    for (const auto& entry : m_mapMobileUniversal)
        if (entry.second->IsMobileType(MobileType_Planet))
            planets.push_back(static_cast<Planet*>(entry.second));
    return planets;
}

namespace
{
// Whether two names are the same but for the case of their letters, as
// Ogre::StringUtil::match compares a name without wildcards, without making
// lower-case copies of both.
bool SameSceneName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    // Only the letters A to Z are folded: "SOL" equals "Sol", while other bytes have to be
    // identical.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && lower(a[i]) != lower(b[i]))
            return false;
    return true;
}
}

// A '*' anywhere makes the name a pattern, matched without regard to case: "al*" finds "Altair".
// If several scenes fit, the first in the list wins. A miss gives null either way; quiet only
// holds back the assert.
template <class T>
T* UniverseSystem::FindScene(const std::vector<T*>& scenes, const std::string& name, bool quiet) const
{
    const bool wildcard = name.find('*') != std::string::npos;
    for (T* scene : scenes)
        if (wildcard ? Ogre::StringUtil::match(scene->GetName(), name, false) : SameSceneName(scene->GetName(), name))
            return scene;
    if (!quiet)
        GAME_ASSERT_FAIL();
    return nullptr;
}

Stellar* UniverseSystem::GetStellar(const std::string& name, bool quiet) const
{
    return FindScene(m_stellars, name, quiet);
}

Landscape* UniverseSystem::GetLandscape(const std::string& name, bool quiet) const
{
    return FindScene(m_landscapes, name, quiet);
}

Station* UniverseSystem::GetStation(const std::string& name, bool quiet) const
{
    return FindScene(m_stations, name, quiet);
}

// The kind selects the list, so scenes of different kinds can share a name without being mixed up.
Scene* UniverseSystem::GetScene(int kind, const std::string& name, bool quiet) const
{
    switch (kind)
    {
    case Scene::KindStellar:
        return GetStellar(name, quiet);
    case Scene::KindLandscape:
        return GetLandscape(name, quiet);
    case Scene::KindStation:
        return GetStation(name, quiet);
    default:
        if (!quiet)
            GAME_ASSERT_FAIL();
        return nullptr;
    }
}

// A planet and its landscape are linked only by name, so the two names must agree except for case.
// A planet without a landscape asserts.
Landscape* UniverseSystem::GetPlanetLandscape(MID planetMID) const
{
    Mobile* planet = GetMobile(planetMID);
    if (!planet || !planet->IsMobileType(MobileType_Planet))
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return GetLandscape(planet->GetName(), false);
}

// A station's interior is found by the name of its ship. With quiet set, neither an unknown MID
// nor a missing interior asserts.
Station* UniverseSystem::GetShipStation(MID ship, bool quiet) const
{
    const Mobile* mobile = GetMobile(ship);
    if (!mobile)
    {
        if (!quiet)
            GAME_ASSERT_FAIL();
        return nullptr;
    }
    if (!mobile->IsMobileType(MobileType_Ship))
        GAME_ASSERT_FAIL();
    return GetStation(mobile->GetName(), quiet);
}

// If several stations orbit the planet, the one listed first is returned. Null is an ordinary
// answer and means that there is none.
Station* UniverseSystem::GetStationByOrbitPlanet(MID planetMID) const
{
    for (Station* station : m_stations)
        if (station->GetOrbitPlanet() == planetMID)
            return station;
    return nullptr;
}

int UniverseSystem::CountStationsOfFaction(int faction) const
{
    return static_cast<int>(std::count_if(m_stations.begin(), m_stations.end(), [faction](const Station* station) {
        return station->GetFaction() == faction;
    }));
}

// The station needs both lists: m_stations serves the look-ups by name, planet and faction,
// m_allScenes the background updates, saving and deletion. From here on this class deletes it,
// unless RemoveDynamicStation takes it out first.
void UniverseSystem::AddDynamicStation(Station* station)
{
    if (!station)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_stations.push_back(station);
    m_allScenes.push_back(station);
}

void UniverseSystem::RemoveDynamicStation(Station* station)
{
    if (!station)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Both removals come before the defeat check, so that CountStationsOfFaction no longer
    // includes this station. The object is only unlisted here and not deleted.
    Remove(m_stations, station);
    Remove(m_allScenes, station);
    // A faction that has lost its last station and colony is defeated (a
    // test world without the strategy has none to check).
    if (StrategySystem* strategy = StrategySystem::Get())
        strategy->CheckForDefeatedFactions();
}

// A star system is its own answer. A landscape is traced through its planet and a station through
// its ship, to the scene that holds this anchor. Only that one step is taken: a missing anchor, or
// one whose scene is not a star system, gives null without an assert.
Stellar* UniverseSystem::GetStellarOfScene(Scene* scene) const
{
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    Mobile* anchor = nullptr;
    switch (scene->GetKind())
    {
    case Scene::KindStellar:
        return scene->AsStellar();
    case Scene::KindLandscape:
        anchor = scene->AsLandscape()->GetPlanet();
        break;
    case Scene::KindStation:
        anchor = scene->AsStation()->GetAssociatedShip();
        break;
    default:
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    Scene* outer = anchor ? anchor->GetScene() : nullptr;
    return outer && outer->GetKind() == Scene::KindStellar ? outer->AsStellar() : nullptr;
}

std::string UniverseSystem::GetStellarNameOfMobile(MID mid) const
{
    Mobile* mobile = GetMobile(mid);
    Scene* scene = mobile ? mobile->GetScene() : nullptr;
    // GetStellarOfScene would assert on a missing scene or on KindNone; here both are ordinary and
    // give the empty name.
    if (!scene || scene->GetKind() == Scene::KindNone)
        return std::string();
    Stellar* stellar = GetStellarOfScene(scene);
    return stellar ? stellar->GetName() : std::string();
}

// Expects a star system to be found: a mobile that is null, in no scene or outside any star system
// asserts and yields "unknown".
std::string UniverseSystem::GetGalaxyNameOfMobile(const Mobile* mobile) const
{
    Scene* scene = mobile ? mobile->GetScene() : nullptr;
    const Stellar* stellar = scene ? GetStellarOfScene(scene) : nullptr;
    if (!stellar)
    {
        GAME_ASSERT_FAIL();
        return "unknown";
    }
    return stellar->GetGalaxy();
}

Planet* UniverseSystem::GetNearestPlanetOfMobile(MID mid) const
{
    Mobile* mobile = GetMobile(mid);
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    if (mobile->IsMobileType(MobileType_Planet))
        return static_cast<Planet*>(mobile);
    // A station ship stands for its interior: the planet that interior orbits.
    if (mobile->IsMobileType(MobileType_Ship) && static_cast<const Ship*>(mobile)->IsStation())
    {
        const Station* station = GetShipStation(mid, false);
        return station ? GetPlanet(station->GetOrbitPlanet()) : nullptr;
    }
    // A passenger is where its outermost container is.
    Mobile* outermost = SceneSystem::Get()->GetRootMobile(mobile);
    Scene* scene = outermost ? outermost->GetScene() : nullptr;
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // Distances are measured only in a star system, and from the outermost container's position. A
    // landscape or station already knows its planet.
    switch (scene->GetKind())
    {
    case Scene::KindStellar:
        return GetNearestPlanet(scene->AsStellar(), outermost->GetPosition());
    case Scene::KindLandscape:
        return scene->AsLandscape()->GetPlanet();
    case Scene::KindStation:
        return GetPlanet(scene->AsStation()->GetOrbitPlanet());
    default:
        GAME_ASSERT_FAIL();
        return nullptr;
    }
}

Planet* UniverseSystem::GetNearestPlanet(Stellar* stellar, const Ogre::Vector3& position) const
{
    if (!stellar)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // Every planet counts here, moons too; on equal distances the lower MID
    // (the first in the scene's ordered map) wins.
    Planet* nearest = nullptr;
    float best = 0.0f;
    for (const auto& entry : stellar->GetMobiles())
    {
        if (!entry.second->IsMobileType(MobileType_Planet))
            continue;
        Planet* planet = static_cast<Planet*>(entry.second);
        // Squared distances sort like the real ones and need no square root: planets 3 and 4 units
        // away compare as 9 and 16.
        const float distance = planet->GetPosition().squaredDistance(position);
        // The first planet is taken without a comparison, so the starting value 0 of best cannot
        // shut out every planet.
        if (!nearest || distance < best)
        {
            nearest = planet;
            best = distance;
        }
    }
    return nearest;
}

// Fills route with the MIDs of the wormholes to enter, in travel order and with the fewest jumps.
// True with an empty route means that both ends are the same star system; on false the route is
// empty too.
bool UniverseSystem::FindWormholeRoute(Stellar* from, Stellar* to, std::vector<MID>& route) const
{
    route.clear();
    if (!from || !to)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (from == to)
        return true;

    // Breadth-first over star systems; each queued wormhole remembers the one
    // that led to its star system.
    struct Step
    {
        Wormhole* wormhole;
        int previous;
    };
    // Serves as queue and as record of the search. Entries are not removed, and previous is an
    // index because a pointer into the vector would dangle once it grows.
    std::vector<Step> steps;
    // The start counts as visited, so a wormhole leading back to it does not queue its wormholes
    // again.
    std::set<const Scene*> visited{from};
    auto queueWormholes = [&steps](const Scene* stellar, int previous) {
        for (const auto& entry : stellar->GetMobiles())
            if (entry.second->IsMobileType(MobileType_Wormhole))
                steps.push_back({static_cast<Wormhole*>(entry.second), previous});
    };
    queueWormholes(from, -1);
    // The size must be read afresh on each turn, since the loop body appends steps. The search
    // fails once no step is left.
    for (size_t next = 0; next < steps.size(); ++next)
    {
        Mobile* farEnd = GetMobile(steps[next].wormhole->GetLinkedWormholeMID());
        Scene* stellar = farEnd ? farEnd->GetScene() : nullptr;
        // A broken link is reported and skipped, and the search goes on with the other wormholes.
        if (!farEnd || !farEnd->IsMobileType(MobileType_Wormhole) || !stellar ||
            stellar->GetKind() != Scene::KindStellar)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        if (stellar == to)
        {
            // Follows the steps backwards, so each MID goes to the front. Example: wormholes 11 to
            // B and 12 to C are steps 0 and 1, and B adds 21 to D as step 2 with previous 0.
            // Reaching D inserts 21, then 11, and the route reads 11, 21.
            for (int i = static_cast<int>(next); i != -1; i = steps[i].previous)
                route.insert(route.begin(), steps[i].wormhole->GetMID());
            return true;
        }
        // A star system expands only when first reached. This ends the search even where wormholes
        // form a loop, and the first arrival is by the fewest jumps.
        if (visited.insert(stellar).second)
            queueWormholes(stellar, static_cast<int>(next));
    }
    return false;
}

// Ship and target must each be directly in a star system: one on a landscape or in a station
// asserts and gives false. So does a target of 0 or an unknown MID.
bool UniverseSystem::FindWormholeRouteToMobile(std::vector<MID>& route, const Ship* ship, MID target) const
{
    route.clear();
    const Mobile* goal = target != 0 ? GetMobile(target) : nullptr;
    Scene* scene = ship ? ship->GetScene() : nullptr;
    Scene* goalScene = goal ? goal->GetScene() : nullptr;
    if (!scene || !scene->IsStellar() || !goalScene || !goalScene->IsStellar())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    Stellar* start = scene->AsStellar();
    if (start->HasStablePoints())
    {
        // The journey goes on where the tunnel comes out (a miss is reported
        // by the look-up).
        start = GetStellar(ship->GetWormholeExitScene(), false);
        if (!start)
            return false;
    }
    return FindWormholeRoute(start, goalScene->AsStellar(), route);
}

namespace
{
// The stations founded during the game: their names and descriptions, saved
// as pairs of keys in turn.
struct DynamicStationList
{
    std::vector<std::string> names;
    std::vector<std::string> descriptors;

    // Does nothing when reading, because LoadDynamicStations collects the repeated keys itself.
    // Both vectors must have the same length, since they are indexed together.
    template <class Io>
    void Fields(Io& io)
    {
        if constexpr (Io::kWriting)
        {
            for (size_t i = 0; i < names.size(); ++i)
            {
                io.Field("station_name", names[i]);
                io.Field("station_descriptor", descriptors[i]);
            }
        }
    }
};
}

XmlElement UniverseSystem::SaveDynamicStations() const
{
    DynamicStationList stations;
    // Walking the list in order saves the stations in the order they were added.
    for (Scene* scene : m_allScenes)
    {
        if (!scene->IsDynamic())
            continue;
        stations.names.push_back(scene->GetName());
        stations.descriptors.push_back(scene->GetStationDescriptor());
    }
    return FieldWriter<DynamicStationList>::Save(stations, "dynamic_stations");
}

void UniverseSystem::LoadDynamicStations(const XmlElement& root)
{
    const XmlElement e = root.GetChild("dynamic_stations");
    // A save without this element has no stations to rebuild, which is not an error.
    if (!e)
        return;
    std::list<std::string> nameList;
    std::list<std::string> descriptorList;
    XML::ReadStringList(e, "station_name", nameList);
    XML::ReadStringList(e, "station_descriptor", descriptorList);
    const std::vector<std::string> names(nameList.begin(), nameList.end());
    const std::vector<std::string> descriptors(descriptorList.begin(), descriptorList.end());
    // Names and descriptions belong together by position. With 3 names and 2 descriptions, the
    // first two stations are built and the third name is left out.
    if (names.size() != descriptors.size())
    {
        GAME_ASSERT_FAIL();
        LogErr("UniverseSystem::LoadDynamicStations: " + std::to_string(names.size()) + " station names but " +
                   std::to_string(descriptors.size()) + " descriptors; only the pairs are built",
               2);
    }
    // Each station is built again from its description, as when its faction
    // founded it, but without a crew: the crew and the rest of the station's
    // state come back when the saved scenes are read afterwards. The factory
    // registers every station it builds.
    const size_t pairs = std::min(names.size(), descriptors.size());
    StationFactory* factory = StationFactory::Get();
    for (size_t i = 0; i < pairs; ++i)
    {
        if (!factory->CreateStation(descriptors[i], names[i], false))
            LogErr("UniverseSystem::LoadDynamicStations: the station " + names[i] + " of the description \"" +
                       descriptors[i] + "\" could not be built; its saved state is not read",
                   2);
    }
}

// Removes the scenes added during play. The lists by kind are cleared first, while IsDynamic can
// still be asked of living objects; the last loop then deletes the scenes through m_allScenes. In
// the reverse order the first loop would read deleted stations.
void UniverseSystem::RemoveDynamicScenes()
{
    for (auto it = m_stations.begin(); it != m_stations.end();)
    {
        // A station that came from the universe file is reported and stays.
        if ((*it)->IsDynamic())
            it = m_stations.erase(it);
        else
        {
            GAME_ASSERT_FAIL();
            ++it;
        }
    }
    // No star system or landscape is expected to be dynamic, hence the assert. One that is gets
    // dropped all the same, because the last loop deletes it and its pointer would dangle here.
    auto dropDynamic = [](auto& list) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](Scene* scene) {
                                      GAME_ASSERT(!scene->IsDynamic());
                                      return scene->IsDynamic();
                                  }),
                   list.end());
    };
    dropDynamic(m_stellars);
    dropDynamic(m_landscapes);
    for (auto it = m_allScenes.begin(); it != m_allScenes.end();)
    {
        if ((*it)->IsDynamic())
        {
            // The scene is deleted before its entry is erased, as erase invalidates the iterator
            // that leads to it; the iterator erase returns continues the walk.
            delete *it;
            it = m_allScenes.erase(it);
        }
        else
            ++it;
    }
}

void UniverseSystem::Tick(float dt)
{
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    diagnostics->StartTimer("UniverseSys");
    // The early returns are inside this call, so the timer is stopped on those paths too.
    TickBackgroundScenes(dt);
    diagnostics->StopTimer("UniverseSys");
}

void UniverseSystem::TickBackgroundScenes(float dt)
{
    SceneSystem* scenes = SceneSystem::Get();
    // Other places stand still while the player is elsewhere in the story
    // (a dream, the Continuum's stilled world, a story camera sequence
    // running or about to run, the time line's loading screen) or a switch
    // is under way.
    const StorySystem* story = StorySystem::Get();
    const StoryCamSystem* storyCam = StoryCamSystem::Get();
    const GameScreens* screens = GameScreens::Get();
    if (!GetPlayerPerson() || scenes->IsDeactivateRequested() || story->IsDreamSequenceActive() ||
        story->IsContinuumActive() || storyCam->IsSequenceRunning() || storyCam->HasQueuedSequence() ||
        screens->IsScreenActive(UIScreen_TimeLine))
        return;
    // Each turn looks at one scene of the rotation, and a scene that is passed over uses up its
    // turn, so a frame can update fewer than the maximum.
    for (int i = 0; i < kMaxBackgroundScenesPerFrame; ++i)
    {
        UpdateNextScene();
        // Asked again after each scene, since an update can itself request that the current scene
        // be closed. The star systems with stable points then wait as well.
        if (scenes->IsDeactivateCurrentSceneRequested())
            return;
    }
    UpdateStablePointStellars(dt);
}

void UniverseSystem::UpdateNextScene()
{
    if (GameScreens::Get()->IsScreenActive(UIScreen_CharGen) || IntroSystem::Get()->IsCreatingPlayer() ||
        SceneSystem::Get()->IsDeactivateCurrentSceneRequested() ||
        WormholeSystem::Get()->IsPlayerOnPathToFinalBattle() || m_allScenes.empty())
        return;
    // Taking the remainder after the step keeps the index valid when scenes have gone: at index 4
    // with only 3 scenes left, (4 + 1) % 3 gives 2. The empty list was ruled out above, as a
    // remainder by 0 is undefined.
    m_rotationIndex = (m_rotationIndex + 1) % static_cast<int>(m_allScenes.size());
    Scene* scene = m_allScenes[m_rotationIndex];
    if (scene == SceneSystem::Get()->GetCurrentScene() || scene->IsNeverTick())
        return;
    // These star systems are advanced every frame by UpdateStablePointStellars; a turn here as
    // well would update them twice.
    if (scene->GetKind() == Scene::KindStellar && scene->AsStellar()->HasStablePoints())
        return;
    const float now = TimeSystem::Get()->GetGameTime();
    // A scene's turn comes only now and then, so it receives the game time since its last tick and
    // not the frame's dt. A last tick later than now gives a step of 0, and a long wait is cut to
    // kMaxBackgroundStep.
    scene->UpdateInactive(MathUtil::Clamp(now - scene->GetTimeLastTick(), 0.0f, kMaxBackgroundStep));
}

// Runs outside the rotation, so each of these star systems moves by the plain frame time. The
// current scene is left out here as in UpdateNextScene.
void UniverseSystem::UpdateStablePointStellars(float dt)
{
    for (Scene* scene : m_allScenes)
        if (scene->GetKind() == Scene::KindStellar && scene->AsStellar()->HasStablePoints() &&
            scene != SceneSystem::Get()->GetCurrentScene())
            scene->UpdateInactive(dt);
}
