#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

class Stellar;
class StellarCombatBounds;
class TroopInvasionForce;

// Battles resolved by simulation.
class BattleSimSystem : public XML, public Singleton<BattleSimSystem>
{
public:
    BattleSimSystem();
    ~BattleSimSystem() override;

    void Init();
    void UpdateStationAlarm();
    // Silences the alarm of a station under attack when its scene is left.
    void StopStationAlarm();
    // A step of a ground battle nobody watches. The simulation of battles
    // comes with the fleets' battles: until then the troops on the ground
    // fight only while the planet is visited.
    void SimulatePlanetBattle(TroopInvasionForce* force) {}
    // The ground battles fought to their end.
    void CountPlanetBattleFought() { ++m_planetBattlesFought; }
    int GetPlanetBattlesFought() const { return m_planetBattlesFought; }

    // A fight between two groups of ships in a star system nobody watches,
    // going on since that time; true when it was decided. The battles away
    // from the player are decided with the galactic news: until then a fight
    // goes on undecided.
    bool SimulateSpaceBattle(Stellar* stellar, float began, StellarCombatBounds* a, StellarCombatBounds* b)
    {
        return false;
    }
    // The space battles fought so far; the battles count them as they are
    // simulated.
    int GetNumSpaceBattlesFought() const { return m_spaceBattlesFought; }

private:
    int m_planetBattlesFought = 0;
    int m_spaceBattlesFought = 0;
};
