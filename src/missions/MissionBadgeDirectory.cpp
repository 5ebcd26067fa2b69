#include "missions/MissionBadgeDirectory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

MissionBadgeDirectory::MissionBadgeDirectory() = default;

MissionBadgeDirectory::~MissionBadgeDirectory() = default;

void MissionBadgeDirectory::Load()
{
    LogMsg("MissionBadgeDirectory::Load", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("mission_badge.xml"), "mission_badge_list");
}
