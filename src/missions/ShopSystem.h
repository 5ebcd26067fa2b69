#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

class Person;

// Shops.
class ShopSystem : public XML, public Singleton<ShopSystem>
{
public:
    ShopSystem();
    ~ShopSystem() override;

    void Init();
    // Whether the person's shop lists at least one item.
    bool HasItemsForSale(const Person* person) const;
};
