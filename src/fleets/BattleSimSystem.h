#pragma once

#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"
#include "fleets/BattleWorld.h"

class Ship;
class Stellar;
class TroopInvasionForce;

// Decides the battles the player does not watch: two hostile groups of
// ships in a star system away from the player trade losses until one side
// has none left; a troop invasion of a planet nobody walks on is fought on
// strength points. While the player is in a station whose ships are
// fighting, the station's alarm sounds.
class BattleSimSystem : public XML, public SavedSystem, public Singleton<BattleSimSystem>
{
public:
    BattleSimSystem();
    ~BattleSimSystem() override;

    void Init();
    // Every frame of the normal game: the station's alarm.
    void UpdateStationAlarm();
    // Silences the alarm of a station under attack when its scene is left.
    void StopStationAlarm();

    // A troop invasion force has landed on a planet nobody watches: it
    // fights the colony there to the end.
    void SimulatePlanetBattle(TroopInvasionForce* force);
    // The ground battles fought to their end.
    void CountPlanetBattleFought() { ++m_planetBattlesFought; }
    int GetPlanetBattlesFought() const { return m_planetBattlesFought; }

    // A fight between two groups of ships in a star system nobody watches,
    // going on since that game time; true when it was decided now. A fight
    // waits 75 s (150 s at the player's station) before it is decided.
    bool SimulateSpaceBattle(Stellar* stellar, float began, StellarCombatBounds* a, StellarCombatBounds* b);
    // The space battles fought so far, counted as the fleets close them.
    void CountSpaceBattleFought() { ++m_spaceBattlesFought; }
    int GetNumSpaceBattlesFought() const { return m_spaceBattlesFought; }
    // The last game time a fight involved the player's station; -1: none.
    float GetStationAlarmTime() const { return m_stationAlarmTime; }

    // One exchange of fire: true when side A wins it, with a chance of
    // A' / (A' + B'), where each side counts its strength grown by its
    // bonus (a fraction, truncated).
    static bool RollExchange(int strengthA, int strengthB, float bonusA, float bonusB);
    // The ship a losing side gives up: its last ordinary ship, else its last
    // battleship, else its last station; null for an empty list.
    static Ship* PickVictim(const StellarCombatBounds::ShipList& ships);
    // A side's bonus in a fight: its underdog share, grown by a random 0.3
    // to 0.7 against opponents that hold a station, and all of it halved
    // when that is the player's start station.
    static float FightBonus(float underdog, const StellarCombatBounds& opponents);

    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    void ResetState() override { Reset(); }
    void Reset();

    template <class Io>
    void Fields(Io& io);

    // The losses of a planet battle: the colony loses its fliers first, then
    // troops, turrets and mechs at random for the strength it lost, and
    // everything when wiped out; the force loses its listed troops first,
    // then the troops of its reserve.
    void ApplyDefenderLosses(TroopInvasionForce& force, const BattleWorld::DefendingColony& colony, int lost,
                             bool wipedOut);
    void ApplyAttackerLosses(TroopInvasionForce& force, int lost, bool wipedOut);

private:
    bool IsPlayerStationInBattle(const StellarCombatBounds& a, const StellarCombatBounds& b) const;
    static int SumStrength(const StellarCombatBounds& side);

    int m_spaceBattlesFought = 0;
    float m_stationAlarmTime = -1.0f;
    int m_planetBattlesFought = 0;
};
