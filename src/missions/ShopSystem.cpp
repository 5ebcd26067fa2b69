#include "missions/ShopSystem.h"

#include "core/LogSystem.h"

ShopSystem::ShopSystem() = default;

ShopSystem::~ShopSystem() = default;

void ShopSystem::Init()
{
    LogMsg("ShopSystem::Init", 3);
}
