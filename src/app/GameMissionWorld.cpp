/*
 * Lets the mission code ask about the game and act on it by id instead of by pointer. An id is
 * looked up anew on each call, so a mission may keep the id of something that has since gone: a
 * query then falls back to a neutral value such as false, 0 or an empty string, and a change is
 * skipped. Planet surfaces go through LandscapeOf and screens through ScreenOf, which turn
 * whatever is missing into null for their callers to test. Methods that fill a reference also
 * return a bool, which has to be tested first.
 */
#include "app/GameMissionWorld.h"

#include <algorithm>
#include <limits>

#include "ai/FlightSystem.h"
#include "app/LoadSaveSystem.h"
#include "app/MobileLookup.h"
#include "combat/CombatSystem.h"
#include "combat/WeaponStats.h"
#include "core/StringUtil.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UIText.h"
#include "fleets/AlienInvasionSystem.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "fleets/PirateSystem.h"
#include "input/InputSystem.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/Gun.h"
#include "items/Item.h"
#include "items/ItemFactory.h"
#include "items/PossessionData.h"
#include "items/Weapon.h"
#include "objects/ActionData.h"
#include "objects/Engine.h"
#include "objects/Hull.h"
#include "objects/ObjectNames.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/UsageData.h"
#include "objects/UsageSystem.h"
#include "objects/Wormhole.h"
#include "render/CameraSystem.h"
#include "screens/UIBio.h"
#include "screens/UIBountyList.h"
#include "screens/UIDialog.h"
#include "screens/UIMission.h"
#include "screens/UIMissionBrief.h"
#include "screens/UIMissionSummary.h"
#include "story/AlienStellarSceneScript.h"
#include "story/ConversationSystem.h"
#include "story/IntroSystem.h"
#include "story/StorySystem.h"
#include "story/TutorialSystem.h"
#include "strategy/Colony.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/StrategySystem.h"
#include "ui/UIHint.h"
#include "ui/UIRadar.h"
#include "ui/UISystem.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
using lookup::Find;
using lookup::FindPerson;
using lookup::FindShip;

// Gives null both for id 0 and for a planet without a landscape, so callers test a single pointer.
Landscape* LandscapeOf(MID planet)
{
    return planet != 0 ? UniverseSystem::Get()->GetPlanetLandscape(planet) : nullptr;
}

// A beacon is a device whose whole name is "beacon" in whatever letter case: "Beacon" and "BEACON"
// match, "beacon 2" does not. Renaming the device would break CountBeacons and
// GetNearestBeaconDistance. The mobile must not be null.
bool IsBeacon(const Mobile* mobile)
{
    return mobile->IsMobileType(MobileType_Device) && ToLower(mobile->GetName()) == "beacon";
}

// The result is null while the interface or its screens are not there, so mission code can run
// without them as long as each caller tests the pointer.
template <class Screen>
Screen* ScreenOf()
{
    UISystem* ui = UISystem::Get();
    return ui && ui->HasScreens() ? ui->GetScreen<Screen>() : nullptr;
}

const UnstableWormholeDesc* CurrentWormholeDesc()
{
    return StorySystem::Get()->GetUnstableWormholeDesc();
}
}

void GameMissionWorld::Install()
{
    static GameMissionWorld world;
}

// --- Objects -----------------------------------------------------------------

Mobile* GameMissionWorld::GetMobile(MID mid) const
{
    return Find(mid);
}

MID GameMissionWorld::GetMID(const Mobile* mobile) const
{
    return mobile ? mobile->GetMID() : 0;
}

Person* GameMissionWorld::GetPerson(MID mid) const
{
    return FindPerson(mid);
}

int GameMissionWorld::GetMobileType(MID mid) const
{
    const Mobile* mobile = Find(mid);
    return mobile ? mobile->GetMobileType() : MobileType_None;
}

std::string GameMissionWorld::GetName(MID mid) const
{
    const Mobile* mobile = Find(mid);
    return mobile ? mobile->GetName() : std::string();
}

std::string GameMissionWorld::GetDisplayName(MID mid) const
{
    const Mobile* mobile = Find(mid);
    if (!mobile)
        return std::string();
    if (mobile->IsMobileType(MobileType_Wormhole))
        return GetWormholeName(mobile->AsWormhole());
    return ::GetMobileName(mobile);
}

