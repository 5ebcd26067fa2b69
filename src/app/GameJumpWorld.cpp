/*
 * Answers the jump code's questions about ships, scenes and the story, and carries out the effects
 * of jumps and wormhole passages, by asking the game's systems afresh on each call; nothing is
 * stored here in between. The checks that read a ship themselves turn a null ship into false or
 * zero, while the calls that damage or steer a ship expect a real one. Calls that reach for a
 * screen first make sure the interface exists and then that the screen does. Three notions are
 * kept apart: the ship the player controls, the one he pilots and the one being watched.
 */
#include "app/GameJumpWorld.h"

#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "combat/WeaponStats.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "core/PlayerControl.h"
#include "missions/AccomplishmentsSystem.h"
#include "objects/Dock.h"
#include "objects/Ship.h"
#include "objects/TeleportationDrive.h"
#include "physics/PhysicsSystem.h"
#include "story/StorySystem.h"
#include "story/TutorialSystem.h"
#include "strategy/FactionSystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"
#include "objects/Shield.h"
#include "platform/physics/Actor.h"
#include "platform/physics/Shape.h"
#include "platform/physics/World.h"
#include "ai/ActivityData.h"
#include "ai/FlightSystem.h"
#include "ai/FlightWorld.h"
#include "objects/Person.h"
#include "world/UniverseSystem.h"
#include "sound/SoundSystem.h"
#include "story/EventQueue.h"
#include "story/IntroSystem.h"
#include "travel/JumpSystem.h"
#include "travel/WormholeSystem.h"
#include "ui/UIDistortion.h"
#include "ui/UIMessage.h"
#include "ui/UISelection.h"
#include "ui/UISystem.h"

namespace
{
// The collision groups of a ship in jump space and of one in normal space.
constexpr uint32_t kJumpSpaceGroup = 11;
constexpr uint32_t kNormalSpaceGroup = 1;
}

// The world is a function-local static: the first call builds it, later calls find it already
// built, and it lives until the program ends.
void GameJumpWorld::Install()
{
    // The energy fluctuation's event is the event system's own: it makes
    // every jump and every passage harder and brings the news.
    static GameJumpWorld world;
}

bool GameJumpWorld::AreHostile(const Mobile* a, const Mobile* b) const
{
    return FactionSystem::Get()->AreMobilesHostile(a, b);
}

float GameJumpWorld::GetDockBeamRange(const Ship* ship) const
{
    return ship && ship->HasComponent(ShipComponent_Dock) ? ship->GetDock()->GetDockBeamRange() : 0.0f;
}

// The cast is unchecked, so it relies on this component slot holding nothing but a
// TeleportationDrive; an empty slot gives null and counts as inactive.
bool GameJumpWorld::IsTeleportDriveActive(const Ship* ship) const
{
    const auto* drive =
        ship ? static_cast<const TeleportationDrive*>(ship->GetComponent(ShipComponent_TeleportationDrive)) : nullptr;
    return drive && drive->IsActive();
}

// An id of 0 means the story names no such place, and the test for it keeps a target whose own id
// is 0 from matching.
bool GameJumpWorld::IsBeyondEveryJump(const Mobile* target) const
{
    const MID beyond = StorySystem::Get()->GetPathOfTheSunOrVoid();
    return target && beyond != 0 && target->GetMID() == beyond;
}

bool GameJumpWorld::TutorialAllowsJump(const Mobile* target, const Ship* ship) const
{
    return TutorialSystem::Get()->CanJumpToTarget(target, ship);
}

float GameJumpWorld::GetHealth(const Ship* ship) const
{
    const HealthData* health = ship ? ship->GetHealthData() : nullptr;
    return health ? health->GetHealth() : 0.0f;
}

// Reads the ship's position for the point of the hit, so the ship must not be null.
// DamageShipInTunnel and DamageShipByBolt deal the same energy damage with another point or
// colour.
void GameJumpWorld::DamageShip(Ship* ship, float damage) const
{
    DamageSystem::Get()->ApplyDamage(ship, damage, DamageType_Energy, 0, 0, 0, false, ship->GetPosition(),
                                     Ogre::ColourValue::Black, nullptr);
}

