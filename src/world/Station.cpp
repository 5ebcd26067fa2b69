/*
 * Runs the inside of a space station: its rooms, hangars, berths, walking graph and shadows, and
 * the defence its fleet puts up. The station is a scene, while its body in space is a separate
 * ship, looked up by MID when needed; both updates stop after the base scene's part once that ship
 * is dead. Activation builds the scene and takes ships and troops out of their reserves, Update or
 * UpdateInactive then runs it, and Deactivate sends idle ships and troops back. Berths and path
 * destinations each pair a fixed description with a map of holders, and the maps belong to the
 * saved state.
 */
#include "world/Station.h"

#include <algorithm>

#include <OgreLight.h>
#include <OgreSceneManager.h>
#include <OgreStringConverter.h>

#include "ai/IndoorPathMap.h"
#include "ai/IndoorPathSystem.h"
#include "ai/PathData.h"
#include "core/EnumMap.h"
#include "core/FieldPairs.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/GameRun.h"
#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "core/PlayerControl.h"
#include "core/SaveGames.h"
#include "objects/Mobile.h"
#include "core/StringUtil.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "render/CameraSystem.h"
#include "render/GraphicsSystem.h"
#include "render/SplitShadows.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "objects/Dock.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "physics/PersonMovementData.h"
#include "physics/PhysicsSystem.h"
#include "story/IntroSystem.h"
#include "strategy/CommandDesc.h"
#include "strategy/CommandSystem.h"
#include "strategy/FactionSystem.h"
#include "story/TutorialSystem.h"
#include "travel/DropShipSystem.h"
#include "world/Decor.h"
#include "world/Hangar.h"
#include "world/RoomPiece.h"
#include "world/Stellar.h"
#include "world/RoomSystem.h"
#include "world/SceneFile.h"
#include "world/SceneSystem.h"

namespace
{
const std::string kStationFolder = kMediaFolder + "station/";
// Stations pull harder than open space and fight over a longer reach.
constexpr float kStationGravity = -50.0f;
// The square of a reach of 300 units, so it has to be held against squared distances.
constexpr float kStationCombatRangeSquared = 90000.0f;
// Shadows reach 375 units, in splits ending at 8.75, 30.75 and 375.
constexpr SplitShadows::Settings kShadowSettings = {{0.75f, 8.75f, 30.75f, 375.0f}, 2.0f, {2.0f, 1.0f, 0.5f}, 5.0f};
const Ogre::Vector3 kShadowCasterDirection(0.01f, -1.0f, 0.01f);
}

Station::Station() : Scene(KindStation)
{
    m_gravity = kStationGravity;
    m_combatRangeSquared = kStationCombatRangeSquared;
}

// Delegates to the default constructor, so a named station gets the same gravity and combat range.
Station::Station(const std::string& name, const std::string& descriptor) : Station()
{
    m_name = name;
    m_stationDescriptor = descriptor;
}

Station::~Station()
{
    // A station that goes during play frees the berths of its ships; when
    // the game ends or a save replaces it, the ships go as well.
    const GameRun* game = GameRun::Get();
    const SaveGames* saves = SaveGames::Get();
    const UniverseSystem* universe = UniverseSystem::Get();
    if (!game->ShouldQuit() && !saves->IsLoadingSaveGame())
        for (const auto& entry : m_dockSpotAssignments)
        {
            Mobile* holder = universe->GetMobile(entry.second);
            if (holder && holder->IsMobileType(MobileType_Ship))
                holder->ClearDockSpot();
        }
    // The station owns its hangars, which were made while its description was read. Clear keeps
    // them, so they live until here.
    for (Hangar* hangar : m_hangars)
        delete hangar;
    // A station that goes while it is entered takes its walking graph along.
    if (IndoorPathSystem* paths = IndoorPathSystem::Get())
        if (paths->GetStation() == this)
            paths->OnStationDeactivated();
}

