#pragma once
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "core/XML.h"
#include "strategy/Goal.h"

// One faction's goals, the command units (colony planets, station ships)
// that carry them, and the planets it recently fought for: the planets it
// sent invasions against and the planets whose stations it sent fleets
// against, the last five of each, newest first.
class FactionGoalList : public XML
{
public:
    static constexpr size_t kKeptTargets = 5;

    explicit FactionGoalList(int faction = 0) : m_faction(faction) {}

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);

    int GetFaction() const { return m_faction; }

    // Appends a goal of the kind carried by the unit (0: the faction as a
    // whole); a unit becomes a command unit.
    Goal& AddGoal(int goalType, MID unit);
    // A unit is gone: its goals go with it, except the faction's own goals,
    // which are kept unassigned. Answers the number of goals removed.
    int RemoveGoalsForMid(MID unit);
    bool IsCommandUnit(MID mid) const { return m_commandUnits.count(mid) != 0; }
    const std::set<MID>& GetCommandUnits() const { return m_commandUnits; }
    std::vector<Goal>& GetGoals() { return m_goals; }
    const std::vector<Goal>& GetGoals() const { return m_goals; }

    void AddPlanetBattleTarget(MID planet) { Keep(m_planetBattleTargets, planet); }
    void AddSpaceBattleTarget(MID planet) { Keep(m_spaceBattleTargets, planet); }
    const std::deque<MID>& GetPlanetBattleTargets() const { return m_planetBattleTargets; }
    const std::deque<MID>& GetSpaceBattleTargets() const { return m_spaceBattleTargets; }
    // How recently the faction fought for the planet: 1 for the newest
    // entry, 0 when it is not among the kept ones.
    int GetPlanetBattleTargetRecency(MID planet) const { return Recency(m_planetBattleTargets, planet); }
    int GetSpaceBattleTargetRecency(MID planet) const { return Recency(m_spaceBattleTargets, planet); }

    // The command units (when asked for) and the first goals, one a line.
    std::string GetDebugText(bool withCommandUnits, int maxGoals) const;

private:
    static void Keep(std::deque<MID>& targets, MID target)
    {
        targets.push_front(target);
        if (targets.size() > kKeptTargets)
            targets.pop_back();
    }
    static int Recency(const std::deque<MID>& targets, MID target);

    int m_faction = 0;
    std::vector<Goal> m_goals;
    std::set<MID> m_commandUnits;
    std::deque<MID> m_planetBattleTargets;
    std::deque<MID> m_spaceBattleTargets;
};
