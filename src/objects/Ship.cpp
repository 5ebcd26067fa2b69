/*
 * Holds a ship together: its components, its saved form, its work per frame, its death and what it
 * shows in a scene. The ship owns one component per kind, and AddComponent and RemoveComponent
 * keep the map and the lookup array in step. Loading copies a template and then reads the
 * differences; saving writes only those. Entering a scene builds the collision body before the
 * components join, and leaving lets the components go before the base. Explode marks the ship
 * destroyed, which stops its updates, and queues its deletion for later.
 */
#include "objects/Ship.h"

#include <cmath>
#include <sstream>

#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreParticleSystem.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "ai/FlightSystem.h"
#include "combat/DetectSystem.h"
#include "combat/ExplosionSystem.h"
#include "combat/HealthData.h"
#include "console/DiagnosticsSystem.h"
#include "core/EnumMap.h"
#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/GameRun.h"
#include "core/Hud.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/SaveGames.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "fleets/AlienInvasionSystem.h"
#include "fleets/FleetSystem.h"
#include "fleets/ShipConfig.h"
#include "items/PossessionData.h"
#include "objects/Beam.h"
#include "objects/ComponentFactory.h"
#include "objects/Dock.h"
#include "objects/EMP.h"
#include "objects/EnergyBank.h"
#include "objects/Engine.h"
#include "objects/Hull.h"
#include "objects/MissileBay.h"
#include "objects/MountedGunArray.h"
#include "objects/Person.h"
#include "objects/Reactor.h"
#include "objects/Shield.h"
#include "objects/ShieldGen.h"
#include "objects/ShipFactory.h"
#include "objects/TeleportationDrive.h"
#include "objects/Transceiver.h"
#include "objects/UsageType.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "physics/Trigger.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "render/CameraSystem.h"
#include "render/ShipCam.h"
#include "sound/SoundSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "strategy/StrategySystem.h"
#include "travel/DropShipSystem.h"
#include "travel/JumpSystem.h"
#include "world/Landscape.h"
#include "world/Scene.h"
#include "world/RoomPiece.h"
#include "world/RoomSystem.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/Stellar.h"

namespace
{
// A launching ship drifts this much faster than a parked one.
constexpr float kLaunchDriftScale = 2.0f;
// Ability slots: 0 shield gen, 1 missile bay, 2 EMP, 3 teleportation drive.
constexpr int kSlotKinds[] = {ShipComponent_ShieldGen, ShipComponent_MissileBay, ShipComponent_EMP,
                              ShipComponent_TeleportationDrive};
// A selection may be 0 to 4, one more than the indexes of kSlotKinds, while GetSlotComponentKind
// accepts 0 to 3 only.
constexpr unsigned kMaxSelectedSlot = 4;

// The template name of an object read without one.
const char* const kNoTemplate = "unknown";
// The square of 50,000 units, compared with squared distances so that no root is needed per ship.
constexpr float kLaunchHostileRangeSquared = 2.5e9f;

bool IsClosing()
{
    return GameRun::Get()->ShouldQuit() || SaveGames::Get()->IsLoadingSaveGame();
}

// Objects in the scene graph may be created or destroyed only while this holds. Otherwise the dock
// effects are merely forgotten, and the marker is not made.
bool IsCurrentLoadedActive(const Scene* scene)
{
    const SceneSystem* scenes = SceneSystem::Get();
    return scene && scenes->IsCurrentScene(scene) && scene->GetSceneManager() && scene->IsActive();
}

// Moves v toward zero by step; a vector shorter than the step becomes zero.
// False when there was nothing to decay.
bool Decay(Ogre::Vector3& v, float step)
{
    if (v == Ogre::Vector3::ZERO)
        return false;
    // A length of 10 with steps of 3 goes 7, 4, 1 and then 0. Without the snap to zero the last
    // step would overshoot and the vector would swing to and fro around zero.
    if (v.squaredLength() < step * step)
        v = Ogre::Vector3::ZERO;
    else
        v -= v.normalisedCopy() * step;
    return true;
}

bool IsWatched(const Mobile* mobile)
{
    const CameraSystem* cameras = CameraSystem::Get();
    return cameras->IsWatching(mobile);
}
}

// --- Construction -------------------------------------------------------------

Ship::Ship(const Ship& t) : Mobile(t)
{
    CopyTemplate(t);
}

Ship& Ship::operator=(const Ship& t)
{
    // Assigning a ship to itself would make CopyComponentsFrom walk the very map in which
    // AddComponent is deleting and replacing entries.
    if (&t == this)
    {
        GAME_ASSERT_FAIL();
        return *this;
    }
    Mobile::operator=(t);
    CopyTemplate(t);
    // A new ship starts with its jump reset; one given a template takes the
    // template's jump too.
    m_jumpDestination = t.m_jumpDestination;
    m_jumpDestinationMID = t.m_jumpDestinationMID;
    m_timeJumpInit = t.m_timeJumpInit;
    m_timeJumpEngage = t.m_timeJumpEngage;
    m_timeJumpExit = t.m_timeJumpExit;
    m_jumpSpeed = t.m_jumpSpeed;
    return *this;
}

void Ship::CopyTemplate(const Ship& t)
{
    FieldCopier::Copy(*this, t);
    // Each component is an object of its own, copied from the template's.
    // Not copied: the rebound (a copy starts at rest) and what the ship has
    // in its scene (triggers, markers, beams, sounds).
    CopyComponentsFrom(t);
}

void Ship::CopyComponentsFrom(const Ship& t)
{
    const ComponentFactory* factory = ComponentFactory::Get();
    for (const auto& entry : t.m_components)
    {
        // AddComponent deletes the ship's old component of the same kind, while kinds the template
        // lacks stay as they are. A copy that is refused still belongs to this loop, hence the
        // delete.
        ShipComponent* copy = factory->CreateCopy(*entry.second);
        if (!AddComponent(copy))
            delete copy;
    }
}

Ship::~Ship()
{
    // When the game quits or a save is being loaded the whole world goes, and the other systems
    // are not told of each ship. Templates were never announced to them in the first place.
    if (!IsClosing() && !m_isTemplate)
    {
        FleetSystem::Get()->OnShipRemoved(this);
        AlienInvasionSystem::Get()->OnShipRemoved(m_MID, GetHomeBaseMID(), GetTemplateName());
        DropShipSystem::Get()->OnStationRemoved(this);
        if (m_isStation)
            StrategySystem::Get()->RemoveUnitGoals(this);
        // The pilot no longer owns a ship that is gone; one who has since
        // moved to another ship keeps that one.
        if (Person* pilot = FlightSystem::Get()->GetPilotOfShip(this, false))
            if (pilot->GetPossessionData()->GetShipMID() == m_MID)
                pilot->GetPossessionData()->SetShipMID(0);
        if (m_isStation)
        {
            // The interior goes with its station ship.
            UniverseSystem* universe = UniverseSystem::Get();
            Station* station = universe->GetStation(m_name, true);
            if (station)
                SceneSystem::Get()->AddSceneToDeleteList(station);
        }
    }
    // The boarding trigger tells whoever stands in it while the ship is whole.
    m_boardingMarker.Forget();
    DeleteComponents();
}

