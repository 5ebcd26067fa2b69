#include "objects/Ship.h"

#include <cmath>
#include <sstream>

#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreParticleSystem.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "combat/DetectSystem.h"
#include "combat/ExplosionSystem.h"
#include "combat/HealthData.h"
#include "console/DiagnosticsSystem.h"
#include "core/EnumMap.h"
#include "core/GameSystem.h"
#include "core/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "core/UniverseSystem.h"
#include "fleets/AlienInvasionSystem.h"
#include "fleets/FleetSystem.h"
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
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "physics/Trigger.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "render/CameraSystem.h"
#include "render/ShipCam.h"
#include "sound/SoundSystem.h"
#include "story/IntroSystem.h"
#include "strategy/FactionSystem.h"
#include "strategy/StrategySystem.h"
#include "travel/DropShipSystem.h"
#include "travel/JumpSystem.h"
#include "ui/UISystem.h"
#include "world/Landscape.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/Stellar.h"

namespace
{
// The element of each component kind in ship.xml, scene files and saves, in
// the order the saved form lists them.
struct KindElement
{
    int kind;
    const char* element;
};
constexpr KindElement kSavedKinds[] = {
    {ShipComponent_Beam, "beam_weapon"},
    {ShipComponent_Dock, "dock"},
    {ShipComponent_EMP, "emp"},
    {ShipComponent_EnergyBank, "energy_bank"},
    {ShipComponent_Engine, "engine"},
    {ShipComponent_Hull, "hull"},
    {ShipComponent_MissileBay, "missile_bay"},
    {ShipComponent_MountedGunArray, "mounted_gun_array"},
    {ShipComponent_Reactor, "reactor"},
    {ShipComponent_Shield, "shield"},
    {ShipComponent_ShieldGen, "shield_gen"},
    {ShipComponent_TeleportationDrive, "teleportation_drive"},
    {ShipComponent_Transceiver, "transceiver"},
};

// Ability slots: 0 shield gen, 1 missile bay, 2 EMP, 3 teleportation drive.
constexpr int kSlotKinds[] = {ShipComponent_ShieldGen, ShipComponent_MissileBay, ShipComponent_EMP,
                              ShipComponent_TeleportationDrive};
constexpr unsigned kMaxSelectedSlot = 4;

constexpr int kFactionPirate = 5;
// The template name of an object read without one.
const char* const kNoTemplate = "unknown";
constexpr float kLaunchHostileRangeSquared = 2.5e9f;
constexpr int kUsageEnterShip = 1;
constexpr const char* kEnterShipBeamPhysics = "ship_beam_cylinder.phs";

bool IsClosing()
{
    const GameSystem* game = GameSystem::Get();
    return (game && game->ShouldQuit()) || LoadSaveSystem::Get()->IsLoadingSaveGame();
}

bool IsCurrentLoadedActive(const Scene* scene)
{
    const SceneSystem* scenes = SceneSystem::Get();
    return scene && scenes && scenes->IsCurrentScene(scene) && scene->GetSceneManager() && scene->IsActive();
}

// Moves v toward zero by step; a vector shorter than the step becomes zero.
void Decay(Ogre::Vector3& v, float step)
{
    if (v == Ogre::Vector3::ZERO)
        return;
    if (v.squaredLength() < step * step)
    {
        v = Ogre::Vector3::ZERO;
        return;
    }
    v -= v.normalisedCopy() * step;
}

bool IsWatched(const Mobile* mobile)
{
    const CameraSystem* cameras = CameraSystem::Get();
    return cameras && cameras->IsWatching(mobile);
}
}

// --- Construction -------------------------------------------------------------

Ship::Ship(const Ship& t)
    : Mobile(t), m_isStation(t.m_isStation), m_useGraphicalMeshForPhysics(t.m_useGraphicalMeshForPhysics),
      m_isBattleship(t.m_isBattleship), m_hostilesDetected(t.m_hostilesDetected),
      m_timeLastHostileDetect(t.m_timeLastHostileDetect), m_pilotMID(t.m_pilotMID), m_landing(t.m_landing),
      m_dockingStation(t.m_dockingStation), m_dockedCameraSequence(t.m_dockedCameraSequence),
      m_experimentalShipTech(t.m_experimentalShipTech), m_upgradeLevel(t.m_upgradeLevel),
      m_selectedShipSlot(t.m_selectedShipSlot), m_fleetId(t.m_fleetId), m_enteredWormholeMID(t.m_enteredWormholeMID),
      m_wormholeExitScene(t.m_wormholeExitScene), m_wormholeExitPosition(t.m_wormholeExitPosition),
      m_wormholeExitOrientation(t.m_wormholeExitOrientation), m_timeLastWormholeDamage(t.m_timeLastWormholeDamage)
{
    // The jump starts reset and the rebound at rest (the members' defaults).
    CopyComponentsFrom(t);
}

