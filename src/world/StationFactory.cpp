#include "world/StationFactory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

const char* const OccupationName[] = {
    "None",    "MissionOfficer", "CommunicationsOfficer", "Cartographer",  "Armory",     "Medic",         "Engineer",
    "Trainer", "BountyOfficer",  "FlightInstructor",      "HoloSimulator", "HoloTarget", "FactionLeader", ""};

StationFactory::StationFactory() = default;

StationFactory::~StationFactory() = default;

void StationFactory::Init()
{
    LogMsg("StationFactory::Init", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("station.xml"), "station_descriptors");
}