// The station's keys after the scene's; the hangars are objects of their
// own, made as they are read.
template <class Io>
void Station::Fields(Io& io)
{
    io.Field("entrance_position", m_entrancePosition, kRequired);
    io.Field("entrance_orientation", m_entranceOrientation);
    io.Records("dock_spot", m_dockSpots);
    io.List("teleporter_position", m_teleporterPositions);
    io.Records("path_destination", m_pathDestinations);
    io.Field("skybox", m_skybox);
    io.Field("room_set", m_roomSet, kRequired);
    // Hangars are made only when reading; a writer that runs this list passes them by.
    if constexpr (Io::kReading)
        ReadObjectVector(io.Element(), "hangar", m_hangars);
    io.Field("troop_spawn_location", m_troopSpawnLocation, kRequired);
    io.Field("troop_spawn_radius", m_troopSpawnRadius, kRequired);
}

void Station::LoadXML(const XmlElement& element)
{
    // Both loads below must read the element returned here, not the one passed in. When it is
    // empty the station stays as it was.
    const XmlElement e = FollowSceneFile(element, "Station", kStationFolder);
    if (!e)
        return;
    Scene::LoadXML(e);
    FieldReader::Load(*this, e);
}

// --- Saved state -------------------------------------------------------------------------------

template <class Io>
void Station::StateFields(Io& io)
{
    // One list serves SaveState and LoadState, so a key added here is both saved and loaded. A new
    // field also needs a line in Clear, or its value outlives a reset.
    io.Mid("mid_orbit_planet", m_orbitPlanetMID, kRequired);
    io.Enum("faction", m_faction, EnumMap::Faction, kRequired);
    io.Mid("mid_associated_ship", m_associatedShipMID, kRequired);
    // The map is stored as two parallel lists, names and holders, matched by position. Lists of
    // unequal length end in ReportUnpaired: with 3 names and 2 holders, two pairs are read and the
    // third name is dropped.
    PairedHolderFields(io, "dock_spot_name", "dock_spot_assignment", m_dockSpotAssignments,
                       [this](size_t keys, size_t holders) { ReportUnpaired(keys, holders, "dock spot"); });
    io.Mid("bounty_officer", m_bountyOfficer);
    io.Mid("cartographer", m_cartographer);
    io.Mid("combat_trainer", m_combatTrainer);
    io.Mid("communications_officer", m_communicationsOfficer, kRequired);
    io.Mid("mission_officer", m_missionOfficer, kRequired);
    PairedHolderFields(io, "path_destination", "path_destination_owner", m_pathDestinationOwners,
                       [this](size_t keys, size_t holders) { ReportUnpaired(keys, holders, "path destination"); });
}

void Station::SaveState(XmlElement& parent, const std::string& name)
{
    Scene::SaveState(parent, name);
    // The base class has just added a child of this name, and the parent may hold several. The
    // last one, at count minus 1, is the new one, so the station's keys land beside the scene's
    // own.
    XmlElement e = parent.GetChild(name, parent.CountChildren(name) - 1);
    FieldWriter<Station> io(e, nullptr);
    StateFields(io);
}

void Station::LoadState(const XmlElement& e)
{
    Scene::LoadState(e);
    FieldReader io(e);
    StateFields(io);
}

void Station::ReportUnpaired(size_t keys, size_t holders, const std::string& what) const
{
    GAME_ASSERT_FAIL();
    LogErr("Station " + m_name + ": " + std::to_string(keys) + " saved " + what + " names but " +
               std::to_string(holders) + " holders; only the pairs are read",
           2);
}

// Resets what a save restores and keeps the description: berths, hangars, teleporters and path
// destinations stay, only their holders go.
void Station::Clear()
{
    Scene::Clear();
    m_orbitPlanetMID = 0;
    m_faction = 0;
    m_associatedShipMID = 0;
    m_bountyOfficer = m_cartographer = m_combatTrainer = m_communicationsOfficer = m_missionOfficer = 0;
    m_dockSpotAssignments.clear();
    m_pathDestinationOwners.clear();
    m_buildingDefenders = false;
}

// --- Activation --------------------------------------------------------------------------------