std::string GameMissionWorld::GetTemplateName(MID mid) const
{
    const Mobile* mobile = Find(mid);
    return mobile ? mobile->GetTemplateName() : std::string();
}

// Faction 0 stands in for a missing object, whereas GetColonyFactionOnPlanet answers -1 for a
// missing colony, so the two cannot be tested alike.
int GameMissionWorld::GetFaction(MID mid) const
{
    const Mobile* mobile = Find(mid);
    return mobile ? mobile->GetFaction() : 0;
}

std::string GameMissionWorld::GetSceneName(MID mid) const
{
    const Mobile* mobile = Find(mid);
    const Scene* scene = mobile ? mobile->GetScene() : nullptr;
    return scene ? scene->GetName() : std::string();
}

int GameMissionWorld::GetSceneKind(MID mid) const
{
    const Mobile* mobile = Find(mid);
    const Scene* scene = mobile ? mobile->GetScene() : nullptr;
    return scene ? scene->GetKind() : 0;
}

bool GameMissionWorld::IsInScene(MID mid) const
{
    const Mobile* mobile = Find(mid);
    return mobile && mobile->GetScene();
}

std::string GameMissionWorld::GetSceneDisplayName(MID mid) const
{
    const Mobile* mobile = Find(mid);
    Scene* scene = mobile ? mobile->GetScene() : nullptr;
    // The leading :: picks the free function; without it the name means this class's own
    // GetSceneName, which takes an id.
    return scene ? ::GetSceneName(scene) : std::string();
}

bool GameMissionWorld::AreInSameScene(MID a, MID b) const
{
    const Mobile* first = Find(a);
    const Mobile* second = Find(b);
    // Two objects that are both in no scene would compare equal as null, so the first scene is
    // tested before the comparison.
    return first && second && first->GetScene() && first->GetScene() == second->GetScene();
}

std::string GameMissionWorld::GetStellarName(MID mid) const
{
    return UniverseSystem::Get()->GetStellarNameOfMobile(mid);
}

// A missing object gives -1, which sets it apart from one that entered at time 0.
float GameMissionWorld::GetTimeEnteredScene(MID mid) const
{
    const Mobile* mobile = Find(mid);
    return mobile ? mobile->GetTimeEnteredScene() : -1.0f;
}

std::string GameMissionWorld::GetLocationText(MID mid) const
{
    return ::GetLocationText(Find(mid));
}

MID GameMissionWorld::GetShipOfPilot(MID person) const
{
    Mobile* pilot = Find(person);
    const Mobile* ship = pilot ? FlightSystem::Get()->GetShipOfPilot(pilot, true) : nullptr;
    return ship ? ship->GetMID() : 0;
}

// Goes from the object to its scene, to the stellar that scene belongs to, and there to the planet
// nearest the object's position. Each step may come up empty, and then the answer is 0.
MID GameMissionWorld::GetNearestPlanet(MID mid) const
{
    const Mobile* mobile = Find(mid);
    Scene* scene = mobile ? mobile->GetScene() : nullptr;
    Stellar* stellar = scene ? UniverseSystem::Get()->GetStellarOfScene(scene) : nullptr;
    const Planet* planet = stellar ? UniverseSystem::Get()->GetNearestPlanet(stellar, mobile->GetPosition()) : nullptr;
    return planet ? planet->GetMID() : 0;
}

bool GameMissionWorld::IsStationShip(MID ship) const
{
    const Ship* found = FindShip(ship);
    return found && found->IsStation();
}

bool GameMissionWorld::AreHostilesDetected(MID ship) const
{
    const Ship* found = FindShip(ship);
    return found && found->AreHostilesDetected();
}

// The hull's mesh goes before the ship's own mesh name, which serves only when there is no hull.
// Both strings stay as they were when the ship is not found.
bool GameMissionWorld::GetShipLook(MID ship, std::string& mesh, std::string& material) const
{
    const Ship* found = FindShip(ship);
    if (!found)
        return false;
    const Hull* hull = found->GetHull();
    mesh = hull ? hull->GetMesh() : found->GetMeshName();
    material = found->Look().GetMaterialOverride();
    return true;
}

