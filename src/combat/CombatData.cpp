#include "combat/CombatData.h"

#include "core/FieldReader.h"
#include "core/FieldWriter.h"

CombatData::CombatData(Mobile* owner) : MobileData(MobileData_Combat)
{
    m_owner = owner;
}

CombatData::CombatData(const CombatData& tmpl, Mobile* owner)
    : MobileData(MobileData_Combat), m_isTroop(tmpl.m_isTroop), m_isMech(tmpl.m_isMech)
{
    m_owner = owner;
}

// A template's kind flags come back from the template: they are never saved.
template <class Io>
void CombatData::Fields(Io& io)
{
    io.Field("is_troop", m_isTroop, kReadOnly);
    io.Field("is_mech", m_isMech, kReadOnly);
    io.Field("in_combat", m_inCombat, Omit(false));
}

void CombatData::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement CombatData::SaveXML(const std::string& name)
{
    return FieldWriter<CombatData>::Save(*this, name);
}
