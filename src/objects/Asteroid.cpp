#include "objects/Asteroid.h"

void Asteroid::LoadXML(const XmlElement& e)
{
    Mobile::LoadXML(e);
    ReadStdString(e, "template", m_templateName, false);
}

XmlElement Asteroid::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    WriteStdString(e, "template", m_templateName);
    return e;
}
