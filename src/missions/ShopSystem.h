#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Shops.
class ShopSystem : public XML, public Singleton<ShopSystem>
{
public:
    ShopSystem();
    ~ShopSystem() override;

    void Init();
};
