#pragma once
#include <map>
#include <memory>

#include <OgreVector.h>

#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"
#include "strategy/Colony.h"

class Building;
class Faction;
class Flier;
class Landscape;
class Mobile;
class Planet;

// Every faction's colonies: founding them, the lookups the strategy layer
// needs, and the colonies in the save game.
class ColonySystem : public XML, public SavedSystem, public Singleton<ColonySystem>
{
public:
    ColonySystem();
    ~ColonySystem() override;

    void Init();
    void Update();
    // A colony's troop or mech is gone; colony units come with the colony
    // placement.
    void OnTroopDestroyed(uint32_t colonyId, MID mid) {}
    void OnMechDestroyed(uint32_t colonyId, MID mid) {}
    // The colony of the landscape's planet comes into the scene when it is
    // entered, its builders work while it is current, and its objects go
    // back into its reserves when it is left. Colonies are put into their
    // landscapes with the colony placement: until then they stay in their
    // reserves.
    void InstantiateEntireColony(Landscape* landscape) {}
    void UpdateColonyOnLandscape(Colony* colony, Landscape* landscape) {}
    void OnLandscapeDeactivated(Landscape* landscape) {}

    // The colony of that id; null when none.
    Colony* GetColony(int colonyId) const;
    // A colony building is gone: the colony forgets it, and a colony left
    // with no building, turret or troop is removed.
    void OnBuildingDestroyed(MID building, int colonyId);
    // The same for a colony turret.
    void OnTurretDestroyed(uint32_t colonyId, MID turret);
    // A colony flier is gone: the colony forgets it.
    void OnFlierDestroyed(uint32_t colonyId, MID flier);
    // The first colony, in id order, on a planet; null when none.
    Colony* GetColonyOnPlanet(MID planet) const;
    // How rich a planet is, 0 (none) to 3 (abundant), from its resource
    // extraction rate.
    static int GetPlanetResourceLevel(const Planet* planet);
    // The number of colonies a faction holds.
    int CountFactionColonies(int faction) const;
    const std::map<int, std::unique_ptr<Colony>>& GetColonies() const { return m_colonies; }
    // Founds a colony of a faction on a planet (the planet takes the faction).
    Colony* CreateColony(Mobile* planet, int faction);
    void DeleteAllColonies() { m_colonies.clear(); }

    // Orders for a landscape's colony, founding it with the first building.
    // Units ordered for a landscape that is not the active scene are held in
    // the colony's reserve; false with an assertion when the landscape has no
    // planet or the faction no template for the unit.
    bool BuildBuilding(Landscape* landscape, int faction, int buildingType);
    bool AddTroop(Landscape* landscape, int faction, const Ogre::Vector3& position);
    bool AddTurret(Landscape* landscape, int faction);
    bool AddFlier(Landscape* landscape, int faction);
    bool AddMech(Landscape* landscape, int faction);
    // Sends one flier of the colony's reserve up from its air support
    // building, just above it; false (reported) without a reserved flier or
    // when the building stands on no landscape or its faction has no record.
    bool LaunchReserveFlier(Building* building, Colony* colony);
    // A flier of the template entering the landscape for the colony; null
    // (reported) when it cannot be made.
    Flier* CreateFlier(Colony* colony, Landscape* landscape, const Faction* record, const std::string& templateName,
                       const Ogre::Vector3& position, const Ogre::Quaternion& orientation);

    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);
    void ResetState() override { DeleteAllColonies(); }

private:
    // The landscape's planet and colony, founding none; false with an
    // assertion when there is no planet or no such colony.
    Colony* FindColony(Landscape* landscape);
    // Removes a colony left with no building, turret or troop.
    void RemoveIfEmpty(const Colony* colony);
    // Holds one unit of a kind and template in a colony's reserve.
    static bool Reserve(Colony* colony, int type, const std::string& templateName);

    std::map<int, std::unique_ptr<Colony>> m_colonies;
    float m_timeLastUpdateResources = -1.0f;
};