// Without a physics actor the call does nothing, and the wish is not remembered for an actor made
// later. Entering and leaving have to be paired, or the ship stays in group 11.
void GameJumpWorld::SetInJumpSpace(Ship* ship, bool inJumpSpace) const
{
    if (ship->Body().GetActor())
        PhysicsSystem::Get()->SetMobileCollisionGroup(ship, inJumpSpace ? kJumpSpaceGroup : kNormalSpaceGroup);
}

void GameJumpWorld::TurnShipTowards(Ship* ship, const Ogre::Quaternion& orientation, float fraction) const
{
    PhysicsSystem::Get()->TurnMobileTowards(orientation, ship, fraction);
}

void GameJumpWorld::SetShipOrientation(Ship* ship, const Ogre::Quaternion& orientation) const
{
    PhysicsSystem::Get()->SetMobileOrientation(ship, orientation);
}

void GameJumpWorld::OnPlayerJumpExit() const
{
    AccomplishmentsSystem::Get()->AwardAccomplishment(Accomplishment_JumpSpeed);
}

void GameJumpWorld::OnWatchedShipEntersJumpSpace() const
{
    UISystem* ui = UISystem::Get();
    if (!ui)
        return;
    if (UISelection* selection = ui->GetScreen<UISelection>())
        selection->Reset();
    if (UIMessage* messages = ui->GetScreen<UIMessage>())
        messages->RemovePriority8Messages();
}

// Leaves the selection as it is for ships other than the player's, for id 0 and for an id that no
// longer leads to an object.
void GameJumpWorld::SelectJumpDestination(const Ship* ship, MID destination) const
{
    if (!IsPlayerShip(ship) || destination == 0 || !UISystem::Get())
        return;
    Mobile* target = UniverseSystem::Get()->GetMobile(destination);
    // Only a hostile station is refused: a hostile ship that is no station still becomes the
    // target. The type is tested before AsShip is used.
    if (!target || (target->IsMobileType(MobileType_Ship) && target->AsShip()->IsStation() &&
                    FactionSystem::Get()->AreMobilesHostile(target, ship)))
        return;
    if (UISelection* selection = UISystem::Get()->GetScreen<UISelection>())
        selection->SetTarget(destination, false);
}

// Goes by what the player controls right now, so the answer is false while he controls a person
// instead of the ship; IsPilotedByPlayer compares the ship's pilot instead.
bool GameJumpWorld::IsPlayerShip(const Ship* ship) const
{
    return ship && PlayerControl::Get()->GetControlledMID() == ship->GetMID();
}

bool GameJumpWorld::IsInStellar(const Ship* ship) const
{
    const Scene* scene = ship ? ship->GetOwnScene() : nullptr;
    return scene && scene->IsStellar();
}

void GameJumpWorld::DamageShipInTunnel(Ship* ship, float damage) const
{
    DamageSystem::Get()->ApplyDamage(ship, damage, DamageType_Energy, 0, 0, 0, false, Ogre::Vector3::ZERO,
                                     Ogre::ColourValue::White, nullptr);
}

void GameJumpWorld::PlayShipDamageSound(const Ship* ship, float volume) const
{
    const HealthData* health = ship ? ship->GetHealthData() : nullptr;
    const std::string sound = health ? health->GetRandomDamageSound() : std::string();
    if (!sound.empty())
        SoundSystem::Get()->PlaySound2D(sound, 1, 0.7f, volume, 0.0f, true);
}

void GameJumpWorld::ShowTunnelDistortion(float level) const
{
    if (UIDistortion* distortion = UISystem::Get() ? UISystem::Get()->GetScreen<UIDistortion>() : nullptr)
        distortion->SetLevel(level);
}

bool GameJumpWorld::IsPilotedByPlayer(const Ship* ship) const
{
    const Person* pilot = FlightWorld::Get()->GetPilotOfShip(ship, true);
    return pilot && pilot->GetMID() == IntroSystem::Get()->GetPlayerMID();
}

Mobile* GameJumpWorld::GetPlayerPerson() const
{
    return UniverseSystem::Get()->GetPlayerPerson();
}