void Station::OnActivate()
{
    RoomSystem* rooms = RoomSystem::Get();
    // The room system has to know its station before the scene comes up, because CreateEnvironment
    // hands it room pieces, decor and lights. Visibility is worked out afterwards, when the rooms
    // are there.
    rooms->BeginStation(this);
    Scene::OnActivate();
    rooms->UpdateAllMobileVisibility();
    for (Hangar* hangar : m_hangars)
        hangar->Init(this);
    // The crew's troops and the fleet's ships come out of their reserves.
    DropShipSystem::Get()->InstantiateEntireTroopInvasionForce(this);
    FleetSystem::Get()->InstantiateEntireFleet(this);
}

void Station::Update(float dt)
{
    if (SceneSystem::Get()->IsScenePendingDelete(this))
        return;
    Scene::Update(dt);
    Ship* ship = LivingShip();
    if (!ship)
        return;
    // Hostiles in sight only recall and launch ships that exist already. With false, no new ones
    // are ordered, which matters because this can run on every tick.
    if (ship->AreHostilesDetected())
        DefendStation(false);
    // (The station ship's dock advances the launch of the ship it sends out
    // in its own update.)
    UpdateHangars();
    // While the station is on screen its fleet stands on the berths.
    const Fleet* fleet = FleetSystem::Get()->FindFleetByHomeBase(ship->GetMID(), true);
    // OnActivate took the whole fleet out of its reserves, so ships left there now mean that
    // something put them back while the station was active.
    GAME_ASSERT(fleet && fleet->GetReserves().IsEmpty());
}

void Station::UpdateInactive(float dt)
{
    if (SceneSystem::Get()->IsScenePendingDelete(this))
        return;
    Scene::UpdateInactive(dt);
    Ship* ship = LivingShip();
    if (!ship)
        return;
    // While nobody is inside, idle ships return to the reserves as soon as no hostiles are
    // detected. Update must not do this, as it asserts that the reserves are empty.
    if (ship->AreHostilesDetected())
        DefendStation(false);
    else
        FleetSystem::Get()->UninstantiateIdleFleetShips(this);
}

Ship* Station::LivingShip() const
{
    // A missing ship asserts in the look-up.
    Ship* ship = GetAssociatedShip();
    // A ship that is destroyed or waiting for deletion still has a MID and can be found, so being
    // found is not enough to act for the station.
    if (!ship || ship->IsDestroyed() || ship->IsDeleteQueued())
        return nullptr;
    return ship;
}

// --- Defence -----------------------------------------------------------------------------------

namespace
{
// A station orders defenders until its fleet holds this many ships.
constexpr int kMaxDefenders = 20;
}

// Brings the fleet out to defend the station ship, and does nothing without a living one. Recall
// and launch happen on every call; with buildDefenders, docking is cancelled and new ships are
// ordered first, so that both steps come after the orders.
void Station::DefendStation(bool buildDefenders)
{
    Ship* ship = LivingShip();
    if (!ship)
        return;
    FleetSystem* fleets = FleetSystem::Get();
    if (buildDefenders)
    {
        // Ships waiting to dock are needed outside.
        if (Fleet* fleet = fleets->FindFleetByHomeBase(ship->GetMID(), true))
            fleets->CancelFleetDocking(fleet);
        BuildDefenders(ship);
    }
    fleets->RecallFleetToDefendStation(ship);
    fleets->LaunchFleetToDefendStation(ship);
}