void Ship::DeleteComponents()
{
    // The map and the lookup array are emptied first, so a component's destructor that asks the
    // ship for another component finds none instead of one already deleted.
    std::map<int, ShipComponent*> components;
    components.swap(m_components);
    m_componentOfKind.fill(nullptr);
    for (auto& entry : components)
        delete entry.second;
}

// --- Saved form ---------------------------------------------------------------

void Ship::LoadXML(const XmlElement& e)
{
    ReadStdString(e, "template", m_templateName, false);
    // An instance starts as a copy of its template; its element holds the
    // differences.
    if (e.GetChild("ship_instance"))
    {
        std::string templateName;
        ReadStdString(e, "ship_instance", templateName, true);
        // The copy has to come before the two reads below, since it would otherwise overwrite what
        // they read. If the factory knows no such template, the ship is built from the element's
        // own keys alone.
        if (const Ship* tmpl = ShipFactory::Get()->FindTemplate(templateName))
            *this = *tmpl;
    }
    Mobile::LoadXML(e);
    FieldReader::Load(*this, e);
}

XmlElement Ship::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    // A ship is saved as its differences from its template only; without
    // one only the object keys are written.
    const Ship* t = GetTemplate();
    if (!t)
    {
        GAME_ASSERT_FAIL();
        return e;
    }
    FieldWriter<Ship> io(e, t);
    Fields(io);
    return e;
}

namespace
{
// The name of the ship's component of one kind, under the kind's key.
// Reading fits a fresh component of that name; writing names the component
// when the template has none of that name. Answers the component the ship
// has then (null for none), whose state follows the name.
template <class T, class Io>
T* ComponentName(Io& io, Ship& ship, int kind, const char* key)
{
    if constexpr (Io::kReading)
    {
        if (io.Element().GetChild(key))
        {
            std::string name;
            io.Field(key, name, kRequired);
            // A name for which the factory gives null is refused by AddComponent, the delete does
            // nothing, and the component copied from the template stays in place. A successful one
            // replaces and deletes that component.
            ShipComponent* component = ComponentFactory::Get()->CreateComponent(kind, name);
            if (!ship.AddComponent(component))
                delete component;
        }
    }
    else if (const ShipComponent* component = ship.GetComponent(kind))
    {
        std::string name = component->GetName();
        io.Field(key, name, kDelta);
    }
    return static_cast<T*>(ship.GetComponent(kind));
}

// A value a component keeps, saved with its ship through the component's
// getter and setter. A missing key gives the rule's default.
enum class Kept
{
    // Plain values go through io.Field and the ids of mobiles through io.Mid.
    Value,
    Mid,
};
template <Kept kKind = Kept::Value, class Io, class C, class Get, class Set, class T>
void ComponentValue(Io& io, const char* key, C* component, Get get, Set set, const FieldDefault<T>& rule)
{
    // Reading starts from the default and not from the component's present value, and the setter
    // runs even when the key is missing. So a full missile bay can be saved without a key and is
    // full again after loading. The getter's result is converted to the type of the default.
    T value = Io::kReading ? rule.value : static_cast<T>((component->*get)());
    if constexpr (kKind == Kept::Mid)
        io.Mid(key, value, rule);
    else
        io.Field(key, value, rule);
    if constexpr (Io::kReading)
        (component->*set)(value);
}

// A queue of ship ids, one key each; at least one key replaces the queue.
template <class Io>
void MidQueue(Io& io, const char* key, std::list<MID>& queue)
{
    // MidList works on a vector, so the queue is copied in order and written back only when
    // reading.
    std::vector<MID> mids(queue.begin(), queue.end());
    io.MidList(key, mids);
    if constexpr (Io::kReading)
        queue.assign(mids.begin(), mids.end());
}

constexpr float kNever = -1.0f;
}

