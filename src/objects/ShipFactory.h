#pragma once
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/XML.h"

class Ship;

// The ship templates of ship.xml; new ships are copies of them. The first
// template of a name wins.
class ShipFactory : public XML, public Singleton<ShipFactory>
{
public:
    ShipFactory();
    ~ShipFactory() override;

    void Load();
    // Reads the "ship" children into the template list and flags them as
    // templates.
    void LoadXML(const XmlElement& element) override;

    // The first template of that name; null with an assertion when none.
    const Ship* FindTemplate(const std::string& templateName) const;
    // A new ship copied from the template, under the given name; null with an
    // assertion when there is no such template.
    Ship* InstantiateNamed(const std::string& templateName, const std::string& name) const;
    // The same under the template's own name.
    Ship* Instantiate(const std::string& templateName) const;
    const std::vector<Ship*>& GetTemplates() const { return m_templates; }

private:
    std::vector<Ship*> m_templates;
};