void Station::BuildDefenders(Ship* ship)
{
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    CommandSystem* commands = CommandSystem::Get();
    const FactionSystem* factions = FactionSystem::Get();
    // A player who can command the faction decides on its ships himself, so nothing is ordered and
    // no money is spent on his behalf.
    if (ship->GetFaction() == factions->GetPlayerFaction() && commands->PlayerCanCommandFaction())
        return;
    const Fleet* fleet = FleetSystem::Get()->FindFleetByHomeBase(ship->GetMID(), false);
    if (!fleet)
    {
        GAME_ASSERT_FAIL();
        LogMsg("Station::BuildDefenders: the station " + m_name + " has no fleet", 2);
        return;
    }
    // Marks the orders below as the station's own for as long as they run. Every way out of the
    // loop passes the reset after it; a return added inside would leave the flag set.
    m_buildingDefenders = true;
    for (int order = 0; order < kMaxDefenders; ++order)
    {
        // The fleet's total and the faction's means are asked anew before each order. If every
        // order adds a ship to the total at once, a fleet of 17 gets three more and the fourth
        // round stops at 20.
        if (fleet->GetTotalShips() >= kMaxDefenders ||
            !commands->CanAffordCommand(ship->GetFaction(), Command_Station_BuildShip))
            break;
        std::string message;
        // A refused order is logged and the next round tries again. The loop counter limits this
        // to 20 attempts, even if the total never grows.
        if (!commands->ExecuteCommand(ship->GetFaction(), ship->GetMID(), Command_Station_BuildShip, message, false))
        {
            GAME_ASSERT_FAIL();
            LogErr("Station::BuildDefenders: " + m_name + " could not order a ship: " + message, 2);
        }
    }
    m_buildingDefenders = false;
}

// --- Hangars -----------------------------------------------------------------------------------

Hangar* Station::FindHangar(const std::string& name) const
{
    for (Hangar* hangar : m_hangars)
        if (hangar->GetName() == name)
            return hangar;
    return nullptr;
}

// Finds a hangar by room, not by distance: the position and the hangar's own position must fall
// into the same room piece. The first match wins when two hangars share a room, a room without a
// hangar gives null, and a position outside all rooms asserts.
Hangar* Station::FindHangarAt(const Ogre::Vector3& position) const
{
    const RoomSystem* rooms = RoomSystem::Get();
    const int room = rooms->FindRoomPieceIndex(position);
    if (room < 0)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    for (Hangar* hangar : m_hangars)
        if (rooms->FindRoomPieceIndex(hangar->GetRoomPosition()) == room)
            return hangar;
    return nullptr;
}

// Works out which single hangar should be open, gives every hangar its order, and then sets the
// sky to match the gates. It runs on each update, so the orders to open and close are repeated and
// not sent once.
void Station::UpdateHangars()
{
    // The hangar of the berth that the station ship is launching from.
    Hangar* toOpen = nullptr;
    const Mobile* shipMobile = UniverseSystem::Get()->GetMobile(m_associatedShipMID);
    const Ship* stationShip = shipMobile && shipMobile->IsMobileType(MobileType_Ship) ? shipMobile->AsShip() : nullptr;
    if (const Dock* dock = stationShip ? stationShip->GetDock() : nullptr)
    {
        // The ship being launched comes first; only when there is none does the head of the exit
        // queue count, so its gates open before its turn starts. With 7 launching and 9 queued,
        // the hangar of 7 opens.
        MID launching = dock->GetLaunchingShip();
        if (launching == 0 && !dock->GetDockExitQueue().empty())
            launching = dock->GetDockExitQueue().front();
        const Mobile* ship = GetMobile(launching);
        // The ship leads to its berth by name, and the berth's launch position leads to the
        // hangar. If any link is missing, toOpen stays null and all gates are told to close.
        if (ship && ship->IsMobileType(MobileType_Ship))
            if (const DockSpot* spot = GetDockSpot(ship->GetDockSpotName()))
                toOpen = FindHangarAt(spot->m_launchPosition);
    }
    bool anyOpen = false;
    for (Hangar* hangar : m_hangars)
    {
        hangar->Update();
        if (hangar == toOpen)
            hangar->OpenGates();
        else
            hangar->CloseGates();
        // Asks the hangar itself and not toOpen, so the sky stays for as long as any hangar still
        // reports open, even one that was just told to close.
        anyOpen = anyOpen || hangar->IsOpen();
    }
    if (anyOpen)
    {
        ShowStellarSkybox();
        return;
    }
    const Ogre::Vector3 at = CameraSystem::Get()->GetCameraPosition();
    const RoomSystem* rooms = RoomSystem::Get();
    const int index = rooms->FindRoomPieceIndex(at);
    // The sky is left as it is when the camera is outside all rooms (a negative index) or in a
    // holo room. The index test has to come first, as it guards the array access.
    if (index >= 0 && rooms->GetRoomPieces()[index].GetRoomType() != RoomType_HoloRoom)
        HideSkybox();
}