Ship& Ship::operator=(const Ship& t)
{
    if (&t == this)
    {
        GAME_ASSERT_FAIL();
        return *this;
    }
    Mobile::operator=(t);
    m_isStation = t.m_isStation;
    m_useGraphicalMeshForPhysics = t.m_useGraphicalMeshForPhysics;
    m_isBattleship = t.m_isBattleship;
    m_hostilesDetected = t.m_hostilesDetected;
    m_timeLastHostileDetect = t.m_timeLastHostileDetect;
    m_pilotMID = t.m_pilotMID;
    m_landing = t.m_landing;
    m_dockingStation = t.m_dockingStation;
    m_dockedCameraSequence = t.m_dockedCameraSequence;
    m_upgradeLevel = t.m_upgradeLevel;
    m_selectedShipSlot = t.m_selectedShipSlot;
    m_fleetId = t.m_fleetId;
    m_jumpDestination = t.m_jumpDestination;
    m_jumpDestinationMID = t.m_jumpDestinationMID;
    m_timeJumpInit = t.m_timeJumpInit;
    m_timeJumpEngage = t.m_timeJumpEngage;
    m_timeJumpExit = t.m_timeJumpExit;
    m_jumpSpeed = t.m_jumpSpeed;
    m_enteredWormholeMID = t.m_enteredWormholeMID;
    m_wormholeExitScene = t.m_wormholeExitScene;
    m_wormholeExitPosition = t.m_wormholeExitPosition;
    m_wormholeExitOrientation = t.m_wormholeExitOrientation;
    m_timeLastWormholeDamage = t.m_timeLastWormholeDamage;
    m_reboundLinear = t.m_reboundLinear;
    m_reboundAngular = t.m_reboundAngular;
    CopyComponentsFrom(t);
    m_experimentalShipTech = t.m_experimentalShipTech;
    return *this;
}

void Ship::CopyComponentsFrom(const Ship& t)
{
    const ComponentFactory* factory = ComponentFactory::Get();
    for (const auto& entry : t.m_components)
    {
        if (!factory)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        ShipComponent* copy = factory->CreateCopy(*entry.second);
        if (!AddComponent(copy))
            delete copy;
    }
}

Ship::~Ship()
{
    if (!IsClosing() && !m_isTemplate)
    {
        if (FleetSystem* fleets = FleetSystem::Get())
            fleets->OnShipRemoved(this);
        if (AlienInvasionSystem* aliens = AlienInvasionSystem::Get())
            aliens->OnShipRemoved(this);
        if (DropShipSystem* dropShips = DropShipSystem::Get())
            dropShips->OnStationRemoved(this);
        if (m_isStation)
        {
            if (StrategySystem* strategy = StrategySystem::Get())
                strategy->RemoveUnitGoals(this);
            // The interior goes with its station ship.
            UniverseSystem* universe = UniverseSystem::Get();
            Station* station = universe ? universe->GetStation(m_name, true) : nullptr;
            if (station && SceneSystem::Get())
                SceneSystem::Get()->AddSceneToDeleteList(station);
        }
    }
    delete m_enterShipTrigger;
    m_enterShipTrigger = nullptr;
    DeleteComponents();
}

void Ship::DeleteComponents()
{
    std::map<int, ShipComponent*> components;
    components.swap(m_components);
    for (auto& entry : components)
        delete entry.second;
}

// --- Saved form ---------------------------------------------------------------

void Ship::LoadXML(const XmlElement& e)
{
    ReadStdString(e, "template", m_templateName, false);
    bool instance = false;
    if (e.GetChild("ship_instance"))
    {
        instance = true;
        std::string templateName;
        ReadStdString(e, "ship_instance", templateName, true);
        const ShipFactory* factory = ShipFactory::Get();
        if (const Ship* tmpl = factory ? factory->FindTemplate(templateName) : nullptr)
            *this = *tmpl;
        else if (!factory)
            GAME_ASSERT_FAIL();
    }
    Mobile::LoadXML(e);
    ReadBool(e, "is_station", m_isStation, false);
    ReadBool(e, "use_graphical_mesh_for_physics", m_useGraphicalMeshForPhysics, false);
    ReadBool(e, "is_battleship", m_isBattleship, false);
    if (instance && (m_isBattleship || !m_isStation))
        ReadMID(e, "pilot_mid", m_pilotMID, false);
    LoadComponents(e);
    // Templates of ship.xml name the camera sequence shown while docked.
    if (!instance)
        ReadStdString(e, "docked_camera_sequence", m_dockedCameraSequence, static_cast<bool>(e.GetChild("template")));
    ReadBool(e, "hostiles_detected", m_hostilesDetected, false);
    ReadFloat(e, "time_last_hostile_detect", m_timeLastHostileDetect, false);
    ReadBool(e, "landing", m_landing, false);
    ReadMID(e, "docking_station", m_dockingStation, false);
    ReadInt(e, "selected_ship_slot", m_selectedShipSlot, false);
    if (e.CountChildren("experimental_ship_tech") > 0)
    {
        std::vector<int> techs;
        ReadEnumVector(e, "experimental_ship_tech", techs, EnumMap::ExperimentalShipTech, false);
        m_experimentalShipTech = std::set<int>(techs.begin(), techs.end());
    }
    ReadInt(e, "upgrade_level", m_upgradeLevel, false);
    ReadUInt(e, "fleet_id", m_fleetId, false);
    ReadVector3(e, "jump_destination", m_jumpDestination, false);
    ReadMID(e, "jump_destination_mid", m_jumpDestinationMID, false);
    ReadFloat(e, "time_jump_init", m_timeJumpInit, false);
    ReadFloat(e, "time_jump_engage", m_timeJumpEngage, false);
    ReadFloat(e, "time_jump_exit", m_timeJumpExit, false);
    ReadFloat(e, "jump_speed", m_jumpSpeed, false);
    ReadMID(e, "entered_wormhole_mid", m_enteredWormholeMID, false);
    ReadStdString(e, "wormhole_exit_scene", m_wormholeExitScene, false);
    ReadVector3(e, "wormhole_exit_position", m_wormholeExitPosition, false);
    ReadQuaternion(e, "wormhole_exit_orientation", m_wormholeExitOrientation, false);
    ReadFloat(e, "time_last_wormhole_damage", m_timeLastWormholeDamage, false);
}