// The ship's keys after its Mobile keys. Saved, most are written only where
// they differ from the template; the components are named where they differ
// from the template's and their state is written where it differs from its
// default, kind by kind.
template <class Io>
void Ship::Fields(Io& io)
{
    // While reading, an element without "ship_instance" is taken for a template: it reads no pilot
    // but may read a docked camera sequence. In the other passes the ship counts as an instance.
    bool instance = true;
    if constexpr (Io::kReading)
        instance = static_cast<bool>(io.Element().GetChild("ship_instance"));
    else
        io.Field("ship_instance", m_templateName);
    io.Field("is_station", m_isStation, kDelta);
    io.Field("use_graphical_mesh_for_physics", m_useGraphicalMeshForPhysics, kDelta);
    io.Field("is_battleship", m_isBattleship, kDelta);
    // Templates have no pilot, nor do stations that are no battleships.
    if (instance && (m_isBattleship || !m_isStation || !Io::kReading))
        io.Mid("pilot_mid", m_pilotMID, kDelta);

    // Each component is named before its state because reading creates the component at that
    // point. State read earlier would land on the template's copy, which is then deleted. A ship
    // without the component skips its state keys.
    ComponentName<ShipComponent>(io, *this, ShipComponent_Beam, "beam_weapon");
    if (Dock* dock = ComponentName<Dock>(io, *this, ShipComponent_Dock, "dock"))
    {
        ComponentValue<Kept::Mid>(io, "docking_ship", dock, &Dock::GetDockingShip, &Dock::SetDockingShip, Omit(MID(0)));
        ComponentValue<Kept::Mid>(io, "launching_ship", dock, &Dock::GetLaunchingShip, &Dock::SetLaunchingShip,
                                  Omit(MID(0)));
        MidQueue(io, "dock_enter_queue", dock->GetDockEnterQueue());
        MidQueue(io, "dock_exit_queue", dock->GetDockExitQueue());
        ComponentValue(io, "time_last_launched_ship", dock, &Dock::GetTimeOfLastLaunch, &Dock::SetTimeOfLastLaunch,
                       WrittenWhen(FieldWhen::Always, FieldWhen::Always, kNever));
    }
    if (EMP* emp = ComponentName<EMP>(io, *this, ShipComponent_EMP, "emp"))
        ComponentValue(io, "emp_charges", emp, &EMP::GetCharges, &EMP::SetCharges, Omit(emp->GetMaxCharges()));
    // The saved energy is a whole number; none means a full bank.
    if (EnergyBank* bank = ComponentName<EnergyBank>(io, *this, ShipComponent_EnergyBank, "energy_bank"))
        ComponentValue(io, "energy", bank, &EnergyBank::GetEnergy, &EnergyBank::SetEnergy, Omit(bank->GetMaxEnergy()));
    ComponentName<Engine>(io, *this, ShipComponent_Engine, "engine");
    ComponentName<Hull>(io, *this, ShipComponent_Hull, "hull");
    if (MissileBay* bay = ComponentName<MissileBay>(io, *this, ShipComponent_MissileBay, "missile_bay"))
        ComponentValue(io, "num_missiles", bay, &MissileBay::GetNumMissiles, &MissileBay::SetNumMissiles,
                       Omit(bay->GetMaxMissiles()));
    if (MountedGunArray* guns =
            ComponentName<MountedGunArray>(io, *this, ShipComponent_MountedGunArray, "mounted_gun_array"))
        io.Records("mount_point", guns->GetMountPoints());
    ComponentName<Reactor>(io, *this, ShipComponent_Reactor, "reactor");
    if (Shield* shield = ComponentName<Shield>(io, *this, ShipComponent_Shield, "shield"))
        ComponentValue(io, "shield_time_last_regen", shield, &Shield::GetLastRegenTime, &Shield::SetLastRegenTime,
                       Omit(kNever));
    if (ShieldGen* generator = ComponentName<ShieldGen>(io, *this, ShipComponent_ShieldGen, "shield_gen"))
    {
        // SetCharges limits the value to the generator's own maximum, so a saved 12 on a generator
        // that holds 10 loads as 10.
        ComponentValue(io, "shield_gen_charges", generator, &ShieldGen::GetCharges, &ShieldGen::SetCharges,
                       Omit(generator->GetMaxCharges()));
        ComponentValue(io, "tmDisruptedUntil", generator, &ShieldGen::GetDisruptedUntil, &ShieldGen::SetDisruptedUntil,
                       Omit(kNever));
    }
    if (TeleportationDrive* drive =
            ComponentName<TeleportationDrive>(io, *this, ShipComponent_TeleportationDrive, "teleportation_drive"))
    {
        ComponentValue(io, "teleportation_drive_activation", drive, &TeleportationDrive::GetActivationTime,
                       &TeleportationDrive::SetActivationTime, Omit(kNever));
        ComponentValue<Kept::Mid>(io, "teleportation_drive_destination", drive, &TeleportationDrive::GetDestination,
                                  &TeleportationDrive::SetDestination, Omit(MID(0)));
        ComponentValue(io, "teleportation_drive_countdown", drive, &TeleportationDrive::GetCountdownStep,
                       &TeleportationDrive::SetCountdownStep, Omit(0));
    }
    ComponentName<Transceiver>(io, *this, ShipComponent_Transceiver, "transceiver");

    // Templates of ship.xml name the camera sequence shown while docked.
    if constexpr (Io::kReading)
        if (!instance)
            io.Field("docked_camera_sequence", m_dockedCameraSequence,
                     io.Element().GetChild("template") ? kRequired : kReadOnly);
    io.Field("hostiles_detected", m_hostilesDetected, kDelta);
    io.Field("time_last_hostile_detect", m_timeLastHostileDetect, kDelta);
    io.Field("landing", m_landing, kDelta);
    io.Mid("docking_station", m_dockingStation, kDelta);
    io.Field("selected_ship_slot", m_selectedShipSlot, kDelta);
    // The set passes through a vector, the form EnumList works on. It is rebuilt only when reading
    // or copying, as writing changes nothing.
    std::vector<int> techs(m_experimentalShipTech.begin(), m_experimentalShipTech.end());
    io.EnumList("experimental_ship_tech", techs, EnumMap::ExperimentalShipTech, kDelta);
    if constexpr (Io::kReading || Io::kCopying)
        m_experimentalShipTech = std::set<int>(techs.begin(), techs.end());
    io.Field("upgrade_level", m_upgradeLevel, kDelta);
    io.Field("fleet_id", m_fleetId, kDelta);
    // NotCopied keeps these six jump fields out of CopyTemplate, and operator= copies them by
    // hand. A new jump field has to be added in both places, or an assigned ship would lack it.
    io.Field("jump_destination", m_jumpDestination, NotCopied(kDelta));
    io.Mid("jump_destination_mid", m_jumpDestinationMID, NotCopied(kDelta));
    io.Field("time_jump_init", m_timeJumpInit, NotCopied(kDelta));
    io.Field("time_jump_engage", m_timeJumpEngage, NotCopied(kDelta));
    io.Field("time_jump_exit", m_timeJumpExit, NotCopied(kDelta));
    io.Field("jump_speed", m_jumpSpeed, NotCopied(kDelta));
    io.Mid("entered_wormhole_mid", m_enteredWormholeMID, kDelta);
    io.Field("wormhole_exit_scene", m_wormholeExitScene, kDelta);
    io.Field("wormhole_exit_position", m_wormholeExitPosition, kDelta);
    io.Field("wormhole_exit_orientation", m_wormholeExitOrientation, kDelta);
    io.Field("time_last_wormhole_damage", m_timeLastWormholeDamage, kDelta);
    // Instances skip this key when they are read, so the copy from the template in LoadXML is what
    // gives them the sequence.
    io.Copied("docked_camera_sequence", m_dockedCameraSequence);
}

// --- Components ---------------------------------------------------------------

ShipComponent* Ship::GetComponentOfOtherKind(int kind) const
{
    auto found = m_components.find(kind);
    return found != m_components.end() ? found->second : nullptr;
}

// For callers that rely on the component being there: a missing one asserts. Code that can do
// without it asks GetComponent and tests for null. The static_cast holds only as long as a
// component's kind matches its class.
template <class T>
T* Ship::GetTyped(int kind) const
{
    ShipComponent* component = GetComponent(kind);
    GAME_ASSERT(component);
    return static_cast<T*>(component);
}

Hull* Ship::GetHull() const
{
    return GetTyped<Hull>(ShipComponent_Hull);
}
Engine* Ship::GetEngine() const
{
    return GetTyped<Engine>(ShipComponent_Engine);
}
Beam* Ship::GetBeam() const
{
    return GetTyped<Beam>(ShipComponent_Beam);
}
MissileBay* Ship::GetMissileBay() const
{
    return GetTyped<MissileBay>(ShipComponent_MissileBay);
}
EMP* Ship::GetEMP() const
{
    return GetTyped<EMP>(ShipComponent_EMP);
}
Shield* Ship::GetShield() const
{
    return GetTyped<Shield>(ShipComponent_Shield);
}
ShieldGen* Ship::GetShieldGen() const
{
    return GetTyped<ShieldGen>(ShipComponent_ShieldGen);
}
EnergyBank* Ship::GetEnergyBank() const
{
    return GetTyped<EnergyBank>(ShipComponent_EnergyBank);
}
Reactor* Ship::GetReactor() const
{
    return GetTyped<Reactor>(ShipComponent_Reactor);
}
MountedGunArray* Ship::GetMountedGunArray() const
{
    return GetTyped<MountedGunArray>(ShipComponent_MountedGunArray);
}
TeleportationDrive* Ship::GetTeleportationDrive() const
{
    return GetTyped<TeleportationDrive>(ShipComponent_TeleportationDrive);
}
Dock* Ship::GetDock() const
{
    return GetTyped<Dock>(ShipComponent_Dock);
}

// Ends the docking only if that ship is the one this dock is pulling in, and clears both sides
// together. With its docking station at 0, the ship's next UpdateDockBeam hides the beam.
void Ship::StopPullingIn(Ship* ship)
{
    Dock* dock = GetDock();
    if (!dock || !ship || dock->GetDockingShip() != ship->GetMID())
        return;
    dock->ClearDockingShip();
    ship->SetDockingStation(0);
}

