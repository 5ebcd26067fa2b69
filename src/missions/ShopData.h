#pragma once
#include <string>
#include <vector>

#include "missions/ShopItemDesc.h"
#include "objects/MobileData.h"

// What a vendor sells, in the order offered, and the text id of its
// description. A new person takes its template's; a save keeps what differs
// from the template's.
class ShopData : public MobileData
{
public:
    explicit ShopData(Mobile* owner);
    ShopData(const ShopData& tmpl, Mobile* owner);

    // A list of "shop_item" rows replaces the list; without one it stays.
    void LoadXML(const XmlElement& element) override;
    // Writes the whole list when it differs from the template's, and the
    // description when it differs.
    XmlElement SaveXML(const std::string& name) override;
    bool OnAddToScene(Scene* scene) override { return true; }
    void OnRemoveFromScene() override {}
    void OnSceneCleared() override {}

    const std::vector<ShopItemDesc>& GetItems() const { return m_items; }
    std::vector<ShopItemDesc>& GetItems() { return m_items; }
    const std::string& GetVendorDescription() const { return m_vendorDescription; }
    void SetVendorDescription(const std::string& text) { m_vendorDescription = text; }

private:
    std::vector<ShopItemDesc> m_items;
    std::string m_vendorDescription;
};