void Ship::LoadComponents(const XmlElement& e)
{
    const ComponentFactory* factory = ComponentFactory::Get();
    auto load = [&](int kind, const char* element) {
        if (!e.GetChild(element))
            return false;
        std::string name;
        ReadStdString(e, element, name, true);
        if (!factory)
        {
            GAME_ASSERT_FAIL();
            return false;
        }
        ShipComponent* component = factory->CreateComponent(kind, name);
        if (!AddComponent(component))
            delete component;
        return true;
    };
    auto has = [this](int kind) { return HasComponent(kind); };

    load(ShipComponent_Beam, "beam_weapon");
    load(ShipComponent_Dock, "dock");
    if (has(ShipComponent_Dock))
    {
        Dock* dock = GetDock();
        MID docking = 0;
        MID launching = 0;
        float lastLaunch = -1.0f;
        ReadMID(e, "docking_ship", docking, false);
        ReadMID(e, "launching_ship", launching, false);
        dock->SetDockingShip(docking);
        dock->SetLaunchingShip(launching);
        const auto readQueue = [&e](const char* key, std::list<MID>& queue) {
            if (e.CountChildren(key) == 0)
                return;
            std::vector<MID> mids;
            ReadMIDVector(e, key, mids, false);
            queue.assign(mids.begin(), mids.end());
        };
        readQueue("dock_enter_queue", dock->GetDockEnterQueue());
        readQueue("dock_exit_queue", dock->GetDockExitQueue());
        ReadFloat(e, "time_last_launched_ship", lastLaunch, false);
        dock->SetTimeOfLastLaunch(lastLaunch);
    }
    load(ShipComponent_EMP, "emp");
    if (has(ShipComponent_EMP))
    {
        EMP* emp = GetEMP();
        int charges = emp->GetMaxCharges();
        ReadInt(e, "emp_charges", charges, false);
        emp->SetCharges(charges);
    }
    load(ShipComponent_EnergyBank, "energy_bank");
    if (has(ShipComponent_EnergyBank))
    {
        EnergyBank* bank = GetEnergyBank();
        int energy = bank->GetMaxEnergy();
        ReadInt(e, "energy", energy, false);
        bank->SetEnergy(static_cast<float>(energy));
    }
    load(ShipComponent_Engine, "engine");
    load(ShipComponent_Hull, "hull");
    load(ShipComponent_MissileBay, "missile_bay");
    if (has(ShipComponent_MissileBay))
    {
        MissileBay* bay = GetMissileBay();
        int missiles = bay->GetMaxMissiles();
        ReadInt(e, "num_missiles", missiles, false);
        bay->SetNumMissiles(missiles);
    }
    load(ShipComponent_MountedGunArray, "mounted_gun_array");
    if (has(ShipComponent_MountedGunArray) && e.CountChildren("mount_point") > 0)
    {
        std::vector<MountPoint>& points = GetMountedGunArray()->GetMountPoints();
        points.clear();
        ReadValueObjectVector(e, "mount_point", points);
    }
    load(ShipComponent_Reactor, "reactor");
    load(ShipComponent_Shield, "shield");
    if (has(ShipComponent_Shield))
    {
        float lastRegen = -1.0f;
        ReadFloat(e, "shield_time_last_regen", lastRegen, false);
        GetShield()->SetLastRegenTime(lastRegen);
    }
    load(ShipComponent_ShieldGen, "shield_gen");
    if (has(ShipComponent_ShieldGen))
    {
        ShieldGen* generator = GetShieldGen();
        int charges = generator->GetMaxCharges();
        float disruptedUntil = -1.0f;
        ReadInt(e, "shield_gen_charges", charges, false);
        ReadFloat(e, "tmDisruptedUntil", disruptedUntil, false);
        generator->SetCharges(charges);
        generator->SetDisruptedUntil(disruptedUntil);
    }
    load(ShipComponent_TeleportationDrive, "teleportation_drive");
    if (has(ShipComponent_TeleportationDrive))
    {
        TeleportationDrive* drive = GetTeleportationDrive();
        float activation = -1.0f;
        MID destination = 0;
        int countdown = 0;
        ReadFloat(e, "teleportation_drive_activation", activation, false);
        ReadMID(e, "teleportation_drive_destination", destination, false);
        ReadInt(e, "teleportation_drive_countdown", countdown, false);
        drive->SetActivationTime(activation);
        drive->SetDestination(destination);
        drive->SetCountdownStep(countdown);
    }
    load(ShipComponent_Transceiver, "transceiver");
}

