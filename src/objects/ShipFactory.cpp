#include "objects/ShipFactory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

ShipFactory::ShipFactory() = default;

ShipFactory::~ShipFactory() = default;

void ShipFactory::Load()
{
    LogMsg("ShipFactory::Load", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("ship.xml"), "ships");
}
