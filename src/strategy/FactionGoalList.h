#pragma once
#include <deque>

#include "core/XML.h"

// What a faction means to fight for: the planets it would take in battle and
// the objects it would destroy in space, the last six of each, newest last.
class FactionGoalList
{
public:
    static constexpr size_t kKeptTargets = 6;

    void AddPlanetBattleTarget(MID planet) { Keep(m_planetBattleTargets, planet); }
    void AddSpaceBattleTarget(MID target) { Keep(m_spaceBattleTargets, target); }
    const std::deque<MID>& GetPlanetBattleTargets() const { return m_planetBattleTargets; }
    const std::deque<MID>& GetSpaceBattleTargets() const { return m_spaceBattleTargets; }

private:
    static void Keep(std::deque<MID>& targets, MID target)
    {
        targets.push_back(target);
        if (targets.size() > kKeptTargets)
            targets.pop_front();
    }

    std::deque<MID> m_planetBattleTargets;
    std::deque<MID> m_spaceBattleTargets;
};