bool GameMissionWorld::GetPlanetGalaxyMaterial(MID planet, std::string& material) const
{
    Mobile* mobile = Find(planet);
    if (!mobile || !mobile->IsMobileType(MobileType_Planet))
        return false;
    material = mobile->AsPlanet()->GetGalaxyViewMaterial();
    return true;
}

void GameMissionWorld::SetShowOnRadar(MID mid, bool show)
{
    if (Mobile* mobile = Find(mid))
        mobile->SetShowOnRadar(show);
}

// Two things make an object count here: being a chaotic wormhole, or having its id in the current
// description's beacon list. The second test does not look at the object's type, so it is not
// limited to wormholes. The mobile is used untested and must not be null.
bool GameMissionWorld::IsStoryWormhole(const Mobile* mobile) const
{
    if (mobile->IsMobileType(MobileType_Wormhole) && mobile->AsWormhole()->GetStability() == Wormhole::Chaotic)
        return true;
    const UnstableWormholeDesc* desc = CurrentWormholeDesc();
    return desc && std::find(desc->m_beaconRevealMIDs.begin(), desc->m_beaconRevealMIDs.end(), mobile->GetMID()) !=
                       desc->m_beaconRevealMIDs.end();
}

// --- The player ----------------------------------------------------------------

MID GameMissionWorld::GetPlayerMID() const
{
    return IntroSystem::Get()->GetPlayerMID();
}

MID GameMissionWorld::GetPlayerShipMID() const
{
    return IntroSystem::Get()->GetPlayerShipMID();
}

MID GameMissionWorld::GetControlledPersonMID() const
{
    const Person* person = InputSystem::Get()->GetControlledPerson(true);
    return person ? person->GetMID() : 0;
}

// An unknown ship gives 0, the value that GameJumpWorld::OnWatchedShipArrives takes as no fleet.
unsigned GameMissionWorld::GetFleetId(MID ship) const
{
    const Ship* found = FindShip(ship);
    return found ? found->GetFleetId() : 0;
}

bool GameMissionWorld::PlayerCommandsFaction() const
{
    return CommandSystem::Get()->PlayerCanCommandFaction();
}

bool GameMissionWorld::IsPlayerOnNonResourcePlanet() const
{
    return StorySystem::Get()->IsPlayerOnNonResourcePlanet();
}

bool GameMissionWorld::IsPlayerIdleInSpace() const
{
    return ConversationSystem::Get()->IsPlayerIdleInSpace();
}

bool GameMissionWorld::IsPlayerShipInCombat() const
{
    return FleetSystem::Get()->IsPlayerShipInCombat();
}

bool GameMissionWorld::IsJumpEngaged(MID ship) const
{
    const Ship* found = FindShip(ship);
    return found && found->IsJumpEngaged();
}

bool GameMissionWorld::IsTutorialHintPending() const
{
    // A lesson step waits for the player: the officers do not call him away
    // from it.
    return TutorialSystem::Get()->IsStepWaitingForSolution();
}

// --- The current scene ---------------------------------------------------------

bool GameMissionWorld::HasCurrentScene() const
{
    return SceneSystem::Get()->GetCurrentScene() != nullptr;
}

bool GameMissionWorld::IsInCurrentScene(MID mid) const
{
    const Mobile* mobile = Find(mid);
    const Scene* current = SceneSystem::Get()->GetCurrentScene();
    // Testing the current scene first keeps an object in no scene from matching when there is no
    // current scene either.
    return mobile && current && mobile->GetScene() == current;
}

std::string GameMissionWorld::GetCurrentSceneName() const
{
    const Scene* current = SceneSystem::Get()->GetCurrentScene();
    return current ? current->GetName() : std::string();
}

// Sets hasStablePoints only when it returns true. With it set, the scene is what
// GameJumpWorld::IsInTunnelSpace counts as tunnel space.
bool GameMissionWorld::IsCurrentSceneActiveStellar(bool& hasStablePoints) const
{
    Scene* current = SceneSystem::Get()->GetCurrentScene();
    if (!current || !current->IsStellar())
        return false;
    // A current stellar scene is expected to be active. The assert marks the broken expectation,
    // and the return after it gives the caller the same answer as for no stellar scene at all.
    if (!current->IsActive())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    hasStablePoints = current->AsStellar()->HasStablePoints();
    return true;
}

