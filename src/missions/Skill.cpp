/*
 * Fills a skill record from its XML row: the reader walks one list that ties each key to its
 * member.
 */
#include "missions/Skill.h"

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "objects/Action.h"

// Keys marked kRequired are the ones a row must have. The faction and the action go through name
// tables because the members hold them as ints.
template <class Io>
void Skill::Fields(Io& io)
{
    io.Field("name", m_name, kRequired);
    io.Field("description", m_description, kRequired);
    io.Enum("faction", m_faction, EnumMap::Faction);
    io.Field("icon", m_icon, kRequired);
    io.Field("icon_disabled", m_iconDisabled, kRequired);
    io.Field("prereq", m_prereq);
    io.Field("ui_slot", m_uiSlot, kRequired);
    io.Field("is_health_bonus", m_isHealthBonus);
    io.Field("modifier", m_modifier);
    io.Enum("action", m_action, ActionTypeName);
    io.Field("action_speed_multiplier", m_actionSpeedMultiplier);
    io.Field("additional_belt_slot", m_additionalBeltSlot);
    io.Field("usage_effect", m_usageEffect);
    io.Field("unlocked_stim", m_unlockedStim);
    io.Field("usage_reset_period", m_usageResetPeriod);
}

void Skill::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}