bool Ship::InCurrentScene() const
{
    const SceneSystem* scenes = SceneSystem::Get();
    return m_scene && scenes->IsCurrentScene(m_scene);
}

// On true the ship owns the component. On false it still belongs to the caller, who has to delete
// it. A component that is already bound to a ship is refused, as two ships would otherwise delete
// it.
bool Ship::AddComponent(ShipComponent* component)
{
    if (!component || component->HasShip())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // One component per kind: the old one leaves the scene and is deleted before the new one is
    // bound, so pointers to it kept elsewhere are no longer valid.
    if (ShipComponent* old = GetComponent(component->GetKind()))
    {
        RemoveComponent(old);
        delete old;
    }
    const int kind = component->GetKind();
    // Binding comes before the scene, because a component's scene work may need the ship; an
    // unbound shield, for one, makes no bubble.
    component->SetShip(this);
    m_components[kind] = component;
    if (kind >= 0 && kind < kComponentKinds)
        m_componentOfKind[size_t(kind)] = component;
    // A ship already on show has its part of the scene built at once. Otherwise Ship::AddToScene
    // does it later for all components together.
    if (InCurrentScene() && GetSceneNode())
        component->AddToScene(m_scene, GetSceneNode());
    return true;
}

void Ship::InstallUpgrade(const ShipConfig& config, int level)
{
    // These five kinds are requested from the configuration without asking, the three below only
    // if it names them. Where the factory returns null, or a kind is not named, the ship keeps the
    // component it has.
    static const int kAlways[] = {ShipComponent_Beam, ShipComponent_Engine, ShipComponent_EnergyBank,
                                  ShipComponent_Reactor, ShipComponent_Shield};
    static const int kNamed[] = {ShipComponent_EMP, ShipComponent_MissileBay, ShipComponent_ShieldGen};
    const ComponentFactory* factory = ComponentFactory::Get();
    for (int kind : kAlways)
        if (ShipComponent* component = factory->CreateComponent(kind, config.GetComponentTemplate(kind)))
            AddComponent(component);
    for (int kind : kNamed)
        if (config.HasComponentTemplate(kind))
            if (ShipComponent* component = factory->CreateComponent(kind, config.GetComponentTemplate(kind)))
                AddComponent(component);
    SetUpgradeLevel(level);
}

// Hands the component back without deleting it, so the caller has to do that. The pointer must be
// the very one stored; another component of the same kind is refused.
bool Ship::RemoveComponent(ShipComponent* component)
{
    auto found = component ? m_components.find(component->GetKind()) : m_components.end();
    if (found == m_components.end() || found->second != component)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Only the current scene holds anything of the component's, so elsewhere there is nothing to
    // take down.
    if (InCurrentScene())
        component->RemoveFromScene();
    // The array entry goes before the map entry, because erasing ends the iterator that supplies
    // the kind.
    if (found->first >= 0 && found->first < kComponentKinds)
        m_componentOfKind[size_t(found->first)] = nullptr;
    m_components.erase(found);
    return true;
}

// --- Slots, fleets, jumps -------------------------------------------------------

int Ship::GetSlotComponentKind(int slot) const
{
    if (slot < 0 || slot > 3)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    const int kind = kSlotKinds[slot];
    // An ability slot whose component the ship lacks answers 0, the same as a slot out of range,
    // but without a report.
    return HasComponent(kind) ? kind : 0;
}

void Ship::SetSelectedShipSlot(unsigned slot)
{
    if (slot > kMaxSelectedSlot)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_selectedShipSlot = static_cast<int>(slot);
}

unsigned Ship::GetFleetId() const
{
    GAME_ASSERT(IsFleetShip());
    return m_fleetId;
}

void Ship::SetFleetId(unsigned id)
{
    // A ship leaves one fleet before it joins another.
    GAME_ASSERT(m_fleetId == 0 || id == 0);
    m_fleetId = id;
}

bool Ship::AreHostilesDetected() const
{
    if (!m_isStation)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return m_hostilesDetected;
}

void Ship::AddExperimentalTech(int tech)
{
    GAME_ASSERT(m_experimentalShipTech.insert(tech).second);
}

void Ship::InitiateJump(MID destinationMID, const Ogre::Vector3& destination)
{
    m_jumpDestinationMID = destinationMID;
    m_jumpDestination = destination;
    m_timeJumpInit = TimeSystem::Get()->GetGameTime();
    // A cleared engage time marks the jump as not yet under way, even if an earlier jump had set
    // it. From then on Update and UpdateInactive pass the ship to JumpSystem while the jump is
    // pending or engaged.
    m_timeJumpEngage = -1.0f;
}

void Ship::ResetJump()
{
    m_jumpDestination = Ogre::Vector3::ZERO;
    m_jumpDestinationMID = 0;
    m_timeJumpInit = -1.0f;
    m_timeJumpEngage = -1.0f;
    m_jumpSpeed = 0.0f;
    // Asks GetComponent because GetEngine asserts on a ship without an engine, and such a ship may
    // be reset too.
    if (Engine* engine = static_cast<Engine*>(GetComponent(ShipComponent_Engine)))
        engine->ResetJumpSpeed();
}

void Ship::SetWormholeExit(MID wormhole, const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                           const std::string& scene)
{
    m_enteredWormholeMID = wormhole;
    m_wormholeExitPosition = position;
    m_wormholeExitOrientation = orientation;
    m_wormholeExitScene = scene;
}

void Ship::ClearWormholeExit()
{
    SetWormholeExit(0, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, "");
}

void Ship::Reset(int value)
{
    ResetJump();
    m_reboundLinear = Ogre::Vector3::ZERO;
    m_reboundAngular = Ogre::Vector3::ZERO;
}

Mobile* Ship::GetDescriptor() const
{
    // Without templates loaded (tools) a ship has no descriptor, nor has a
    // ship that never named a template.
    const ShipFactory* factory = ShipFactory::Get();
    if (m_templateName == kNoTemplate)
        return nullptr;
    // The const is dropped only to fit the return type. The object is the factory's template,
    // shared by the ships that name it and used by SaveXML for comparison, so a change to it would
    // reach them all.
    return const_cast<Ship*>(factory->FindTemplate(m_templateName));
}

const Ship* Ship::GetTemplate() const
{
    const Mobile* descriptor = GetDescriptor();
    return descriptor ? descriptor->AsShip() : nullptr;
}

std::string Ship::GetMeshName() const
{
    const ShipComponent* hull = GetComponent(ShipComponent_Hull);
    if (!hull)
    {
        // A ship placed by a scene file with a mesh of its own and no hull.
        if (!Mobile::GetMeshName().empty())
            return Mobile::GetMeshName();
        GAME_ASSERT_FAIL();
        return "unknown";
    }
    return static_cast<const Hull*>(hull)->GetMesh();
}

// --- Per frame ----------------------------------------------------------------

