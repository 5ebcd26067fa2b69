/*
 * Keeps a person's learned skills, the time each was last used, its combat skill points and its
 * kill and travel tallies, and carries them through XML. Loading and saving share one Fields
 * template with a branch for each direction. The learned names are the master data; the Skill
 * pointers are a cache over them, rebuilt when the names or the directory's generation change. The
 * readiness test sets the recorded use times against the game clock, so a use must be recorded for
 * the reset period to apply.
 */
#include "missions/SkillData.h"

#include <algorithm>
#include <cfloat>
#include <vector>

#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "missions/Skill.h"
#include "missions/SkillDirectory.h"
#include "objects/Person.h"

// The learned skills are "skill" rows, one a name. Read, rows replace what
// the person took from its template; none leave it. Written, they appear
// only when the person's skills differ from its template's.
//
// The usage times are saved as pairs, a skill's name and then the game time
// of its last use, in the order of the names. Read, the two lists pair up by
// position; a skill the directory does not know is left out.
namespace
{
// The saved counter of each wormhole kind.
const std::map<int, std::string> kWormholeKeys = {
    {1, "wormholes_traversed_stable"}, {2, "wormholes_traversed_Fluctuating"}, {3, "wormholes_traversed_chaotic"}};
}  // namespace

template <class Io>
void SkillData::Fields(Io& io)
{
    if constexpr (Io::kReading)
    {
        io.Field("combat_skill_points", m_combatSkillPoints);
        std::vector<std::string> learned;
        io.List("skill", learned);
        if (!learned.empty())
        {
            m_skills = std::set<std::string>(learned.begin(), learned.end());
            // The cached pointers belong to the old names; without this reset GetResolvedSkills
            // would go on returning them for as long as the directory's generation stays the same.
            ForgetResolvedSkills();
        }
        std::vector<std::string> names;
        std::vector<float> times;
        io.List("used_skill", names);
        io.List("skill_usage_time", times);
        if (names.size() != times.size())
            GAME_BAD_DATA("the \"used_skill\" and \"skill_usage_time\" lists differ in length; only the pairs both "
                          "hold are loaded");
        // Pairs stop at the shorter list: three names with two times give two pairs, and the third
        // name is dropped.
        const size_t count = std::min(names.size(), times.size());
        for (size_t i = 0; i < count; ++i)
        {
            if (!SkillDirectory::Get()->FindSkill(names[i]))
            {
                GAME_BAD_DATA("saved skill use \"" + names[i] + "\" names no skill");
                continue;
            }
            // The map is not cleared first, so times copied from the template stay unless a row
            // names the same skill.
            m_usageTimes[names[i]] = times[i];
        }
        std::vector<std::string> creatures;
        std::vector<int> kills;
        io.List("creature_template", creatures);
        io.List("creature_num_killed", kills);
        if (creatures.size() != kills.size())
            GAME_BAD_DATA("the \"creature_template\" and \"creature_num_killed\" lists differ in length; only the "
                          "pairs both hold are loaded");
        // Unlike the use times, the kills are replaced outright, so an element without these rows
        // leaves none. A creature listed twice keeps its later count.
        m_creatureKills.clear();
        for (size_t i = 0; i < std::min(creatures.size(), kills.size()); ++i)
            m_creatureKills[creatures[i]] = kills[i];
        std::vector<int> planets;
        io.List("visited_planet", planets);
        m_visitedPlanets = std::set<int>(planets.begin(), planets.end());
        m_wormholesTraversed.clear();
        // Each kind in the table gets an entry, its count starting from 0.
        for (const auto& [kind, key] : kWormholeKeys)
        {
            int count = 0;
            io.Field(key, count);
            m_wormholesTraversed[kind] = count;
        }
    }
    else if constexpr (Io::kWriting)
    {
        // Only a separate descriptor that is a person counts as the template: the cast needs a
        // person, and an owner compared with itself would show no difference and lose its points
        // and skills. With no template to compare, both are written.
        const Mobile* tmpl = m_owner ? m_owner->GetDescriptor() : nullptr;
        const SkillData* tmplSkills = tmpl && tmpl != m_owner && tmpl->IsMobileType(MobileType_Person)
                                          ? static_cast<const Person*>(tmpl)->GetSkillData()
                                          : nullptr;
        if (!tmplSkills || tmplSkills->m_combatSkillPoints != m_combatSkillPoints)
            io.Field("combat_skill_points", m_combatSkillPoints);
        if (!tmplSkills || tmplSkills->m_skills != m_skills)
            for (const std::string& skill : m_skills)
            {
                std::string name = skill;
                io.Field("skill", name);
            }
        // Name and time come from the same map entry in turn, which keeps the two saved lists
        // equal in length and order, as the pairing by position on load needs.
        for (auto& entry : m_usageTimes)
        {
            std::string name = entry.first;
            io.Field("used_skill", name);
            io.Field("skill_usage_time", entry.second);
        }
        for (auto& entry : m_creatureKills)
        {
            std::string name = entry.first;
            io.Field("creature_template", name);
            io.Field("creature_num_killed", entry.second);
        }
        std::vector<int> planets(m_visitedPlanets.begin(), m_visitedPlanets.end());
        if (!planets.empty())
            io.List("visited_planet", planets);
        for (auto& entry : m_wormholesTraversed)
        {
            const auto key = kWormholeKeys.find(entry.first);
            // A kind outside the table has no key to be saved under, so it asserts and is passed
            // over while the rest are still written.
            if (key == kWormholeKeys.end())
            {
                GAME_ASSERT_FAIL();
                continue;
            }
            io.Field(key->second, entry.second);
        }
    }
}

