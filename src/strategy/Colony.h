#pragma once
#include <string>
#include <vector>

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
    // Objects of the landscape that belong to the colony.
    const std::vector<MID>& GetBuildings() const { return m_buildings; }
    void RemoveBuilding(MID building);
    float GetTimeLastBuildingDestroyed() const { return m_timeLastBuildingDestroyed; }
    void SetTimeLastBuildingDestroyed(float time) { m_timeLastBuildingDestroyed = time; }
    const std::vector<MID>& GetTurrets() const { return m_turrets; }
    void RemoveTurret(MID turret);
    const std::vector<MID>& GetTroops() const { return m_troops; }
    const std::vector<MID>& GetFliers() const { return m_fliers; }
    const std::vector<MID>& GetMechs() const { return m_mechs; }
    // Whether the colony has a building of that BuildingType, in its reserve
    // or standing in its landscape.
    bool HasBuilding(int buildingType) const;
    // The share of its planet's resources the colony earns: nothing without an
    // extractor, half with one, all with a refinery as well.
    float GetIncomeRate() const;
    void AddFlier(MID flier) { m_fliers.push_back(flier); }
    void RemoveFlier(MID flier);
    // When the colony last launched a flier from its reserve (-1: never).
    float GetTimeLastSpawnFlier() const { return m_timeLastSpawnFlier; }
    void SetTimeLastSpawnFlier(float time) { m_timeLastSpawnFlier = time; }

    // The colony id the next founded colony takes (1 at start-up).
    static int GetIdAllocator() { return s_idAllocator; }
    static void SetIdAllocator(int next) { s_idAllocator = next; }

private:
    static int s_idAllocator;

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
