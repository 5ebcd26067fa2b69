#include "objects/Turret.h"

#include "objects/TurretFactory.h"

void Turret::LoadXML(const XmlElement& e)
{
    ReadTemplateAndInstance(*this, e, "turret_instance", *TurretFactory::Get());
    Mobile::LoadXML(e);
}

XmlElement Turret::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    WriteStdString(e, "turret_instance", m_templateName);
    return e;
}

Mobile* Turret::GetDescriptor() const
{
    return IsTemplate() ? nullptr : const_cast<Turret*>(TurretFactory::Get()->FindTemplate(m_templateName));
}
