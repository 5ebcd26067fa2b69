#include "fleets/PirateSystem.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

PirateSystem::PirateSystem() = default;

PirateSystem::~PirateSystem() = default;

void PirateSystem::LoadPirateDirectory()
{
    LogMsg("PirateSystem::LoadPirateDirectory", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("pirate_directory.xml"), "pirate_directory");
}

void PirateSystem::Update() {}
