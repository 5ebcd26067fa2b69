#include "items/Rune.h"

#include "core/EnumMap.h"

Rune::Rune()
{
    m_itemType = ItemType_Rune;
    m_stackable = false;
    m_useOnDoubleClick = true;
}

Rune::Rune(const Rune& other)
    : Item(other), m_acquireStoryFlags(other.m_acquireStoryFlags), m_autoEquipOnPickUp(other.m_autoEquipOnPickUp)
{
    m_useOnDoubleClick = true;
    m_stackable = false;
}

void Rune::LoadXML(const XmlElement& e)
{
    Item::LoadXML(e);
    ReadEnumVector(e, "acquire_story_flag", m_acquireStoryFlags, EnumMap::StoryFlag, false);
    ReadBool(e, "auto_equip_on_pick_up", m_autoEquipOnPickUp, true);
}

bool Rune::CanGoInSlot(int slot) const
{
    return Item::CanGoInSlot(slot) || (m_autoEquipOnPickUp && IsBeltSlot(slot));
}

std::vector<int> Rune::GetAllowedSlots() const
{
    std::vector<int> slots;
    if (m_autoEquipOnPickUp)
        for (int slot = EquipmentSlot_Belt1; slot <= EquipmentSlot_Belt8; ++slot)
            slots.push_back(slot);
    return slots;
}