// Combat is read from the scene's soundtrack, so the answer follows the state of the music and not
// a count of who is shooting.
bool GameMissionWorld::IsCurrentSceneInCombat() const
{
    const Scene* current = SceneSystem::Get()->GetCurrentScene();
    return current && current->Soundtrack().IsInCombat();
}

bool GameMissionWorld::IsInLandscapeOf(MID mid, MID planet) const
{
    const Mobile* mobile = Find(mid);
    const Landscape* landscape = LandscapeOf(planet);
    return mobile && landscape && mobile->GetScene() == landscape;
}

bool GameMissionWorld::IsPlanetLandscapeCurrent(MID planet) const
{
    const Landscape* landscape = LandscapeOf(planet);
    return landscape && SceneSystem::Get()->IsCurrentScene(landscape);
}

// A stellar scene counts as alien when it carries the AlienStellarSceneScript; the script's
// pointer serves as the yes or no.
bool GameMissionWorld::IsInAlienStellar(MID mid) const
{
    const Mobile* mobile = Find(mid);
    const Scene* scene = mobile ? mobile->GetScene() : nullptr;
    return scene && scene->IsStellar() && SceneScript::Find<AlienStellarSceneScript>(scene);
}

// --- Planets and colonies ------------------------------------------------------

bool GameMissionWorld::HasLandscape(MID planet) const
{
    return LandscapeOf(planet) != nullptr;
}

int GameMissionWorld::GetColonyFactionOnPlanet(MID planet) const
{
    const Colony* colony = ColonySystem::Get()->GetColonyOnPlanet(planet);
    return colony ? colony->GetFaction() : -1;
}

// One object of the faction is enough, whatever its type, and the search stops at the first. Null
// entries in the landscape's map are skipped.
bool GameMissionWorld::LandscapeHasFaction(MID planet, int faction) const
{
    const Landscape* landscape = LandscapeOf(planet);
    if (!landscape)
        return false;
    for (const auto& [mid, mobile] : landscape->GetMobiles())
        if (mobile && mobile->GetFaction() == faction)
            return true;
    return false;
}

// Writes the time, the destroyer and the former owner onto the planet's landscape. Without a
// landscape nothing is recorded, and false tells the caller so.
bool GameMissionWorld::StampColonyDestroyed(MID planet, int byFaction, int ownedBy)
{
    Landscape* landscape = LandscapeOf(planet);
    if (!landscape)
        return false;
    // The stamp is the game time of this call, so the call belongs at the moment of destruction.
    landscape->SetColonyDestroyed(GameNow(), byFaction);
    landscape->SetDestroyedColonyOwnedBy(ownedBy);
    return true;
}

// Works as StampColonyDestroyed does but through the station's own setters, which take a separate
// destroyer and owner.
bool GameMissionWorld::StampStationDestroyed(MID planet, int byFaction, int ownedBy)
{
    Landscape* landscape = LandscapeOf(planet);
    if (!landscape)
        return false;
    landscape->SetStationDestroyed(GameNow(), byFaction);
    landscape->SetDestroyedStationOwnedBy(ownedBy);
    return true;
}

int GameMissionWorld::CountBeacons(MID planet) const
{
    const Landscape* landscape = LandscapeOf(planet);
    if (!landscape)
        return 0;
    int count = 0;
    for (const auto& [mid, mobile] : landscape->GetMobiles())
        if (mobile && IsBeacon(mobile))
            ++count;
    return count;
}

// True means only that the user is in a scene. With no beacon there, distance stays at the largest
// float, which fails a test such as distance < 50; with beacons 30 and 12 away it ends as 12.
bool GameMissionWorld::GetNearestBeaconDistance(MID user, float& distance) const
{
    const Mobile* mobile = Find(user);
    const Scene* scene = mobile ? mobile->GetScene() : nullptr;
    if (!scene)
        return false;
    distance = std::numeric_limits<float>::max();
    const Ogre::Vector3 at = mobile->GetPosition();
    // The user is left out, since its distance to itself is 0 and would win if it were a beacon.
    for (const auto& [mid, other] : scene->GetMobiles())
        if (other && other != mobile && IsBeacon(other))
            distance = std::min(distance, other->GetPosition().distance(at));
    return true;
}

