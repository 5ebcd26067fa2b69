#pragma once
#include <list>
#include <set>

#include "core/XML.h"
#include "strategy/ReserveData.h"

// The troops and drop ships a station sends against a planet, the units it
// holds only as counts in its reserves, and the tally of the ground battle
// there. A force has landed once its troops set foot on the target planet
// (its disembark time is set). Saved as a "troop_invasion_force".
class TroopInvasionForce : public XML
{
public:
    TroopInvasionForce() = default;
    TroopInvasionForce(int id, MID homeBase, int faction);

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);

    int GetId() const { return m_id; }
    MID GetHomeBase() const { return m_homeBase; }
    int GetFaction() const { return m_faction; }
    MID GetTargetPlanetMID() const { return m_targetPlanetMID; }
    int GetTargetFaction() const { return m_targetFaction; }
    float GetDisembarkTime() const { return m_disembarkTime; }
    bool IsLanded() const { return m_disembarkTime != -1.0f; }
    // The planet and faction the force goes against.
    void SetTarget(MID planet, int faction);
    void SetTargetPlanetMID(MID planet) { m_targetPlanetMID = planet; }
    void SetTargetFaction(int faction) { m_targetFaction = faction; }
    // The troops set foot on the target planet at that game time; -1 when
    // they leave it.
    void SetDisembarkTime(float time) { m_disembarkTime = time; }
    // No target and a clean tally; the landing time and the counter stay.
    void ClearTarget();

    // The troops and drop ships in the world, by MID, in ascending order.
    const std::set<MID>& GetTroopSet() const { return m_troops; }
    std::list<MID> GetTroops() const { return {m_troops.begin(), m_troops.end()}; }
    const std::set<MID>& GetDropShips() const { return m_dropShips; }
    void AddTroop(MID troop);
    void RemoveTroop(MID troop);
    bool HasTroop(MID troop) const { return m_troops.count(troop) != 0; }
    void AddDropShip(MID dropShip);
    void RemoveDropShip(MID dropShip);
    bool HasDropShip(MID dropShip) const { return m_dropShips.count(dropShip) != 0; }
    ReserveData& GetReserves() { return m_reserves; }
    const ReserveData& GetReserves() const { return m_reserves; }
    // The troops in the world and in reserve.
    int GetNumTroops() const { return static_cast<int>(m_troops.size()) + m_reserves.GetNumTroops(); }
    // The same without the player, when he is one of them.
    int GetNumNonPlayerTroops(MID player) const { return GetNumTroops() - (HasTroop(player) && player ? 1 : 0); }

    int GetEnemyBuildingDestroyed() const { return m_enemyBuildingDestroyed; }
    int GetEnemyFlierDestroyed() const { return m_enemyFlierDestroyed; }
    int GetEnemyMechDestroyed() const { return m_enemyMechDestroyed; }
    int GetEnemyTroopDestroyed() const { return m_enemyTroopDestroyed; }
    int GetEnemyTurretDestroyed() const { return m_enemyTurretDestroyed; }
    int GetFriendlyTroopDestroyed() const { return m_friendlyTroopDestroyed; }
    void CountEnemyBuildingDestroyed() { ++m_enemyBuildingDestroyed; }
    void CountEnemyFlierDestroyed() { ++m_enemyFlierDestroyed; }
    void CountEnemyMechDestroyed() { ++m_enemyMechDestroyed; }
    void CountEnemyTroopDestroyed() { ++m_enemyTroopDestroyed; }
    void CountEnemyTurretDestroyed() { ++m_enemyTurretDestroyed; }
    void CountFriendlyTroopDestroyed() { ++m_friendlyTroopDestroyed; }
    // The counter that picks the ranks of the force's new units.
    int& PseudoRandomCounter() { return m_pseudoRandomIntCounter; }

private:
    int m_id = 0;
    MID m_homeBase = 0;
    int m_faction = 0;
    std::set<MID> m_troops;
    std::set<MID> m_dropShips;
    ReserveData m_reserves;
    MID m_targetPlanetMID = 0;
    int m_targetFaction = 0;
    float m_disembarkTime = -1.0f;
    int m_enemyBuildingDestroyed = 0;
    int m_enemyFlierDestroyed = 0;
    int m_enemyMechDestroyed = 0;
    int m_enemyTroopDestroyed = 0;
    int m_enemyTurretDestroyed = 0;
    int m_friendlyTroopDestroyed = 0;
    int m_pseudoRandomIntCounter = 0;
};
