#pragma once
#include <set>

#include "core/XML.h"
#include "strategy/ReserveData.h"

// The troops and drop ships a station sends against a planet, and the
// tally of the ground battle there. A force has landed once its troops
// disembarked on the target planet (its disembark time is set).
class TroopInvasionForce : public XML
{
public:
    TroopInvasionForce(int id, MID homeBase, int faction);

    int GetId() const { return m_id; }
    MID GetHomeBase() const { return m_homeBase; }
    int GetFaction() const { return m_faction; }
    MID GetTargetPlanetMID() const { return m_targetPlanetMID; }
    int GetTargetFaction() const { return m_targetFaction; }
    float GetDisembarkTime() const { return m_disembarkTime; }
    bool IsLanded() const { return m_disembarkTime != -1.0f; }
    // The planet and faction the force goes against.
    void SetTarget(MID planet, int faction);
    // The troops set foot on the target planet at that game time; -1 when
    // they leave it.
    void SetDisembarkTime(float time) { m_disembarkTime = time; }

    // The troops in the world, by MID, and those kept in reserve.
    const std::set<MID>& GetTroops() const { return m_troops; }
    void AddTroop(MID troop);
    ReserveData& GetReserves() { return m_reserves; }
    const ReserveData& GetReserves() const { return m_reserves; }
    // The troops in the world and in reserve.
    int GetNumTroops() const { return static_cast<int>(m_troops.size()) + m_reserves.GetNumTroops(); }

    int GetEnemyBuildingDestroyed() const { return m_enemyBuildingDestroyed; }
    int GetEnemyFlierDestroyed() const { return m_enemyFlierDestroyed; }
    int GetEnemyTurretDestroyed() const { return m_enemyTurretDestroyed; }
    void CountEnemyBuildingDestroyed() { ++m_enemyBuildingDestroyed; }
    void CountEnemyFlierDestroyed() { ++m_enemyFlierDestroyed; }
    void CountEnemyTurretDestroyed() { ++m_enemyTurretDestroyed; }

private:
    int m_id;
    MID m_homeBase;
    int m_faction;
    MID m_targetPlanetMID = 0;
    int m_targetFaction = 0;
    float m_disembarkTime = -1.0f;
    std::set<MID> m_troops;
    ReserveData m_reserves;
    int m_enemyBuildingDestroyed = 0;
    int m_enemyFlierDestroyed = 0;
    int m_enemyTurretDestroyed = 0;
};
