/*
 * Tells whether a shop has stock and prices healing by the health an object lacks; a null shop, or
 * health that cannot be had, asserts and gives false or 0.
 */
#include "missions/ShopSystem.h"
#include "missions/ShopData.h"

#include <cmath>
#include <limits>

#include "core/LogSystem.h"
#include "missions/CareerWorld.h"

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

int ShopSystem::GetHealCost(const Mobile* mobile) const
{
    float health = 0.0f;
    float maxHealth = 0.0f;
    if (!mobile || !CareerWorld::Get()->GetHealth(mobile, health, maxHealth))
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    if (std::fabs(maxHealth - health) <= std::numeric_limits<float>::epsilon())
        return 0;
    // The cast drops the fraction: 25 health missing costs 1 + 12 = 13.
    return 1 + static_cast<int>((maxHealth - health) / 2.0f);
}
