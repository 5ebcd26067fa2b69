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
    // Items are written by their holder (names and counts), never on their
    // own: this asserts and answers an empty element.
    XmlElement SaveXML(const std::string& name) override;

    // Free inventory slots 13..24.
    virtual bool CanGoInSlot(int slot) const;
    virtual bool IsEquippable() const { return false; }
    // The slots a free place is looked for in, in that order.
    virtual std::vector<int> GetAllowedSlots() const { return {}; }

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
};
