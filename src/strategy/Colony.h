#pragma once
#include <string>
#include <vector>

#include "core/IdAllocator.h"
#include "core/XML.h"
#include "strategy/ReserveData.h"

// One faction's settlement on one planet: the planet, its owner, when it was
// founded, the objects of its landscape that belong to it (by MID) and the
// units it holds as counts while the landscape is not the active scene.
class Colony : public XML
{
public:
    // Used before loading; takes no id.
    Colony() = default;
    // Founds a colony with the next colony id.
    Colony(MID planet, int faction, const std::string& planetName);

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);

    int GetId() const { return m_id; }
    int GetFaction() const { return m_faction; }
    MID GetPlanetMID() const { return m_planetMID; }
    const std::string& GetPlanetName() const { return m_planetName; }
    float GetTimeColonized() const { return m_timeColonized; }
    void SetTimeColonized(float time) { m_timeColonized = time; }
    ReserveData& GetReserves() { return m_reserves; }
    const ReserveData& GetReserves() const { return m_reserves; }
    // Objects of the landscape that belong to the colony, one list per kind
    // in the order they came. Adding an object the list holds, or removing
    // one it does not, asserts and changes nothing. A count with reserves
    // adds the units of that kind waiting in the reserve.
    const std::vector<MID>& GetBuildings() const { return m_buildings; }
    void AddBuilding(MID building) { AddTo(m_buildings, building); }
    void RemoveBuilding(MID building) { RemoveFrom(m_buildings, building); }
    int CountBuildings(bool withReserves) const;
    void ClearBuildings() { m_buildings.clear(); }
    const std::vector<MID>& GetTurrets() const { return m_turrets; }
    void AddTurret(MID turret) { AddTo(m_turrets, turret); }
    void RemoveTurret(MID turret) { RemoveFrom(m_turrets, turret); }
    int CountTurrets(bool withReserves) const;
    void ClearTurrets() { m_turrets.clear(); }
    const std::vector<MID>& GetTroops() const { return m_troops; }
    void AddTroop(MID troop) { AddTo(m_troops, troop); }
    void RemoveTroop(MID troop) { RemoveFrom(m_troops, troop); }
    int CountTroops(bool withReserves) const;
    void ClearTroops() { m_troops.clear(); }
    const std::vector<MID>& GetFliers() const { return m_fliers; }
    void AddFlier(MID flier) { AddTo(m_fliers, flier); }
    void RemoveFlier(MID flier) { RemoveFrom(m_fliers, flier); }
    int CountFliers(bool withReserves) const;
    void ClearFliers() { m_fliers.clear(); }
    const std::vector<MID>& GetMechs() const { return m_mechs; }
    void AddMech(MID mech) { AddTo(m_mechs, mech); }
    void RemoveMech(MID mech) { RemoveFrom(m_mechs, mech); }
    int CountMechs(bool withReserves) const;
    void ClearMechs() { m_mechs.clear(); }
    float GetTimeLastBuildingDestroyed() const { return m_timeLastBuildingDestroyed; }
    void SetTimeLastBuildingDestroyed(float time) { m_timeLastBuildingDestroyed = time; }
    bool IsAutoBuild() const { return m_autoBuild; }
    void SetAutoBuild(bool autoBuild) { m_autoBuild = autoBuild; }
    void SetFaction(int faction) { m_faction = faction; }
    void SetPlanetMID(MID planet) { m_planetMID = planet; }
    void SetPlanetName(const std::string& name) { m_planetName = name; }
    // Steps the ranks of the colony's new units draw from.
    int GetPseudoRandomIntCounter() const { return m_pseudoRandomIntCounter; }
    void SetPseudoRandomIntCounter(int counter) { m_pseudoRandomIntCounter = counter; }
    int& PseudoRandomCounter() { return m_pseudoRandomIntCounter; }
    // Whether the colony has a building of that BuildingType, in its reserve
    // or standing in its landscape.
    bool HasBuilding(int buildingType) const;
    // The share of its planet's resources the colony earns: nothing without an
    // extractor, half with one, all with a refinery as well.
    float GetIncomeRate() const;
    // When the colony last launched a flier from its reserve (-1: never).
    float GetTimeLastSpawnFlier() const { return m_timeLastSpawnFlier; }
    void SetTimeLastSpawnFlier(float time) { m_timeLastSpawnFlier = time; }

    // The colony ids: the next founded colony takes the allocator's next id
    // (none once every id is spent: see IdAllocator).
    static IdAllocator& GetIds() { return s_ids; }

private:
    static void AddTo(std::vector<MID>& list, MID mid);
    static void RemoveFrom(std::vector<MID>& list, MID mid);

    static IdAllocator s_ids;

    int m_id = 0;
    int m_faction = 0;
    MID m_planetMID = 0;
    std::string m_planetName;
    std::vector<MID> m_buildings;
    float m_timeLastBuildingDestroyed = -1.0f;
    std::vector<MID> m_turrets;
    std::vector<MID> m_troops;
    std::vector<MID> m_fliers;
    float m_timeLastSpawnFlier = -1.0f;
    std::vector<MID> m_mechs;
    ReserveData m_reserves;
    float m_timeColonized = -1.0f;
    bool m_autoBuild = false;
    int m_pseudoRandomIntCounter = 0;
};
