#pragma once
#include <set>

#include "core/XML.h"

// The fighters of one alien space portal: those that defend it and those
// it sent against a station, with its spawn times and counts.
class AlienFleet : public XML
{
public:
    enum Role
    {
        Role_Defender = 0,
        Role_Attacker = 1
    };

    // Into the set of the role; a MID already in the fleet is reported.
    void AddShip(MID ship, int role);
    // Out of the set of the role, which must hold it.
    void RemoveShip(MID ship, int role);
    bool HasShip(MID ship, int role) const;
    // The set of the role (an empty one, reported, for another role).
    const std::set<MID>& GetShips(int role) const;
    int GetNumShips(int role) const { return static_cast<int>(GetShips(role).size()); }
    float GetLastSpawnTime(int role) const;
    void SetLastSpawnTime(int role, float time);
    int GetTotalDefendersSpawned() const { return m_nTotalDefendersSpawned; }
    void IncrementTotalDefendersSpawned() { ++m_nTotalDefendersSpawned; }
    MID GetAlienSpacePortal() const { return m_midAlienSpacePortal; }
    void SetAlienSpacePortal(MID portal);
    MID GetTarget() const { return m_midTarget; }
    void SetTarget(MID target) { m_midTarget = target; }
    void ClearTarget() { m_midTarget = 0; }

    // As the save game holds it; the portal is required.
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;

private:
    // The set of the role, or null (reported) for another role.
    std::set<MID>* Ships(int role);

    std::set<MID> m_setShipDefender;
    std::set<MID> m_setShipAttacker;
    float m_tmLastDefenderSpawn = -1.0f;
    float m_tmLastAttackerSpawn = -1.0f;
    int m_nTotalDefendersSpawned = 0;
    MID m_midAlienSpacePortal = 0;
    MID m_midTarget = 0;
};
