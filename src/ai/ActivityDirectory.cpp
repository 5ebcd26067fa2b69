#include "ai/ActivityDirectory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

ActivityDirectory::ActivityDirectory() = default;

ActivityDirectory::~ActivityDirectory() = default;

void ActivityDirectory::Load()
{
    LogMsg("ActivityDirectory::Load", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("activity.xml"), "activities");
}
