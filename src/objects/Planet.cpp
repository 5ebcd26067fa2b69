#include "objects/Planet.h"

void Planet::LoadXML(const XmlElement& e)
{
    Mobile::LoadXML(e);
    ReadStdString(e, "template", m_templateName, false);
}

XmlElement Planet::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    WriteStdString(e, "template", m_templateName);
    return e;
}
