/*
 * Reads the mission badges from an XML list into a map keyed by badge type and hands them out by
 * that type. Load opens the document and passes it to LoadXML, where each row fills a MissionBadge
 * before it enters the map. Load has to run before GetBadge, which otherwise finds nothing.
 */
#include "missions/MissionBadgeDirectory.h"

#include <vector>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "missions/Mission.h"

void MissionBadge::LoadXML(const XmlElement& element)
{
    ReadStdString(element, "name", m_name, true);
    ReadEnum(element, "type", m_type, MissionNames::Badge, true);
    ReadStdString(element, "icon", m_icon, true);
    ReadStdString(element, "description", m_description, true);
    ReadEnum(element, "faction", m_faction, EnumMap::Faction, false);
}

MissionBadgeDirectory::MissionBadgeDirectory() = default;

MissionBadgeDirectory::~MissionBadgeDirectory() = default;

void MissionBadgeDirectory::Load()
{
    LogMsg("MissionBadgeDirectory::Load", 3);
    const std::string path = kSpreadsheetFolder + std::string("mission_badge.xml");
    const XML::ReadingFile reading(path);
    LoadXML(XML::OpenDocument(path, "mission_badge_list"));
}

void MissionBadgeDirectory::LoadXML(const XmlElement& element)
{
    std::vector<MissionBadge> rows;
    ReadValueObjectVector(element, "mission_badge", rows);
    for (const MissionBadge& badge : rows)
    {
        // The map is not emptied first, so loading the list again reports every type as a
        // duplicate before overwriting it.
        if (m_badges.count(badge.GetType()) != 0)
            GAME_BAD_DATA(std::string("a second mission badge of the type \"") +
                          EnumMap::GetEnumName(MissionNames::Badge, badge.GetType()) + "\" replaces the first");
        m_badges[badge.GetType()] = badge;
    }
}

const MissionBadge* MissionBadgeDirectory::GetBadge(int type) const
{
    const auto found = m_badges.find(type);
    if (found == m_badges.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return &found->second;
}
