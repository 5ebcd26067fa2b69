#pragma once
#include <map>
#include <memory>
#include <string>

#include "core/Singleton.h"
#include "core/XML.h"

class Skill;

// Skills, loaded from skill.xml and found by name.
class SkillDirectory : public XML, public Singleton<SkillDirectory>
{
public:
    SkillDirectory();
    ~SkillDirectory() override;

    void Load();
    // Reads every "skill" row; a later row of a name replaces an earlier one.
    void LoadXML(const XmlElement& root) override;
    // The skill of that name; none asserts and answers null.
    const Skill* FindSkill(const std::string& name) const;
    // Every skill, by name.
    const std::map<std::string, std::unique_ptr<Skill>>& GetSkills() const { return m_skills; }
    // The skill of that name, or null, without a report.
    const Skill* FindSkillQuiet(const std::string& name) const;
    // Changes whenever the skills may have changed (a new directory, a
    // load), never 0: what was looked up under another value is stale.
    unsigned GetGeneration() const { return m_generation; }

private:
    std::map<std::string, std::unique_ptr<Skill>> m_skills;
    unsigned m_generation;
};
