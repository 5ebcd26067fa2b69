/*
 * Reads the vehicle templates from vehicle.xml and finds them by template name for the vehicles
 * that copy them or refer back to them.
 */
#include "objects/VehicleFactory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "objects/Vehicle.h"

SINGLETON_SOURCE(VehicleFactory);

VehicleFactory::VehicleFactory() = default;

VehicleFactory::~VehicleFactory() = default;

void VehicleFactory::Load()
{
    LogMsg("VehicleFactory::Load", 3);
    LoadXML(XML::OpenDocument(kSpreadsheetFolder + std::string("vehicle.xml"), "vehicles"));
    // The object name becomes the same for all of them, so it cannot tell templates apart.
    for (Vehicle* tmpl : m_templates.List())
        tmpl->SetName("template");
}

void VehicleFactory::LoadXML(const XmlElement& e)
{
    m_templates.Read(e, "vehicle");
}

const Vehicle* VehicleFactory::FindTemplate(const std::string& templateName) const
{
    const Vehicle* tmpl = m_templates.Find(templateName);
    if (!tmpl)
        GAME_ASSERT_FAIL();
    return tmpl;
}
