/*
 * Loads the mission briefs from XML and finds them by mission type or by id. Load opens the
 * document, the directory makes one brief per element, and each brief reads its own steps in file
 * order. The directory owns the briefs and gives out plain pointers, so callers must not delete
 * them or keep them across another load.
 */
#include "missions/MissionBriefDirectory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "core/MobileType.h"
#include "missions/Mission.h"

namespace
{
// The position of a name is its enum value, so both lists must stay in the order of their enums in
// the header: "PlanetView" stands at 3, as BriefCameraView_PlanetView does.
const char* const kCameraViews[] = {
    "None", "GalaxyViewFlat", "GalaxyViewPerspective", "PlanetView", "SunView", "AlienSpacePortalView", ""};
const char* const kPathObjects[] = {"None", "Planet", "Sun", "Galaxy", "AlienSpacePortal", ""};
}

void MissionBriefStep::LoadXML(const XmlElement& e)
{
    ReadStdString(e, "voice", m_voice, false);
    ReadStdString(e, "voice_append", m_voiceAppend, false);
    ReadBool(e, "voice_append_crimes", m_voiceAppendCrimes, false);
    ReadEnum(e, "camera_view", m_cameraView, kCameraViews, false);
    ReadStdString(e, "camera_target", m_cameraTarget, false);
    ReadStdString(e, "scan_target", m_scanTarget, false);
    ReadEnum(e, "scan_type", m_scanType, MobileTypeName, false);
    ReadStdString(e, "target_planet", m_targetPlanet, false);
    ReadStdString(e, "friendly_planet", m_friendlyPlanet, false);
    ReadBool(e, "target_alien_space_portal", m_targetAlienSpacePortal, false);
    ReadStdString(e, "path_start", m_pathStart, false);
    ReadEnum(e, "path_start_object_type", m_pathStartObjectType, kPathObjects, false);
    ReadStdString(e, "path_end", m_pathEnd, false);
    ReadEnum(e, "path_end_object_type", m_pathEndObjectType, kPathObjects, false);
    ReadBool(e, "wait_for_camera", m_waitForCamera, false);
    ReadFloat(e, "end_pause", m_endPause, false);
    ReadFloat(e, "end_pause_low_rank", m_endPauseLowRank, false);
    ReadBool(e, "only_if_advances_rank", m_onlyIfAdvancesRank, false);
    ReadBool(e, "only_if_advanced_colony_defense", m_onlyIfAdvancedColonyDefense, false);
    ReadBool(e, "only_if_battleship_defender", m_onlyIfBattleshipDefender, false);
}

void MissionBrief::LoadXML(const XmlElement& e)
{
    ReadStdString(e, "id", m_id, false);
    ReadEnum(e, "mission_type", m_missionType, MissionNames::Type, true);
    ReadValueObjectVector(e, "mission_brief_step", m_steps);
}

// Valid indexes run from 0 to GetNumSteps() - 1, so with three steps index 3 asserts. The pointer
// leads into the brief's own vector and lasts only as long as the steps are not read again.
const MissionBriefStep* MissionBrief::GetStep(int index) const
{
    if (index < 0 || index >= GetNumSteps())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return &m_steps[index];
}

MissionBriefDirectory::MissionBriefDirectory() = default;

MissionBriefDirectory::~MissionBriefDirectory() = default;

void MissionBriefDirectory::Load()
{
    LogMsg("MissionBriefDirectory::Load", 3);
    const std::string path = kSpreadsheetFolder + std::string("mission.xml");
    const XML::ReadingFile reading(path);
    LoadXML(XML::OpenDocument(path, "mission_brief_list"));
}

void MissionBriefDirectory::LoadXML(const XmlElement& element)
{
    for (const XmlElement& child : element.Children("mission_brief"))
    {
        auto brief = std::make_unique<MissionBrief>();
        brief->LoadXML(child);
        // Taken before the move, which leaves brief empty. Storing over an existing type destroys
        // the earlier brief.
        const int type = brief->GetMissionType();
        m_briefs[type] = std::move(brief);
    }
}

const MissionBrief* MissionBriefDirectory::GetBrief(int type) const
{
    const auto found = m_briefs.find(type);
    if (found == m_briefs.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return found->second.get();
}

// The map is keyed by type, so this has to walk through the briefs. Ids are not checked for being
// unique when loaded.
const MissionBrief* MissionBriefDirectory::FindBriefByName(const std::string& id) const
{
    for (const auto& [type, brief] : m_briefs)
        if (brief->GetId() == id)
            return brief.get();
    GAME_ASSERT_FAIL();
    return nullptr;
}
