/*
 * Reads the device templates from an XML spreadsheet and makes new devices as copies of them. Load
 * fills the template list, which the look-up and both instantiating methods then search by name.
 */
#include "objects/DeviceFactory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "objects/Device.h"

SINGLETON_SOURCE(DeviceFactory);

DeviceFactory::DeviceFactory() = default;

DeviceFactory::~DeviceFactory() = default;

void DeviceFactory::Load()
{
    LogMsg("DeviceFactory::Load", 3);
    LoadXML(XML::OpenDocument(kSpreadsheetFolder + std::string("device.xml"), "devices"));
}

void DeviceFactory::LoadXML(const XmlElement& e)
{
    m_templates.Read(e, "device");
}

const Device* DeviceFactory::FindTemplate(const std::string& templateName, bool quiet) const
{
    const Device* tmpl = m_templates.Find(templateName);
    // Quiet silences only the assertion; a missing name still gives null.
    if (!tmpl && !quiet)
        GAME_ASSERT_FAIL();
    return tmpl;
}

Device* DeviceFactory::Instantiate(const std::string& templateName) const
{
    const Device* tmpl = m_templates.Find(templateName);
    if (!tmpl)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // The factory keeps no pointer to the copy: the caller gets it, and the template stays as it
    // was.
    Device* object = new Device(*tmpl);
    object->SetName(tmpl->GetName());
    return object;
}

Device* DeviceFactory::InstantiateNamed(const std::string& templateName, const std::string& name) const
{
    const Device* tmpl = m_templates.Find(templateName);
    if (!tmpl)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    Device* object = new Device(*tmpl);
    object->SetName(name);
    return object;
}
