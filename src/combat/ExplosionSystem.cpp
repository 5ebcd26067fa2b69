#include "combat/ExplosionSystem.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

ExplosionSystem::ExplosionSystem() = default;

ExplosionSystem::~ExplosionSystem() = default;

void ExplosionSystem::Init()
{
    LogMsg("ExplosionSystem::Init", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("explosion.xml"), "explosions");
}

void ExplosionSystem::Update() {}
