#include "objects/SpaceTurret.h"

#include "objects/SpaceTurretFactory.h"

void SpaceTurret::LoadXML(const XmlElement& e)
{
    ReadTemplateAndInstance(*this, e, "spaceturret_instance", *SpaceTurretFactory::Get());
    Mobile::LoadXML(e);
}

XmlElement SpaceTurret::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    WriteStdString(e, "spaceturret_instance", m_templateName);
    return e;
}

Mobile* SpaceTurret::GetDescriptor() const
{
    return IsTemplate() ? nullptr : const_cast<SpaceTurret*>(SpaceTurretFactory::Get()->FindTemplate(m_templateName));
}