XmlElement Ship::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    const Ship* t = GetTemplate();
    if (!t)
        return e;
    WriteStdString(e, "ship_instance", m_templateName);
    if (m_isStation != t->m_isStation)
        WriteBool(e, "is_station", m_isStation);
    if (m_useGraphicalMeshForPhysics != t->m_useGraphicalMeshForPhysics)
        WriteBool(e, "use_graphical_mesh_for_physics", m_useGraphicalMeshForPhysics);
    if (m_isBattleship != t->m_isBattleship)
        WriteBool(e, "is_battleship", m_isBattleship);
    if (m_pilotMID != t->m_pilotMID)
        WriteMID(e, "pilot_mid", m_pilotMID);
    SaveComponents(e, *t);
    if (m_hostilesDetected != t->m_hostilesDetected)
        WriteBool(e, "hostiles_detected", m_hostilesDetected);
    if (m_timeLastHostileDetect != t->m_timeLastHostileDetect)
        WriteFloat(e, "time_last_hostile_detect", m_timeLastHostileDetect);
    if (m_landing != t->m_landing)
        WriteBool(e, "landing", m_landing);
    if (m_dockingStation != t->m_dockingStation)
        WriteMID(e, "docking_station", m_dockingStation);
    if (m_selectedShipSlot != t->m_selectedShipSlot)
        WriteInt(e, "selected_ship_slot", m_selectedShipSlot);
    if (m_experimentalShipTech != t->m_experimentalShipTech)
        for (int tech : m_experimentalShipTech)
            WriteEnum(e, "experimental_ship_tech", tech, EnumMap::ExperimentalShipTech);
    if (m_upgradeLevel != t->m_upgradeLevel)
        WriteInt(e, "upgrade_level", m_upgradeLevel);
    if (m_fleetId != t->m_fleetId)
        WriteUInt(e, "fleet_id", m_fleetId);
    if (m_jumpDestination != t->m_jumpDestination)
        WriteVector3(e, "jump_destination", m_jumpDestination);
    if (m_jumpDestinationMID != t->m_jumpDestinationMID)
        WriteMID(e, "jump_destination_mid", m_jumpDestinationMID);
    if (m_timeJumpInit != t->m_timeJumpInit)
        WriteFloat(e, "time_jump_init", m_timeJumpInit);
    if (m_timeJumpEngage != t->m_timeJumpEngage)
        WriteFloat(e, "time_jump_engage", m_timeJumpEngage);
    if (m_timeJumpExit != t->m_timeJumpExit)
        WriteFloat(e, "time_jump_exit", m_timeJumpExit);
    if (m_jumpSpeed != t->m_jumpSpeed)
        WriteFloat(e, "jump_speed", m_jumpSpeed);
    if (m_enteredWormholeMID != t->m_enteredWormholeMID)
        WriteMID(e, "entered_wormhole_mid", m_enteredWormholeMID);
    if (m_wormholeExitScene != t->m_wormholeExitScene)
        WriteStdString(e, "wormhole_exit_scene", m_wormholeExitScene);
    if (m_wormholeExitPosition != t->m_wormholeExitPosition)
        WriteVector3(e, "wormhole_exit_position", m_wormholeExitPosition);
    if (m_wormholeExitOrientation != t->m_wormholeExitOrientation)
        WriteQuaternion(e, "wormhole_exit_orientation", m_wormholeExitOrientation);
    if (m_timeLastWormholeDamage != t->m_timeLastWormholeDamage)
        WriteFloat(e, "time_last_wormhole_damage", m_timeLastWormholeDamage);
    return e;
}

