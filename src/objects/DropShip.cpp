#include "objects/DropShip.h"

#include "objects/DropShipFactory.h"

void DropShip::LoadXML(const XmlElement& e)
{
    ReadTemplateAndInstance(*this, e, "dropship_instance", *DropShipFactory::Get());
    Mobile::LoadXML(e);
}

XmlElement DropShip::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    WriteStdString(e, "dropship_instance", m_templateName);
    return e;
}

Mobile* DropShip::GetDescriptor() const
{
    return IsTemplate() ? nullptr : const_cast<DropShip*>(DropShipFactory::Get()->FindTemplate(m_templateName));
}
