#include "objects/FlierFactory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

FlierFactory::FlierFactory() = default;

FlierFactory::~FlierFactory() = default;

void FlierFactory::Load()
{
    LogMsg("FlierFactory::Load", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("flier.xml"), "fliers");
}