void Ship::SaveComponents(XmlElement& e, const Ship& t) const
{
    for (const KindElement& entry : kSavedKinds)
    {
        const ShipComponent* component = GetComponent(entry.kind);
        if (!component)
            continue;
        const ShipComponent* other = t.GetComponent(entry.kind);
        if (!other || other->GetName() != component->GetName())
            WriteStdString(e, entry.element, component->GetName());
        switch (entry.kind)
        {
        case ShipComponent_Dock:
        {
            const Dock* dock = static_cast<const Dock*>(component);
            if (dock->GetDockingShip() != 0)
                WriteMID(e, "docking_ship", dock->GetDockingShip());
            if (dock->GetLaunchingShip() != 0)
                WriteMID(e, "launching_ship", dock->GetLaunchingShip());
            for (MID mid : dock->GetDockEnterQueue())
                WriteMID(e, "dock_enter_queue", mid);
            for (MID mid : dock->GetDockExitQueue())
                WriteMID(e, "dock_exit_queue", mid);
            WriteFloat(e, "time_last_launched_ship", dock->GetTimeOfLastLaunch());
            break;
        }
        case ShipComponent_EMP:
        {
            const EMP* emp = static_cast<const EMP*>(component);
            if (emp->GetCharges() != emp->GetMaxCharges())
                WriteInt(e, "emp_charges", emp->GetCharges());
            break;
        }
        case ShipComponent_EnergyBank:
        {
            // The saved energy is a whole number.
            const EnergyBank* bank = static_cast<const EnergyBank*>(component);
            const int energy = static_cast<int>(bank->GetEnergy());
            if (energy != bank->GetMaxEnergy())
                WriteInt(e, "energy", energy);
            break;
        }
        case ShipComponent_MissileBay:
        {
            const MissileBay* bay = static_cast<const MissileBay*>(component);
            if (bay->GetNumMissiles() != bay->GetMaxMissiles())
                WriteInt(e, "num_missiles", bay->GetNumMissiles());
            break;
        }
        case ShipComponent_MountedGunArray:
            for (MountPoint point : static_cast<const MountedGunArray*>(component)->GetMountPoints())
            {
                XmlElement node = point.SaveXML("mount_point");
                if (node.CountAllChildren() > 0)
                    e.AttachChild(node);
            }
            break;
        case ShipComponent_Shield:
        {
            const Shield* shield = static_cast<const Shield*>(component);
            if (shield->GetLastRegenTime() != -1.0f)
                WriteFloat(e, "shield_time_last_regen", shield->GetLastRegenTime());
            break;
        }
        case ShipComponent_ShieldGen:
        {
            const ShieldGen* generator = static_cast<const ShieldGen*>(component);
            if (generator->GetCharges() != generator->GetMaxCharges())
                WriteInt(e, "shield_gen_charges", generator->GetCharges());
            if (generator->GetDisruptedUntil() != -1.0f)
                WriteFloat(e, "tmDisruptedUntil", generator->GetDisruptedUntil());
            break;
        }
        case ShipComponent_TeleportationDrive:
        {
            const TeleportationDrive* drive = static_cast<const TeleportationDrive*>(component);
            if (drive->GetActivationTime() != -1.0f)
                WriteFloat(e, "teleportation_drive_activation", drive->GetActivationTime());
            if (drive->GetDestination() != 0)
                WriteMID(e, "teleportation_drive_destination", drive->GetDestination());
            if (drive->GetCountdownStep() != 0)
                WriteInt(e, "teleportation_drive_countdown", drive->GetCountdownStep());
            break;
        }
        default:
            break;
        }
    }
}

// --- Components ---------------------------------------------------------------

ShipComponent* Ship::GetComponent(int kind) const
{
    auto found = m_components.find(kind);
    return found != m_components.end() ? found->second : nullptr;
}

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
Transceiver* Ship::GetTransceiver() const
{
    return GetTyped<Transceiver>(ShipComponent_Transceiver);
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

bool Ship::InCurrentScene() const
{
    const SceneSystem* scenes = SceneSystem::Get();
    return m_scene && scenes && scenes->IsCurrentScene(m_scene);
}

bool Ship::AddComponent(ShipComponent* component)
{
    if (!component || component->HasShip())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (ShipComponent* old = GetComponent(component->GetKind()))
    {
        RemoveComponent(old);
        delete old;
    }
    component->SetShip(this);
    m_components[component->GetKind()] = component;
    if (InCurrentScene() && GetSceneNode())
        component->AddToScene(m_scene, GetSceneNode());
    return true;
}

bool Ship::RemoveComponent(ShipComponent* component)
{
    auto found = component ? m_components.find(component->GetKind()) : m_components.end();
    if (found == m_components.end() || found->second != component)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (InCurrentScene())
        component->RemoveFromScene();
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
    GAME_ASSERT(m_fleetId == 0);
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
    m_timeJumpEngage = -1.0f;
}

void Ship::ResetJump()
{
    m_jumpDestination = Ogre::Vector3::ZERO;
    m_jumpDestinationMID = 0;
    m_timeJumpInit = -1.0f;
    m_timeJumpEngage = -1.0f;
    m_jumpSpeed = 0.0f;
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
    // ship that never named a template (it is saved in full).
    const ShipFactory* factory = ShipFactory::Get();
    if (!factory || m_templateName == kNoTemplate)
        return nullptr;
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
    if (m_destroyed || m_deleteQueued)
        return;
    if (IsLanding())
        UpdateLanding(dt);
    if (!m_parent)
    {
        UpdateComponents(dt);
        CheckHostiles();
        UpdateEnterShipMarker();
        if (IsJumpPending() || IsJumpEngaged())
            if (JumpSystem* jumps = JumpSystem::Get())
                jumps->UpdateShipJump(this, dt);
        UpdateDockBeam();
    }
    const Scene* current = SceneSystem::Get()->GetCurrentScene();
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
            if (JumpSystem* jumps = JumpSystem::Get())
                jumps->UpdateShipJump(this, dt);
    }
    // Outside the current scene only the dock, the engine and the shield
    // act.
    if (ShipComponent* dock = GetComponent(ShipComponent_Dock))
        dock->Update(dt);
    if (ShipComponent* engine = GetComponent(ShipComponent_Engine))
        engine->Update(dt);
    if (ShipComponent* shield = GetComponent(ShipComponent_Shield))
        static_cast<Shield*>(shield)->RegenerateInactive();
    Mobile::UpdateInactive(dt);
}

