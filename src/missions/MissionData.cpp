/*
 * Keeps one person's missions, solved titles, badges and story flags, and carries them to and from
 * the save. A new person copies its template's record, and LoadXML then lays the saved one over
 * it. Adding a story flag is the one change that reaches outside: it informs the owner's scene
 * script and, for the player, the accomplishments.
 */
#include "missions/MissionData.h"

#include <algorithm>

#include "core/EnumMap.h"
#include "missions/AccomplishmentsSystem.h"
#include "missions/CareerWorld.h"
#include "missions/Mission.h"

namespace
{
// Set while a scene script reacts to a story flag: flags it adds meanwhile
// are kept but not passed to it again.
bool g_storyFlagNotifying = false;

// The order is shared: LoadXML picks the metals by index and SaveXML pairs them with its own
// array. The words also form the names in the save, such as "gold_badge_type", so changing one
// loses touch with existing saves.
const char* const kMetals[] = {"gold", "silver", "bronze"};

// One metal's badges as parallel lists of types and counts. Lists of unequal
// length are bad data: that metal is left as it was.
void ReadBadges(const XmlElement& e, const std::string& metal, std::map<int, int>& badges)
{
    // Read into locals first so that uneven lists cannot leave the map half changed. Types {4, 7}
    // with counts {2, 1} set badges[4] to 2 and badges[7] to 1; a type named twice keeps its last
    // count.
    std::vector<int> types;
    std::vector<int> counts;
    XML::ReadEnumVector(e, metal + "_badge_type", types, MissionNames::Badge, true);
    XML::ReadIntVector(e, metal + "_badge_count", counts, true);
    if (types.size() != counts.size())
    {
        GAME_BAD_DATA("\"" + e.GetName() + "\" has " + std::to_string(types.size()) + " " + metal +
                      " badge types but " + std::to_string(counts.size()) + " counts; its " + metal +
                      " badges are not read");
        return;
    }
    for (size_t i = 0; i < types.size(); ++i)
        badges[types[i]] = counts[i];
}
}

MissionData::MissionData(Mobile* owner) : MobileData(MobileData_Mission)
{
    m_owner = owner;
}

MissionData::MissionData(const MissionData& tmpl, Mobile* owner) : MissionData(owner)
{
    m_missions = tmpl.m_missions;
    m_solved = tmpl.m_solved;
    m_gold = tmpl.m_gold;
    m_silver = tmpl.m_silver;
    m_bronze = tmpl.m_bronze;
    m_storyFlags = tmpl.m_storyFlags;
}

// Missions, solved titles and flags are emptied first because the template may have filled them;
// otherwise a flag removed during play would come back on loading.
void MissionData::LoadXML(const XmlElement& e)
{
    m_missions.clear();
    m_solved.clear();
    m_storyFlags.clear();
    ReadIntVector(e, "mission", m_missions, true);
    ReadStringVector(e, "solved_mission", m_solved, true);
    std::vector<int> flags;
    ReadEnumVector(e, "story_flag", flags, EnumMap::StoryFlag, true);
    m_storyFlags.insert(flags.begin(), flags.end());
    // The badge counts the save does not name stay the template's.
    ReadBadges(e, kMetals[0], m_gold);
    ReadBadges(e, kMetals[1], m_silver);
    ReadBadges(e, kMetals[2], m_bronze);
}

XmlElement MissionData::SaveXML(const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    for (int id : m_missions)
        WriteInt(e, "mission", id);
    for (const std::string& title : m_solved)
        WriteStdString(e, "solved_mission", title);
    for (int flag : m_storyFlags)
        WriteEnum(e, "story_flag", flag, EnumMap::StoryFlag);
    const std::map<int, int>* metals[] = {&m_gold, &m_silver, &m_bronze};
    for (int m = 0; m < 3; ++m)
        for (const auto& [type, count] : *metals[m])
        {
            // Type and count are written as a pair for each badge, so the two lists come out
            // equally long and in step, as ReadBadges demands.
            WriteEnum(e, std::string(kMetals[m]) + "_badge_type", type, MissionNames::Badge);
            WriteInt(e, std::string(kMetals[m]) + "_badge_count", count);
        }
    return e;
}

bool MissionData::HasAllStoryFlags(const std::vector<int>& flags) const
{
    return std::all_of(flags.begin(), flags.end(), [this](int flag) { return HasStoryFlag(flag); });
}

bool MissionData::HasAnyStoryFlag(const std::vector<int>& flags) const
{
    return std::any_of(flags.begin(), flags.end(), [this](int flag) { return HasStoryFlag(flag); });
}

// The flag is stored before anyone is told, so the script already finds it set. The guard covers
// all persons: a flag given to somebody else during a reaction reaches no script either, though
// the player's flags still count for the accomplishments.
void MissionData::AddStoryFlag(int flag)
{
    m_storyFlags.insert(flag);
    const char* flagName = EnumMap::GetEnumName(EnumMap::StoryFlag, flag);
    CareerWorld* world = CareerWorld::Get();
    LogMsg("AddStoryFlag to " + (world ? world->GetMobileName(m_owner) : std::string()) + ", flag:" + flagName, 2);
    if (world && !g_storyFlagNotifying)
    {
        g_storyFlagNotifying = true;
        world->TellSceneScriptOfStoryFlag(m_owner, flag);
        g_storyFlagNotifying = false;
    }
    if (world && world->IsPlayer(m_owner) && AccomplishmentsSystem::Get())
        AccomplishmentsSystem::Get()->OnStoryFlagAdded(flagName);
}

bool MissionData::HasMission(int id) const
{
    return std::find(m_missions.begin(), m_missions.end(), id) != m_missions.end();
}

void MissionData::AddMission(const Mission* mission)
{
    if (!mission || HasMission(mission->GetMissionId()))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_missions.push_back(mission->GetMissionId());
}

void MissionData::RemoveMission(int id)
{
    const auto found = std::find(m_missions.begin(), m_missions.end(), id);
    if (found == m_missions.end())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Erasing moves the later ids up, which keeps the order in which missions were taken.
    m_missions.erase(found);
}

bool MissionData::HasSolvedMission(const std::string& title) const
{
    return std::find(m_solved.begin(), m_solved.end(), title) != m_solved.end();
}

// Looks up with find so that asking about a badge never adds an entry of zero, which SaveXML would
// then write out.
int MissionData::Count(const std::map<int, int>& badges, int type)
{
    const auto found = badges.find(type);
    return found == badges.end() ? 0 : found->second;
}
