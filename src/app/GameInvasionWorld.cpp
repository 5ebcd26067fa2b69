/*
 * Connects the troop invasion code to the rest of the game: most methods take a general Mobile or
 * Scene pointer, turn it into the kind they need and forward to that object or to one of the
 * game's systems. The cast helpers at the top give null for a null pointer or another kind of
 * object, so the queries built on them return a fixed fallback value. The methods use no fields of
 * their own; whatever they change lives in the objects and systems. Where a method dereferences
 * its argument without a test, the caller must pass a real object.
 */
#include "app/GameInvasionWorld.h"

#include <algorithm>

#include "ai/KnowledgeData.h"
#include "combat/CombatData.h"
#include "combat/HealthData.h"
#include "core/GameScreens.h"
#include "core/PlayerControl.h"
#include "core/UIScreenType.h"
#include "fleets/BattleSimSystem.h"
#include "fleets/NewsSystem.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "items/ItemFactory.h"
#include "items/PossessionData.h"
#include "missions/AccomplishmentsSystem.h"
#include "missions/Mission.h"
#include "missions/MissionSystem.h"
#include "missions/RankData.h"
#include "missions/RankSystem.h"
#include "objects/Device.h"
#include "objects/DropShip.h"
#include "objects/DropShipCustomScript.h"
#include "objects/DropShipFactory.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/ObjectNames.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "physics/PhysicsSystem.h"
#include "render/CameraSystem.h"
#include "story/IntroSystem.h"
#include "story/StoryCamSystem.h"
#include "story/StorySystem.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "travel/DockSpot.h"
#include "travel/DockSystem.h"
#include "ui/UIStimBelt.h"
#include "ui/UISystem.h"
#include "world/Landscape.h"
#include "world/SceneGraph.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/UniverseSystem.h"

namespace
{
// The type tag is tested before the cast, so null and other kinds of object both come back as
// null. The const is cast away so that queries and changing methods can share this helper; a query
// should keep the result in a const pointer.
Person* InvasionPersonOf(const Mobile* mobile)
{
    return mobile && mobile->IsMobileType(MobileType_Person) ? const_cast<Mobile*>(mobile)->AsPerson() : nullptr;
}

DropShip* InvasionDropShipOf(const Mobile* mobile)
{
    return mobile && mobile->IsMobileType(MobileType_DropShip) ? const_cast<Mobile*>(mobile)->AsDropShip() : nullptr;
}

// Null has three causes here: the object is no drop ship, it has no custom script, or its script
// is of another class, which the dynamic_cast turns into null. The leg and engine methods all go
// through this and do nothing in those cases.
DropShipCustomScript* InvasionScriptOf(const Mobile* mobile)
{
    DropShip* ship = InvasionDropShipOf(mobile);
    return ship ? dynamic_cast<DropShipCustomScript*>(ship->GetCustomScript()) : nullptr;
}

// A scene that is no station, such as a landscape, gives null, and the station queries below then
// fall back to 0, ZERO or an empty list.
Station* InvasionStationOf(const Scene* scene)
{
    return scene && scene->IsStation() ? const_cast<Scene*>(scene)->AsStation() : nullptr;
}

// The record is a snapshot: underway is worked out from the stage at the time of the call and does
// not follow the mission afterwards. A null mission gives a record with its default values, which
// is how the two Find methods report that there is none.
InvasionWorld::InvasionMission Describe(const Mission* mission)
{
    InvasionWorld::InvasionMission found;
    if (!mission)
        return found;
    found.id = mission->GetMissionId();
    found.title = mission->GetTitle();
    found.targetPlanet = mission->GetTargetPlanetMID();
    found.underway = mission->GetStage() == MissionStage_AssignedUnderway;
    return found;
}
}

// All the work lies in constructing the local static. That happens on the first call only, so
// further calls change nothing, and the object lives until the program ends.
void GameInvasionWorld::Install()
{
    static GameInvasionWorld world;
}

// --- Troops and drop ships ----------------------------------------------------------------

int GameInvasionWorld::GetForceId(const Mobile* unit) const
{
    if (const Person* person = InvasionPersonOf(unit))
        return static_cast<int>(person->GetTroopInvasionForceId());
    if (const DropShip* ship = InvasionDropShipOf(unit))
        return static_cast<int>(ship->GetTroopInvasionForceId());
    // Null and every other kind of object read as force 0, while SetForceId asserts on them.
    return 0;
}