// Gives the star system by the scene the station ship is in now. Unlike GetStellar, which takes
// the ship's own scene and asserts on a missing ship, this returns null quietly when the ship is
// gone; a scene that is no star system asserts in both.
Stellar* Station::GetOrbitStellar() const
{
    const Mobile* ship = UniverseSystem::Get()->GetMobile(m_associatedShipMID);
    if (!ship || !ship->IsMobileType(MobileType_Ship))
        return nullptr;
    Scene* scene = ship->GetScene();
    if (!scene || !scene->IsStellar())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return scene->AsStellar();
}

void Station::ShowStellarSkybox()
{
    if (!m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // UpdateHangars calls this on every update with an open hangar, so a sky that is on already
    // ends it here. That includes the station's own skybox from CreateEnvironment, which is not
    // replaced.
    if (m_sceneManager->isSkyBoxEnabled())
        return;
    const Stellar* stellar = GetOrbitStellar();
    if (!stellar)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_sceneManager->setSkyBox(true, stellar->GetSkybox(), 435.0f, true,
                              Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y), "Sky");
}

void Station::HideSkybox()
{
    if (!m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!m_sceneManager->isSkyBoxEnabled())
        return;
    const Stellar* stellar = GetOrbitStellar();
    if (!stellar)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The first argument switches the sky off; the material and the other values do not bring up a
    // new one.
    m_sceneManager->setSkyBox(false, stellar->GetSkybox(), 5000.0f, true, Ogre::Quaternion::IDENTITY,
                              Ogre::RGN_DEFAULT);
}

// --- Shadows -----------------------------------------------------------------------------------

void Station::CreateSceneManager()
{
    // The shadows are set on the scene manager, so the base class has to create it first.
    Scene::CreateSceneManager();
    SetupShadows();
}

