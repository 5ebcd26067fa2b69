/*
 * Answers the ship tasks' questions and carries out their orders by passing each on to the system
 * in charge: docking, jumps, fleets, camera, tutorial or conversation. Mobiles arrive as Mobile
 * pointers, and a file-local helper narrows them to Ship or yields null, which callers commonly
 * turn into false, zero or no action. Nothing is stored here, so each answer reflects the systems
 * at the moment of the call. Apart from the HUD, the systems are used without a null check and
 * must exist before the calls that need them.
 */
#include "app/GameShipTaskWorld.h"

#include "combat/HealthData.h"
#include "core/EnumMap.h"
#include "core/Hud.h"
#include "core/TextDirectory.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "missions/MissionData.h"
#include "objects/Dock.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "render/CameraSystem.h"
#include "story/ConversationSystem.h"
#include "story/TutorialSystem.h"
#include "strategy/CommandSystem.h"
#include "travel/DockSystem.h"
#include "travel/JumpSystem.h"
#include "world/RoomSystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Station.h"

namespace
{
// The type test comes before AsShip(), so a mobile of another kind gives null just as a null
// pointer does. The const_cast lets const queries and orders share one helper; queries keep the
// result in a const Ship*.
Ship* AsTaskShip(const Mobile* mobile)
{
    return mobile && mobile->IsMobileType(MobileType_Ship) ? const_cast<Mobile*>(mobile)->AsShip() : nullptr;
}

// Climbs to the root mobile first, so something nested inside another mobile is judged by the
// scene its root is in. Without a root the mobile's own scene decides. Null means there is no
// scene, or that it is not a station.
Station* StationAroundShip(const Mobile* mobile)
{
    if (!mobile)
        return nullptr;
    Mobile* root = SceneSystem::Get()->GetRootMobile(const_cast<Mobile*>(mobile));
    Scene* scene = (root ? root : mobile)->GetOwnScene();
    return scene && scene->IsStation() ? scene->AsStation() : nullptr;
}
}

void GameShipTaskWorld::Install()
{
    // The function-local static is constructed on the first call only, so a second Install()
    // neither makes another world nor replaces this one.
    static GameShipTaskWorld world;
}

bool GameShipTaskWorld::IsShip(const Mobile* mobile) const
{
    return AsTaskShip(mobile) != nullptr;
}

MID GameShipTaskWorld::GetHomeBaseMID(const Mobile* ship) const
{
    // The home base is read from the Mobile itself, with no narrowing to Ship, so other kinds of
    // mobile can be asked too. 0 stands for no MID.
    return ship ? ship->GetHomeBaseMID() : 0;
}

bool GameShipTaskWorld::IsStationShip(const Mobile* ship) const
{
    const Ship* found = AsTaskShip(ship);
    return found && found->IsStation();
}

bool GameShipTaskWorld::IsBattleship(const Mobile* ship) const
{
    const Ship* found = AsTaskShip(ship);
    return found && found->IsBattleship();
}

bool GameShipTaskWorld::IsDyingOrDestroyed(const Mobile* ship) const
{
    // A null ship counts as gone, so a task that has lost its target sees it as destroyed rather
    // than alive.
    if (!ship)
        return true;
    const HealthData* health = ship->GetHealthData();
    return ship->IsDestroyed() || (health && health->IsDead());
}

float GameShipTaskWorld::GetHealthFraction(const Mobile* ship) const
{
    const HealthData* health = ship ? ship->GetHealthData() : nullptr;
    // 0 also stands for a mobile without health data, so a zero fraction alone does not prove that
    // it is dying.
    return health ? health->GetHealthFraction() : 0.0f;
}

bool GameShipTaskWorld::AreHostilesDetected(const Mobile* stationShip) const
{
    const Ship* found = AsTaskShip(stationShip);
    return found && found->AreHostilesDetected();
}

bool GameShipTaskWorld::HasDock(const Mobile* carrier) const
{
    const Ship* found = AsTaskShip(carrier);
    return found && found->HasComponent(ShipComponent_Dock);
}

MID GameShipTaskWorld::GetDockingStation(const Mobile* ship) const
{
    const Ship* found = AsTaskShip(ship);
    return found ? found->GetDockingStation() : 0;
}

Mobile* GameShipTaskWorld::GetStationCarrier(const Mobile* mobile) const
{
    Station* station = StationAroundShip(mobile);
    if (!station)
        return nullptr;
    // A station is expected to have a ship. One without it trips the assert and still returns
    // null, so callers need a null check for this case as well as for a mobile outside a station.
    Ship* carrier = station->GetAssociatedShip();
    if (!carrier)
        GAME_ASSERT_FAIL();
    return carrier;
}

bool GameShipTaskWorld::IsInsideRoomPiece(const Mobile* mobile) const
{
    // Index 0 is taken as a real room piece, hence >= 0 and not > 0; a negative index means
    // outside.
    return mobile && RoomSystem::Get()->FindRoomPieceIndex(mobile->GetPosition()) >= 0;
}