void Ship::Update(float dt)
{
    // An exploded ship stays in memory until its queued deletion, and does nothing more in the
    // meantime.
    if (m_destroyed || m_deleteQueued)
        return;
    // Comes before the components so that the engine already has this frame's landing target when
    // it is updated.
    if (IsLanding())
        UpdateLanding(dt);
    // A ship with a parent runs none of its own systems. Only the Mobile part and the rebound go
    // on.
    if (!m_parent)
    {
        UpdateComponents(dt);
        CheckHostiles();
        UpdateEnterShipMarker();
        if (IsJumpPending() || IsJumpEngaged())
            JumpSystem::Get()->UpdateShipJump(this, dt);
        UpdateDockBeam();
        m_parkedHull.Follow(this);
    }
    const Scene* current = SceneSystem::Get()->GetCurrentScene();
    // Update may also reach a ship whose scene is not the current one; its base part then takes
    // the inactive path.
    if (current && current == GetScene())
        Mobile::Update(dt);
    else
        Mobile::UpdateInactive(dt);
    DecayRebound(dt);
}

void Ship::UpdateComponents(float dt)
{
    // A copy: a component may leave the ship during its update.
    const std::map<int, ShipComponent*> components = m_components;
    for (auto& entry : components)
        entry.second->Update(dt);
}

void Ship::UpdateInactive(float dt)
{
    if (m_destroyed || m_deleteQueued)
        return;
    if (!m_parent)
    {
        CheckHostiles();
        if (IsJumpEngaged() || IsJumpPending())
            JumpSystem::Get()->UpdateShipJump(this, dt);
    }
    // Outside the current scene only the dock, the engine and the shield
    // act.
    if (ShipComponent* dock = GetComponent(ShipComponent_Dock))
        dock->Update(dt);
    if (ShipComponent* engine = GetComponent(ShipComponent_Engine))
        engine->Update(dt);
    // Regenerates without the shield's Update, since outside the current scene there is no bubble
    // to pulse or hide.
    if (ShipComponent* shield = GetComponent(ShipComponent_Shield))
        static_cast<Shield*>(shield)->RegenerateInactive();
    Mobile::UpdateInactive(dt);
}

void Ship::CheckHostiles()
{
    if (!m_isStation)
        return;
    const float now = TimeSystem::Get()->GetGameTime();
    // Limits the search for enemies to once per kHostileCheckSeconds. The stamp is set before the
    // search, so a check that ends early also waits for its next turn.
    if (m_timeLastHostileDetect + kHostileCheckSeconds > now)
        return;
    m_timeLastHostileDetect = now;
    const DetectSystem* detect = DetectSystem::Get();
    const bool detected = detect->IsEnemyNear(GetScene(), m_faction, GetPosition(), kHostileCheckRadius);
    // Only the change from none to some raises the alarm. While enemies stay in range it is not
    // repeated, and once a check has found none, the next sighting raises it again.
    if (!m_hostilesDetected && detected)
    {
        UniverseSystem* universe = UniverseSystem::Get();
        Station* station = universe->GetStation(m_name, true);
        // Leaves before m_hostilesDetected is set, so the next check still sees a new sighting and
        // tries again.
        if (!station)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        // A new sighting: the station defends itself and orders new ships.
        station->DefendStation(true);
    }
    m_hostilesDetected = detected;
}

void Ship::DecayRebound(float dt)
{
    // The rates are per second: a linear rebound of 300 is gone after 2 seconds and an angular one
    // of 3 after 1.5. The results tell the diagnostics below which of the two there was to show.
    const bool linear = Decay(m_reboundLinear, 150.0f * dt);
    const bool angular = Decay(m_reboundAngular, 2.0f * dt);
    const OptionSystem* options = OptionSystem::Get();
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    if (!options->m_enableDiagnostics || diagnostics->GetDiagnosedMID() != m_MID)
        return;
    std::ostringstream text;
    text.precision(0);
    if (linear)
        text << "Rebound linear=" << m_reboundLinear.length() << "\n";
    if (angular)
        text << "Rebound angular=" << m_reboundAngular.length() << "\n";
    diagnostics->AppendText(text.str());
}

// --- Damage and death ---------------------------------------------------------

float Ship::TakeDamage(float amount, int sourceA, MID damagerMID, int sourceB)
{
    // A ship without a shield or an engine simply takes the damage.
    if (auto* shield = static_cast<Shield*>(GetComponent(ShipComponent_Shield)))
        shield->OnHit();
    // The shake depends on the share of health lost: 50 damage on a maximum of 1000 gives 0.05. A
    // maximum of 0 skips the shake, as it would mean dividing by zero.
    const float maxHealth = m_healthData->m_maxHealth;
    if (auto* engine = static_cast<Engine*>(GetComponent(ShipComponent_Engine)))
        if (maxHealth > 0.0f)
            engine->Shake(amount / maxHealth);
    // Applied last, because OnHit ignores a ship that is already destroyed and a deadly hit would
    // otherwise show no bubble.
    return Mobile::TakeDamage(amount, sourceA, damagerMID, sourceB);
}

void Ship::OnKilled(int sourceA, MID killerMID, int sourceB)
{
    Mobile::OnKilled(sourceA, killerMID, sourceB);
    // The fleets book the loss against the killer's faction.
    const Mobile* killer = killerMID != 0 ? UniverseSystem::Get()->GetMobile(killerMID) : nullptr;
    FleetSystem::Get()->OnShipDestroyed(this, killerMID, killer ? killer->GetFaction() : 0);
    DropShipSystem::Get()->OnStationDestroyed(this);
    // Unless the game is closing or loading, the destructor makes this call and RemoveUnitGoals
    // again when the wreck is deleted, so both have to accept the same ship twice.
    AlienInvasionSystem::Get()->OnShipRemoved(m_MID, GetHomeBaseMID(), GetTemplateName());
    if (m_isStation)
        StrategySystem::Get()->RemoveUnitGoals(this);
}

void Ship::Park(const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    if (Engine* engine = static_cast<Engine*>(GetComponent(ShipComponent_Engine)))
    {
        engine->SetDockSpot(position, orientation);
        engine->RandomizeDockedDrift();
    }
}

void Ship::HoldLaunchPose(const Ogre::Vector3& position, const Ogre::Quaternion& orientation, bool sliding)
{
    Engine* engine = static_cast<Engine*>(GetComponent(ShipComponent_Engine));
    if (!engine)
        return;
    engine->SetDockSpot(position, orientation);
    // A ship held still only gets its pose. One that is sliding out also drifts twice as fast and
    // starts the launch sound, which StopEngineLaunchSound ends.
    if (!sliding)
        return;
    engine->SetDriftScale(kLaunchDriftScale);
    engine->PlayLaunchSound();
}

void Ship::StopEngineLaunchSound()
{
    if (Engine* engine = static_cast<Engine*>(GetComponent(ShipComponent_Engine)))
        engine->StopLaunchSound();
}

void Ship::WarmUpEngines(float intensity)
{
    Engine* engine = static_cast<Engine*>(GetComponent(ShipComponent_Engine));
    if (!engine)
        return;
    // The particles are made on the first call that finds a scene and a node; later calls only
    // change their strength.
    if (!engine->HasEngineParticles() && GetScene() && GetSceneNode())
        engine->CreateEngineEffects(GetScene(), GetSceneNode(), true);
    engine->UpdateEngineEffects(intensity);
}

