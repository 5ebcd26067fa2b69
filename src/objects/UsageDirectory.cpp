#include "objects/UsageDirectory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

UsageDirectory::UsageDirectory() = default;

UsageDirectory::~UsageDirectory() = default;

void UsageDirectory::Load()
{
    LogMsg("UsageDirectory::Load", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("usage.xml"), "usage");
}
