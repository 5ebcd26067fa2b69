#include "screens/UIShop.h"

#include "missions/ShopData.h"
#include "objects/Person.h"
#include "ui/UIScreenType.h"

UIShop::UIShop() : UIScreen(UIScreen_Shop) {}

void UIShop::SetVendor(const Person* vendor)
{
    if (!vendor)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_vendorMID = vendor->GetMID();
    m_itemCount = static_cast<int>(vendor->GetShopData()->GetItems().size());
}
