#include "items/EquipmentData.h"

#include <string>
#include <vector>

#include "core/FieldReader.h"
#include "core/FieldWriter.h"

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

// Each item is saved as its name, slot, stack and ammunition, in turn; read,
// the four lists pair up by position and the items are added to what the
// part holds. The selected slots are saved when not the first.
template <class Io>
void EquipmentData::Fields(Io& io)
{
    if constexpr (Io::kReading)
    {
        std::vector<std::string> names;
        std::vector<int> slots;
        std::vector<int> stacks;
        std::vector<int> ammo;
        io.List("item", names);
        io.EnumList("slot", slots, EquipmentSlotName);
        io.List("num_stacked", stacks);
        io.List("ammo", ammo);
        if (slots.size() != names.size() || stacks.size() != names.size() || ammo.size() != names.size())
            GAME_BAD_DATA("the \"item\", \"slot\", \"num_stacked\" and \"ammo\" lists differ in length");
        for (size_t i = 0; i < names.size() && i < slots.size() && i < stacks.size() && i < ammo.size(); ++i)
            AddItemToSlot(slots[i], HeldItem{names[i], stacks[i], ammo[i]});
    }
    else if constexpr (Io::kWriting)
        for (auto& entry : m_items)
        {
            int slot = entry.first;
            io.Field("item", entry.second.name);
            io.Enum("slot", slot, EquipmentSlotName);
            io.Field("num_stacked", entry.second.numStacked);
            io.Field("ammo", entry.second.ammo);
        }
    int weaponSlot = m_selectedWeaponSlot;
    const bool weaponSlotRead =
        io.Enum("selected_weapon_slot", weaponSlot, EquipmentSlotName, Omit<int>(EquipmentSlot_Weapon1));
    if constexpr (Io::kReading)
        if (weaponSlotRead)
            SetSelectedWeaponSlot(weaponSlot);
    io.Enum("selected_belt_slot", m_selectedBeltSlot, EquipmentSlotName, Omit<int>(EquipmentSlot_Belt1));
}

void EquipmentData::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement EquipmentData::SaveXML(const std::string& name)
{
    return FieldWriter<EquipmentData>::Save(*this, name);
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