void Ship::Explode()
{
    // A template is never part of the game world.
    if (m_isTemplate)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Runs before the check for an already destroyed ship, so components may hear of the explosion
    // more than once. Shield::SetShip can also lead here from inside AddComponent, when the new
    // shield is not yet in the map.
    const std::map<int, ShipComponent*> components = m_components;
    for (auto& entry : components)
        entry.second->OnExplode();
    if (IsWatched(this))
        Hud::Get()->SetShipHUDVisible(false);
    m_dockingStation = 0;
    PhysicsSystem* physics = PhysicsSystem::Get();
    if (m_isBattleship && Body().GetActor() && !physics->IsSimulating())
    {
        physics->SetMobileLinearVelocity(Ogre::Vector3::ZERO, this);
        physics->SetMobileAngularVelocity(Ogre::Vector3::ZERO, this);
    }
    // A second call ends here, so the ship gets one explosion and is queued for deletion once.
    if (m_destroyed)
        return;
    // Set before the explosion is made, so that a blast which leads back to Explode for this ship
    // stops at the check above.
    m_destroyed = true;
    if (Body().GetActor() && InCurrentScene())
        physics->DisableMobileCollision(this);
    // The remains stay as long as the explosion asks.
    const float delay = ExplosionSystem::Get()->CreateMobileExplosion(this);
    // The ship is not deleted on the spot, because callers further up, such as the damage code,
    // are still using it.
    SceneSystem::Get()->QueueDelete(this, delay);
}

// --- Scene presence -----------------------------------------------------------

bool Ship::AddToScene(Scene* scene)
{
    // A template is never part of the game world.
    if (m_isTemplate)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (!Mobile::AddToScene(scene))
        return false;
    EnableCastShadows();
    const int kind = scene->GetKind();
    // A kinematic body is moved by the game and not by forces. That suits stations, the alien
    // mother ship and ships that stand on a planet or in a station.
    const bool kinematic = m_isStation || m_templateName == "AlienMotherShip" || kind == Scene::KindLandscape ||
                           kind == Scene::KindStation;
    // The shield's shape is the ship's collision shape.
    if (const ShipComponent* shield = GetComponent(ShipComponent_Shield))
    {
        // The shape and the scale are set before the factory builds the actor from them. A ship
        // without a shield keeps those it already has.
        const std::string& shape = static_cast<const Shield*>(shield)->GetPhysics();
        if (shape != Look().GetScythe())
            EditLook().SetScythe(shape);
        Body().SetPhysicsScale(static_cast<const Shield*>(shield)->GetPhysicsScale());
    }
    PhysicsFactory* factory = PhysicsFactory::Get();
    PhysicsSystem* physics = PhysicsSystem::Get();
    if (m_useGraphicalMeshForPhysics)
        factory->CreateMobileMeshActor(this, scene, kinematic, GetMeshName());
    else
        factory->CreateMobilePhysics(this, scene, kinematic);
    if (Body().GetActor())
    {
        // In a star system with stable points the ship keeps its actor but collides with nothing.
        if (kind == Scene::KindStellar && scene->AsStellar()->HasStablePoints())
            physics->EnableMobileCollision(this, false);
        if (IsJumpEngaged())
            physics->SetMobileCollisionGroup(this, CollisionGroup_JumpSpace);
    }
    if (kind == Scene::KindStation)
    {
        if (Body().GetActor())
            physics->EnableMobileCollision(this, false);
        else
            GAME_ASSERT_FAIL();
        if (const ShipComponent* hull = GetComponent(ShipComponent_Hull))
        {
            // The node is scaled before the components join, and the nodes they hang under it
            // inherit the scale, as children do in OGRE by default.
            const float scale = static_cast<const Hull*>(hull)->GetStationScale();
            if (Ogre::SceneNode* node = GetSceneNode())
                node->setScale(scale, scale, scale);
        }
        // Those on foot walk round it, not into it.
        m_parkedHull.Create(this, scene);
    }
    Ogre::SceneNode* node = GetSceneNode();
    // Comes after the actor and the node are set up, because the components receive the node and
    // attach their own objects to it.
    const std::map<int, ShipComponent*> components = m_components;
    for (auto& entry : components)
        entry.second->AddToScene(scene, node);
    if (IsWatched(this))
        if (Engine* engine = static_cast<Engine*>(GetComponent(ShipComponent_Engine)))
            engine->StartEngineHum();
    return true;
}

void Ship::RemoveFromScene()
{
    // Leaves in the opposite order to entering: the base goes last because the steps before it
    // still ask for the ship's scene and node.
    const std::map<int, ShipComponent*> components = m_components;
    for (auto& entry : components)
        entry.second->RemoveFromScene();
    DestroyDockSphere();
    DestroyDockBeam();
    RemoveEnterShipMarker();
    m_parkedHull.Remove();
    Mobile::RemoveFromScene();
}

void Ship::OnSceneCleared()
{
    // The scene drops its objects as a whole, so this path forgets pointers and handles and
    // destroys nothing. The Destroy methods would reach for objects that may be gone already.
    Mobile::OnSceneCleared();
    for (auto& entry : m_components)
        entry.second->OnSceneCleared();
    ClearScenePresence();
}

void Ship::ClearScenePresence()
{
    m_dockSphere = nullptr;
    m_dockBeam = nullptr;
    m_dockBeamSound = 0;
    m_boardingMarker.Forget();
    m_parkedHull.Forget();
}

// --- Landing --------------------------------------------------------------------

bool Ship::IsLanding()
{
    const Scene* scene = GetScene();
    // Landing makes sense only on a landscape. A flag carried into another kind of scene is
    // reported once and cleared, which is why this query is not const. Without a scene the flag is
    // kept.
    if (m_landing && scene && scene->GetKind() != Scene::KindLandscape)
    {
        GAME_ASSERT_FAIL();
        m_landing = false;
        return false;
    }
    return m_landing;
}

void Ship::SetLanding(bool landing)
{
    if (landing == m_landing)
        return;
    m_landing = landing;
    Engine* engine = static_cast<Engine*>(GetComponent(ShipComponent_Engine));
    if (!engine)
        return;
    if (landing)
    {
        // Only the watched ship's hum and boost are stopped. The landing sound is not started here
        // but by UpdateLanding, once the descent is really under way.
        if (IsWatched(this))
        {
            engine->StopEngineHum(1.0f);
            engine->StopSpeedBoostSound(false);
        }
    }
    else
        engine->StopLandingSound();
}

