#include "objects/Vehicle.h"

#include "objects/VehicleFactory.h"

void Vehicle::LoadXML(const XmlElement& e)
{
    ReadTemplateAndInstance(*this, e, "vehicle_instance", *VehicleFactory::Get());
    Mobile::LoadXML(e);
}

XmlElement Vehicle::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    WriteStdString(e, "vehicle_instance", m_templateName);
    return e;
}

Mobile* Vehicle::GetDescriptor() const
{
    return IsTemplate() ? nullptr : const_cast<Vehicle*>(VehicleFactory::Get()->FindTemplate(m_templateName));
}
