#include "missions/Skill.h"

#include "core/EnumMap.h"
#include "objects/Action.h"

void Skill::LoadXML(const XmlElement& e)
{
    ReadStdString(e, "name", m_name, true);
    ReadStdString(e, "description", m_description, true);
    ReadEnum(e, "faction", m_faction, EnumMap::Faction, false);
    ReadStdString(e, "icon", m_icon, true);
    ReadStdString(e, "icon_disabled", m_iconDisabled, true);
    ReadStdString(e, "prereq", m_prereq, false);
    ReadStdString(e, "ui_slot", m_uiSlot, true);
    ReadBool(e, "is_health_bonus", m_isHealthBonus, false);
    ReadFloat(e, "modifier", m_modifier, false);
    ReadEnum(e, "action", m_action, ActionTypeName, false);
    ReadFloat(e, "action_speed_multiplier", m_actionSpeedMultiplier, false);
    ReadBool(e, "additional_belt_slot", m_additionalBeltSlot, false);
    ReadStdString(e, "usage_effect", m_usageEffect, false);
    ReadStdString(e, "unlocked_stim", m_unlockedStim, false);
    ReadFloat(e, "usage_reset_period", m_usageResetPeriod, false);
}
