/*
 * Holds an owner's items by slot number, at most one to a slot, with the selected weapon and belt
 * slots and the construction kit. Loading and saving share the Fields template, which picks its
 * direction at compile time, so a change to the format is made in one place. Copying and loading
 * make new items through the ItemFactory, and the map owns its items until RemoveSlot hands one
 * back.
 */
#include "items/EquipmentData.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "items/ItemFactory.h"

// Saves hold these names for slots, so changing one breaks files written with the old name.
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
    : MobileData(MobileData_Equipment), m_selectedWeaponSlot(tmpl.m_selectedWeaponSlot),
      m_selectedBeltSlot(tmpl.m_selectedBeltSlot)
{
    m_owner = owner;
    // Each item is made anew, so the two parts share none; one that cannot be copied leaves its
    // slot empty. The construction kit is not carried over.
    for (const auto& entry : tmpl.m_items)
    {
        std::unique_ptr<Item> item = ItemFactory::Get()->CreateItemLike(*entry.second);
        if (!item)
        {
            GAME_BAD_DATA("item \"" + entry.second->GetName() + "\" cannot be copied; the new person goes without it");
            continue;
        }
        item->SetNumStacked(entry.second->GetNumStacked());
        m_items[entry.first] = std::move(item);
    }
}

EquipmentData::~EquipmentData() = default;

// Each item is saved as its name, slot, stack and ammunition, in turn; read,
// the four lists pair up by position and the items are added to what the
// part holds. The selected slots are saved when not the first, the kit only
// while one is being built.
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
            GAME_BAD_DATA("the \"item\", \"slot\", \"num_stacked\" and \"ammo\" lists differ in length; only the "
                          "items all four describe are loaded");
        // With 5 names, slots and stacks but 4 ammo values, the first 4 items load and the fifth
        // is dropped. Stopping at the shortest list also keeps the indexing below in range.
        const size_t count = std::min({names.size(), slots.size(), stacks.size(), ammo.size()});
        for (size_t i = 0; i < count; ++i)
        {
            std::unique_ptr<Item> item = ItemFactory::Get()->CreateItem(names[i]);
            if (!item)
            {
                GAME_BAD_DATA("saved item \"" + names[i] + "\" names no template");
                continue;
            }
            if (stacks[i] < 1)
                GAME_BAD_DATA("saved item \"" + names[i] + "\" has a stack of " + std::to_string(stacks[i]) +
                              "; it keeps one unit");
            item->SetNumStacked(std::max(1, stacks[i]));
            // An ammo value of -1 leaves the new gun's ammunition as the factory made it. Both
            // type checks must pass before the cast; for items that are not guns the saved value
            // is ignored.
            if (ammo[i] != -1 && item->GetItemType() == ItemType_Equipment &&
                item->GetEquipmentType() == EquipmentType_Gun)
                static_cast<Gun*>(item.get())->GetWeaponStats().SetAmmo(ammo[i]);
            AddItemToSlot(slots[i], std::move(item));
        }
    }
    else if constexpr (Io::kWriting)
        for (auto& entry : m_items)
        {
            const Item& item = *entry.second;
            int slot = entry.first;
            std::string name = item.GetName();
            int stack = item.GetNumStacked();
            // Items other than guns write 0 rather than nothing, so the four lists stay equally
            // long and still pair up: a gun with 12 rounds followed by body armour gives 12, 0.
            int ammo = item.GetItemType() == ItemType_Equipment && item.GetEquipmentType() == EquipmentType_Gun
                           ? static_cast<const Gun&>(item).GetWeaponStats().GetAmmo()
                           : 0;
            io.Field("item", name);
            io.Enum("slot", slot, EquipmentSlotName);
            io.Field("num_stacked", stack);
            io.Field("ammo", ammo);
        }
    // A slot that is read goes through the setter, so "belt 1" given as the weapon slot asserts
    // and leaves the earlier selection.
    int weaponSlot = m_selectedWeaponSlot;
    if (io.Enum("selected_weapon_slot", weaponSlot, EquipmentSlotName, Omit<int>(EquipmentSlot_Weapon1)))
        if constexpr (Io::kReading)
            SetSelectedWeaponSlot(weaponSlot);
    int beltSlot = m_selectedBeltSlot;
    if (io.Enum("selected_belt_slot", beltSlot, EquipmentSlotName, Omit<int>(EquipmentSlot_Belt1)))
        if constexpr (Io::kReading)
            SetSelectedBeltSlot(beltSlot);
    // Only the kit's name is saved; on reading, the factory finds the kit again by it. An empty
    // name leaves the present kit alone.
    std::string kit = m_constructionKit ? m_constructionKit->GetName() : std::string();
    if (io.Field("construction_kit", kit, Omit(std::string())))
        if constexpr (Io::kReading)
            if (!kit.empty())
                m_constructionKit = ItemFactory::Get()->FindKit(kit);
}

void EquipmentData::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement EquipmentData::SaveXML(const std::string& name)
{
    return FieldWriter<EquipmentData>::Save(*this, name);
}

Item* EquipmentData::GetItem(int slot) const
{
    auto it = m_items.find(slot);
    return it != m_items.end() ? it->second.get() : nullptr;
}

void EquipmentData::AddItemToSlot(int slot, std::unique_ptr<Item> item)
{
    if (slot <= EquipmentSlot_None || slot >= EquipmentSlot_Count || !item)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Callers must empty the slot first, since the assignment below destroys whatever item it
    // still holds.
    GAME_ASSERT(m_items.count(slot) == 0);
    m_items[slot] = std::move(item);
}

std::unique_ptr<Item> EquipmentData::RemoveSlot(int slot)
{
    auto it = m_items.find(slot);
    if (it == m_items.end())
        return nullptr;
    // Ownership has to leave the map before the erase, which would otherwise destroy the item.
    std::unique_ptr<Item> item = std::move(it->second);
    m_items.erase(it);
    return item;
}

int EquipmentData::GetSlotOfItem(const Item* item) const
{
    // Compares addresses, so another item of the same name is no match.
    for (const auto& entry : m_items)
        if (entry.second.get() == item)
            return entry.first;
    return EquipmentSlot_None;
}

void EquipmentData::SetSelectedWeaponSlot(int slot)
{
    if (!IsWeaponSlot(slot))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_selectedWeaponSlot = slot;
}

void EquipmentData::SetSelectedBeltSlot(int slot)
{
    if (!IsBeltSlot(slot))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_selectedBeltSlot = slot;
}

void EquipmentData::SetConstructionKit(const Item* kit)
{
    if (!kit)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Keeps what the factory finds under that name, not the caller's pointer. A null kit is
    // refused above, so this method cannot be used to clear the current one.
    m_constructionKit = ItemFactory::Get()->FindKit(kit->GetName());
}