void Station::SetupShadows()
{
    if (!m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_usesSplitShadowMaps = true;
    SplitShadows::SetUp(m_sceneManager, kShadowSettings);
    ApplyShadowQuality();
}

void Station::ApplyShadowQuality()
{
    const GraphicsSystem* graphics = GraphicsSystem::Get();
    SplitShadows::ApplyQuality(m_sceneManager, graphics->GetShadowQuality());
}

void Station::CreateShadowCasterLight()
{
    // Ordinary lights give up their shadows, leaving the light made below as the caster. Its
    // colour is black, so it casts shadows without brightening the rooms.
    for (Ogre::Light* light : m_createdLights)
        light->setCastShadows(false);
    Ogre::Light* caster = Graph().CreateDirectionalLight("StationShadowCasterLight", kShadowCasterDirection, true,
                                                         Ogre::ColourValue::Black);
    GAME_ASSERT(caster);
}

// Takes down what activation set up. The rooms and the walking graph go while the scene still
// stands; the units return to their reserves after the base class has deactivated it.
void Station::Deactivate()
{
    RoomSystem::Get()->EndStation();
    DestroyPathMap();
    IndoorPathSystem::Get()->OnStationDeactivated();
    Scene::Deactivate();
    // Idle fleet ships and the troops go back into their reserves.
    FleetSystem::Get()->UninstantiateIdleFleetShips(this);
    DropShipSystem::Get()->ReturnUnitsToReserves(this);
}

void Station::CreatePathMap()
{
    // A second map would mean that the environment was built twice without Deactivate in between,
    // which is where the old one is dropped.
    GAME_ASSERT(!m_pathMap);
    m_pathMap = std::make_unique<IndoorPathMap>();
}

void Station::DestroyPathMap()
{
    m_pathMap.reset();
}

void Station::CreateEnvironment()
{
    Scene::CreateEnvironment();
    // The rooms fill the walking graph as they are placed.
    CreatePathMap();
    // The path system gets a bare pointer while the station keeps ownership, so it has to be told
    // when the station is deactivated or deleted. The callback turns a position into its room's
    // index, negative outside all rooms.
    IndoorPathSystem::Get()->OnStationActivated(this, m_pathMap.get(), [](const Ogre::Vector3& position) {
        return RoomSystem::Get()->FindRoomPieceIndex(position);
    });
    RoomSystem* rooms = RoomSystem::Get();
    // Two passes are needed: every decor is offered as a room piece first, and only then does the
    // second loop ask HasRoomPiece. In a single pass the answer could depend on the order of the
    // map.
    for (const auto& entry : m_decors)
    {
        const Decor* decor = entry.second;
        rooms->AddRoomPiece(decor->GetMesh(), decor->GetEntity(), decor->GetPosition(), decor->GetRotation());
    }
    // Only the rooms' own materials receive the shadows; props are lit
    // by their rooms' lights alone.
    for (const auto& entry : m_decors)
    {
        rooms->AddDecor(entry.second);
        entry.second->SetMaterialFlag(rooms->HasRoomPiece(entry.second->GetMesh()));
    }
    rooms->FinishStation();
    // The lights go to the rooms before the shadow caster is created, so the caster is not handed
    // to them as a room light.
    for (Ogre::Light* light : m_createdLights)
        rooms->AddLight(light);
    if (!m_skybox.empty() && m_sceneManager)
        Graph().SetSkyBox(m_skybox, 435.0f, Ogre::Quaternion::IDENTITY, "Sky");
    CreateShadowCasterLight();
}

// Rescues a person who has dropped below the station's floor by moving him to the troop spawn
// location. It may be called for the current scene only. Besides the rescue it asserts and logs,
// since a fall through the floor is an error and not part of play.
void Station::CheckFallThroughFloor(Person* person)
{
    if (!person || SceneSystem::Get()->GetCurrentScene() != this)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const TutorialSystem* tutorial = TutorialSystem::Get();
    // During a holo challenge a low position does not count as a fall, so the person is left where
    // he is.
    if (tutorial->GetActiveHoloChallenge() != 0)
        return;
    const Ogre::Vector3 position = person->GetPosition();
    if (position.y >= kFallThroughHeight)
        return;
    GAME_ASSERT_FAIL();
    LogErr("Fall thru floor: " + person->GetName() + " " + Ogre::StringConverter::toString(position), 2);
    PhysicsSystem::Get()->SetMobilePosition(m_troopSpawnLocation, person);
    if (PersonMovementData* movement = person->GetMovementData())
        movement->time_fall_start = -1.0f;
    Particles().SpawnSceneParticles(m_troopSpawnLocation, Ogre::Quaternion::IDENTITY, "TeleportToHoloRoom",
                                    TimeSystem::Get()->GetGameTime() + 10.0f);
}

Stellar* Station::GetStellar() const
{
    const Ship* ship = GetAssociatedShip();
    Scene* scene = ship ? ship->GetOwnScene() : nullptr;
    if (!scene || !scene->IsStellar())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return scene->AsStellar();
}

// Looks the ship up by MID on each call instead of keeping a pointer, so a ship that is gone gives
// null and not a dangling pointer. A missing ship or an object of another type asserts and is
// logged, so callers that expect a loss should use another way.
Ship* Station::GetAssociatedShip() const
{
    Mobile* mobile = UniverseSystem::Get()->GetMobile(m_associatedShipMID);
    GAME_ASSERT(!mobile || mobile->IsMobileType(MobileType_Ship));
    if (!mobile || !mobile->IsMobileType(MobileType_Ship))
    {
        GAME_ASSERT_FAIL();
        LogMsg("Station::GetAssociatedShip failed for " + m_name, 2);
        return nullptr;
    }
    return mobile->AsShip();
}

void Station::SetAssociatedShip(Ship* ship)
{
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Both checks only assert: a ship of the wrong kind or name is still taken over.
    GAME_ASSERT(ship->IsStation());
    GAME_ASSERT(ship->GetName() == m_name);
    m_associatedShipMID = ship->GetMID();
}

// Without a station ship the three outputs are not touched, so callers must set them beforehand.
// With one, stellar becomes null when the ship's own scene is no star system.
void Station::GetShipPlacement(Ogre::Quaternion& orientation, Ogre::Vector3& position, Stellar*& stellar) const
{
    const Ship* ship = GetAssociatedShip();
    if (!ship)
        return;
    // Out of the hangar in front of the station ship, not inside its hull.
    orientation = ship->GetLaunchOrientation();
    position = ship->GetLaunchPosition();
    Scene* scene = ship->GetOwnScene();
    stellar = scene && scene->IsStellar() ? scene->AsStellar() : nullptr;
}

Ogre::Vector3 Station::GetTeleporterPosition(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_teleporterPositions.size()))
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector3::ZERO;
    }
    return m_teleporterPositions[index];
}

