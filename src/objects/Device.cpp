#include "objects/Device.h"

#include "objects/DeviceFactory.h"

void Device::LoadXML(const XmlElement& e)
{
    ReadTemplateAndInstance(*this, e, "device_instance", *DeviceFactory::Get());
    Mobile::LoadXML(e);
}

XmlElement Device::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    WriteStdString(e, "device_instance", m_templateName);
    return e;
}

Mobile* Device::GetDescriptor() const
{
    return IsTemplate() ? nullptr : const_cast<Device*>(DeviceFactory::Get()->FindTemplate(m_templateName));
}
