#pragma once
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/XML.h"
#include "objects/ObjectTemplates.h"

class Building;

// The building templates of building.xml, in spreadsheet order.
class BuildingFactory : public XML, public Singleton<BuildingFactory>
{
public:
    SINGLETON_REPORTS_FROM_SOURCE;
    BuildingFactory();
    ~BuildingFactory() override;

    void Load();
    // Reads the "building" children into the template list.
    void LoadXML(const XmlElement& element) override;

    // The first template of that name; null with an assertion when none.
    const Building* FindTemplate(const std::string& templateName) const;
    // A new building copied from the template, with its display name; null
    // with an assertion when there is no such template.
    Building* Instantiate(const std::string& templateName) const;
    const std::vector<Building*>& GetTemplates() const { return m_templates.List(); }

private:
    ObjectTemplates<Building> m_templates;
};