void GameJumpWorld::OnPlayerWormholeTravel(int stability) const
{
    AccomplishmentsSystem::Get()->OnWormholeTravel(stability);
}

void GameJumpWorld::OnExitWormhole(Stellar* tunnel, Ship* ship) const
{
    StorySystem::Get()->OnExitWormhole(tunnel, ship);
}

void GameJumpWorld::ClearPilotWormhole(Ship* ship) const
{
    Person* pilot = FlightWorld::Get()->GetPilotOfShip(ship, false);
    if (ActivityData* data = pilot ? pilot->GetActivityData() : nullptr)
        data->SetEnteringWormhole(0);
}

// Instructions go out only for a fleet whose lead pilot has a ship. While the fleet is returning
// home, a wormhole target brings the wormhole instructions, the start station the docking ones,
// and other targets nothing.
void GameJumpWorld::OnWatchedShipArrives(Ship* ship, Mobile* target) const
{
    FleetSystem* fleets = FleetSystem::Get();
    const Fleet* fleet = ship && ship->GetFleetId() != 0 ? fleets->FindFleet(ship->GetFleetId()) : nullptr;
    // The lead stays null unless both fleet and target are there, which is why the lines below use
    // the two without testing them again.
    Mobile* lead = fleet && target ? fleets->GetLeadPilot(fleet->GetId()) : nullptr;
    if (!lead || !FlightSystem::Get()->GetShipOfPilot(lead, true))
        return;
    if (target->IsMobileType(MobileType_Wormhole))
        fleets->SendWormholeInstructions(lead);
    else if (fleet->GetActivity() == FleetActivity_ReturnToHomeBase &&
             target->GetMID() == IntroSystem::Get()->GetStartStationMID())
        fleets->SendDockingInstructions(lead);
}

bool GameJumpWorld::IsInCurrentScene(const Ship* ship) const
{
    return ship && ship->GetOwnScene() && SceneSystem::Get()->IsCurrentScene(ship->GetOwnScene());
}

// IsStellar has to come before the cast, which is valid only for a stellar scene. Such a scene
// counts as tunnel space when it has stable points.
bool GameJumpWorld::IsInTunnelSpace(const Ship* ship) const
{
    const Scene* scene = ship ? ship->GetOwnScene() : nullptr;
    return scene && scene->IsStellar() && static_cast<const Stellar*>(scene)->HasStablePoints();
}

float GameJumpWorld::GetShieldRadius(const Ship* ship) const
{
    const Shield* shield = ship && ship->HasComponent(ShipComponent_Shield) ? ship->GetShield() : nullptr;
    return shield ? shield->GetRadius() : 0.0f;
}

bool GameJumpWorld::CapsuleTouchesShip(const Ship* ship, const Ogre::Vector3& a, const Ogre::Vector3& b,
                                       float radius) const
{
    const Scene* scene = ship ? ship->GetOwnScene() : nullptr;
    physics::World* world = scene ? scene->GetPhysicsScene() : nullptr;
    const physics::Actor* actor = ship ? ship->Body().GetActor() : nullptr;
    if (!world || !actor)
        return false;
    // The query covers the whole physics world of the scene, so shapes of other objects come back
    // too and the ship has to be picked out of the hits.
    std::vector<physics::Shape*> shapes;
    world->Overlap(physics::QueryVolume::MakeCapsule(PhysicsSystem::ToPhysics(a), PhysicsSystem::ToPhysics(b), radius),
                   physics::QueryFilter(), shapes, true);
    // A ship may have a second actor, and a hit on either counts. If there is none, the null
    // pointer cannot equal a real actor's address and never matches.
    for (const physics::Shape* shape : shapes)
        if (&shape->GetActor() == actor || &shape->GetActor() == ship->Body().GetSecondActor())
            return true;
    return false;
}

void GameJumpWorld::DamageShipByBolt(Ship* ship, float damage) const
{
    DamageSystem::Get()->ApplyDamage(ship, damage, DamageType_Energy, 0, 0, 0, false, ship->GetPosition(),
                                     Ogre::ColourValue::Blue, nullptr);
}

bool GameJumpWorld::IsFlightInstructionRunning() const
{
    return TutorialSystem::Get()->IsFlightInstructionRunning();
}
