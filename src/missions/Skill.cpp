#include "missions/Skill.h"

void Skill::LoadXML(const XmlElement& element)
{
    ReadStdString(element, "name", m_name, true);
    ReadFloat(element, "usage_reset_period", m_usageResetPeriod, false);
}
