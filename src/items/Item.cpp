#include "items/Item.h"

#include "core/EnumMap.h"
#include "core/LogSystem.h"

void Item::LoadXML(const XmlElement& e)
{
    ReadStdString(e, "name", m_name, true);
    ReadStdString(e, "description", m_description, true);
    ReadStdString(e, "icon", m_icon, false);
    ReadEnum(e, "item_type", m_itemType, EnumMap::ItemType, true);
    ReadStdString(e, "icon_sub_text", m_iconSubText, false);
    ReadStdString(e, "holo_screen_image", m_holoScreenImage, false);
    ReadInt(e, "cost", m_cost, true);
    ReadInt(e, "tech_level", m_techLevel, false);
    ReadStdString(e, "usage_effect", m_usageEffect, false);
    ReadBool(e, "use_on_double_click", m_useOnDoubleClick, false);
    ReadBool(e, "destroyed_on_use", m_destroyedOnUse, false);
    ReadBool(e, "uses_invoke_power_action", m_usesInvokePowerAction, false);
    ReadBool(e, "usable_once_per_landscape", m_usableOncePerLandscape, false);
    ReadInt(e, "num_stacked", m_numStacked, false);
    ReadStdString(e, "merge_sound_override", m_mergeSoundOverride, false);
    ReadUInt(e, "associated_mission", m_associatedMission, false);
    ReadBool(e, "can_be_deleted", m_canBeDeleted, false);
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
    m_numStacked += count;
}

void Item::RemoveOneFromStack()
{
    if (m_numStacked <= 1)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    --m_numStacked;
}
