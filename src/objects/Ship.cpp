#include "objects/Ship.h"

void Ship::LoadXML(const XmlElement& e)
{
    Mobile::LoadXML(e);
    ReadStdString(e, "template", m_templateName, false);
    ReadBool(e, "is_station", m_isStation, false);
    ReadBool(e, "is_battleship", m_isBattleship, false);
}

XmlElement Ship::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    WriteStdString(e, "template", m_templateName);
    return e;
}
