#pragma once
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/XML.h"
#include "objects/ObjectTemplates.h"

class DropShip;

// The drop ship templates of drop_ship.xml, in spreadsheet order.
class DropShipFactory : public XML, public Singleton<DropShipFactory>
{
public:
    SINGLETON_REPORTS_FROM_SOURCE;
    DropShipFactory();
    ~DropShipFactory() override;

    void Load();
    // Reads the "drop_ship" children into the template list.
    void LoadXML(const XmlElement& element) override;

    // The first template of that name; null with an assertion when none.
    const DropShip* FindTemplate(const std::string& templateName) const;
    // A new drop ship copied from the template, with the given display
    // name; null with an assertion when there is no such template.
    DropShip* InstantiateNamed(const std::string& templateName, const std::string& name) const;
    const std::vector<DropShip*>& GetTemplates() const { return m_templates.List(); }

private:
    ObjectTemplates<DropShip> m_templates;
};