// --- Stations and officers -----------------------------------------------------

namespace
{
// Fills slots 1, 2, 3 and 8 of the officers and leaves the rest as StationInfo starts them. Both
// callers make sure the station is not null.
MissionWorld::StationInfo DescribeStation(const Station* station)
{
    MissionWorld::StationInfo info;
    info.ship = station->GetAssociatedShipMID();
    info.faction = station->GetFaction();
    // A station about to be deleted is still described, with this flag set, so it is for the
    // caller to pass it over.
    info.pendingDelete = SceneSystem::Get()->IsScenePendingDelete(station);
    info.officers[1] = station->GetMissionOfficer();
    info.officers[2] = station->GetCommunicationsOfficer();
    info.officers[3] = station->GetCartographer();
    info.officers[8] = station->GetBountyOfficer();
    return info;
}
}

std::vector<MissionWorld::StationInfo> GameMissionWorld::GetStations() const
{
    std::vector<StationInfo> stations;
    for (const Station* station : UniverseSystem::Get()->GetStations())
        if (station)
            stations.push_back(DescribeStation(station));
    return stations;
}

// The station is looked up by the ship's name and not by its id, so the link between the two hangs
// on that name. Neither reference is written when the ship or the station is missing.
bool GameMissionWorld::GetStation(MID stationShip, StationInfo& info, MID& orbitPlanet) const
{
    const Ship* ship = FindShip(stationShip);
    const Station* station = ship ? UniverseSystem::Get()->GetStation(ship->GetName(), true) : nullptr;
    if (!station)
        return false;
    info = DescribeStation(station);
    orbitPlanet = station->GetOrbitPlanet();
    return true;
}

// --- Items and credits -----------------------------------------------------------

int GameMissionWorld::GiveMissionItems(MID person, const std::string& item, int count, int missionId)
{
    // Returns how many were given: 0 for a missing person or when nothing could be added,
    // otherwise the full count asked for.
    Person* receiver = FindPerson(person);
    if (!receiver)
        return 0;
    EquipmentSystem* equipment = EquipmentSystem::Get();
    // Room is made before the adding, so that a full inventory does not stand in the way of a
    // mission's items.
    equipment->MakeRoomInInventory(receiver);
    Item* given = equipment->AddItemByName(receiver, item, count);
    if (!given)
        return 0;
    // The mission id on the item is what GetItemMission reads and what TakeMissionItems later goes
    // by to delete it; an item without it would stay with the person.
    given->SetAssociatedMission(static_cast<uint32_t>(missionId));
    return count;
}

void GameMissionWorld::TakeMissionItems(MID person, int missionId)
{
    if (Person* holder = FindPerson(person))
        EquipmentSystem::Get()->DeleteMissionItems(holder, static_cast<uint32_t>(missionId));
}

int GameMissionWorld::CountItems(MID person, const std::string& item) const
{
    const Person* holder = FindPerson(person);
    return holder ? EquipmentSystem::Get()->CountItems(holder, item) : 0;
}

int GameMissionWorld::GetItemMission(const Item* item) const
{
    return item ? static_cast<int>(item->GetAssociatedMission()) : 0;
}

bool GameMissionWorld::IsKit(const Item* item) const
{
    return item && item->GetItemType() == ItemType_Kit;
}

// Guns are searched before weapons, so a name found in both is answered as a gun. A name in
// neither gives -1.
int GameMissionWorld::GetWeaponBulletKind(const std::string& item) const
{
    const ItemFactory* items = ItemFactory::Get();
    if (const Gun* gun = items->FindGun(item, true))
        return gun->GetWeaponStats().GetFireType();
    if (const Weapon* weapon = items->FindWeapon(item, true))
        return weapon->GetWeaponStats().GetFireType();
    return -1;
}

std::string GameMissionWorld::GetWeaponName(const WeaponStats& weapon) const
{
    return weapon.GetName();
}

