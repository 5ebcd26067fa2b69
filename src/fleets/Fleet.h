#pragma once
#include <set>

#include "core/XML.h"
#include "strategy/ReserveData.h"

// Orders of a fleet.
enum FleetActivity
{
    FleetActivity_None = 0,
    FleetActivity_DestroyStation = 1,
    FleetActivity_ReturnToHomeBase = 2
};

// A group of ships that moves and fights together across the galaxy.
class Fleet
{
public:
    Fleet() = default;
    Fleet(unsigned id, MID homeBase) : m_id(id), m_homeBase(homeBase) {}

    // The fleet's id, which its ships carry.
    unsigned GetId() const { return m_id; }
    // The member ships in the world, by MID, and those kept in reserve.
    const std::set<MID>& GetShips() const { return m_ships; }
    void AddShip(MID ship) { m_ships.insert(ship); }
    void RemoveShip(MID ship) { m_ships.erase(ship); }
    ReserveData& GetReserves() { return m_reserves; }
    const ReserveData& GetReserves() const { return m_reserves; }
    // The ships in the world and those in reserve.
    int GetTotalShips() const;
    // The ships but the player's own, which may fly with the fleet.
    int GetNumAIShips() const;

    // The fleet is on its way back to its home station.
    bool IsRecalling() const { return m_recalling; }
    void SetRecalling(bool recalling) { m_recalling = recalling; }

    // What the fleet is ordered to do (FleetActivity), its target and its
    // home station.
    int GetActivity() const { return m_activity; }
    void SetActivity(int activity) { m_activity = activity; }
    MID GetTargetMID() const { return m_targetMID; }
    void SetTargetMID(MID mid) { m_targetMID = mid; }
    MID GetHomeBase() const { return m_homeBase; }
    // A commanding player's fleet that orders its ships by itself.
    bool IsAutoBuild() const { return m_autoBuild; }
    void SetAutoBuild(bool autoBuild) { m_autoBuild = autoBuild; }
    void SetHomeBase(MID mid) { m_homeBase = mid; }

    // A ship of the fleet was near its target when the target was destroyed.
    bool IsPresentForTargetDestruction() const { return m_presentForTargetDestruction; }
    void SetPresentForTargetDestruction(bool present) { m_presentForTargetDestruction = present; }

    // The fleet's ships still to come out of their home station.
    const std::set<MID>& GetShipsToRecall() const { return m_shipsToRecall; }
    void RemoveShipToRecall(MID ship) { m_shipsToRecall.erase(ship); }

private:
    unsigned m_id = 0;
    std::set<MID> m_ships;
    ReserveData m_reserves;
    bool m_recalling = false;
    int m_activity = 0;
    MID m_targetMID = 0;
    MID m_homeBase = 0;
    bool m_presentForTargetDestruction = false;
    bool m_autoBuild = false;
    std::set<MID> m_shipsToRecall;
};
