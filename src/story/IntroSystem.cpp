#include "story/IntroSystem.h"

#include "ai/ActivityData.h"
#include "core/TextDirectory.h"

#include "combat/HealthData.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/GameRun.h"
#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "core/OptionSystem.h"
#include "core/PlayerControl.h"
#include "core/SaveGames.h"
#include "world/UniverseSystem.h"
#include "items/EquipmentSystem.h"
#include "items/PossessionData.h"
#include "missions/MissionSystem.h"
#include "objects/ComponentFactory.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/ShipComponent.h"
#include "objects/ShipFactory.h"
#include "physics/PersonMovementData.h"
#include "physics/PhysicsSystem.h"
#include "story/StorySystem.h"
#include "render/CameraSystem.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/FactionSystem.h"
#include "travel/DockSystem.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/Stellar.h"

IntroSystem::IntroSystem() = default;

IntroSystem::~IntroSystem() = default;

void IntroSystem::Init()
{
    LogMsg("IntroSystem::Init", 3);
    const std::string path = kSpreadsheetFolder + std::string("intro.xml");
    const XmlElement root = XML::OpenDocument(path, "intro");
    XML::ReadingFile reading(path);
    ReadValueObjectVector(root, "station_colony_setup", m_stationColonySetups);
    ReadValueObjectVector(root, "character_option", m_characterOptions);
    ReadValueObjectVector(root, "history", m_history);
}

namespace
{
// A time line longer than this is taken for a fault in the data.
constexpr int kMaxTimeLineAdvances = 999;

// The entry at an index; out of range: an assertion and null.
template <class T>
const T* EntryAt(const std::vector<T>& entries, int index)
{
    if (index < 0 || index >= static_cast<int>(entries.size()))
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return &entries[static_cast<size_t>(index)];
}

// The first entry whose faction (as the getter gives it) is the one asked
// for; none: an assertion and null.
template <class T>
const T* FirstOfFaction(const std::vector<T>& entries, int faction, int (T::*getFaction)() const)
{
    for (const T& entry : entries)
        if ((entry.*getFaction)() == faction)
            return &entry;
    GAME_ASSERT_FAIL();
    return nullptr;
}
}

const CharacterOption* IntroSystem::GetCharacterOptionAt(int index) const
{
    return EntryAt(m_characterOptions, index);
}

const CharacterOption* IntroSystem::GetCharacterOption(int faction) const
{
    return FirstOfFaction(m_characterOptions, faction, &CharacterOption::GetFaction);
}

const HistoryEntry* IntroSystem::GetHistoryEntry(int index) const
{
    return EntryAt(m_history, index);
}

const StationColonySetup* IntroSystem::GetStationColonySetup(int faction) const
{
    return FirstOfFaction(m_stationColonySetups, faction, &StationColonySetup::GetPlayerFaction);
}

template <class Io>
void IntroSystem::Fields(Io& io)
{
    // The initial game save has no player yet.
    FieldFlags rule;
    if constexpr (Io::kReading)
        rule.required = !SaveGames::Get()->IsLoadingInitialGame();
    io.Mid("player_mid", m_playerMID, rule);
    io.Mid("player_ship_mid", m_playerShipMID, rule);
    io.Mid("start_station", m_startStationMID, rule);
}

XmlElement IntroSystem::SaveState()
{
    return FieldWriter<IntroSystem>::Save(*this, "IntroSystem");
}

