#pragma once
#include "core/XML.h"
#include "ui/UIScreen.h"

class Person;

// A vendor's wares for sale.
class UIShop : public UIScreen
{
public:
    UIShop();

    // Lists the vendor's items.
    void SetVendor(const Person* vendor);
    MID GetVendorMID() const { return m_vendorMID; }
    int GetItemCount() const { return m_itemCount; }

private:
    MID m_vendorMID = 0;
    int m_itemCount = 0;
};
