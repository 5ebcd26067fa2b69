#include "missions/ShopSystem.h"
#include "objects/Person.h"
#include "missions/ShopData.h"

#include "core/LogSystem.h"

ShopSystem::ShopSystem() = default;

ShopSystem::~ShopSystem() = default;

void ShopSystem::Init()
{
    LogMsg("ShopSystem::Init", 3);
}

bool ShopSystem::HasItemsForSale(const Person* person) const
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return !person->GetShopData()->GetItems().empty();
}
