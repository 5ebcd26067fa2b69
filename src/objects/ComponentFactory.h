#pragma once
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/XML.h"

class Beam;
class Dock;
class EMP;
class EnergyBank;
class Engine;
class Hull;
class MissileBay;
class MountedGunArray;
class Reactor;
class Shield;
class ShieldGen;
class ShipComponent;
class TeleportationDrive;
class Transceiver;

// The templates of every ship component, read from component.xml (one
// element per template, named after its kind). New components are copies of
// them; the first template of a name wins.
class ComponentFactory : public XML, public Singleton<ComponentFactory>
{
public:
    ComponentFactory();
    ~ComponentFactory() override;

    void Load();
    // Reads the thirteen kinds' lists, then scales every shield's
    // max_health by the developer setting "ship_health_multiplier".
    void LoadXML(const XmlElement& element) override;

    // A new component copied from the first template of that name; null with
    // an assertion when there is none. The caller owns it.
    Beam* CreateBeam(const std::string& name) const;
    Dock* CreateDock(const std::string& name) const;
    EMP* CreateEMP(const std::string& name) const;
    EnergyBank* CreateEnergyBank(const std::string& name) const;
    Engine* CreateEngine(const std::string& name) const;
    Hull* CreateHull(const std::string& name) const;
    MissileBay* CreateMissileBay(const std::string& name) const;
    MountedGunArray* CreateMountedGunArray(const std::string& name) const;
    Reactor* CreateReactor(const std::string& name) const;
    Shield* CreateShield(const std::string& name) const;
    ShieldGen* CreateShieldGen(const std::string& name) const;
    TeleportationDrive* CreateTeleportationDrive(const std::string& name) const;
    Transceiver* CreateTransceiver(const std::string& name) const;
    // Kinds 1..10 and 12..14; any other kind asserts and answers null.
    ShipComponent* CreateComponent(int kind, const std::string& name) const;
    // A fresh copy of the template the component was made from.
    ShipComponent* CreateCopy(const ShipComponent& component) const;

    // The template itself; null with an assertion unless quiet.
    const Beam* FindBeamTemplate(const std::string& name, bool quiet) const;
    const MissileBay* FindMissileBayTemplate(const std::string& name, bool quiet) const;
    const ShipComponent* FindTemplate(int kind, const std::string& name) const;

private:
    template <class T>
    struct List
    {
        std::vector<T*> templates;
        const T* Find(const std::string& name, bool quiet) const;
        T* Create(const std::string& name) const;
    };
    template <class T>
    void Read(const XmlElement& element, const char* tag, List<T>& list);
    template <class T>
    void Clear(List<T>& list);

    List<Beam> m_beams;
    List<Dock> m_docks;
    List<EMP> m_emps;
    List<EnergyBank> m_energyBanks;
    List<Engine> m_engines;
    List<Hull> m_hulls;
    List<MissileBay> m_missileBays;
    List<MountedGunArray> m_mountedGunArrays;
    List<Reactor> m_reactors;
    List<Shield> m_shields;
    List<ShieldGen> m_shieldGens;
    List<TeleportationDrive> m_teleportationDrives;
    List<Transceiver> m_transceivers;
};
