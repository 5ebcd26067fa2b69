#pragma once
#include <map>
#include <memory>
#include <string>

#include "objects/MobileData.h"
#include "items/Item.h"

class Kit;

// The items a person carries, one per slot, which weapon and stim-belt slots
// are selected, and the kit whose construction the person is performing.
// The part owns its items.
class EquipmentData : public MobileData
{
public:
    using ItemMap = std::map<int, std::unique_ptr<Item>>;

    explicit EquipmentData(Mobile* owner);
    // A new person's equipment: fresh copies of the templates of the items
    // the template person holds, with their stack counts; no kit.
    EquipmentData(const EquipmentData& tmpl, Mobile* owner);
    ~EquipmentData() override;

    // Adds the listed items to what the part holds.
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);
    bool OnAddToScene(Scene* scene) override { return true; }
    void OnRemoveFromScene() override {}
    void OnSceneCleared() override {}

    // The item in the slot; null when the slot is empty.
    Item* GetItem(int slot) const;
    const Item* FindItemInSlot(int slot) const { return GetItem(slot); }
    // Puts the item in the slot and takes it over. A taken slot is reported;
    // the item that held it is deleted.
    void AddItemToSlot(int slot, std::unique_ptr<Item> item);
    // Takes the slot's item out and hands it to the caller; null when empty.
    std::unique_ptr<Item> RemoveSlot(int slot);
    // The slot holding exactly that item; 0 when the part does not hold it.
    int GetSlotOfItem(const Item* item) const;
    // In ascending slot order.
    const ItemMap& GetItems() const { return m_items; }
    void RemoveAllItems() { m_items.clear(); }

    int GetSelectedWeaponSlot() const { return m_selectedWeaponSlot; }
    // Weapon slots 1-3 only.
    void SetSelectedWeaponSlot(int slot);
    int GetSelectedBeltSlot() const { return m_selectedBeltSlot; }
    // Belt slots 5-12 only.
    void SetSelectedBeltSlot(int slot);

    // Stores the kit template of the item's name (null when there is none).
    void SetConstructionKit(const Item* kit);
    const Kit* GetConstructionKit() const { return m_constructionKit; }

private:
    ItemMap m_items;
    int m_selectedWeaponSlot = EquipmentSlot_Weapon1;
    int m_selectedBeltSlot = EquipmentSlot_Belt1;
    const Kit* m_constructionKit = nullptr;
};
