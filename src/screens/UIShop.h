#pragma once
#include <string>
#include <vector>

#include "core/UIScreenType.h"
#include "core/XML.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class EventArgs;
}
class Item;
class Person;
class ShopItemDesc;

// A vendor's wares, one at a time with their stats meters, for the watched
// person to buy at their template's price. Buying a piece of equipment
// that betters an owned one offers to sell the old one back for half its
// cost.
class UIShop : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Shop;

    UIShop();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    void OnDialogResult(bool accepted) override;

    // Lists the vendor's wares (those the player may buy now).
    void SetVendor(const Person* vendor);
    MID GetVendorMID() const { return m_vendorMID; }
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    void UpdateCreditsText();
    void SelectItem(int index);
    void BuyCurrentItem();
    // The person's item that a piece of equipment would replace: the best
    // of its kind; null for anything else.
    static Item* GetOwnedVersion(const Item* item, const Person* person);

private:
    void BuildItemList(const std::vector<ShopItemDesc>& wares);
    void ShowCurrentItem();
    void ShowGunPanel(const Item* gun);
    void OfferSellBack(Item* oldItem);
    void Step(int by);
    void Paid(Person* person, const Item* item);
    static void Refuse(const std::string& text, float seconds);
    bool OnPrevious(const CEGUI::EventArgs& args);
    bool OnNext(const CEGUI::EventArgs& args);
    bool OnBuy(const CEGUI::EventArgs& args);
    bool OnClose(const CEGUI::EventArgs& args);
    bool OnHover(const CEGUI::EventArgs& args);

    MID m_vendorMID = 0;
    std::vector<const Item*> m_items;
    int m_current = 0;
    Item* m_pendingSellBack = nullptr;
};