// Only persons and drop ships can carry a force id, so anything else is treated as a programming
// error. The id is passed on as unsigned: a force of -1 would go in as 4294967295.
void GameInvasionWorld::SetForceId(Mobile* unit, int force) const
{
    if (Person* person = InvasionPersonOf(unit))
        person->SetTroopInvasionForceId(static_cast<uint32_t>(force));
    else if (DropShip* ship = InvasionDropShipOf(unit))
        ship->SetTroopInvasionForceId(static_cast<uint32_t>(force));
    else
        GAME_ASSERT_FAIL();
}

// Combat data can be absent, and a person without it counts as no troop. IsMech follows the same
// rule.
bool GameInvasionWorld::IsTroop(const Mobile* person) const
{
    const Person* p = InvasionPersonOf(person);
    return p && p->GetCombatData() && p->GetCombatData()->IsTroop();
}

bool GameInvasionWorld::IsMech(const Mobile* person) const
{
    const Person* p = InvasionPersonOf(person);
    return p && p->GetCombatData() && p->GetCombatData()->IsMech();
}

MID GameInvasionWorld::GetHomeBase(const Mobile* mobile) const
{
    return mobile ? mobile->GetHomeBaseMID() : 0;
}

void GameInvasionWorld::SetHomeBase(Mobile* mobile, MID homeBase, const std::string& planetName) const
{
    if (mobile)
        mobile->SetHomeBase(homeBase, planetName);
}

Mobile* GameInvasionWorld::GetPilot(const Mobile* dropShip) const
{
    const DropShip* ship = InvasionDropShipOf(dropShip);
    return ship ? ship->GetPilot() : nullptr;
}

// The bond is written on the pilot's side: the pilot's possessions record the ship's MID as their
// vehicle, and nothing is set on the drop ship here. The pilot must be a person with possession
// data, and dropShip must not be null.
void GameInvasionWorld::BindPilot(Mobile* dropShip, Mobile* pilot) const
{
    Person* person = InvasionPersonOf(pilot);
    if (PossessionData* possessions = person ? person->GetPossessionData() : nullptr)
        possessions->SetVehicleMID(dropShip->GetMID());
    else
        GAME_ASSERT_FAIL();
}

int GameInvasionWorld::CountTroopsAboard(const Mobile* dropShip) const
{
    const DropShip* ship = InvasionDropShipOf(dropShip);
    return ship ? ship->CountTroops() : 0;
}

// An object without health data is left as it is.
void GameInvasionWorld::RestoreHealth(Mobile* mobile) const
{
    if (HealthData* health = mobile ? mobile->GetHealthData() : nullptr)
        health->SetHealthToMax();
}

bool GameInvasionWorld::IsDying(const Mobile* person) const
{
    const Person* p = InvasionPersonOf(person);
    // The fallback is true here, unlike in IsTroop and IsMech: a pointer that leads to no person
    // counts as a lost unit.
    if (!p)
        return true;
    // A person queued for deletion can still be reached through its pointer, so being queued has
    // to count as gone as well.
    return p->IsDestroyed() || p->IsDeleteQueued() || p->IsDying();
}

void GameInvasionWorld::ReplenishTroopSupplies(Mobile* person) const
{
    if (Person* p = InvasionPersonOf(person))
        EquipmentSystem::Get()->ReplenishTroopSupplies(p);
}

int GameInvasionWorld::CountStims(const Mobile* person) const
{
    const Person* p = InvasionPersonOf(person);
    const EquipmentData* equipment = p ? p->GetEquipmentData() : nullptr;
    if (!equipment)
        return 0;
    int stims = 0;
    // Each stack counts for at least one, because an item may report a stack number of 0 while
    // still being there. Stim stacks of 3, 0 and 1 give 3 + 1 + 1 = 5. Entries without an item are
    // passed over.
    for (const auto& entry : equipment->GetItems())
        if (entry.second && entry.second->GetItemType() == ItemType_Stim)
            stims += std::max(1, entry.second->GetNumStacked());
    return stims;
}

