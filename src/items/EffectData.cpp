#include "items/EffectData.h"

#include <vector>

const char* const EffectTypeName[] = {"None",         "Speed",         "Health",    "Armor",     "Focus",
                                      "Flame",        "Ghost",         "Berserk",   "LastStand", "Replicate",
                                      "EnergyDrain",  "UnleashRage",   "Summoning", "Continuum", "CelestialOblivion",
                                      "RuneOfTheSun", "RuneOfTheVoid", "FireRing",  ""};

EffectData::EffectData(Mobile* owner) : MobileData(MobileData_Effect)
{
    m_owner = owner;
}

EffectData::EffectData(const EffectData& tmpl, Mobile* owner)
    : MobileData(MobileData_Effect), m_effects(tmpl.m_effects), m_storedEffect(tmpl.m_storedEffect)
{
    m_owner = owner;
}

void EffectData::LoadXML(const XmlElement& e)
{
    std::vector<int> effects;
    ReadEnumVector(e, "effect", effects, EffectTypeName, false);
    m_effects.insert(effects.begin(), effects.end());
    m_effects.erase(EffectType_None);
    ReadStdString(e, "stored_effect", m_storedEffect, false);
    ReadFloat(e, "stored_effect_charge", m_storedEffectCharge, false);
}

XmlElement EffectData::SaveXML(const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    for (int type : m_effects)
        WriteEnum(e, "effect", type, EffectTypeName);
    if (!m_storedEffect.empty())
        WriteStdString(e, "stored_effect", m_storedEffect);
    if (m_storedEffectCharge != 0.0f)
        WriteFloat(e, "stored_effect_charge", m_storedEffectCharge);
    return e;
}

void EffectData::ClearStoredEffect()
{
    m_storedEffect.clear();
    m_storedEffectCharge = 0.0f;
}
