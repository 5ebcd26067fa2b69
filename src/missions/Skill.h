#pragma once
#include <string>

#include "core/XML.h"

// One row of the skill spreadsheet. For now it holds what the stim belt
// needs: the name and how long the skill, once used through its skill item,
// takes to reset. The other keys come with the career system.
class Skill : public XML
{
public:
    void LoadXML(const XmlElement& element) override;

    const std::string& GetName() const { return m_name; }
    float GetUsageResetPeriod() const { return m_usageResetPeriod; }

private:
    std::string m_name;
    float m_usageResetPeriod = 0.0f;
};
