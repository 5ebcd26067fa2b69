/*
 * Keeps the skill sheet in a map from name to owned Skill and answers look-ups by name.
 * Construction and LoadXML both take a fresh generation number, so whoever keeps a looked-up
 * pointer can compare numbers and tell when to look it up again.
 */
#include "missions/SkillDirectory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "missions/Skill.h"

namespace
{
// Shared by every directory, so that a look-up made under one directory is
// never taken for one of the next.
unsigned NextSkillGeneration()
{
    static unsigned generation = 0;
    // Unsigned overflow wraps to 0, a value that is never handed out: after the largest number
    // comes 1.
    if (++generation == 0)
        ++generation;
    return generation;
}
}  // namespace

SkillDirectory::SkillDirectory() : m_generation(NextSkillGeneration()) {}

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
        // Loading merges: names missing from root stay. Replacing a name destroys its earlier
        // Skill, so pointers to that one dangle; the new generation below tells their holders.
        m_skills[name] = std::move(skill);
    }
    m_generation = NextSkillGeneration();
}

const Skill* SkillDirectory::FindSkillQuiet(const std::string& name) const
{
    auto it = m_skills.find(name);
    return it == m_skills.end() ? nullptr : it->second.get();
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