// Gets the player out when the station he is in loses its ship; for a station that is not the
// current scene it does nothing. Both the player and his ship must be found, or he stays and the
// failure is logged.
void Station::OnAssociatedShipDestroyed()
{
    SceneSystem* scenes = SceneSystem::Get();
    if (scenes->GetCurrentScene() != this)
        return;
    // The player runs for his own ship and leaves.
    const IntroSystem* intro = IntroSystem::Get();
    UniverseSystem* universe = UniverseSystem::Get();
    Mobile* person = universe->GetMobile(intro->GetPlayerMID());
    if (person && !person->IsMobileType(MobileType_Person))
        person = nullptr;
    Mobile* ship = universe->GetMobile(intro->GetPlayerShipMID());
    if (ship && !ship->IsMobileType(MobileType_Ship))
        ship = nullptr;
    if (!person || !ship)
    {
        GAME_ASSERT_FAIL();
        LogErr("Station::OnAssociatedShipDestroyed: " + m_name + " has no player or player ship to launch", 2);
        return;
    }
    LogMsg("Station::OnAssociatedShipDestroyed: " + m_name + " is lost, the player boards " + ship->GetName(), 2);
    // The person has to be aboard before the launch, because LaunchShip moves the ship that he
    // flies. Camera and controls follow once the ship is on its way.
    scenes->EnterMobile(ship, person);
    scenes->LaunchShip(person);
    CameraSystem::Get()->Watch(ship->GetMID());
    PlayerControl::Get()->SetControlledMobile(ship, true);
}

// Finds a berth by its exact name. An unknown name asserts here, so this is no way to test whether
// a berth exists. The pointer leads into the station's own list and must not outlive it.
const DockSpot* Station::GetDockSpot(const std::string& name) const
{
    for (const DockSpot& spot : m_dockSpots)
        if (spot.m_name == name)
            return &spot;
    GAME_ASSERT_FAIL();
    return nullptr;
}

DockSpot* Station::GetDockSpot(const std::string& name)
{
    // The cast is sound because this overload runs on a station that is not const, and the berth
    // belongs to it.
    return const_cast<DockSpot*>(static_cast<const Station*>(this)->GetDockSpot(name));
}

bool Station::IsDockSpotAssigned(const std::string& name) const
{
    if (!GetDockSpot(name))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    auto found = m_dockSpotAssignments.find(name);
    if (found == m_dockSpotAssignments.end())
        return false;
    GAME_ASSERT(found->second != 0);
    return true;
}

MID Station::GetDockSpotOccupant(const std::string& name) const
{
    // The check has just found the name in the map, so at() cannot throw. A result of 0 stands for
    // a free berth as well as for an unknown one.
    return IsDockSpotAssigned(name) ? m_dockSpotAssignments.at(name) : 0;
}

