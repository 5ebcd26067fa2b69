#include "missions/MissionBriefDirectory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

MissionBriefDirectory::MissionBriefDirectory() = default;

MissionBriefDirectory::~MissionBriefDirectory() = default;

void MissionBriefDirectory::Load()
{
    LogMsg("MissionBriefDirectory::Load", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("mission.xml"), "mission_brief_list");
}
