/*
 * Makes stims usable on a double click and lets them sit in belt slots 1 to 8 besides the slots
 * the base item allows.
 */
#include "items/Stim.h"

Stim::Stim()
{
    m_itemType = ItemType_Stim;
    m_useOnDoubleClick = true;
}

bool Stim::CanGoInSlot(int slot) const
{
    return Item::CanGoInSlot(slot) || IsBeltSlot(slot);
}

std::vector<int> Stim::GetAllowedSlots() const
{
    std::vector<int> slots;
    for (int slot = EquipmentSlot_Belt1; slot <= EquipmentSlot_Belt8; ++slot)
        slots.push_back(slot);
    return slots;
}