bool GameInvasionWorld::HasWeaponInSlots(const Mobile* person) const
{
    const Person* p = InvasionPersonOf(person);
    const EquipmentData* equipment = p ? p->GetEquipmentData() : nullptr;
    if (!equipment)
        return false;
    // The loop runs through Weapon3 inclusive and relies on the weapon slots having consecutive
    // enum values. Whatever sits in a slot counts; its kind is not looked at.
    for (int slot = EquipmentSlot_Weapon1; slot <= EquipmentSlot_Weapon3; ++slot)
        if (equipment->FindItemInSlot(slot))
            return true;
    return false;
}

bool GameInvasionWorld::GiveNanoSurgeryStim(Mobile* person) const
{
    Person* p = InvasionPersonOf(person);
    // The person is tested first, so AddItem is not called for other objects. Otherwise the result
    // is AddItem's own, and the caller can tell from it whether the stim was given.
    return p && EquipmentSystem::Get()->AddItem(1, p, EquipmentSystem::kNanoSurgeryStim, ItemType_Stim,
                                                EquipmentType_None, false);
}

int GameInvasionWorld::GetPersonRank(const Mobile* person) const
{
    const Person* p = InvasionPersonOf(person);
    const RankData* rank = p ? p->GetRankData() : nullptr;
    // No rank data, or no person at all, reads as rank 1 and not 0.
    return rank ? rank->GetRank() : 1;
}

KnowledgeData* GameInvasionWorld::GetKnowledgeData(Mobile* person) const
{
    Person* p = InvasionPersonOf(person);
    return p ? p->GetKnowledgeData() : nullptr;
}

// --- Drop ship flight ------------------------------------------------------------------------

InvasionWorld::DropShipSpecs GameInvasionWorld::GetDropShipSpecs(const Mobile* dropShip) const
{
    // For anything but a drop ship the specs go back with their default values, so the caller gets
    // no other sign that the object was of the wrong kind.
    DropShipSpecs specs;
    if (const DropShip* ship = InvasionDropShipOf(dropShip))
    {
        specs.maxForwardSpeed = ship->GetMaxForwardSpeed();
        specs.maxAscendSpeed = ship->GetMaxAscendSpeed();
        specs.maxDescendSpeed = ship->GetMaxDescendSpeed();
        specs.disembarkDelay = ship->GetDisembarkDelay();
        specs.disembarkSound = ship->GetDisembarkSound();
    }
    return specs;
}

int GameInvasionWorld::GetDropSpot(const Mobile* dropShip) const
{
    const DropShip* ship = InvasionDropShipOf(dropShip);
    // The -1 means no drop spot, the same value that SetDropSpot takes to leave the ship without
    // one.
    return ship ? ship->GetDropSpot() : -1;
}

void GameInvasionWorld::SetDropSpot(Mobile* dropShip, int index) const
{
    DropShip* ship = InvasionDropShipOf(dropShip);
    if (!ship)
        return;
    // The old spot is cleared whatever the new index is, so -1 works as a plain release. A ship on
    // spot 2 that is given 3 drops 2 first and then takes 3; given -1, it ends with none.
    ship->ClearDropSpot();
    if (index != -1)
        ship->SetDropSpot(index);
}

Ogre::Vector3 GameInvasionWorld::GetIntendedDirection(const Mobile* dropShip) const
{
    const DropShip* ship = InvasionDropShipOf(dropShip);
    // What the interface calls the intended direction is the ship's landing direction. ZERO points
    // nowhere, so a caller should test for it before turning anything by it.
    return ship ? ship->GetLandingDirection() : Ogre::Vector3::ZERO;
}

void GameInvasionWorld::SetIntendedDirection(Mobile* dropShip, const Ogre::Vector3& direction) const
{
    if (DropShip* ship = InvasionDropShipOf(dropShip))
        ship->SetLandingDirection(direction);
}

// Tells whether the leg and engine tilt methods have any effect on this ship. Ask this first where
// a fallback value could be taken for a real one.
bool GameInvasionWorld::HasDropShipScript(const Mobile* dropShip) const
{
    return InvasionScriptOf(dropShip) != nullptr;
}

float GameInvasionWorld::GetLegAngle(const Mobile* dropShip) const
{
    const DropShipCustomScript* script = InvasionScriptOf(dropShip);
    // An angle of 0 can come from the script or from there being no script; HasDropShipScript
    // tells the two apart.
    return script ? script->GetLegAngle() : 0.0f;
}