void GameMissionWorld::AddCredits(MID person, int credits)
{
    Person* receiver = FindPerson(person);
    if (PossessionData* possessions = receiver ? receiver->GetPossessionData() : nullptr)
        possessions->AddCredits(credits);
}

// --- Usage entries ----------------------------------------------------------------

void GameMissionWorld::AddUsage(MID user, int type, MID target, float timeout)
{
    if (Mobile* mobile = Find(user))
        UsageSystem::Get()->AddUsage(mobile, type, target, timeout, std::string());
}

void GameMissionWorld::RemoveUsage(MID user, int type, MID target)
{
    if (Mobile* mobile = Find(user))
        UsageSystem::Get()->RemoveUsage(mobile, type, target);
}

bool GameMissionWorld::HasUsage(MID user, int type, MID target) const
{
    const Mobile* mobile = Find(user);
    const UsageData* usage = mobile ? mobile->GetUsageData() : nullptr;
    return usage && usage->HasUsage(type, target);
}

// --- Conversations, commands, fleets, story -----------------------------------------

bool GameMissionWorld::IsInConversation(MID person) const
{
    return ConversationSystem::Get()->FindConversation(person) != 0;
}

bool GameMissionWorld::IsCommunicatingWith(MID person) const
{
    return ConversationSystem::Get()->IsCommunicatingWith(person);
}

void GameMissionWorld::LaunchMissionFleet(int missionId)
{
    CommandSystem::Get()->LaunchMissionFleet(missionId);
}

// The target goes into the faction's goal list. A faction is expected to have one: without it the
// assert fires and the target is dropped.
void GameMissionWorld::AddPlanetBattleTarget(int faction, MID planet)
{
    if (FactionGoalList* goals = StrategySystem::Get()->GetFactionGoalList(faction))
        goals->AddPlanetBattleTarget(planet);
    else
        GAME_ASSERT_FAIL();
}

void GameMissionWorld::AddSpaceBattleTarget(int faction, MID target)
{
    if (FactionGoalList* goals = StrategySystem::Get()->GetFactionGoalList(faction))
        goals->AddSpaceBattleTarget(target);
    else
        GAME_ASSERT_FAIL();
}

// Strengthens the station's fleet, lets the player join, launches it and returns its ship count.
// The answer is -1 when there is no such station ship or it has no fleet, so 0 remains a true
// count.
int GameMissionWorld::SendStationFleet(MID stationShip, MID target)
{
    FleetSystem* fleets = FleetSystem::Get();
    Ship* station = FindShip(stationShip);
    Fleet* fleet = station ? fleets->FindFleetByHomeBase(stationShip, true) : nullptr;
    if (!fleet)
        return -1;
    // The station tops up its fleet before it sends it.
    Station* home = UniverseSystem::Get()->GetStation(station->GetName(), true);
    if (home)
        home->BuildDefenders(station);
    // The player's ship goes with the fleet only from the station's hangar.
    Ship* player = UniverseSystem::Get()->GetPlayerShip();
    // When the station's scene was not found, home is null and the player stays out, but the fleet
    // is still launched.
    if (player && home && player->GetOwnScene() == home)
        fleets->BindToFleet(fleet, player);
    fleets->LaunchFleetToAttackTarget(station, target);
    // Counted last, after the top-up and the player's joining, so the total is that of the fleet
    // as sent.
    return fleet->GetTotalShips();
}

// Gives two answers: whether the band is known, and whether at least one of its ships can still be
// found. A known band whose ships are all gone gives true with anyShipLeft false; an unknown one
// gives false for both.
bool GameMissionWorld::FindPirateBand(const std::string& desc, bool& anyShipLeft) const
{
    const PirateBand* band = PirateSystem::Get()->FindBandByDesc(desc);
    anyShipLeft = band && std::any_of(band->ships.begin(), band->ships.end(), [](MID ship) { return Find(ship); });
    return band != nullptr;
}

int GameMissionWorld::GetPiratePower(const std::string& desc) const
{
    return UIBountyList::GetPiratePower(PirateSystem::Get()->FindBandByDesc(desc));
}

MID GameMissionWorld::GetPirateLeader(const std::string& desc) const
{
    const PirateBand* band = PirateSystem::Get()->FindBandByDesc(desc);
    return band ? band->leader : 0;
}

