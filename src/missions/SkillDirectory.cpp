#include "missions/SkillDirectory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "missions/Skill.h"

SkillDirectory::SkillDirectory() = default;

SkillDirectory::~SkillDirectory() = default;

void SkillDirectory::Load()
{
    LogMsg("SkillDirectory::Load", 3);
    if (XmlElement root = XML::OpenDocument(kSpreadsheetFolder + std::string("skill.xml"), "skills"))
        LoadXML(root);
}

void SkillDirectory::LoadXML(const XmlElement& root)
{
    for (const XmlElement& e : root.Children("skill"))
    {
        auto skill = std::make_unique<Skill>();
        skill->LoadXML(e);
        const std::string name = skill->GetName();
        m_skills[name] = std::move(skill);
    }
}

const Skill* SkillDirectory::FindSkill(const std::string& name) const
{
    auto it = m_skills.find(name);
    if (it == m_skills.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return it->second.get();
}
