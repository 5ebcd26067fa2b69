#include "objects/TurretFactory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

TurretFactory::TurretFactory() = default;

TurretFactory::~TurretFactory() = default;

void TurretFactory::Load()
{
    LogMsg("TurretFactory::Load", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("turret.xml"), "turrets");
}
