#include "missions/SkillDirectory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

SkillDirectory::SkillDirectory() = default;

SkillDirectory::~SkillDirectory() = default;

void SkillDirectory::Load()
{
    LogMsg("SkillDirectory::Load", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("skill.xml"), "skills");
}
