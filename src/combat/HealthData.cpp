#include "combat/HealthData.h"

HealthData::HealthData(Mobile* owner) : MobileData(MobileData_Health)
{
    m_owner = owner;
}

HealthData::HealthData(const HealthData& source, Mobile* owner) : HealthData(source)
{
    m_owner = owner;
}

void HealthData::LoadXML(const XmlElement& e)
{
    ReadFloat(e, "base_health", base_health, false);
    ReadFloat(e, "health", health, false);
    ReadFloat(e, "max_health", max_health, false);
    ReadFloat(e, "m_fPercentDamageReduction", m_fPercentDamageReduction, false);
    ReadFloat(e, "m_fPointsDamageReduction", m_fPointsDamageReduction, false);
    ReadBool(e, "never_die", never_die, false);
    ReadBool(e, "uses_damage_texture_pass", uses_damage_texture_pass, false);
}

XmlElement HealthData::SaveXML(const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    if (base_health != 100.0f)
        WriteFloat(e, "base_health", base_health);
    WriteFloat(e, "health", health);
    WriteFloat(e, "max_health", max_health);
    if (m_fPercentDamageReduction != 0.0f)
        WriteFloat(e, "m_fPercentDamageReduction", m_fPercentDamageReduction);
    if (m_fPointsDamageReduction != 0.0f)
        WriteFloat(e, "m_fPointsDamageReduction", m_fPointsDamageReduction);
    if (never_die)
        WriteBool(e, "never_die", true);
    if (uses_damage_texture_pass)
        WriteBool(e, "uses_damage_texture_pass", true);
    return e;
}

float HealthData::SubtractHealth(float damage)
{
    health -= damage;
    if (health < 0.0f)
        health = 0.0f;
    return health;
}

bool HealthData::Equals(const HealthData& o) const
{
    return base_health == o.base_health && health == o.health && max_health == o.max_health &&
           m_fPercentDamageReduction == o.m_fPercentDamageReduction &&
           m_fPointsDamageReduction == o.m_fPointsDamageReduction && never_die == o.never_die &&
           uses_damage_texture_pass == o.uses_damage_texture_pass;
}