bool GameInvasionWorld::AreLegsDown(const Mobile* dropShip) const
{
    const DropShipCustomScript* script = InvasionScriptOf(dropShip);
    // False also covers a ship without the script. Code that waits for the legs to come down must
    // check HasDropShipScript, or it would wait for ever on such a ship.
    return script && script->AreLegsDown();
}

void GameInvasionWorld::LowerLegs(Mobile* dropShip) const
{
    if (DropShipCustomScript* script = InvasionScriptOf(dropShip))
        script->LowerLegs();
}

void GameInvasionWorld::RaiseLegs(Mobile* dropShip) const
{
    if (DropShipCustomScript* script = InvasionScriptOf(dropShip))
        script->RaiseLegs();
}

void GameInvasionWorld::SetEngineTilt(Mobile* dropShip, float left, float right) const
{
    if (DropShipCustomScript* script = InvasionScriptOf(dropShip))
        script->SetEngineTargets(left, right);
}

void GameInvasionWorld::StartEngineSound(Mobile* dropShip) const
{
    if (DropShip* ship = InvasionDropShipOf(dropShip))
        ship->StartLoopSound();
}

// --- Moving objects ----------------------------------------------------------------------------

void GameInvasionWorld::SetPosition(Mobile* mobile, const Ogre::Vector3& position) const
{
    // The move goes through the physics system and not straight to the object. Mind the argument
    // order: SetMobilePosition takes the position first, SetMobileOrientation the mobile first.
    PhysicsSystem::Get()->SetMobilePosition(position, mobile);
}

void GameInvasionWorld::SetOrientation(Mobile* mobile, const Ogre::Quaternion& orientation) const
{
    PhysicsSystem::Get()->SetMobileOrientation(mobile, orientation);
}

void GameInvasionWorld::EnterScene(Mobile* mobile, Scene* scene, const Ogre::Vector3& position,
                                   const Ogre::Quaternion& orientation, const std::string& dockSpot) const
{
    SceneSystem::Get()->EnterScene(mobile, scene, position, orientation, dockSpot);
}

void GameInvasionWorld::EnterMobile(Mobile* parent, Mobile* child) const
{
    SceneSystem::Get()->EnterMobile(parent, child);
}

void GameInvasionWorld::ExitDropShip(Mobile* person) const
{
    SceneSystem::Get()->ExitDropShip(person);
}

void GameInvasionWorld::EnterShip(Mobile* person, MID ship) const
{
    SceneSystem::Get()->EnterShip(person, ship);
}

void GameInvasionWorld::DropShipEnterStation(Mobile* stationShip, Mobile* dropShip) const
{
    // AsShip is only right for an object of the ship type, so the type is settled before the cast.
    // The drop ship itself is passed on untested.
    if (!stationShip || !stationShip->IsMobileType(MobileType_Ship))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    SceneSystem::Get()->DropShipEnterStation(stationShip->AsShip(), dropShip);
}

// The pointer must not be null, and the caller must not use it after the call: depending on the
// branch, the object is gone at once or goes when the delete queue is worked off.
void GameInvasionWorld::RemoveMobile(Mobile* mobile) const
{
    // One made but never placed is simply deleted.
    if (!mobile->GetOwnScene() && !mobile->GetParent())
    {
        delete mobile;
        return;
    }
    // A placed object is still known to its scene or its parent, so it cannot simply be deleted
    // here. It is queued with no delay instead.
    SceneSystem::Get()->QueueDelete(mobile, 0.0f);
}

// Works off the delete queues now, including what RemoveMobile has put there. Pointers to queued
// objects must not be used afterwards.
void GameInvasionWorld::FlushRemovals() const
{
    SceneSystem::Get()->FlushDeleteQueues();
}

bool GameInvasionWorld::IsCurrentScene(const Scene* scene) const
{
    return SceneSystem::Get()->IsCurrentScene(scene);
}

bool GameInvasionWorld::IsSceneSwitchPending() const
{
    const SceneSystem* scenes = SceneSystem::Get();
    // A switch shows in two ways: another scene has been requested, or the current one has been
    // asked to deactivate. Either is enough.
    return scenes->GetRequestedScene() != nullptr || scenes->IsDeactivateRequested();
}

bool GameInvasionWorld::IsScenePendingDelete(const Scene* scene) const
{
    return SceneSystem::Get()->IsScenePendingDelete(scene);
}

