#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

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
    // The space battles fought so far; the battles count them as they are
    // simulated.
    int GetNumSpaceBattlesFought() const { return m_spaceBattlesFought; }

private:
    int m_spaceBattlesFought = 0;
};
