#include "items/EquipmentData.h"

#include <vector>

const char* const EquipmentSlotName[] = {"none",         "weapon 1",
                                         "weapon 2",     "weapon 3",
                                         "body",         "belt 1",
                                         "belt 2",       "belt 3",
                                         "belt 4",       "belt 5",
                                         "belt 6",       "belt 7",
                                         "belt 8",       "inventory 1",
                                         "inventory 2",  "inventory 3",
                                         "inventory 4",  "inventory 5",
                                         "inventory 6",  "inventory 7",
                                         "inventory 8",  "inventory 9",
                                         "inventory 10", "inventory 11",
                                         "inventory 12", ""};

EquipmentData::EquipmentData(Mobile* owner) : MobileData(MobileData_Equipment)
{
    m_owner = owner;
}

EquipmentData::EquipmentData(const EquipmentData& tmpl, Mobile* owner)
    : MobileData(MobileData_Equipment), m_items(tmpl.m_items), m_selectedWeaponSlot(tmpl.m_selectedWeaponSlot),
      m_selectedBeltSlot(tmpl.m_selectedBeltSlot)
{
    m_owner = owner;
}

void EquipmentData::LoadXML(const XmlElement& e)
{
    std::vector<std::string> names;
    std::vector<int> slots;
    std::vector<int> stacks;
    std::vector<int> ammo;
    ReadStringVector(e, "item", names, false);
    ReadEnumVector(e, "slot", slots, EquipmentSlotName, false);
    ReadIntVector(e, "num_stacked", stacks, false);
    ReadIntVector(e, "ammo", ammo, false);
    if (slots.size() != names.size() || stacks.size() != names.size() || ammo.size() != names.size())
        GAME_BAD_DATA("the \"item\", \"slot\", \"num_stacked\" and \"ammo\" lists differ in length");
    for (size_t i = 0; i < names.size() && i < slots.size() && i < stacks.size() && i < ammo.size(); ++i)
        AddItemToSlot(slots[i], HeldItem{names[i], stacks[i], ammo[i]});
    int slot = 0;
    if (ReadEnum(e, "selected_weapon_slot", slot, EquipmentSlotName, false))
        SetSelectedWeaponSlot(slot);
    if (ReadEnum(e, "selected_belt_slot", slot, EquipmentSlotName, false))
        m_selectedBeltSlot = slot;
}

XmlElement EquipmentData::SaveXML(const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    for (const auto& entry : m_items)
    {
        WriteStdString(e, "item", entry.second.name);
        WriteEnum(e, "slot", entry.first, EquipmentSlotName);
        WriteInt(e, "num_stacked", entry.second.numStacked);
        WriteInt(e, "ammo", entry.second.ammo);
    }
    if (m_selectedWeaponSlot != EquipmentSlot_Weapon1)
        WriteEnum(e, "selected_weapon_slot", m_selectedWeaponSlot, EquipmentSlotName);
    if (m_selectedBeltSlot != EquipmentSlot_Belt1)
        WriteEnum(e, "selected_belt_slot", m_selectedBeltSlot, EquipmentSlotName);
    return e;
}

const EquipmentData::HeldItem* EquipmentData::GetItem(int slot) const
{
    auto it = m_items.find(slot);
    return it != m_items.end() ? &it->second : nullptr;
}

void EquipmentData::AddItemToSlot(int slot, const HeldItem& item)
{
    if (slot <= EquipmentSlot_None || slot >= EquipmentSlot_Count)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    GAME_ASSERT(m_items.count(slot) == 0);
    m_items[slot] = item;
}

void EquipmentData::SetSelectedWeaponSlot(int slot)
{
    if (slot < EquipmentSlot_Weapon1 || slot > EquipmentSlot_Weapon3)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_selectedWeaponSlot = slot;
}