Landscape* GameInvasionWorld::GetPlanetLandscape(const Mobile* planet) const
{
    // The landscape is looked up by the planet's name and not by its MID, so the two must be named
    // alike.
    return planet ? UniverseSystem::Get()->GetLandscape(planet->GetName(), true) : nullptr;
}

Landscape* GameInvasionWorld::GetLandscape(const std::string& name) const
{
    return UniverseSystem::Get()->GetLandscape(name, true);
}

Scene* GameInvasionWorld::GetShipStation(MID stationShip) const
{
    return UniverseSystem::Get()->GetShipStation(stationShip, true);
}

bool GameInvasionWorld::IsStationShip(const Mobile* ship) const
{
    // The static_cast is valid only because the type tag has been tested just before it; keep that
    // order.
    return ship && ship->IsMobileType(MobileType_Ship) && static_cast<const Ship*>(ship)->IsStation();
}

Mobile* GameInvasionWorld::GetStationShip(const Scene* station) const
{
    const Station* s = InvasionStationOf(station);
    // The way back from GetShipStation: the station keeps only the MID of its ship, and the
    // universe turns that into the object.
    return s ? UniverseSystem::Get()->GetMobile(s->GetAssociatedShipMID()) : nullptr;
}

MID GameInvasionWorld::GetOrbitPlanet(const Scene* station) const
{
    const Station* s = InvasionStationOf(station);
    return s ? s->GetOrbitPlanet() : 0;
}

// Only the positions are copied, in the station's own order. The list is empty for a scene that is
// no station.
std::vector<Ogre::Vector3> GameInvasionWorld::GetPathDestinations(const Scene* station) const
{
    std::vector<Ogre::Vector3> positions;
    if (const Station* s = InvasionStationOf(station))
        for (const StationPathDestination& destination : s->GetPathDestinations())
            positions.push_back(destination.m_position);
    return positions;
}

Ogre::Vector3 GameInvasionWorld::GetTroopSpawnLocation(const Scene* station) const
{
    const Station* s = InvasionStationOf(station);
    // ZERO is also a valid place in a scene, so it does not prove that the scene is no station.
    return s ? s->GetTroopSpawnLocation() : Ogre::Vector3::ZERO;
}

float GameInvasionWorld::GetTroopSpawnRadius(const Scene* station) const
{
    const Station* s = InvasionStationOf(station);
    return s ? s->GetTroopSpawnRadius() : 0.0f;
}

bool GameInvasionWorld::AssignDropShipSpot(Scene* station, Mobile* dropShip, std::string& spot) const
{
    Station* s = InvasionStationOf(station);
    const DockSpot* free = s ? DockSystem::Get()->FindFreeDockSpot(s, MobileType_DropShip, false) : nullptr;
    // Testing free covers the station too, since free stays null when there is no station. Finding
    // a spot is not enough: the station must also accept the ship for it. On failure neither the
    // ship nor the caller's spot string is changed.
    if (!free || !s->AssignDockSpot(free->m_name, dropShip))
        return false;
    // The booking is held on both sides, the station knowing the ship and the ship knowing the
    // spot and the station's name. The ship is told last, so it does not name a spot that the
    // station has refused.
    dropShip->SetDockSpot(free->m_name, s->GetName());
    spot = free->m_name;
    return true;
}

void GameInvasionWorld::PlayParticlesAt(Scene* scene, const std::string& name, const std::string& particles,
                                        const Ogre::Vector3& position, float seconds) const
{
    // A scene without a scene manager has nothing to draw into, so the effect is quietly left out.
    // A node that cannot be made, on the other hand, asserts below.
    if (!scene || !scene->GetSceneManager())
        return;
    Ogre::SceneNode* node = scene->Graph().CreateSceneNode(name, position, Ogre::Quaternion::IDENTITY);
    if (!node)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    scene->Graph().CreateParticleSystem(name, particles, node, true, seconds);
}

bool GameInvasionWorld::IsRuneWaiting(const Scene* scene) const
{
    if (!scene)
        return false;
    const ItemFactory* items = ItemFactory::Get();
    // Runes are recognised by a device's name. The type test comes first, so names of other
    // objects are not looked up, and the first match ends the search.
    for (const auto& entry : scene->GetMobiles())
        if (entry.second->IsMobileType(MobileType_Device) && items->FindRune(entry.second->GetName(), true))
            return true;
    return false;
}

// --- Units made and named ------------------------------------------------------------------------

