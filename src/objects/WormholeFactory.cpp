#include "objects/WormholeFactory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

WormholeFactory::WormholeFactory() = default;

WormholeFactory::~WormholeFactory() = default;

void WormholeFactory::Load()
{
    LogMsg("WormholeFactory::Load", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("wormhole.xml"), "wormholes");
}
