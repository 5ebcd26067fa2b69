#pragma once
#include <map>
#include <memory>

#include <OgreQuaternion.h>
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
class Scene;

// Every faction's colonies: founding and removing them, the lookups the
// strategy layer needs, the resources their extraction earns every 10 s, the
// placing of their units in their planet's landscape while the player is
// there (and their return to the reserve when he leaves), and the colonies
// in the save game.
class ColonySystem : public XML, public SavedSystem, public Singleton<ColonySystem>
{
public:
    ColonySystem();
    ~ColonySystem() override;

    void Init();
    // Pays the factions their colonies' income every 10 s of game time.
    void Update();

    // --- Lookups ---------------------------------------------------------
    // The colony of that id; null when none.
    Colony* GetColony(int colonyId) const;
    // The first colony, in id order, on a planet; null when none.
    Colony* GetColonyOnPlanet(MID planet) const;
    // The landscape of the colony's planet; null (reported for an unknown
    // colony id) when none.
    Landscape* GetColonyLandscape(int colonyId) const;
    // The number of colonies a faction holds.
    int CountFactionColonies(int faction) const;
    // Whether a colony of the faction with an observatory lies in the
    // stellar.
    bool FactionHasObservatoryInStellar(int faction, const Scene* stellar) const;
    // Whether nothing is left of the colony: no building, turret, troop,
    // flier or mech, standing or in its reserve. A null colony asserts.
    bool IsColonyEmpty(const Colony* colony) const;
    const std::map<int, std::unique_ptr<Colony>>& GetColonies() const { return m_colonies; }

    // --- Founding and removal ---------------------------------------------
    // Founds a colony of a faction on a planet (the planet takes the faction).
    Colony* CreateColony(Mobile* planet, int faction);
    // Takes the colony away: its planet's goals go, the planet has no faction
    // any more, and a faction left with nothing is defeated.
    void RemoveColony(Colony* colony);
    void DeleteAllColonies() { m_colonies.clear(); }

    // --- Losses, reported by the units' destructors ------------------------
    // A colony's building is gone: its spot is free, reinforcements come
    // while the player is there, and an empty colony is removed. The same
    // for its turrets, troops, mechs and fliers. Nothing happens while the
    // game quits or a save game is loading.
    void OnBuildingDestroyed(MID building, int colonyId);
    void OnTurretDestroyed(uint32_t colonyId, MID turret);
    void OnTroopDestroyed(uint32_t colonyId, MID troop);
    void OnMechDestroyed(uint32_t colonyId, MID mech);
    void OnFlierDestroyed(uint32_t colonyId, MID flier);

    // --- Income ------------------------------------------------------------
    // What a colony earns over a time span: 0.07 a second for each unit of
    // its planet's extraction rate with an extractor, twice with a refinery,
    // twice again before the third space battle.
    float GetColonyIncome(const Colony* colony, float timeSpan) const;
    // A faction's income a second: its colonies' together, raised by the
    // difficulty for a commanding player, lowered by 8 % for each colony
    // beyond the second.
    float GetFactionIncome(int faction) const;
    // How rich a planet is, 0 (none) to 3 (abundant), from its resource
    // extraction rate.
    static int GetPlanetResourceLevel(const Planet* planet);
    // Pays the faction its income over the elapsed time (at least 1.4 a
    // second for a faction with a colony that the player does not command).
    void UpdateFactionResources(int faction, float elapsed);

