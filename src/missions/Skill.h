#pragma once
#include <string>

#include "core/XML.h"

// One row of skill.xml: a permanent ability a person learns. Persons and the
// other subsystems name skills; the skill directory owns the records.
class Skill : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    const std::string& GetName() const { return m_name; }
    float GetModifier() const { return m_modifier; }
    // The faction whose persons alone may learn the skill; 0 for every
    // faction.
    int GetFaction() const { return m_faction; }
    const std::string& GetUsageEffect() const { return m_usageEffect; }
    // Seconds before the skill, once used through its skill item, may be
    // used again.
    float GetUsageResetPeriod() const { return m_usageResetPeriod; }

    std::string m_name;
    std::string m_description;
    int m_faction = 0;
    std::string m_icon;
    std::string m_iconDisabled;
    std::string m_prereq;
    std::string m_uiSlot;
    bool m_isHealthBonus = false;
    float m_modifier = 1.0f;
    // The action whose speed the skill changes (an action type; 0 for none)
    // and the factor on that action's speed.
    int m_action = 0;
    float m_actionSpeedMultiplier = 1.0f;
    bool m_additionalBeltSlot = false;
    std::string m_usageEffect;
    std::string m_unlockedStim;
    float m_usageResetPeriod = 0.0f;
};