Mobile* GameInvasionWorld::CreatePerson(const std::string& templateName) const
{
    // An empty name gives null without asking the factory. This fits the faction getters below: an
    // unknown faction gives an empty template name, and that in turn gives no person. The caller
    // must therefore test the result.
    return templateName.empty() ? nullptr : PersonFactory::Get()->Instantiate(templateName);
}

Mobile* GameInvasionWorld::CreateDropShip(const std::string& templateName) const
{
    return templateName.empty() ? nullptr : DropShipFactory::Get()->InstantiateNamed(templateName, templateName);
}

bool GameInvasionWorld::HasFaction(int faction) const
{
    return FactionSystem::Get()->GetFaction(faction, false) != nullptr;
}

std::string GameInvasionWorld::GetNewTroopTemplate(int faction) const
{
    const Faction* record = FactionSystem::Get()->GetFaction(faction, false);
    // An unknown faction gives an empty string, which CreatePerson answers with null.
    return record ? record->GetNewTroopTemplate() : std::string();
}

std::string GameInvasionWorld::GetNewPilotTemplate(int faction) const
{
    const Faction* record = FactionSystem::Get()->GetFaction(faction, false);
    return record ? record->GetNewPilotTemplate() : std::string();
}

std::string GameInvasionWorld::FormatRankTitle(int faction, int rank) const
{
    // The faction record is passed on as found, null included, and CommandSystem has to deal with
    // that. The two name methods below do the same.
    return CommandSystem::FormatRankTitle(FactionSystem::Get()->GetFaction(faction, false), rank);
}

std::string GameInvasionWorld::FormatBaseName(int faction, const std::string& name) const
{
    return CommandSystem::FormatBaseName(FactionSystem::Get()->GetFaction(faction, false), name);
}

std::string GameInvasionWorld::FormatShipName(int faction, const std::string& name) const
{
    return CommandSystem::FormatShipName(FactionSystem::Get()->GetFaction(faction, false), name);
}

// The counter is handed on by reference, so GetUnitRank can change it from one call to the next. A
// caller that ranks a group should pass the same variable for each unit. The player's rank is read
// afresh on each call.
int GameInvasionWorld::GetUnitRank(int& counter, int faction) const
{
    RankSystem* ranks = RankSystem::Get();
    return ranks->GetUnitRank(counter, faction, ranks->GetPlayerRank());
}

void GameInvasionWorld::ApplyTroopUpgrade(Mobile* troop, int rank) const
{
    if (Person* person = InvasionPersonOf(troop))
        CommandSystem::Get()->ApplyTroopUpgrade(person, rank);
}

// --- The player -----------------------------------------------------------------------------------

Mobile* GameInvasionWorld::GetPlayerPerson() const
{
    const MID player = IntroSystem::Get()->GetPlayerMID();
    // A player MID of 0 means there is no player yet, and the universe is not asked.
    return player ? UniverseSystem::Get()->GetMobile(player) : nullptr;
}

MID GameInvasionWorld::GetPlayerShipMID() const
{
    return IntroSystem::Get()->GetPlayerShipMID();
}

bool GameInvasionWorld::IsPlayerControlled(const Mobile* mobile) const
{
    // The comparison is by MID and not by pointer. PlayerControl may not exist, and then nothing
    // counts as controlled.
    return mobile && PlayerControl::Get() && PlayerControl::Get()->GetControlledMID() == mobile->GetMID();
}

void GameInvasionWorld::ControlAndWatch(Mobile* mobile) const
{
    // The camera turns to the object even when there is no PlayerControl to hand it over to. The
    // object must not be null.
    CameraSystem::Get()->Watch(mobile->GetMID());
    if (PlayerControl* control = PlayerControl::Get())
        control->SetControlledMobile(mobile, true);
}

void GameInvasionWorld::Watch(Mobile* mobile) const
{
    CameraSystem::Get()->Watch(mobile->GetMID());
}

int GameInvasionWorld::GetPlayerRank() const
{
    return RankSystem::Get()->GetPlayerRank();
}

int GameInvasionWorld::GetPlayerFaction() const
{
    return FactionSystem::Get()->GetPlayerFaction();
}

bool GameInvasionWorld::IsStoryCameraOn() const
{
    // Sequence 0 stands for no story sequence running.
    return StoryCamSystem::Get()->GetCurrentSequence() != 0;
}

