#include "screens/UIShop.h"

#include "missions/ShopData.h"
#include "objects/Person.h"

UIShop::UIShop() : UIScreen(ScreenAlign_KeepLeft, kType, "Shop", true, false) {}

void UIShop::Init() {}

void UIShop::Update(float dt) {}

void UIShop::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}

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
