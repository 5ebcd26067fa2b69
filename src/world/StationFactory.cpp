#include "world/StationFactory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

StationFactory::StationFactory() = default;

StationFactory::~StationFactory() = default;

void StationFactory::Init()
{
    LogMsg("StationFactory::Init", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("station.xml"), "station_descriptors");
}