void Ship::UpdateLanding(float dt)
{
    Engine* engine = static_cast<Engine*>(GetComponent(ShipComponent_Engine));
    Scene* scene = GetScene();
    if (!engine || !scene || scene->GetKind() != Scene::KindLandscape || m_parent)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const Ogre::Vector3 position = GetPosition();
    float ground = 0.0f;
    // Without a terrain height under the ship nothing is moved in this frame, and the landing
    // stays pending.
    if (!scene->AsLandscape()->InqTerrainHeight(position.x, position.z, ground))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const float h = position.y - ground;
    // The ship counts as landed when its centre is two bounding radii above the ground. A radius
    // of 25 ends the descent at a height of 50.
    const float threshold = 2.0f * GetBoundingRadius();
    if (threshold >= h)
    {
        m_landing = false;
        engine->StopLandingSound();
        LogMsg("Ship::UpdateLanding: " + GetName() + " has landed on " + scene->GetName(), 2);
        return;
    }
    // The ship's own speed and turning are cleared each frame, so that the landing target alone
    // moves it, straight down.
    Body().SetVelocity(0.0f);
    Body().SetTurnRates(0.0f, 0.0f, 0.0f);
    // The descent slows towards the ground. With a threshold of 50, a height of 5000 gives 90 per
    // second and a height of 200 gives 50. At 51 the formula yields just under 1, so the floor of
    // 1 takes over; without it the ship would creep ever more slowly towards the threshold. The
    // check above keeps h above the threshold, so the root stays below 1.
    const float speed = std::max(100.0f * (1.0f - std::sqrt(threshold / h)), 1.0f);
    engine->SetLandingTarget(position - Ogre::Vector3(0.0f, speed * dt, 0.0f));
    if (!engine->IsLandingSoundPlaying())
        engine->PlayLandingSound();
    if (IsWatched(this))
        PlaceLandingCamera();
}

void Ship::PlaceLandingCamera()
{
    CameraSystem* cameras = CameraSystem::Get();
    CameraOperator* camera = cameras->GetCurrentOperator();
    Scene* scene = GetScene();
    if (!camera || camera->GetType() != CameraOperator_Ship || !scene || scene->GetKind() != Scene::KindLandscape)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const float r = GetBoundingRadius();
    // Two radii to the right of the ship and two ahead, since its nose points along -Z. Only x and
    // z of the point are used, as its height is replaced below by 25 above the terrain.
    Ogre::Vector3 point = GetPosition() + GetOrientation() * Ogre::Vector3(2.0f * r, 0.0f, -2.0f * r);
    float ground = 0.0f;
    if (!scene->AsLandscape()->InqTerrainHeight(point.x, point.z, ground))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    point.y = ground + 25.0f;
    static_cast<ShipCam*>(camera)->DetachMode(m_MID);
    // The derived position is in world terms, so the point holds whatever node the camera hangs
    // under.
    if (Ogre::SceneNode* node = cameras->GetCameraNode())
        node->_setDerivedPosition(point);
}

// --- Launch point -------------------------------------------------------------

Ogre::Quaternion Ship::GetLaunchOrientation() const
{
    // With no hostile ship in range, or for a neutral ship, the launch is aimed at the origin of
    // the scene.
    Ogre::Vector3 target = Ogre::Vector3::ZERO;
    const Ogre::Vector3 position = GetPosition();
    const Scene* scene = GetScene();
    const FactionSystem* factions = FactionSystem::Get();
    if (scene && m_faction != FactionSystem::kFactionNeutral)
    {
        Ogre::Vector3 sum = Ogre::Vector3::ZERO;
        int count = 0;
        for (const auto& entry : scene->GetMobiles())
        {
            const Mobile* other = entry.second;
            if (other == this || !other->IsMobileType(MobileType_Ship) || other->GetFaction() == Faction_Pirate ||
                factions->GetRelation(m_faction, other->GetFaction()) != Relation_Hostile)
                continue;
            const Ogre::Vector3 at = other->GetPosition();
            if (at.squaredDistance(position) > kLaunchHostileRangeSquared)
                continue;
            sum += at;
            ++count;
        }
        // The aim is the average position of the hostile ships in range: two at x = 100 and x =
        // 300 give x = 200. Pirates are left out even when they are hostile.
        if (count > 0)
            target = sum / static_cast<float>(count);
    }
    // The rotation that turns -Z, the direction of a ship's nose, towards the target.
    return Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(target - position);
}

Ogre::Vector3 Ship::GetLaunchPosition() const
{
    Ogre::MeshPtr mesh;
    try
    {
        // OGRE throws when the mesh cannot be loaded. The empty handler leaves the pointer null,
        // so a failure is reported by the check below and the origin is returned.
        mesh = Ogre::MeshManager::getSingleton().load(GetMeshName(), "General");
    }
    catch (const Ogre::Exception&)
    {
    }
    if (!mesh)
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector3::ZERO;
    }
    // One and a half radii of the mesh ahead of the ship: a radius of 100 puts the launch point
    // 150 units before its centre.
    const float reach = 1.5f * mesh->getBoundingSphereRadius();
    return GetPosition() + GetLaunchOrientation() * Ogre::Vector3(0.0f, 0.0f, -reach);
}

// --- Boarding marker ------------------------------------------------------------

void Ship::UpdateEnterShipMarker()
{
    const Scene* scene = GetScene();
    // In open space nobody walks up to a ship, and outside the current scene there is nothing to
    // show. A marker that already exists is left alone in both cases.
    if (!scene || !InCurrentScene() || scene->GetKind() == Scene::KindStellar)
        return;
    const CameraSystem* cameras = CameraSystem::Get();
    Person* person = cameras->GetWatchedPerson(false);
    // The ship his possessions name is his to board.
    const PossessionData* possessions = person ? person->GetPossessionData() : nullptr;
    const bool owner = possessions && possessions->GetShipMID() == m_MID;
    // Called each frame, but it acts only on a change: the trigger tells whether the marker is
    // already there.
    if (owner && !HasPassenger(person))
    {
        // A ship coming down to a planet without him aboard (a new game's
        // on a surface start) gets its marker once it has landed: the beam's
        // trigger stays where it is made, and made on the way down it would
        // hang in the air over the place where the ship comes to rest.
        if (!m_boardingMarker.GetTrigger() && !IsLanding())
            CreateEnterShipMarker();
    }
    else if (m_boardingMarker.GetTrigger())
        RemoveEnterShipMarker();
}

void Ship::CreateEnterShipMarker()
{
    Scene* scene = GetScene();
    // The caller has to make sure there is no marker yet and that the scene is current, loaded and
    // a landscape or a station.
    if (m_boardingMarker.Exists() || !IsCurrentLoadedActive(scene) ||
        (scene->GetKind() != Scene::KindLandscape && scene->GetKind() != Scene::KindStation))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!GetSceneNode())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const Ogre::Vector3 position = GetPosition();
    Ogre::Vector3 ground = position;
    if (scene->GetKind() == Scene::KindLandscape)
    {
        float height = 0.0f;
        if (!scene->AsLandscape()->InqTerrainHeight(position.x, position.z, height))
            GAME_ASSERT_FAIL();
        // One unit above the terrain. The marker is given this foot once and does not follow the
        // ship.
        ground.y = height + 1.0f;
    }
    else
    {
        // In a station the beam reaches down to the floor of the room the
        // ship is parked in.
        const RoomPiece* room = RoomSystem::Get()->FindRoomPiece(position);
        if (!room)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        ground.y = room->GetBoundingBox().getMinimum().y + 1.0f;
        // The hull keeps her out of the column below it: she boards from
        // its side, the boarding offered within a step of it, from the floor
        // up.
        const Ogre::AxisAlignedBox reach = m_parkedHull.GetBoardingReach(room->GetBoundingBox().getMinimum().y);
        // An empty or infinite reach falls through to the plain marker at the end, which is made
        // without a boarding area of its own.
        if (reach.isFinite())
        {
            m_boardingMarker.Create(this, scene, ground, UsageType_EnterShip, &reach);
            return;
        }
    }
    m_boardingMarker.Create(this, scene, ground, UsageType_EnterShip);
}