void Ship::CheckHostiles()
{
    if (!m_isStation)
        return;
    const float now = TimeSystem::Get()->GetGameTime();
    if (m_timeLastHostileDetect + kHostileCheckSeconds > now)
        return;
    m_timeLastHostileDetect = now;
    const DetectSystem* detect = DetectSystem::Get();
    const bool detected = detect && detect->IsEnemyNear(GetScene(), m_faction, GetPosition(), kHostileCheckRadius);
    if (!m_hostilesDetected && detected)
    {
        UniverseSystem* universe = UniverseSystem::Get();
        Station* station = universe ? universe->GetStation(m_name, true) : nullptr;
        if (!station)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        station->RaiseHostileAlert();
    }
    m_hostilesDetected = detected;
}

void Ship::DecayRebound(float dt)
{
    Decay(m_reboundLinear, 150.0f * dt);
    Decay(m_reboundAngular, 2.0f * dt);
    const OptionSystem* options = OptionSystem::Get();
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    if (!options || !options->m_enableDiagnostics || !diagnostics || diagnostics->GetDiagnosedMID() != m_MID)
        return;
    std::ostringstream text;
    text.precision(0);
    text << std::fixed << "Rebound linear=" << m_reboundLinear.length() << "\n";
    text << "Rebound angular=" << m_reboundAngular.length() << "\n";
    diagnostics->AppendDiagnosis(text.str());
}

// --- Damage and death ---------------------------------------------------------

float Ship::TakeDamage(float amount, int sourceA, MID damagerMID, int sourceB)
{
    // A ship without a shield or an engine simply takes the damage.
    if (auto* shield = static_cast<Shield*>(GetComponent(ShipComponent_Shield)))
        shield->OnHit();
    const float maxHealth = m_healthData->m_maxHealth;
    if (auto* engine = static_cast<Engine*>(GetComponent(ShipComponent_Engine)))
        if (maxHealth > 0.0f)
            engine->Shake(amount / maxHealth);
    return Mobile::TakeDamage(amount, sourceA, damagerMID, sourceB);
}

void Ship::OnKilled(int sourceA, MID killerMID, int sourceB)
{
    Mobile::OnKilled(sourceA, killerMID, sourceB);
    if (FleetSystem* fleets = FleetSystem::Get())
        fleets->OnShipDestroyed(this);
    if (DropShipSystem* dropShips = DropShipSystem::Get())
        dropShips->OnStationDestroyed(this);
    if (AlienInvasionSystem* aliens = AlienInvasionSystem::Get())
        aliens->OnShipRemoved(this);
    if (m_isStation)
        if (StrategySystem* strategy = StrategySystem::Get())
            strategy->RemoveUnitGoals(this);
}

void Ship::Explode()
{
    // A template is never part of the game world.
    if (m_isTemplate)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const std::map<int, ShipComponent*> components = m_components;
    for (auto& entry : components)
        entry.second->OnExplode();
    if (IsWatched(this))
        UISystem::Get()->SetShipHUDVisible(false);
    m_dockingStation = 0;
    PhysicsSystem* physics = PhysicsSystem::Get();
    if (m_isBattleship && physics && m_actor && !physics->IsSimulating())
    {
        physics->SetMobileLinearVelocity(Ogre::Vector3::ZERO, this);
        physics->SetMobileAngularVelocity(Ogre::Vector3::ZERO, this);
    }
    if (m_destroyed)
        return;
    m_destroyed = true;
    if (physics && m_actor && InCurrentScene())
        physics->DisableMobileCollision(this);
    // The remains stay as long as the explosion asks.
    const float delay = ExplosionSystem::Get()->CreateMobileExplosion(this);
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
    const bool kinematic = m_isStation || m_templateName == "AlienMotherShip" || kind == Scene::KindLandscape ||
                           kind == Scene::KindStation;
    // The shield's shape is the ship's collision shape.
    if (const ShipComponent* shield = GetComponent(ShipComponent_Shield))
    {
        m_scythe = static_cast<const Shield*>(shield)->GetPhysics();
        m_physicsScale = static_cast<const Shield*>(shield)->GetPhysicsScale();
    }
    PhysicsFactory* factory = PhysicsFactory::Get();
    PhysicsSystem* physics = PhysicsSystem::Get();
    if (factory)
    {
        if (m_useGraphicalMeshForPhysics)
            factory->CreateMobileMeshActor(this, scene, kinematic, GetMeshName());
        else
            factory->CreateMobilePhysics(this, scene, kinematic);
    }
    if (physics && m_actor)
    {
        if (kind == Scene::KindStellar && scene->AsStellar()->HasStablePoints())
            physics->EnableMobileCollision(this, false);
        if (IsJumpEngaged())
            physics->SetMobileCollisionGroup(this, CollisionGroup_JumpSpace);
    }
    if (kind == Scene::KindStation)
    {
        if (physics && m_actor)
            physics->EnableMobileCollision(this, false);
        else
            GAME_ASSERT_FAIL();
        if (const ShipComponent* hull = GetComponent(ShipComponent_Hull))
        {
            const float scale = static_cast<const Hull*>(hull)->GetStationScale();
            if (Ogre::SceneNode* node = GetSceneNode())
                node->setScale(scale, scale, scale);
        }
    }
    Ogre::SceneNode* node = GetSceneNode();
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
    const std::map<int, ShipComponent*> components = m_components;
    for (auto& entry : components)
        entry.second->RemoveFromScene();
    DestroyDockSphere();
    DestroyDockBeam();
    RemoveEnterShipMarker();
    Mobile::RemoveFromScene();
}