// Gives a berth to an object and returns whether it did. A berth that is taken is a normal refusal
// without an assertion, even if the same object holds it; a missing object, an unknown berth, a
// wrong type and a reserved berth all assert. Only the station's map changes here, not the object.
bool Station::AssignDockSpot(const std::string& name, const Mobile* mobile)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const DockSpot* spot = GetDockSpot(name);
    if (!spot)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (IsDockSpotAssigned(name))
        return false;
    if (spot->m_type != mobile->GetMobileType())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const SaveGames* loading = SaveGames::Get();
    const IntroSystem* intro = IntroSystem::Get();
    // A reserved berth takes only the player's ship: if that has MID 12, an object with MID 30 is
    // turned away. While a save is loading the rule is lifted, so saved holders can be put back
    // whatever their MID.
    if (spot->m_reservedForPlayer && !loading->IsLoadingSaveGame() && !(intro->GetPlayerShipMID() == mobile->GetMID()))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    m_dockSpotAssignments[name] = mobile->GetMID();
    return true;
}

bool Station::UnassignDockSpot(const std::string& name)
{
    if (!GetDockSpot(name))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Freeing a berth that is free already asserts but still returns true: the result says that
    // the berth exists, not that someone held it.
    GAME_ASSERT(IsDockSpotAssigned(name));
    m_dockSpotAssignments.erase(name);
    return true;
}

// An entry that is already there asserts and is then overwritten, even when its owner is long
// gone. Asking IsPathDestinationOwned first clears such leftovers.
void Station::SetPathDestinationOwner(int index, MID owner)
{
    auto found = m_pathDestinationOwners.find(index);
    GAME_ASSERT(found == m_pathDestinationOwners.end());
    m_pathDestinationOwners[index] = owner;
}

void Station::ReleasePathDestination(int index)
{
    m_pathDestinationOwners.erase(index);
}

void Station::ReleasePathDestinations(MID owner)
{
    for (auto it = m_pathDestinationOwners.begin(); it != m_pathDestinationOwners.end();)
        it = it->second == owner ? m_pathDestinationOwners.erase(it) : std::next(it);
}

// Besides answering, this clears an entry whose owner is no longer valid, which is why it is not
// const. GetPathDestinationOwner only reads the map and can still return the MID of an owner who
// has left.
bool Station::IsPathDestinationOwned(int index)
{
    auto found = m_pathDestinationOwners.find(index);
    if (found == m_pathDestinationOwners.end())
        return false;
    const Mobile* owner = GetMobile(found->second);
    if (owner && owner->IsMobileType(MobileType_Person))
        return true;
    // The owner left, died or is no person: the destination is free again.
    m_pathDestinationOwners.erase(found);
    return false;
}

MID Station::GetPathDestinationOwner(int index) const
{
    auto found = m_pathDestinationOwners.find(index);
    return found != m_pathDestinationOwners.end() ? found->second : 0;
}

// Cuts the tie from both ends: the station's entries for this person and the destination in his
// own path data. Clearing just one would leave the other pointing at a place that is no longer
// his.
void Station::ForgetDestinations(Mobile* mobile)
{
    if (!mobile || !mobile->IsMobileType(MobileType_Person))
        return;
    ReleasePathDestinations(mobile->GetMID());
    if (PathData* path = static_cast<Person*>(mobile)->GetPathData())
        path->ClearStationDestination();
}

void Station::RemoveMobile(Mobile* mobile)
{
    ForgetDestinations(mobile);
    Scene::RemoveMobile(mobile);
}

void Station::QueueDelete(Mobile* mobile, float seconds)
{
    // The destinations are freed at once and not when the delay runs out, so others can take them
    // while this person still waits for deletion.
    ForgetDestinations(mobile);
    Scene::QueueDelete(mobile, seconds);
}

// Copies the pose for a parked ship out of the berth. On an unknown name it returns false and
// leaves both outputs as they were.
bool Station::GetDockSpot(const std::string& name, Ogre::Vector3& position, Ogre::Quaternion& orientation) const
{
    const DockSpot* spot = GetDockSpot(name);
    if (!spot)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    position = spot->m_shipPosition;
    orientation = spot->m_shipOrientation;
    return true;
}