void Ship::RemoveEnterShipMarker()
{
    m_boardingMarker.Remove(GetScene());
}

// --- Docking beam ---------------------------------------------------------------

void Ship::UpdateDockBeam()
{
    if (m_dockingStation == 0)
    {
        // The sphere and the beam are hidden, not destroyed, so that the next docking can use them
        // again. Setting the sound's handle to 0 keeps it from being stopped again on each later
        // frame.
        if (m_dockSphere)
            m_dockSphere->setVisible(false);
        if (m_dockBeam)
            m_dockBeam->GetSystem()->setVisible(false);
        if (m_dockBeamSound != 0)
            SoundSystem::Get()->StopSound3D(m_dockBeamSound, 1.0f);
        m_dockBeamSound = 0;
        return;
    }
    Scene* scene = GetScene();
    Mobile* station = scene ? scene->GetMobile(m_dockingStation) : nullptr;
    // The station has left the scene or is no ship. With the id cleared, the next frame takes the
    // branch above and hides the effects.
    if (!station || !station->IsMobileType(MobileType_Ship))
    {
        m_dockingStation = 0;
        return;
    }
    // The docking itself goes on outside the current scene; only its effects need the scene and
    // the node.
    if (!InCurrentScene() || !GetSceneNode())
        return;
    // The sphere would surround the camera of someone watching this ship, so it is made and shown
    // for the other ships only.
    if (!IsWatched(this))
    {
        if (!m_dockSphere)
            CreateDockSphere();
        if (m_dockSphere)
            m_dockSphere->setVisible(true);
    }
    const bool created = !m_dockBeam;
    if (!m_dockBeam)
        CreateDockBeam();
    if (!m_dockBeam)
        return;
    m_dockBeam->GetSystem()->setVisible(true);
    // The beam's node hangs under the ship's node: its -Z points from the
    // ship to the station in world terms.
    if (Ogre::SceneNode* beamNode = m_dockBeam->GetSystem()->getParentSceneNode())
    {
        const Ogre::Vector3 toStation = station->GetPosition() - GetPosition();
        // A node's orientation is relative to its parent. Multiplying by the inverse of the ship's
        // orientation cancels the ship's own turn, which would otherwise be added to the beam's.
        beamNode->setOrientation(GetOrientation().Inverse() * Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(toStation));
    }
    // A new beam reaches the station at once. Its particles stay where they
    // were sent, so it is aimed first.
    if (created)
        m_dockBeam->FastForward(5.0f, 0.1f);
}

void Ship::CreateDockSphere()
{
    Scene* scene = GetScene();
    Ogre::SceneNode* shipNode = GetSceneNode();
    if (!IsCurrentLoadedActive(scene) || !shipNode || m_dockSphere)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const std::string name = GetDebugName() + ": Dock Sphere";
    Ogre::SceneNode* node = shipNode->createChildSceneNode(name);
    // A twentieth larger than the ship, so that its hull stays inside: a bounding radius of 100
    // gives a scale of 105.
    const float scale = 1.05f * GetBoundingRadius();
    node->setScale(scale, scale, scale);
    m_dockSphere = scene->Graph().CreateEntity(node, name, "dock_sphere.mesh");
    if (!m_dockSphere)
    {
        GAME_ASSERT_FAIL();
        // Without this the named node would stay behind, and the next attempt, one frame later,
        // would make OGRE throw over the name already in use.
        shipNode->removeAndDestroyChild(node);
        return;
    }
    m_dockSphere->setCastShadows(false);
    m_dockSphere->setVisible(false);
}

void Ship::CreateDockBeam()
{
    Scene* scene = GetScene();
    Ogre::SceneNode* shipNode = GetSceneNode();
    if (!IsCurrentLoadedActive(scene) || !shipNode || m_dockBeam)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const std::string name = GetDebugName() + ": Dock Beam";
    Ogre::SceneNode* node = shipNode->createChildSceneNode(name);
    m_dockBeam = scene->Graph().CreateParticleSystem(name, "DockBeamParticle", node, 0, -1.0f);
    if (!m_dockBeam)
    {
        GAME_ASSERT_FAIL();
        // Frees the node's name for the next attempt, as with the sphere.
        shipNode->removeAndDestroyChild(node);
        return;
    }
    m_dockBeam->GetSystem()->setRenderQueueGroup(80);
    // The handle is kept because UpdateDockBeam and DestroyDockBeam need it to stop the sound; 0
    // means that none is playing.
    m_dockBeamSound = SoundSystem::Get()->PlayDockBeamSound(shipNode, 400.0f, 0.5f, 0.45f, -1.0f, -1.0f);
}

void Ship::DestroyDockSphere()
{
    if (!m_dockSphere)
        return;
    Scene* scene = GetScene();
    // If the scene is no longer current, loaded and active, its graph is not touched and only the
    // pointer is dropped.
    if (!IsCurrentLoadedActive(scene))
    {
        GAME_ASSERT_FAIL();
        m_dockSphere = nullptr;
        return;
    }
    // The node goes along with the entity, so that its name is free when the ship docks again.
    scene->Graph().DestroyEntityAndItsNode(m_dockSphere);
    m_dockSphere = nullptr;
}

void Ship::DestroyDockBeam()
{
    if (!m_dockBeam)
        return;
    Scene* scene = GetScene();
    if (!IsCurrentLoadedActive(scene))
    {
        GAME_ASSERT_FAIL();
        m_dockBeam = nullptr;
        m_dockBeamSound = 0;
        return;
    }
    if (m_dockBeamSound != 0)
        SoundSystem::Get()->StopSound3D(m_dockBeamSound, 1.0f);
    m_dockBeamSound = 0;
    // The node is reached through the effect's particle system, so it has to be fetched before the
    // effect is destroyed.
    Ogre::SceneNode* node = m_dockBeam->GetSystem()->getParentSceneNode();
    particles::ParticleManager::Instance().Destroy(m_dockBeam);
    if (node && node->getParentSceneNode())
        node->getParentSceneNode()->removeAndDestroyChild(node);
    m_dockBeam = nullptr;
}

void Ship::RestoreChargesAndHealth()
{
    // Each component is tested first because the typed getters assert when it is missing.
    // Refilling the shield generator restores its charges only; a running disruption goes on.
    if (HasComponent(ShipComponent_ShieldGen))
        GetShieldGen()->Refill();
    if (HasComponent(ShipComponent_MissileBay))
        GetMissileBay()->SetNumMissiles(GetMissileBay()->GetMaxMissiles());
    if (HasComponent(ShipComponent_EMP))
        GetEMP()->Refill();
    if (HealthData* health = GetHealthData())
        health->SetHealthToMax();
}
