#pragma once
#include <map>
#include <memory>
#include <string>

#include "core/Singleton.h"
#include "core/XML.h"
#include "missions/Skill.h"

// Skills, loaded from skill.xml and looked up by name.
class SkillDirectory : public XML, public Singleton<SkillDirectory>
{
public:
    SkillDirectory();
    ~SkillDirectory() override;

    void Load();
    // Reads every "skill" row; a later row of the same name replaces the
    // earlier one.
    void LoadXML(const XmlElement& element) override;
    // The skill of that name; a missing one asserts and answers null.
    const Skill* FindSkill(const std::string& name) const;

private:
    std::map<std::string, std::unique_ptr<Skill>> m_skills;
};
