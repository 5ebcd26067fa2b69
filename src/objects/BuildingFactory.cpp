#include "objects/BuildingFactory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

BuildingFactory::BuildingFactory() = default;

BuildingFactory::~BuildingFactory() = default;

void BuildingFactory::Load()
{
    LogMsg("BuildingFactory::Load", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("building.xml"), "buildings");
}