const std::vector<const Skill*>& SkillData::GetResolvedSkills(int& missing) const
{
    const SkillDirectory* directory = SkillDirectory::Get();
    if (!directory)
    {
        // With no directory each held name counts as missing, and generation 0 marks the cache as
        // not looked up.
        m_resolved.clear();
        m_resolvedGeneration = 0;
        missing = int(m_skills.size());
        return m_resolved;
    }
    // A rebuild refills the same vector that earlier callers hold by reference, so the result
    // should not be kept across changes to the skills or the directory. With five names held and
    // four known, it has four pointers and missing is 1.
    if (m_resolvedGeneration != directory->GetGeneration())
    {
        m_resolved.clear();
        m_resolvedMissing = 0;
        for (const std::string& name : m_skills)
        {
            if (const Skill* skill = directory->FindSkillQuiet(name))
                m_resolved.push_back(skill);
            else
                ++m_resolvedMissing;
        }
        m_resolvedGeneration = directory->GetGeneration();
    }
    missing = m_resolvedMissing;
    return m_resolved;
}

void SkillData::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement SkillData::SaveXML(const std::string& name)
{
    return FieldWriter<SkillData>::Save(*this, name);
}

float SkillData::GetSkillUsageTime(const Skill* skill) const
{
    if (!skill)
    {
        GAME_ASSERT_FAIL();
        return -1.0f;
    }
    auto it = m_usageTimes.find(skill->GetName());
    return it == m_usageTimes.end() ? -1.0f : it->second;
}

void SkillData::SetSkillUsageTime(const Skill* skill)
{
    if (!skill)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_usageTimes[skill->GetName()] = TimeSystem::Get()->GetGameTime();
}

bool SkillData::IsSkillReady(const Skill* skill) const
{
    if (!skill)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const float used = GetSkillUsageTime(skill);
    // The -1 for a skill never used must be caught before the subtraction: at game time 5 it would
    // pass for 6 seconds elapsed, and a 10 second period would refuse the skill.
    if (used < 0.0f)
        return true;
    const float elapsed = TimeSystem::Get()->GetGameTime() - used;
    GAME_ASSERT(elapsed >= 0.0f);
    // The comparison is strict: used at 100 with a period of 30, the skill is still refused at 130
    // and ready just after.
    return elapsed > skill->GetUsageResetPeriod();
}

void SkillData::AddCombatSkillPoints(float points)
{
    if (points <= 0.0f)
        GAME_ASSERT_FAIL();
    // Held at the largest float rather than running to infinity.
    m_combatSkillPoints = std::min(m_combatSkillPoints + points, FLT_MAX);
}

void SkillData::SpendCombatSkillPoints(float points)
{
    if (points <= 0.0f || points > m_combatSkillPoints)
        GAME_ASSERT_FAIL();
    m_combatSkillPoints -= points;
}

void SkillData::SetCombatSkillPoints(float points)
{
    // Zero is accepted here, unlike in adding and spending.
    if (points < 0.0f)
        GAME_ASSERT_FAIL();
    m_combatSkillPoints = points;
}

int SkillData::GetCreatureKills(const std::string& templateName) const
{
    // A lookup with find adds no entry for a creature never killed, so asking does not change what
    // is saved.
    auto it = m_creatureKills.find(templateName);
    return it == m_creatureKills.end() ? 0 : it->second;
}
