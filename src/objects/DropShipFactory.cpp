#include "objects/DropShipFactory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

DropShipFactory::DropShipFactory() = default;

DropShipFactory::~DropShipFactory() = default;

void DropShipFactory::Load()
{
    LogMsg("DropShipFactory::Load", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("drop_ship.xml"), "drop_ships");
}
