#include "combat/CombatData.h"

CombatData::CombatData(Mobile* owner) : MobileData(MobileData_Combat)
{
    m_owner = owner;
}

CombatData::CombatData(const CombatData& tmpl, Mobile* owner)
    : MobileData(MobileData_Combat), m_isTroop(tmpl.m_isTroop), m_isMech(tmpl.m_isMech)
{
    m_owner = owner;
}

void CombatData::LoadXML(const XmlElement& e)
{
    ReadBool(e, "is_troop", m_isTroop, false);
    ReadBool(e, "is_mech", m_isMech, false);
    ReadBool(e, "in_combat", m_inCombat, false);
}

XmlElement CombatData::SaveXML(const std::string& name)
{
    // A template's kind flags come back from the template.
    XmlElement e = XmlElement::Create(name);
    if (m_inCombat)
        WriteBool(e, "in_combat", true);
    return e;
}
