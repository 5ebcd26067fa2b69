/*
 * Sets up, copies and loads runes, and decides their slots. The flag m_autoEquipOnPickUp governs
 * both slot methods, which must agree on the belt.
 */
#include "items/Rune.h"

#include "core/EnumMap.h"
#include "core/FieldCopier.h"
#include "core/FieldReader.h"

Rune::Rune()
{
    m_itemType = ItemType_Rune;
    m_stackable = false;
    m_useOnDoubleClick = true;
}

Rune::Rune(const Rune& other) : Item(other)
{
    // This constructor is written by hand, so the rune's own members start at their defaults and
    // get the template's values only through Fields; a member not listed there would not reach the
    // copy.
    FieldCopier::Copy(*this, other);
    m_useOnDoubleClick = true;
    m_stackable = false;
}

// The rune's keys after the item's.
template <class Io>
void Rune::Fields(Io& io)
{
    io.EnumList("acquire_story_flag", m_acquireStoryFlags, EnumMap::StoryFlag);
    io.Field("auto_equip_on_pick_up", m_autoEquipOnPickUp, kRequired);
}

void Rune::LoadXML(const XmlElement& e)
{
    Item::LoadXML(e);
    FieldReader::Load(*this, e);
}

bool Rune::CanGoInSlot(int slot) const
{
    return Item::CanGoInSlot(slot) || (m_autoEquipOnPickUp && IsBeltSlot(slot));
}

std::vector<int> Rune::GetAllowedSlots() const
{
    std::vector<int> slots;
    // Without auto-equip the list stays empty, and CanGoInSlot falls back on the base item's
    // answer.
    if (m_autoEquipOnPickUp)
        for (int slot = EquipmentSlot_Belt1; slot <= EquipmentSlot_Belt8; ++slot)
            slots.push_back(slot);
    return slots;
}
