#include "combat/BulletSystem.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

BulletSystem::BulletSystem() = default;

BulletSystem::~BulletSystem() = default;

void BulletSystem::Init()
{
    LogMsg("BulletSystem::Init", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("bullet.xml"), "bullets");
}

void BulletSystem::Update(float step) {}
