#pragma once
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/XML.h"
#include "objects/ObjectTemplates.h"

class Turret;

// The turret templates of turret.xml, in spreadsheet order.
class TurretFactory : public XML, public Singleton<TurretFactory>
{
public:
    SINGLETON_REPORTS_FROM_SOURCE;
    TurretFactory();
    ~TurretFactory() override;

    void Load();
    // Reads the "turret" children into the template list.
    void LoadXML(const XmlElement& element) override;

    // The first template of that name; null with an assertion when none.
    const Turret* FindTemplate(const std::string& templateName) const;
    // A new turret copied from the template, with the given display
    // name; null with an assertion when there is no such template.
    Turret* InstantiateNamed(const std::string& templateName, const std::string& name) const;
    const std::vector<Turret*>& GetTemplates() const { return m_templates.List(); }

private:
    ObjectTemplates<Turret> m_templates;
};
