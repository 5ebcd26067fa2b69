#include "objects/AsteroidFactory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

AsteroidFactory::AsteroidFactory() = default;

AsteroidFactory::~AsteroidFactory() = default;

void AsteroidFactory::Load()
{
    LogMsg("AsteroidFactory::Load", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("asteroid.xml"), "asteroids");
}