void IntroSystem::LoadState(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

void IntroSystem::ResetState()
{
    SetPlayerMIDs(0, 0);
    m_startStationMID = 0;
}

void IntroSystem::SetPlayerMIDs(MID person, MID ship)
{
    m_playerMID = person;
    m_playerShipMID = ship;
}

// --- The new game ---------------------------------------------------------------

namespace
{
// A new player is tougher and quicker than the people of the galaxy.
constexpr float kPlayerHealthFactor = 1.5f;
constexpr float kPlayerSpeedFactor = 1.35f;
// Each starting colony's garrison.
constexpr int kColonyTroops = 20;
constexpr int kColonyTurrets = 2;
// Ships each starting station orders.
constexpr int kStationShips = 20;
// The playable factions in the order their leaders are made.
constexpr int kLeaderOrder[] = {Faction_ZozarOvizo, Faction_DadeRuvizuz, Faction_Ostravine, Faction_Zid};
// Where the people who are in no playable place are kept.
const char* const kVoidStellar = "Void";

// A developer start replaces the option's place on the first game after
// start-up.
bool DeveloperStartApplies()
{
    const bool firstGame = !GameRun::Get()->IsInitialized();
    return OptionSystem::Get()->m_startSceneType != Scene::KindNone && firstGame;
}

// Whether the game knows the option's faction and the scene the player would
// start in; an unknown scene asserts.
bool CanStartWith(const CharacterOption& option)
{
    const OptionSystem* options = OptionSystem::Get();
    const bool developerStart = DeveloperStartApplies();
    const int kind = developerStart ? options->m_startSceneType : option.GetStartSceneType();
    const std::string& scene = developerStart ? options->m_startScene : option.GetStartScene();
    return UniverseSystem::Get()->GetScene(kind, scene, false) != nullptr;
}

// The option names its character by a text: the player and the other
// factions' leaders are called what the character-creation screen shows, in
// the game's screens, its log and its saves (a person's name is shown as it
// stands).
std::string CharacterName(const CharacterOption& option)
{
    return TextDirectory::Get()->LookupTextOrSame(option.GetName());
}

// Scales a health value, truncated to whole points; a result that is not
// positive asserts and leaves the value as it was.
void ScaleHealthValue(float& value, float factor)
{
    const float scaled = static_cast<float>(static_cast<int>(value * factor));
    if (scaled <= 0.0f)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    value = scaled;
}

void StandOnGround(Person* person)
{
    // A surface start names a place on the map, not a height: once the
    // landscape is active and its terrain made, the person stands on the
    // ground there. One inside a vehicle stays where the vehicle puts him.
    Scene* scene = person->GetOwnScene();
    if (!scene || !scene->IsLandscape())
        return;
    Landscape* landscape = scene->AsLandscape();
    // A landscape without terrain has said so when it was activated.
    if (!landscape->GetTerrainGroup())
        return;
    Ogre::Vector3 position = person->GetPosition();
    float ground = 0.0f;
    if (!landscape->InqTerrainHeight(position.x, position.z, ground))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    position.y = ground + person->GetHeight();
    PhysicsSystem::Get()->SetMobilePosition(position, person);
}
}

bool IntroSystem::CreatePlayerAndShip(int optionIndex, int face)
{
    const CharacterOption* option = GetCharacterOptionAt(optionIndex);
    // A player bound for a place that does not exist would stand nowhere, in
    // a game that could not be played yet would report its start: none is
    // made, the failure is reported, and the game goes on. (One of no
    // faction gets no ship, below, and fails the same way.)
    if (!option || !CanStartWith(*option))
    {
        GAME_ASSERT(option);
        LogErr("Failed to create player and ship", 3);
        return false;
    }
    SetCreatingPlayer(true);
    // The new galaxy's missions: only those of the chosen faction stay.
    MissionSystem::Get()->KeepOnlyFactionMissions(option->GetFaction());
    // The player knows his own faction's history: its time line is read.
    StorySystem* story = StorySystem::Get();
    for (int advances = 0; advances < kMaxTimeLineAdvances && story->HasUnshownTimeLineEntry(option->GetFaction());
         ++advances)
        story->AdvanceTimeLine(option->GetFaction());
    Person* person = CreatePlayerPerson(*option, face);
    Ship* ship = person ? CreatePlayerShip(*option) : nullptr;
    if (!person || !ship)
    {
        GAME_ASSERT_FAIL();
        LogErr("Failed to create player and ship", 3);
        // Half a player is no player: nothing is left for the rest of the
        // new game to place or save.
        delete person;
        delete ship;
        SetPlayerMIDs(0, 0);
        SetCreatingPlayer(false);
        return false;
    }
    // The ship is the player's own: his possessions name it, so that he may
    // board it on foot.
    person->GetPossessionData()->SetShipMID(ship->GetMID());
    PlacePlayer(*option, person, ship);
    EnterStartLocation(*option, person);
    SceneSystem::Get()->ProcessSceneRequests();
    StandOnGround(person);
    LogMsg("CreatePlayerAndShip: " + person->GetName() + ", " + ship->GetName(), 2);
    SetCreatingPlayer(false);
    return true;
}

Person* IntroSystem::CreatePlayerPerson(const CharacterOption& option, int face)
{
    const std::string& startPerson = OptionSystem::Get()->m_startPerson;
    const std::string& templateName = startPerson.empty() ? option.GetPersonTemplate() : startPerson;
    Person* person = PersonFactory::Get()->InstantiateNamed(templateName, CharacterName(option), face);
    if (!person)
        return nullptr;
    m_playerMID = person->GetMID();
    if (PossessionData* possessions = person->GetPossessionData())
        possessions->AddCredits(option.GetCred());
    // Whatever the template had him do, the player does nothing of his own.
    if (ActivityData* activity = person->GetActivityData())
        activity->StartActivity(ActivityData::Activity_None);
    if (HealthData* health = person->GetHealthData())
    {
        const float fraction = health->m_maxHealth > 0.0f ? health->m_health / health->m_maxHealth : 1.0f;
        ScaleHealthValue(health->m_baseHealth, kPlayerHealthFactor);
        ScaleHealthValue(health->m_maxHealth, kPlayerHealthFactor);
        health->m_health = health->m_maxHealth * fraction;
    }
    if (PersonMovementData* movement = person->GetMovementData())
    {
        movement->walk_speed *= kPlayerSpeedFactor;
        movement->walk_backwards_speed *= kPlayerSpeedFactor;
        movement->run_speed *= kPlayerSpeedFactor;
    }
    // The player starts with empty hands.
    EquipmentSystem::Get()->RemoveAllItems(person);
    return person;
}

Ship* IntroSystem::CreatePlayerShip(const CharacterOption& option)
{
    std::string templateName = OptionSystem::Get()->m_startShip;
    if (templateName.empty())
    {
        const Faction* faction = FactionSystem::Get()->GetFaction(option.GetFaction());
        if (!faction)
            return nullptr;
        templateName = faction->GetNewShipTemplate();
    }
    Ship* ship = ShipFactory::Get()->InstantiateNamed(templateName, option.GetShipName());
    if (!ship)
        return nullptr;
    m_playerShipMID = ship->GetMID();
    // Every new pilot's ship carries the same starting kit.
    const std::pair<int, const char*> kit[] = {{ShipComponent_MissileBay, "Missile Bay v-1"},
                                               {ShipComponent_ShieldGen, "Shield Generator v-1"},
                                               {ShipComponent_Shield, "Diffusion Shield"}};
    for (const auto& component : kit)
        if (ShipComponent* made = ComponentFactory::Get()->CreateComponent(component.first, component.second))
            ship->AddComponent(made);
    return ship;
}

void IntroSystem::PlacePlayer(const CharacterOption& option, Person* person, Ship* ship)
{
    std::string sceneName = option.GetStartScene();
    int kind = option.GetStartSceneType();
    Ogre::Vector3 position = option.GetStartPosition();
    Ogre::Quaternion orientation = option.GetStartOrientation();
    UniverseSystem* universe = UniverseSystem::Get();
    if (kind == Scene::KindStation)
    {
        const Station* station = universe->GetStation(sceneName, false);
        GAME_ASSERT(station);
        if (station)
        {
            const Ship* stationShip = station->GetAssociatedShip();
            GAME_ASSERT(stationShip);
            if (stationShip)
                m_startStationMID = stationShip->GetMID();
        }
    }
    if (DeveloperStartApplies())
    {
        const OptionSystem* options = OptionSystem::Get();
        sceneName = options->m_startScene;
        kind = options->m_startSceneType;
        position = options->m_startPosition;
        orientation = options->m_startOrientation;
    }

    SceneSystem* scenes = SceneSystem::Get();
    CameraSystem* camera = CameraSystem::Get();
    PlayerControl* input = PlayerControl::Get();
    scenes->EnterSceneByName(sceneName, person, kind, position, orientation);
    if (kind == Scene::KindStellar)
    {
        scenes->EnterScene(ship, person->GetOwnScene(), Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
        scenes->EnterShip(person, ship->GetMID());
        camera->Watch(ship->GetMID());
        input->SetControlledMobile(ship, true);
        return;
    }
    camera->Watch(person->GetMID());
    input->SetControlledMobile(person, true);
    if (kind != Scene::KindStation)
    {
        // The ship is put in no place the player can reach. A save writes
        // the objects of the scenes only, so a ship in no scene at all would
        // be lost at the first save: it is kept in the universe's "Void",
        // which holds the objects that are in no playable place and is never
        // ticked, so no battle there takes it either.
        Stellar* voidStellar = universe->GetStellar(kVoidStellar, false);
        GAME_ASSERT(voidStellar);
        if (voidStellar)
            scenes->EnterScene(ship, voidStellar, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
        return;
    }
    // The ship waits in the hangar, at the first berth kept for the player.
    Station* station = universe->GetStation(sceneName, false);
    const DockSpot* spot = station ? DockSystem::Get()->FindFreeDockSpot(station, MobileType_Ship, true) : nullptr;
    if (!spot)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    scenes->EnterScene(ship, station, spot->m_shipPosition, spot->m_shipOrientation, spot->m_name);
}

void IntroSystem::EnterStartLocation(const CharacterOption& option, Person* person)
{
    const OptionSystem* options = OptionSystem::Get();
    const bool developerStart = options->m_startSceneType != Scene::KindNone;
    const std::string& location = developerStart ? options->m_startLocation : option.GetStartLocation();
    if (location.empty())
        return;
    // The person may sit in the ship already: the scene is the ship's.
    Scene* scene = person->GetScene();
    Mobile* vehicle = scene ? scene->FindMobileByName(location) : nullptr;
    if (!vehicle)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    SceneSystem::Get()->EnterMobile(vehicle, person);
    CameraSystem::Get()->Watch(vehicle->GetMID());
    const std::string& sequence = developerStart ? options->m_startCameraSequence : option.GetStartCameraSequence();
    if (!sequence.empty())
        CameraSystem::Get()->SetPendingSequence(sequence);
}

void IntroSystem::SetUpColonies(int faction)
{
    const StationColonySetup* setup = GetStationColonySetup(faction);
    if (!setup)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const std::vector<std::string>& colonies = setup->GetColonies();
    const std::vector<int>& owners = setup->GetColonyFactions();
    if (colonies.size() != owners.size())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    ColonySystem* colonySystem = ColonySystem::Get();
    for (size_t i = 0; i < colonies.size(); ++i)
    {
        Landscape* landscape = UniverseSystem::Get()->GetLandscape(colonies[i], false);
        Planet* planet = landscape ? landscape->GetPlanet() : nullptr;
        if (!planet)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        if (colonySystem->GetColonyOnPlanet(planet->GetMID()))
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        const int owner = owners[i];
        for (int building : {Building_Extractor, Building_Barracks, Building_TurretFactory})
            colonySystem->BuildBuilding(landscape, owner, building);
        for (int troop = 0; troop < kColonyTroops; ++troop)
            colonySystem->AddTroop(landscape, owner, Ogre::Vector3::ZERO);
        for (int turret = 0; turret < kColonyTurrets; ++turret)
            colonySystem->AddTurret(landscape, owner);
    }
}

void IntroSystem::SetUpStations(int faction)
{
    const StationColonySetup* setup = GetStationColonySetup(faction);
    if (!setup)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const std::vector<std::string>& planets = setup->GetStations();
    const std::vector<int>& owners = setup->GetStationFactions();
    if (planets.size() != owners.size())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    UniverseSystem* universe = UniverseSystem::Get();
    CommandSystem* commands = CommandSystem::Get();
    for (size_t i = 0; i < planets.size(); ++i)
    {
        Planet* planet = universe->GetPlanetByName(planets[i]);
        if (!planet || universe->GetStationByOrbitPlanet(planet->GetMID()))
        {
            GAME_ASSERT_FAIL();
            return;
        }
        Ship* stationShip = commands->CreateStationAtPlanet(planet, owners[i]);
        if (!stationShip)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        for (int order = 0; order < kStationShips; ++order)
        {
            std::string message;
            if (!commands->StationBuildShip(stationShip->GetMID(), message, false))
                GAME_ASSERT_FAIL();
        }
    }
}

void IntroSystem::CreateOtherCharacters(int playerFaction)
{
    for (int faction : kLeaderOrder)
        if (faction != playerFaction)
            CreateCharacterInVoid(faction);
}

bool IntroSystem::CreateCharacterInVoid(int faction)
{
    const Faction* record = FactionSystem::Get()->GetFaction(faction);
    const CharacterOption* option = record ? GetCharacterOption(faction) : nullptr;
    Person* leader =
        option ? PersonFactory::Get()->InstantiateNamed(record->GetFactionLeaderTemplate(), CharacterName(*option), -1)
               : nullptr;
    Stellar* voidStellar = leader ? UniverseSystem::Get()->GetStellar(kVoidStellar, false) : nullptr;
    if (!voidStellar)
    {
        GAME_ASSERT_FAIL();
        delete leader;
        return false;
    }
    SceneSystem::Get()->EnterScene(leader, voidStellar, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    FactionSystem::Get()->SetFactionLeader(faction, leader->GetMID());
    return true;
}
