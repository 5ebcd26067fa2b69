#pragma once
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/XML.h"
#include "objects/ObjectTemplates.h"

class Vehicle;

// The vehicle templates of vehicle.xml, in spreadsheet order.
class VehicleFactory : public XML, public Singleton<VehicleFactory>
{
public:
    SINGLETON_REPORTS_FROM_SOURCE;
    VehicleFactory();
    ~VehicleFactory() override;

    void Load();
    // Reads the "vehicle" children into the template list.
    void LoadXML(const XmlElement& element) override;

    // The first template of that name; null with an assertion when none.
    const Vehicle* FindTemplate(const std::string& templateName) const;
    const std::vector<Vehicle*>& GetTemplates() const { return m_templates.List(); }

private:
    ObjectTemplates<Vehicle> m_templates;
};
