#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/XML.h"

// Kinds of item; the value is the index in EnumMap::ItemType.
enum ItemType
{
    ItemType_None = 0,
    ItemType_Equipment = 1,
    ItemType_ExperimentalShipTech = 2,
    ItemType_Kit = 3,
    ItemType_MissionItem = 4,
    ItemType_Rune = 5,
    ItemType_ShipComponent = 6,
    ItemType_Stim = 7,
    ItemType_Skill = 8,
    ItemType_Miscellaneous = 9,
};

// The sub-kinds of equipment.
enum EquipmentType
{
    EquipmentType_None = 0,
    EquipmentType_BodyArmor = 1,
    EquipmentType_Gun = 2,
    EquipmentType_Weapon = 3,
};

// Where a person carries an item; the value is the index in
// EquipmentSlotName: 1-3 the weapon slots, 4 the body, 5-12 the stim belt,
// 13-24 the inventory.
enum EquipmentSlot
{
    EquipmentSlot_None = 0,
    EquipmentSlot_Weapon1 = 1,
    EquipmentSlot_Weapon2 = 2,
    EquipmentSlot_Weapon3 = 3,
    EquipmentSlot_Body = 4,
    EquipmentSlot_Belt1 = 5,
    EquipmentSlot_Belt8 = 12,
    EquipmentSlot_Inventory1 = 13,
    EquipmentSlot_Inventory12 = 24,
    EquipmentSlot_Count = 25,
};

extern const char* const EquipmentSlotName[];

inline bool IsWeaponSlot(int slot)
{
    return slot >= EquipmentSlot_Weapon1 && slot <= EquipmentSlot_Weapon3;
}
inline bool IsBeltSlot(int slot)
{
    return slot >= EquipmentSlot_Belt1 && slot <= EquipmentSlot_Belt8;
}
inline bool IsInventorySlot(int slot)
{
    return slot >= EquipmentSlot_Inventory1 && slot <= EquipmentSlot_Inventory12;
}

// Something a character or a ship can hold: a name for shops and screens, a
// description, an icon and a price. Templates are read from the item and
// component spreadsheets; every held item is a copy of one.
class Item : public XML
{
public:
    Item() = default;
    Item(const Item& other) = default;
    Item& operator=(const Item& other) = default;
    ~Item() override = default;

    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);
    // Items are written by their holder (names and counts), never on their
    // own: this asserts and answers an empty element.
    XmlElement SaveXML(const std::string& name) override;

    // Free inventory slots 13..24.
    virtual bool CanGoInSlot(int slot) const;
    virtual bool IsEquippable() const { return false; }
    // The slots a free place is looked for in, in that order.
    virtual std::vector<int> GetAllowedSlots() const { return {}; }
    // The sub-kind of equipment; none for every other item.
    virtual int GetEquipmentType() const { return EquipmentType_None; }

    // Adds a positive number of units to the stack.
    void AddToStack(int count);
    // Takes one unit off a stack of two or more.
    void RemoveOneFromStack();
    void SetNumStacked(int count) { m_numStacked = count; }
    bool IsStackable() const { return m_stackable; }

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetDescription() const { return m_description; }
    const std::string& GetIcon() const { return m_icon; }
    int GetItemType() const { return m_itemType; }
    const std::string& GetIconSubText() const { return m_iconSubText; }
    const std::string& GetHoloScreenImage() const { return m_holoScreenImage; }
    int GetCost() const { return m_cost; }
    int GetItemTechLevel() const { return m_techLevel; }
    const std::string& GetUsageEffect() const { return m_usageEffect; }
    bool GetUseOnDoubleClick() const { return m_useOnDoubleClick; }
    bool IsDestroyedOnUse() const { return m_destroyedOnUse; }
    bool UsesInvokePowerAction() const { return m_usesInvokePowerAction; }
    bool IsUsableOncePerLandscape() const { return m_usableOncePerLandscape; }
    int GetNumStacked() const { return m_numStacked; }
    const std::string& GetMergeSoundOverride() const { return m_mergeSoundOverride; }
    uint32_t GetAssociatedMission() const { return m_associatedMission; }
    void SetAssociatedMission(uint32_t mission) { m_associatedMission = mission; }
    bool CanBeDeleted() const { return m_canBeDeleted; }

protected:
    std::string m_name;
    std::string m_description;
    std::string m_icon;
    int m_itemType = ItemType_None;
    std::string m_iconSubText;
    std::string m_holoScreenImage;
    int m_cost = 0;
    int m_techLevel = 0;
    std::string m_usageEffect;
    bool m_useOnDoubleClick = false;
    bool m_destroyedOnUse = false;
    bool m_usesInvokePowerAction = false;
    bool m_usableOncePerLandscape = false;
    int m_numStacked = 1;
    std::string m_mergeSoundOverride;
    uint32_t m_associatedMission = 0;
    bool m_canBeDeleted = true;
    // Not read: the kind decides.
    bool m_stackable = true;
};

// Whether the item is a gun: equipment of the gun kind.
inline bool IsGunItem(const Item* item)
{
    return item && item->GetItemType() == ItemType_Equipment && item->GetEquipmentType() == EquipmentType_Gun;
}
