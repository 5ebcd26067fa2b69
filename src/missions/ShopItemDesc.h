#pragma once
#include <string>

#include "core/XML.h"

// One entry of a vendor's list: the template of the item or ship component
// sold, which factory holds it, and the skill a buyer must have learned
// before it is offered (none: offered to everyone).
class ShopItemDesc : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    // The five keys in an element of that name.
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);

    bool operator==(const ShopItemDesc& other) const;
    bool operator!=(const ShopItemDesc& other) const { return !(*this == other); }

    std::string m_item;
    // An item type; for equipment its kind, for a ship component its kind.
    int m_type = 0;
    int m_equipmentType = 0;
    int m_componentType = 0;
    std::string m_gateSkill;
};