Ogre::Vector3 GameShipTaskWorld::GetJumpDestination(const Mobile* ship) const
{
    const Ship* found = AsTaskShip(ship);
    return found ? found->GetJumpDestination() : Ogre::Vector3::ZERO;
}

Ogre::Quaternion GameShipTaskWorld::GetLaunchOrientation(const Mobile* carrier) const
{
    const Ship* found = AsTaskShip(carrier);
    return found ? found->GetLaunchOrientation() : Ogre::Quaternion::IDENTITY;
}

float GameShipTaskWorld::GetScenePreloadTime(const Mobile* ship) const
{
    // The -1 covers both no scene and a preload still running. Callers must test for a negative
    // value before using the number as a time.
    const Scene* scene = ship ? ship->GetOwnScene() : nullptr;
    if (!scene || scene->Preload().IsPreloading())
        return -1.0f;
    return scene->Preload().GetTimePreloadDone();
}

bool GameShipTaskWorld::IsAboard(const Mobile* person, const Mobile* parent) const
{
    return person && parent && SceneSystem::Get()->IsInsideMobileByMID(person, parent->GetMID());
}

void GameShipTaskWorld::EnterMobile(Mobile* parent, Mobile* child) const
{
    SceneSystem::Get()->EnterMobile(parent, child);
}

// Both mobiles must be ships, otherwise DockSystem is not asked. The queue methods below share
// this guard, so their false can mean a wrong type as well as a refusal by DockSystem.
bool GameShipTaskWorld::IsInDockingRange(const Mobile* carrier, const Mobile* ship, float factor) const
{
    const Ship* a = AsTaskShip(carrier);
    const Ship* b = AsTaskShip(ship);
    return a && b && DockSystem::Get()->IsInDockingRange(a, b, factor);
}

bool GameShipTaskWorld::IsQueuedToDock(const Mobile* carrier, const Mobile* ship) const
{
    const Ship* a = AsTaskShip(carrier);
    const Ship* b = AsTaskShip(ship);
    return a && b && DockSystem::Get()->IsQueuedToDock(a, b);
}

bool GameShipTaskWorld::QueueForDocking(Mobile* carrier, Mobile* ship) const
{
    Ship* a = AsTaskShip(carrier);
    Ship* b = AsTaskShip(ship);
    return a && b && DockSystem::Get()->QueueForDocking(a, b);
}

bool GameShipTaskWorld::IsQueuedToLaunch(const Mobile* carrier, const Mobile* ship, bool orLaunching) const
{
    const Ship* a = AsTaskShip(carrier);
    const Ship* b = AsTaskShip(ship);
    return a && b && DockSystem::Get()->IsQueuedToLaunch(a, b, orLaunching);
}

bool GameShipTaskWorld::QueueForLaunch(Mobile* carrier, Mobile* ship) const
{
    Ship* a = AsTaskShip(carrier);
    Ship* b = AsTaskShip(ship);
    return a && b && DockSystem::Get()->QueueForLaunch(a, b);
}

// Here the ship comes first and the carrier second, the reverse of the queue methods above. Both
// are Mobile pointers, so the compiler would not notice a swap.
void GameShipTaskWorld::FinishLaunch(Mobile* ship, Mobile* carrier) const
{
    Ship* a = AsTaskShip(ship);
    Ship* b = AsTaskShip(carrier);
    if (a && b)
        DockSystem::Get()->FinishLaunch(a, b);
}

// Three facts must agree: the mobile is a ship, the station around it belongs to this carrier, and
// DockSystem has it launching. The carrier comparison keeps a launch from some other station from
// counting.
bool GameShipTaskWorld::IsLaunchingFrom(const Mobile* ship, const Mobile* carrier) const
{
    const Ship* found = AsTaskShip(ship);
    const Station* station = StationAroundShip(ship);
    return found && station && station->GetAssociatedShip() == carrier &&
           DockSystem::Get()->IsLaunchingFromStation(found);
}

void GameShipTaskWorld::EngageJump(Mobile* ship) const
{
    if (Ship* found = AsTaskShip(ship))
        JumpSystem::Get()->EngageJump(found);
}

void GameShipTaskWorld::ShowJumpFlash(Mobile* ship) const
{
    if (Ship* found = AsTaskShip(ship))
        JumpSystem::Get()->CreateJumpFlash(found, true);
}

void GameShipTaskWorld::QueueDelete(Mobile* mobile, float seconds) const
{
    SceneSystem::Get()->QueueDelete(mobile, seconds);
}

bool GameShipTaskWorld::IsFleetPresentForTargetDestruction(const Mobile* ship) const
{
    const Ship* found = AsTaskShip(ship);
    const Fleet* fleet = found ? FleetSystem::Get()->GetShipFleet(found) : nullptr;
    return fleet && fleet->IsPresentForTargetDestruction();
}

