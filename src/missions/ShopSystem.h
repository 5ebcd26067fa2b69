#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

class Mobile;
class ShopData;

// Shops: whether a vendor has anything to sell, and what the ship repair
// screen charges to restore health, shield generator charges, missiles and
// EMP charges. Holds nothing and saves nothing.
class ShopSystem : public XML, public Singleton<ShopSystem>
{
public:
    ShopSystem();
    ~ShopSystem() override;

    void Init();
    // Whether a person's shop lists at least one item.
    bool HasItemsForSale(const ShopData* shop) const;
    // Credits to restore the object's health to its maximum: 1 + half the
    // health missing (whole credits); 0 at full health.
    int GetHealCost(const Mobile* mobile) const;
    // Credits per missing charge, missile or EMP charge of a ship component
    // of that tech level.
    static int GetShieldGenChargeCost(int techLevel) { return techLevel * 25 + 50; }
    static int GetMissileCost(int techLevel) { return techLevel * 10 + 20; }
    static int GetEmpChargeCost(int techLevel) { return techLevel * 5 + 10; }
};
