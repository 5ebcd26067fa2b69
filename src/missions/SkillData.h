#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "objects/MobileData.h"

class Skill;

// A person's skills: the skills it has learned (a template's "skill" rows
// are what its persons start with) and when it last used each skill through
// its skill item, which a save carries.
class SkillData : public EmptyMobileData
{
public:
    explicit SkillData(Mobile* owner) : EmptyMobileData(MobileData_Skill, owner) {}
    SkillData(const SkillData& tmpl, Mobile* owner) : SkillData(owner)
    {
        m_skills = tmpl.m_skills;
        m_usageTimes = tmpl.m_usageTimes;
        m_combatSkillPoints = tmpl.m_combatSkillPoints;
        m_creatureKills = tmpl.m_creatureKills;
        m_visitedPlanets = tmpl.m_visitedPlanets;
        m_wormholesTraversed = tmpl.m_wormholesTraversed;
    }

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);

    // Whether the person has learned the skill of that name (the directory
    // is not asked).
    bool HasSkill(const std::string& name) const { return m_skills.count(name) != 0; }
    const std::set<std::string>& GetSkills() const { return m_skills; }

    // The game time of the skill's last use; -1 when it was never used.
    float GetSkillUsageTime(const Skill* skill) const;
    // Records the current game time as the skill's last use.
    void SetSkillUsageTime(const Skill* skill);
    // True when the skill was never used or more than its reset period has
    // passed since its last use.
    bool IsSkillReady(const Skill* skill) const;

    // The unspent combat skill points: kills add fractions of a point, whole
    // points buy skills.
    float GetCombatSkillPoints() const { return m_combatSkillPoints; }
    // Adds the points; a value not above 0 asserts and is added all the same.
    void AddCombatSkillPoints(float points);
    // Takes the points (a skill learned); a value not above 0 or above the
    // points held asserts and is taken all the same.
    void SpendCombatSkillPoints(float points);
    // Sets the points; a negative value asserts.
    void SetCombatSkillPoints(float points);
    // Adds a skill by name (the directory is not asked).
    void AddSkill(const std::string& name)
    {
        m_skills.insert(name);
        ForgetResolvedSkills();
    }
    // The held skills as the directory has them, in name order, and how many
    // held names it lacks; looked up again only after the skills or the
    // directory changed.
    const std::vector<const Skill*>& GetResolvedSkills(int& missing) const;

    // The person's kills of creatures of that template.
    int GetCreatureKills(const std::string& templateName) const;

private:
    void ForgetResolvedSkills() { m_resolvedGeneration = 0; }

    std::set<std::string> m_skills;
    mutable std::vector<const Skill*> m_resolved;
    mutable int m_resolvedMissing = 0;
    // The directory's generation the look-up was made under; 0: none yet.
    mutable unsigned m_resolvedGeneration = 0;
    std::map<std::string, float> m_usageTimes;
    float m_combatSkillPoints = 0.0f;
    // Kills per creature template, the planets recorded as visited and the
    // wormholes gone through per kind (1 stable, 2 fluctuating, 3 chaotic),
    // carried through saves.
    std::map<std::string, int> m_creatureKills;
    std::set<int> m_visitedPlanets;
    std::map<int, int> m_wormholesTraversed;

    friend class SkillSystem;
};
