#include "objects/VehicleFactory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

VehicleFactory::VehicleFactory() = default;

VehicleFactory::~VehicleFactory() = default;

void VehicleFactory::Load()
{
    LogMsg("VehicleFactory::Load", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("vehicle.xml"), "vehicles");
}