void Ship::OnSceneCleared()
{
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
    m_enterShipMarker = nullptr;
    m_enterShipBeam = nullptr;
    delete m_enterShipTrigger;
    m_enterShipTrigger = nullptr;
}

// --- Landing --------------------------------------------------------------------

bool Ship::IsLanding()
{
    const Scene* scene = GetScene();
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
    if (!scene->AsLandscape()->InqTerrainHeight(position.x, position.z, ground))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const float h = position.y - ground;
    const float threshold = 2.0f * GetBoundingRadius();
    if (threshold >= h)
    {
        m_landing = false;
        engine->StopLandingSound();
        return;
    }
    m_velocity = 0.0f;
    m_heading = 0.0f;
    m_pitch = 0.0f;
    m_roll = 0.0f;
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
    CameraOperator* camera = cameras ? cameras->GetCurrentOperator() : nullptr;
    Scene* scene = GetScene();
    if (!camera || camera->GetType() != CameraOperator_Ship || !scene || scene->GetKind() != Scene::KindLandscape)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const float r = GetBoundingRadius();
    Ogre::Vector3 point = GetPosition() + GetOrientation() * Ogre::Vector3(2.0f * r, 0.0f, -2.0f * r);
    float ground = 0.0f;
    if (!scene->AsLandscape()->InqTerrainHeight(point.x, point.z, ground))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    point.y = ground + 25.0f;
    static_cast<ShipCam*>(camera)->DetachMode(m_MID);
    if (Ogre::SceneNode* node = cameras->GetCameraNode())
        node->_setDerivedPosition(point);
}

// --- Launch point -------------------------------------------------------------

Ogre::Quaternion Ship::GetLaunchOrientation() const
{
    Ogre::Vector3 target = Ogre::Vector3::ZERO;
    const Ogre::Vector3 position = GetPosition();
    const Scene* scene = GetScene();
    const FactionSystem* factions = FactionSystem::Get();
    if (scene && factions && m_faction != FactionSystem::kFactionNeutral)
    {
        Ogre::Vector3 sum = Ogre::Vector3::ZERO;
        int count = 0;
        for (const auto& entry : scene->GetMobiles())
        {
            const Mobile* other = entry.second;
            if (other == this || !other->IsMobileType(MobileType_Ship) || other->GetFaction() == kFactionPirate ||
                factions->GetRelation(m_faction, other->GetFaction()) != Relation_Hostile)
                continue;
            const Ogre::Vector3 at = other->GetPosition();
            if (at.squaredDistance(position) > kLaunchHostileRangeSquared)
                continue;
            sum += at;
            ++count;
        }
        if (count > 0)
            target = sum / static_cast<float>(count);
    }
    return Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(target - position);
}

