#pragma once
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/XML.h"
#include "objects/ObjectTemplates.h"

class Device;

// The device templates of device.xml, in spreadsheet order.
class DeviceFactory : public XML, public Singleton<DeviceFactory>
{
public:
    SINGLETON_REPORTS_FROM_SOURCE;
    DeviceFactory();
    ~DeviceFactory() override;

    void Load();
    // Reads the "device" children into the template list.
    void LoadXML(const XmlElement& element) override;

    // The first template of that name; null when none, with an assertion
    // unless quiet.
    const Device* FindTemplate(const std::string& templateName, bool quiet = false) const;
    // A new device copied from the template, with its display name; null
    // with an assertion when there is no such template.
    Device* Instantiate(const std::string& templateName) const;
    // A new device copied from the template, with the given display
    // name; null with an assertion when there is no such template.
    Device* InstantiateNamed(const std::string& templateName, const std::string& name) const;
    const std::vector<Device*>& GetTemplates() const { return m_templates.List(); }

private:
    ObjectTemplates<Device> m_templates;
};
