#include "missions/ShopSystem.h"
#include "missions/ShopData.h"

#include "core/LogSystem.h"

ShopSystem::ShopSystem() = default;

ShopSystem::~ShopSystem() = default;

void ShopSystem::Init()
{
    LogMsg("ShopSystem::Init", 3);
}

bool ShopSystem::HasItemsForSale(const ShopData* shop) const
{
    if (!shop)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return !shop->GetItems().empty();
}