Ogre::Vector3 Ship::GetLaunchPosition() const
{
    Ogre::MeshPtr mesh;
    try
    {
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
    const float reach = 1.5f * mesh->getBoundingSphereRadius();
    return GetPosition() + GetLaunchOrientation() * Ogre::Vector3(0.0f, 0.0f, -reach);
}

// --- Boarding marker ------------------------------------------------------------

void Ship::UpdateEnterShipMarker()
{
    const Scene* scene = GetScene();
    if (!scene || !InCurrentScene() || scene->GetKind() == Scene::KindStellar)
        return;
    const CameraSystem* cameras = CameraSystem::Get();
    Person* person = cameras ? cameras->GetWatchedPerson(false) : nullptr;
    // The player's person owns the player's ship.
    const IntroSystem* intro = IntroSystem::Get();
    const bool owner =
        person && intro && intro->GetPlayerMID() == person->GetMID() && intro->GetPlayerShipMID() == m_MID;
    if (owner && !HasPassenger(person))
    {
        if (!m_enterShipTrigger)
            CreateEnterShipMarker();
    }
    else if (m_enterShipTrigger)
        RemoveEnterShipMarker();
}

void Ship::CreateEnterShipMarker()
{
    Scene* scene = GetScene();
    if (m_enterShipTrigger || m_enterShipMarker || m_enterShipBeam || !IsCurrentLoadedActive(scene) ||
        (scene->GetKind() != Scene::KindLandscape && scene->GetKind() != Scene::KindStation))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::SceneNode* shipNode = GetSceneNode();
    if (!shipNode)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const std::string name = GetDebugName() + ": EnterShipMarker";
    const Ogre::Vector3 position = GetPosition();
    Ogre::Vector3 ground = position;
    if (scene->GetKind() == Scene::KindLandscape)
    {
        float height = 0.0f;
        if (!scene->AsLandscape()->InqTerrainHeight(position.x, position.z, height))
            GAME_ASSERT_FAIL();
        ground.y = height + 1.0f;
    }
    else
    {
        // The floors of the station's rooms come with the station interiors.
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::SceneNode* groundNode = scene->CreateSceneNode(name, ground, Ogre::Quaternion::IDENTITY);
    m_enterShipMarker = scene->CreateParticleSystem(name, "EnterShipMarker", groundNode, 0, -1.0f);
    if (m_enterShipMarker)
    {
        m_enterShipMarker->GetSystem()->setRenderQueueGroup(60);
        m_enterShipMarker->GetSystem()->setCastShadows(false);
    }
    else
        GAME_ASSERT_FAIL();

    Ogre::SceneNode* beamNode = shipNode->createChildSceneNode();
    m_enterShipBeam = scene->CreateEntity(beamNode, name + " beam", "EnterShipBeam.mesh");
    if (m_enterShipBeam)
    {
        m_enterShipBeam->setRenderQueueGroup(60);
        m_enterShipBeam->setCastShadows(false);
        // The beam reaches down to the ground.
        beamNode->setScale(1.0f, position.y - ground.y, 1.0f);
    }
    else
        GAME_ASSERT_FAIL();

    m_enterShipTrigger = new Trigger(this, PhysicsSystem::ApplyPhysicsFolder(kEnterShipBeamPhysics), position);
    m_enterShipTrigger->SetUsage(kUsageEnterShip, "");
}

void Ship::RemoveEnterShipMarker()
{
    Scene* scene = GetScene();
    delete m_enterShipTrigger;
    m_enterShipTrigger = nullptr;
    if (!scene)
    {
        if (m_enterShipMarker || m_enterShipBeam)
            GAME_ASSERT_FAIL();
        m_enterShipMarker = nullptr;
        m_enterShipBeam = nullptr;
        return;
    }
    if (m_enterShipMarker)
        particles::ParticleManager::Instance().Destroy(m_enterShipMarker);
    m_enterShipMarker = nullptr;
    if (m_enterShipBeam)
    {
        Ogre::SceneNode* beamNode = m_enterShipBeam->getParentSceneNode();
        scene->DestroyEntity(m_enterShipBeam);
        if (beamNode && beamNode->getParentSceneNode())
            beamNode->getParentSceneNode()->removeAndDestroyChild(beamNode);
    }
    m_enterShipBeam = nullptr;
}

// --- Docking beam ---------------------------------------------------------------

void Ship::UpdateDockBeam()
{
    if (m_dockingStation == 0)
    {
        if (m_dockSphere)
            m_dockSphere->setVisible(false);
        if (m_dockBeam)
            m_dockBeam->GetSystem()->setVisible(false);
        if (m_dockBeamSound != 0)
            if (SoundSystem* sound = SoundSystem::Get())
                sound->StopSound3D(m_dockBeamSound, 1.0f);
        m_dockBeamSound = 0;
        return;
    }
    Scene* scene = GetScene();
    Mobile* station = scene ? scene->GetMobile(m_dockingStation) : nullptr;
    if (!station || !station->IsMobileType(MobileType_Ship))
    {
        m_dockingStation = 0;
        return;
    }
    if (!InCurrentScene() || !GetSceneNode())
        return;
    if (!IsWatched(this))
    {
        if (!m_dockSphere)
            CreateDockSphere();
        if (m_dockSphere)
            m_dockSphere->setVisible(true);
    }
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
        beamNode->setOrientation(GetOrientation().Inverse() * Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(toStation));
    }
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
    const float scale = 1.05f * GetBoundingRadius();
    node->setScale(scale, scale, scale);
    m_dockSphere = scene->CreateEntity(node, name, "dock_sphere.mesh");
    if (!m_dockSphere)
    {
        GAME_ASSERT_FAIL();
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
    m_dockBeam = scene->CreateParticleSystem(name, "DockBeamParticle", node, 0, -1.0f);
    if (!m_dockBeam)
    {
        GAME_ASSERT_FAIL();
        shipNode->removeAndDestroyChild(node);
        return;
    }
    m_dockBeam->FastForward(5.0f, 0.1f);
    m_dockBeam->GetSystem()->setRenderQueueGroup(80);
    if (SoundSystem* sound = SoundSystem::Get())
        m_dockBeamSound = sound->PlayDockBeamSound(shipNode, 400.0f, 0.5f, 0.45f, -1.0f, -1.0f);
}

void Ship::DestroyDockSphere()
{
    if (!m_dockSphere)
        return;
    Scene* scene = GetScene();
    if (!IsCurrentLoadedActive(scene))
    {
        GAME_ASSERT_FAIL();
        m_dockSphere = nullptr;
        return;
    }
    Ogre::SceneNode* node = m_dockSphere->getParentSceneNode();
    scene->DestroyEntity(m_dockSphere);
    if (node && node->getParentSceneNode())
        node->getParentSceneNode()->removeAndDestroyChild(node);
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
        if (SoundSystem* sound = SoundSystem::Get())
            sound->StopSound3D(m_dockBeamSound, 1.0f);
    m_dockBeamSound = 0;
    Ogre::SceneNode* node = m_dockBeam->GetSystem()->getParentSceneNode();
    particles::ParticleManager::Instance().Destroy(m_dockBeam);
    if (node && node->getParentSceneNode())
        node->getParentSceneNode()->removeAndDestroyChild(node);
    m_dockBeam = nullptr;
}
