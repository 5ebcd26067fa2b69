/*
 * Reads the fields common to items and keeps the basic rules for slots and stack counts. Derived
 * kinds call this load first and then read their own fields, and may widen the slot rule.
 */
#include "items/Item.h"

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/LogSystem.h"

// Read from the item spreadsheets; items are never saved on their own.
template <class Io>
void Item::Fields(Io& io)
{
    io.Field("name", m_name, kRequired);
    io.Field("description", m_description, kRequired);
    io.Field("icon", m_icon);
    // The item factory compares this value with the element the item was listed under and drops
    // the item if they disagree.
    io.Enum("item_type", m_itemType, EnumMap::ItemType, kRequired);
    io.Field("icon_sub_text", m_iconSubText);
    io.Field("holo_screen_image", m_holoScreenImage);
    io.Field("cost", m_cost, kRequired);
    io.Field("tech_level", m_techLevel);
    io.Field("usage_effect", m_usageEffect);
    io.Field("use_on_double_click", m_useOnDoubleClick);
    io.Field("destroyed_on_use", m_destroyedOnUse);
    io.Field("uses_invoke_power_action", m_usesInvokePowerAction);
    io.Field("usable_once_per_landscape", m_usableOncePerLandscape);
    io.Field("num_stacked", m_numStacked, AsCount());
    io.Field("merge_sound_override", m_mergeSoundOverride);
    io.Field("associated_mission", m_associatedMission);
    io.Field("can_be_deleted", m_canBeDeleted);
}

void Item::LoadXML(const XmlElement& e)
{
    // Here the object is seen as a plain Item, so just the fields above are read, even for a
    // derived kind.
    FieldReader::Load(*this, e);
}

XmlElement Item::SaveXML(const std::string& name)
{
    GAME_ASSERT_FAIL();
    return XmlElement::Create(name);
}

bool Item::CanGoInSlot(int slot) const
{
    return IsInventorySlot(slot);
}

void Item::AddToStack(int count)
{
    if (count <= 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The saturating add keeps a very large count from wrapping round to a negative one.
    m_numStacked = AddSaturated(m_numStacked, count);
}

void Item::RemoveOneFromStack()
{
    // The last unit cannot be taken this way: 2 becomes 1, but 1 is refused and stays.
    if (m_numStacked <= 1)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    --m_numStacked;
}
