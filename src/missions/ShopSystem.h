#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

class ShopData;

// Shops.
class ShopSystem : public XML, public Singleton<ShopSystem>
{
public:
    ShopSystem();
    ~ShopSystem() override;

    void Init();
    // Whether a person's shop lists at least one item.
    bool HasItemsForSale(const ShopData* shop) const;
};