MID GameMissionWorld::GetInvadedPlanet() const
{
    return AlienInvasionSystem::Get()->GetInvadedPlanetMID();
}

bool GameMissionWorld::IsSpaceAutoAim() const
{
    return CombatSystem::Get()->IsSpaceAutoAim();
}

// Passes on the flags and beacon ids, so missions need not see the story's own description. When
// there is none, flags is left as it was.
bool GameMissionWorld::GetUnstableWormholeFlags(UnstableWormholeFlags& flags) const
{
    const UnstableWormholeDesc* desc = CurrentWormholeDesc();
    if (!desc)
        return false;
    flags.dreamSequenceBegin = desc->m_dreamSequenceBeginFlag;
    flags.uploadEnergyReading = desc->m_uploadEnergyReadingFlag;
    flags.acquireRune = desc->m_acquireRuneFlag;
    flags.solveMission = desc->m_solveMissionFlag;
    flags.beaconReveal = desc->m_beaconRevealMIDs;
    return true;
}

bool GameMissionWorld::IsDreamSequenceRunning() const
{
    return StorySystem::Get()->IsDreamSequenceActive();
}

MID GameMissionWorld::GetPathOfTheSunOrVoid() const
{
    return StorySystem::Get()->GetPathOfTheSunOrVoid();
}

MID GameMissionWorld::GetStartStationShipMID() const
{
    return IntroSystem::Get()->GetStartStationMID();
}

// --- Screens ------------------------------------------------------------------------

void GameMissionWorld::ShowDialog(const std::string& text)
{
    if (UIDialog* dialog = ScreenOf<UIDialog>())
    {
        dialog->ShowOK(text, "ff5493ff", "OK");
        // A dialog that pops up in the fight is not closed by a stray click.
        dialog->DelayInput();
    }
}

void GameMissionWorld::ShowHint(const std::string& title, const std::string& details, float seconds)
{
    UIHint* hint = ScreenOf<UIHint>();
    if (!hint)
        return;
    if (details.empty())
        hint->SetText(ToCEGUIString(title), seconds);
    else
        hint->ShowHintWithDetails(ToCEGUIString(title), ToCEGUIString(details), seconds);
}

void GameMissionWorld::ShowMissionSummary(Mission* mission)
{
    if (UIMissionSummary* summary = ScreenOf<UIMissionSummary>())
    {
        summary->SetActive(true, true);
        summary->ShowMission(mission);
    }
}

void GameMissionWorld::ShowMissionBrief(int missionId)
{
    if (UIMissionBrief* brief = ScreenOf<UIMissionBrief>())
        brief->ShowMission(missionId);
}

void GameMissionWorld::RefreshMissionScreen()
{
    if (UIMission* missions = ScreenOf<UIMission>())
        missions->RefreshMissionList(false);
}

// Clears the mark only if it is on this object, so a mark that has since moved to something else
// stays. An id of 0 is refused before the comparison.
void GameMissionWorld::ClearRadarMark(MID mid)
{
    UIRadar* radar = ScreenOf<UIRadar>();
    if (radar && mid != 0 && radar->GetMarkedMobile() == mid)
        radar->ClearMarkedMobile();
}

// Acts on the ship the camera watches, whoever it belongs to; a ship without an engine is passed
// over.
void GameMissionWorld::StopWatchedShipSteering()
{
    const Ship* ship = CameraSystem::Get()->GetWatchedShip();
    if (Engine* engine = ship ? ship->GetEngine() : nullptr)
        engine->ResetControls(false);
}

// An action that has been asked for but has not begun counts as well as one under way, so the
// answer is already true between request and start.
bool GameMissionWorld::IsWatchedPersonInAction(int action) const
{
    const Person* person = CameraSystem::Get()->GetWatchedPerson(false);
    const ActionData* actions = person ? person->GetActionData() : nullptr;
    return actions && (actions->IsActionRequested(action) || actions->IsActionCurrent(action));
}

void GameMissionWorld::OnSpaceMissionComplete()
{
    LoadSaveSystem::Get()->OnSpaceMissionComplete();
}

void GameMissionWorld::RefreshBiography()
{
    if (UIBio* bio = ScreenOf<UIBio>())
        bio->Refresh();
}
