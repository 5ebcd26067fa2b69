/*
 * Holds the templates of thirteen kinds of ship component and makes components by copying them.
 * Load opens component.xml and LoadXML fills one list per kind, then adjusts the shields. Callers
 * reach a list through a typed method or through a kind number, and both ways end in the same List
 * lookup. The factory owns its templates until its destructor, while the copies it hands out
 * belong to the caller.
 */
#include "objects/ComponentFactory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "core/Numbers.h"
#include "core/OptionSystem.h"
#include "objects/Beam.h"
#include "objects/Dock.h"
#include "objects/EMP.h"
#include "objects/EnergyBank.h"
#include "objects/Engine.h"
#include "objects/Hull.h"
#include "objects/MissileBay.h"
#include "objects/MountedGunArray.h"
#include "objects/Reactor.h"
#include "objects/Shield.h"
#include "objects/ShieldGen.h"
#include "objects/TeleportationDrive.h"
#include "objects/Transceiver.h"

// Walks the list in order, so a later template with a name already used is never returned. The
// comparison is exact, including case.
template <class T>
const T* ComponentFactory::List<T>::Find(const std::string& name, bool quiet) const
{
    for (const T* component : templates)
        if (component->GetName() == name)
            return component;
    if (!quiet)
        GAME_ASSERT_FAIL();
    return nullptr;
}

// Asks Find not to be quiet, so a missing name asserts there and simply comes back as null here.
// The copy constructor of T decides what a new component takes over from its template.
template <class T>
T* ComponentFactory::List<T>::Create(const std::string& name) const
{
    const T* found = Find(name, false);
    return found ? new T(*found) : nullptr;
}

template <class T>
void ComponentFactory::Read(const XmlElement& e, const char* tag, List<T>& list)
{
    ReadObjectVector(e, tag, list.templates);
}

// The lists hold plain pointers, so the templates must be deleted one by one; emptying the list
// afterwards leaves no dangling pointers in it.
template <class T>
void ComponentFactory::Clear(List<T>& list)
{
    for (T* component : list.templates)
        delete component;
    list.templates.clear();
}

ComponentFactory::ComponentFactory() = default;

// Defined here because the header only declares the component classes, and deleting them needs
// their full types. Each new list needs its own line here, or its templates leak.
ComponentFactory::~ComponentFactory()
{
    Clear(m_beams);
    Clear(m_docks);
    Clear(m_emps);
    Clear(m_energyBanks);
    Clear(m_engines);
    Clear(m_hulls);
    Clear(m_missileBays);
    Clear(m_mountedGunArrays);
    Clear(m_reactors);
    Clear(m_shields);
    Clear(m_shieldGens);
    Clear(m_teleportationDrives);
    Clear(m_transceivers);
}

void ComponentFactory::Load()
{
    LogMsg("ComponentFactory::Load", 3);
    LoadXML(XML::OpenDocument(kSpreadsheetFolder + std::string("component.xml"), "components"));
}

void ComponentFactory::LoadXML(const XmlElement& e)
{
    Read(e, "beam_weapon", m_beams);
    Read(e, "dock", m_docks);
    Read(e, "emp", m_emps);
    Read(e, "energy_bank", m_energyBanks);
    Read(e, "engine", m_engines);
    Read(e, "hull", m_hulls);
    Read(e, "missile_bay", m_missileBays);
    Read(e, "mounted_gun_array", m_mountedGunArrays);
    Read(e, "reactor", m_reactors);
    Read(e, "shield", m_shields);
    Read(e, "shield_gen", m_shieldGens);
    Read(e, "teleportation_drive", m_teleportationDrives);
    Read(e, "transceiver", m_transceivers);

    // This must come after the shields are read. Scaling the templates means that each shield
    // created later copies the raised or lowered value, and no other kind is changed: at a
    // multiplier of 1.5, a max health of 200 becomes 300.
    const OptionSystem* options = OptionSystem::Get();
    const float multiplier = options->m_shipHealthMultiplier;
    for (Shield* shield : m_shields.templates)
        shield->SetMaxHealth(ToIntChecked(static_cast<float>(shield->GetMaxHealth()) * multiplier));
}

