#include "objects/SpaceTurretFactory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

SpaceTurretFactory::SpaceTurretFactory() = default;

SpaceTurretFactory::~SpaceTurretFactory() = default;

void SpaceTurretFactory::Load()
{
    LogMsg("SpaceTurretFactory::Load", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("spaceturret.xml"), "spaceturrets");
}
