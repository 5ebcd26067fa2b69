#pragma once
#include "core/XML.h"
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

class Person;

// A shop.
class UIShop : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Shop;

    UIShop();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // Lists the vendor's items.
    void SetVendor(const Person* vendor);
    MID GetVendorMID() const { return m_vendorMID; }
    int GetItemCount() const { return m_itemCount; }

private:
    MID m_vendorMID = 0;
    int m_itemCount = 0;
};
