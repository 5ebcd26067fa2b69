#include "missions/SkillDirectory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

SkillDirectory::SkillDirectory() = default;

SkillDirectory::~SkillDirectory() = default;

void SkillDirectory::Load()
{
    LogMsg("SkillDirectory::Load", 3);
    LoadXML(XML::OpenDocument(kSpreadsheetFolder + std::string("skill.xml"), "skills"));
}

void SkillDirectory::LoadXML(const XmlElement& element)
{
    for (const XmlElement& row : element.Children("skill"))
    {
        auto skill = std::make_unique<Skill>();
        skill->LoadXML(row);
        const std::string name = skill->GetName();
        m_skills[name] = std::move(skill);
    }
}

const Skill* SkillDirectory::FindSkill(const std::string& name) const
{
    const auto found = m_skills.find(name);
    if (found == m_skills.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return found->second.get();
}
