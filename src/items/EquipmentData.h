#pragma once
#include <map>
#include <string>

#include "core/MobileData.h"

// Where a person carries an item; the value is the index in
// EquipmentSlotName: 1-3 the weapon slots, 4 the body, 5-12 the stim belt,
// 13-24 the inventory.
enum EquipmentSlot
{
    EquipmentSlot_None = 0,
    EquipmentSlot_Weapon1 = 1,
    EquipmentSlot_Weapon3 = 3,
    EquipmentSlot_Belt1 = 5,
    EquipmentSlot_Count = 25,
};

extern const char* const EquipmentSlotName[];

// The items a person carries, one per slot, and which weapon and stim-belt
// slots are selected. Until items exist as objects, an item is its template
// name with its stack count and, for a gun, its ammunition.
class EquipmentData : public MobileData
{
public:
    struct HeldItem
    {
        std::string name;
        int numStacked = 1;
        int ammo = 0;
    };

    explicit EquipmentData(Mobile* owner);
    EquipmentData(const EquipmentData& tmpl, Mobile* owner);

    // Adds the listed items to what the part holds.
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);
    bool OnAddToScene(Scene* scene) override { return true; }
    void OnRemoveFromScene() override {}
    void OnSceneCleared() override {}

    // The item in the slot; null when the slot is empty.
    const HeldItem* GetItem(int slot) const;
    // Puts the item in the slot; a taken slot is reported and overwritten.
    void AddItemToSlot(int slot, const HeldItem& item);
    const std::map<int, HeldItem>& GetItems() const { return m_items; }
    void RemoveAllItems() { m_items.clear(); }
    int GetSelectedWeaponSlot() const { return m_selectedWeaponSlot; }
    void SetSelectedWeaponSlot(int slot);

private:
    std::map<int, HeldItem> m_items;
    int m_selectedWeaponSlot = EquipmentSlot_Weapon1;
    int m_selectedBeltSlot = EquipmentSlot_Belt1;
};