void GameInvasionWorld::ShowPersonHud() const
{
    GameScreens* screens = GameScreens::Get();
    // The screens may not exist, or may not have been loaded; the call then does nothing.
    if (!screens || !screens->HasScreens())
        return;
    for (const int screen : {UIScreen_Radar, UIScreen_Selection, UIScreen_Weapon, UIScreen_NameTag})
        screens->ShowScreen(screen, true, true);
}

void GameInvasionWorld::AskToBoardWithFewStims(const std::string& text, Mobile* dropShip) const
{
    // Both the UI system and the belt screen may be absent. In that case no question is asked, and
    // the caller is not told. The ship is named by its MID, so no pointer to it is handed to the
    // screen.
    if (UIStimBelt* belt = UISystem::Get() ? UISystem::Get()->GetScreen<UIStimBelt>() : nullptr)
        belt->ConfirmEnterDropShip(text, dropShip->GetMID());
}

void GameInvasionWorld::OnPlanetDescent(const Mobile* planet) const
{
    AccomplishmentsSystem::Get()->OnPlanetDescent(planet->GetName());
}

// --- Factions, missions, battles and news ---------------------------------------------------

bool GameInvasionWorld::AreHostile(const Mobile* a, const Mobile* b) const
{
    return FactionSystem::Get()->AreMobilesHostile(a, b);
}

bool GameInvasionWorld::HasColony(const Mobile* planet) const
{
    return planet && ColonySystem::Get()->GetColonyOnPlanet(planet->GetMID()) != nullptr;
}

void GameInvasionWorld::RecordPlanetInvasion(int faction) const
{
    FactionSystem::Get()->RecordPlanetInvasion(faction);
}

void GameInvasionWorld::QueueUnshownTimeLine(int faction) const
{
    StorySystem* story = StorySystem::Get();
    // Queued only while the faction has an entry that has not been shown, so the call can be made
    // without checking first.
    if (story->HasUnshownTimeLineEntry(faction))
        story->QueueTimeLine(faction);
}

void GameInvasionWorld::SimulatePlanetBattle(TroopInvasionForce* force) const
{
    BattleSimSystem::Get()->SimulatePlanetBattle(force);
}

void GameInvasionWorld::CountPlanetBattleFought() const
{
    BattleSimSystem::Get()->CountPlanetBattleFought();
}

void GameInvasionWorld::AddPlanetBattleNews(const Mobile* planet, int defender, int attacker, int winner,
                                            const std::string& baseName, const std::vector<int>& losses) const
{
    // The braces set every count to zero, which matters because the copy below may fill only part
    // of the array.
    PlanetBattleNewsItem::Counts counts{};
    // The smaller of the two sizes limits the copy, so neither side is overrun. Two losses, 5 and
    // 3, fill the first two counts and leave any others at zero; a list longer than the array is
    // cut off at its end.
    std::copy_n(losses.begin(), std::min(losses.size(), counts.size()), counts.begin());
    // A null planet is reported under MID 0.
    NewsSystem::Get()->AddPlanetBattleNews(planet ? planet->GetMID() : 0, defender, attacker, winner, baseName, counts);
}

std::string GameInvasionWorld::GetDisplayName(const Mobile* mobile) const
{
    return mobile ? GetMobileName(mobile) : std::string();
}

InvasionWorld::InvasionMission GameInvasionWorld::FindPlayerInvasionMission() const
{
    return Describe(MissionSystem::Get()->FindPlayerMissionOfType(MissionType_Invasion));
}

InvasionWorld::InvasionMission GameInvasionWorld::FindInvasionMissionAgainst(MID planet) const
{
    // The target is matched by MID together with the planet type, so this finds a mission whoever
    // holds it, while the method above asks only for the player's.
    return Describe(MissionSystem::Get()->FindMissionByTarget(MissionType_Invasion, planet, MobileType_Planet));
}

void GameInvasionWorld::RemoveMission(int id) const
{
    MissionSystem::Get()->RemoveMission(id);
}

void GameInvasionWorld::SetMissionFriendlyUnits(int id, int units) const
{
    // The caller holds a mission's id and not the mission, which may have been removed in the
    // meantime. An id that finds nothing is ignored.
    if (Mission* mission = MissionSystem::Get()->GetMission(id, true))
        mission->SetNumFriendlyUnits(units);
}