bool GameShipTaskWorld::IsFleetWatched(const Mobile* ship) const
{
    const Ship* found = AsTaskShip(ship);
    const Ship* watched = CameraSystem::Get()->GetWatchedShip();
    const FleetSystem& fleets = *FleetSystem::Get();
    const Fleet* fleet = found ? fleets.GetShipFleet(found) : nullptr;
    // Fleets are compared, not ships, so watching another member of the same fleet is enough.
    // Testing fleet for null first keeps two ships without a fleet from matching as null == null.
    return fleet && watched && fleets.GetShipFleet(watched) == fleet;
}

bool GameShipTaskWorld::IsLastToLaunchWatched(const Mobile* ship) const
{
    const Ship* found = AsTaskShip(ship);
    const Fleet* fleet = found ? FleetSystem::Get()->GetShipFleet(found) : nullptr;
    // Exactly one ship must be left to recall: two or none give false. The test also guarantees
    // that begin() below can be dereferenced. The watched ship is that last one, while the ship
    // passed in merely selects the fleet.
    if (!fleet || fleet->GetShipsToRecall().size() != 1)
        return false;
    return CameraSystem::Get()->IsWatchingMID(*fleet->GetShipsToRecall().begin());
}

void GameShipTaskWorld::SendWaitForLaunchMessage(Mobile* pilot) const
{
    FleetSystem::Get()->SendWaitForLaunchMessage(pilot);
}

void GameShipTaskWorld::SendHurryToLaunchMessage(Mobile* pilot) const
{
    FleetSystem::Get()->SendHurryToLaunchMessage(pilot);
}

void GameShipTaskWorld::SendTargetDestroyedMessage(Mobile* pilot) const
{
    FleetSystem::Get()->SendTargetDestroyedMessage(pilot);
}

void GameShipTaskWorld::SendGoingHomeMessage(Mobile* pilot, bool teleport) const
{
    FleetSystem::Get()->SendGoingHomeMessage(pilot, teleport);
}

void GameShipTaskWorld::TeleportShipToHangar(Mobile* ship, Mobile* homeBase) const
{
    // A missing home base is passed on as MID 0 and does not stop the teleport request; a mobile
    // that is not a ship does.
    if (Ship* found = AsTaskShip(ship))
        FleetSystem::Get()->TeleportShipToHangar(found, homeBase ? homeBase->GetMID() : 0);
}

bool GameShipTaskWorld::PlayerCanCommandFaction() const
{
    return CommandSystem::Get()->PlayerCanCommandFaction();
}

Ogre::Vector3 GameShipTaskWorld::GetBattleshipGuardPosition(const Mobile* stationShip) const
{
    return CommandSystem::Get()->GetBattleshipPosition(AsTaskShip(stationShip));
}

MID GameShipTaskWorld::GetFlightInstructorMID() const
{
    return TutorialSystem::Get()->GetFlightInstructorMID();
}

int GameShipTaskWorld::GetTutorialStep() const
{
    return TutorialSystem::Get()->GetSolvedFunction();
}

float GameShipTaskWorld::GetTimeLastTag() const
{
    return TutorialSystem::Get()->GetTimeLastTag();
}

MID GameShipTaskWorld::GetTutorialAsteroidMID() const
{
    return TutorialSystem::Get()->GetTargetAsteroidMID();
}

void GameShipTaskWorld::AbandonFlightInstruction() const
{
    TutorialSystem::Get()->AbandonFlightInstruction();
}

bool GameShipTaskWorld::IsTalkingToFlightInstructor() const
{
    return ConversationSystem::Get()->IsTalkingToFlightInstructor();
}

bool GameShipTaskWorld::BeginConversation(MID player, MID other) const
{
    // ConversationSystem takes the other party first and the player second, so the arguments are
    // swapped here. Both are MIDs, and a mix-up would compile. A result of 0 means that no
    // conversation began.
    return ConversationSystem::Get()->BeginConversation(other, player) != 0;
}

void GameShipTaskWorld::AddStoryFlag(Mobile* person, const std::string& flag) const
{
    Person* found = person && person->IsMobileType(MobileType_Person) ? person->AsPerson() : nullptr;
    MissionData* missions = found ? found->GetMissionData() : nullptr;
    // The flag name is turned into its enum value before the test, so one branch handles a
    // non-person, a person without mission data and a name whose value is 0 or less. Each asserts
    // and adds no flag.
    const int value = GetEnum(EnumMap::StoryFlag, flag);
    if (!missions || value <= 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    missions->AddStoryFlag(value);
}

void GameShipTaskWorld::ShowMessage(Mobile* speaker, const std::string& textId, int priority, bool sceneBound) const
{
    // Without a HUD the message is dropped and its text is not even looked up.
    if (Hud* hud = Hud::Get())
        hud->AddSpeakerMessage(speaker, TextDirectory::Get()->LookupText(textId), priority, sceneBound);
}
