#include "strategy/FactionSystem.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

FactionSystem::FactionSystem() = default;

FactionSystem::~FactionSystem() = default;

void FactionSystem::Init()
{
    LogMsg("FactionSystem::Init", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("faction.xml"), "factions");
}