    // --- Placement ---------------------------------------------------------
    // Orders for a landscape's colony, founding it with the first building.
    // A unit ordered while the landscape is the current scene is placed at
    // once; otherwise it waits in the colony's reserve. Fliers always wait
    // there until their air support building launches them. False with an
    // assertion without a planet, a colony or the faction's record.
    bool BuildBuilding(Landscape* landscape, int faction, int buildingType);
    bool AddTurret(Landscape* landscape, int faction);
    // The zero position: the next free troop spot.
    bool AddTroop(Landscape* landscape, int faction, const Ogre::Vector3& position);
    bool AddMech(Landscape* landscape, int faction);
    bool AddFlier(Landscape* landscape, int faction);
    // The colony of the landscape's planet comes out of its reserve into the
    // scene when it is entered (fliers stay), and its units go back into the
    // reserve when it is left.
    void InstantiateEntireColony(Landscape* landscape);
    void OnLandscapeDeactivated(Landscape* landscape);
    void UninstantiateColony(Landscape* landscape);
    // Every frame of a colony's landscape: its mech wakes when it is needed,
    // and only fliers may wait in the reserve.
    void UpdateColonyOnLandscape(Colony* colony, Landscape* landscape);
    void CheckColonyMech(Colony* colony, Landscape* landscape);
    void CheckReserveHoldsOnlyFliers(Landscape* landscape, Colony* colony);
    // Troops rush to a lost building's place: 3 or more, more against more
    // hostile troops, never beyond 20 in the colony.
    void SendReinforcements(Landscape* landscape, Colony* colony, const Ogre::Vector3& position);
    // Sends one flier of the colony's reserve up from its air support
    // building, just above it; false (reported) without a reserved flier or
    // when the building stands on no landscape or its faction has no record.
    bool LaunchReserveFlier(Building* building, Colony* colony);

    // The units a colony places; each answers the new object, or null
    // (reported) when it cannot be made or finds no place.
    Mobile* CreateBuilding(Planet* planet, Landscape* landscape, Colony* colony, const Faction* record,
                           const std::string& templateName);
    Mobile* CreateTurret(Colony* colony, Planet* planet, const Faction* record, const std::string& templateName,
                         Landscape* landscape);
    Mobile* CreateTroop(Landscape* landscape, Planet* planet, const std::string& templateName,
                        const Ogre::Vector3& position, const Faction* record, Colony* colony);
    Mobile* CreateMech(const Faction* record, Colony* colony, Landscape* landscape, Planet* planet,
                       const std::string& templateName);
    Flier* CreateFlier(Colony* colony, Landscape* landscape, const Faction* record, const std::string& templateName,
                       const Ogre::Vector3& position, const Ogre::Quaternion& orientation);
    // A place for a building of that footprint radius around the colony
    // centre, on rings 40 apart, 75 apart along each ring: 50 from the
    // terrain's edges, clear of other buildings and flat enough. False when
    // none of 250 candidates fits.
    bool FindBuildingSite(Landscape* landscape, float radius, float offsetFromGround, Ogre::Vector3& site) const;
    static constexpr int kSiteCandidates = 250;
    static constexpr int kMaxReinforcedTroops = 20;

    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);
    void ResetState() override;

private:
    // The common first step of the orders: the landscape's planet, its
    // colony and the ordering faction's record; false with an assertion when
    // one is missing.
    bool FindOrderTargets(Landscape* landscape, int faction, Planet*& planet, Colony*& colony,
                          const Faction*& record) const;
    // Orders a turret, troop, mech or flier (below) for the landscape's
    // colony: made now while the landscape is current, else reserved.
    enum OrderedUnit
    {
        Unit_Turret,
        Unit_Troop,
        Unit_Mech,
        Unit_Flier,
    };
    bool OrderUnit(Landscape* landscape, int faction, int unit, const Ogre::Vector3& position);
    // The unit checks of every creation: the record matches the planet's
    // and the colony's faction (reported), and the landscape is current.
    bool CanCreate(const Planet* planet, const Colony* colony, const Faction* record, Landscape* landscape) const;
    // Marks a new unit as the colony's: its faction, home base and colony.
    void Enlist(Mobile* unit, Colony* colony, Planet* planet, bool autogeneratedName) const;
    // Removes the colony when nothing is left of it.
    void RemoveIfEmpty(Colony* colony);
    // The colony a lost mech or flier belonged to, while the world is not
    // going; null when it is gone.
    Colony* ColonyOfLostUnit(uint32_t colonyId) const;
    // Whether the unit-loss callbacks are to be ignored: quitting, loading.
    static bool IsWorldGoing();

    std::map<int, std::unique_ptr<Colony>> m_colonies;
    float m_timeLastUpdateResources = -1.0f;
};
