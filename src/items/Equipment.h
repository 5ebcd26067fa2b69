#pragma once
#include "items/Item.h"

// Something worn or wielded: armour and guns and weapons are equipment of
// their own kinds; plain equipment only ever sits in the inventory (or on the
// body when it is body armour).
class Equipment : public Item
{
public:
    Equipment() : Equipment(EquipmentType_None) {}
    Equipment(const Equipment& other) = default;
    Equipment& operator=(const Equipment&) = delete;
    ~Equipment() override = default;

    void LoadXML(const XmlElement& element) override;
    bool CanGoInSlot(int slot) const override;
    int GetEquipmentType() const override { return m_equipmentType; }

protected:
    explicit Equipment(int equipmentType);

    int m_equipmentType = EquipmentType_None;
};