// This and the methods like it below give other files typed access, since the List templates are
// defined in this source file and are not visible outside it.
Beam* ComponentFactory::CreateBeam(const std::string& name) const
{
    return m_beams.Create(name);
}
Dock* ComponentFactory::CreateDock(const std::string& name) const
{
    return m_docks.Create(name);
}
EMP* ComponentFactory::CreateEMP(const std::string& name) const
{
    return m_emps.Create(name);
}
EnergyBank* ComponentFactory::CreateEnergyBank(const std::string& name) const
{
    return m_energyBanks.Create(name);
}
Engine* ComponentFactory::CreateEngine(const std::string& name) const
{
    return m_engines.Create(name);
}
Hull* ComponentFactory::CreateHull(const std::string& name) const
{
    return m_hulls.Create(name);
}
MissileBay* ComponentFactory::CreateMissileBay(const std::string& name) const
{
    return m_missileBays.Create(name);
}
MountedGunArray* ComponentFactory::CreateMountedGunArray(const std::string& name) const
{
    return m_mountedGunArrays.Create(name);
}
Reactor* ComponentFactory::CreateReactor(const std::string& name) const
{
    return m_reactors.Create(name);
}
Shield* ComponentFactory::CreateShield(const std::string& name) const
{
    return m_shields.Create(name);
}
ShieldGen* ComponentFactory::CreateShieldGen(const std::string& name) const
{
    return m_shieldGens.Create(name);
}
TeleportationDrive* ComponentFactory::CreateTeleportationDrive(const std::string& name) const
{
    return m_teleportationDrives.Create(name);
}
Transceiver* ComponentFactory::CreateTransceiver(const std::string& name) const
{
    return m_transceivers.Create(name);
}

// Turns a kind number into the matching typed call. A new kind needs a case here and in
// FindTemplate, besides its list, its Read line and its Clear line.
ShipComponent* ComponentFactory::CreateComponent(int kind, const std::string& name) const
{
    switch (kind)
    {
    case ShipComponent_Hull:
        return CreateHull(name);
    case ShipComponent_Engine:
        return CreateEngine(name);
    case ShipComponent_Beam:
        return CreateBeam(name);
    case ShipComponent_MissileBay:
        return CreateMissileBay(name);
    case ShipComponent_EMP:
        return CreateEMP(name);
    case ShipComponent_Shield:
        return CreateShield(name);
    case ShipComponent_ShieldGen:
        return CreateShieldGen(name);
    case ShipComponent_EnergyBank:
        return CreateEnergyBank(name);
    case ShipComponent_Reactor:
        return CreateReactor(name);
    case ShipComponent_Transceiver:
        return CreateTransceiver(name);
    case ShipComponent_MountedGunArray:
        return CreateMountedGunArray(name);
    case ShipComponent_TeleportationDrive:
        return CreateTeleportationDrive(name);
    case ShipComponent_Dock:
        return CreateDock(name);
    default:
        GAME_ASSERT_FAIL();
        return nullptr;
    }
}

// Only the kind and name are taken from the component, so its present state, such as a changed max
// health, does not reach the copy. The name must still be that of a template; otherwise the result
// is null with an assertion.
ShipComponent* ComponentFactory::CreateCopy(const ShipComponent& component) const
{
    return CreateComponent(component.GetKind(), component.GetName());
}

// Passing quiet lets a caller test whether a name exists without an assertion.
const Beam* ComponentFactory::FindBeamTemplate(const std::string& name, bool quiet) const
{
    return m_beams.Find(name, quiet);
}

const MissileBay* ComponentFactory::FindMissileBayTemplate(const std::string& name, bool quiet) const
{
    return m_missileBays.Find(name, quiet);
}

// Unlike CreateComponent this copies nothing: the pointer stays the factory's, must not be deleted
// and is valid only as long as the factory lives. A missing name asserts in Find, an unknown kind
// in the default case, and both give null.
const ShipComponent* ComponentFactory::FindTemplate(int kind, const std::string& name) const
{
    switch (kind)
    {
    case ShipComponent_Hull:
        return m_hulls.Find(name, false);
    case ShipComponent_Engine:
        return m_engines.Find(name, false);
    case ShipComponent_Beam:
        return m_beams.Find(name, false);
    case ShipComponent_MissileBay:
        return m_missileBays.Find(name, false);
    case ShipComponent_EMP:
        return m_emps.Find(name, false);
    case ShipComponent_Shield:
        return m_shields.Find(name, false);
    case ShipComponent_ShieldGen:
        return m_shieldGens.Find(name, false);
    case ShipComponent_EnergyBank:
        return m_energyBanks.Find(name, false);
    case ShipComponent_Reactor:
        return m_reactors.Find(name, false);
    case ShipComponent_Transceiver:
        return m_transceivers.Find(name, false);
    case ShipComponent_MountedGunArray:
        return m_mountedGunArrays.Find(name, false);
    case ShipComponent_TeleportationDrive:
        return m_teleportationDrives.Find(name, false);
    case ShipComponent_Dock:
        return m_docks.Find(name, false);
    default:
        GAME_ASSERT_FAIL();
        return nullptr;
    }
}
