#include "objects/Person.h"

void Person::LoadXML(const XmlElement& e)
{
    Mobile::LoadXML(e);
    ReadStdString(e, "template", m_templateName, false);
}

XmlElement Person::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    WriteStdString(e, "template", m_templateName);
    return e;
}
