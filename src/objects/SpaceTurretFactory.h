#pragma once
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/XML.h"
#include "objects/ObjectTemplates.h"

class SpaceTurret;

// The spaceturret templates of spaceturret.xml, in spreadsheet order.
class SpaceTurretFactory : public XML, public Singleton<SpaceTurretFactory>
{
public:
    SINGLETON_REPORTS_FROM_SOURCE;
    SpaceTurretFactory();
    ~SpaceTurretFactory() override;

    void Load();
    // Reads the "spaceturret" children into the template list.
    void LoadXML(const XmlElement& element) override;

    // The first template of that name; null with an assertion when none.
    const SpaceTurret* FindTemplate(const std::string& templateName) const;
    // A new spaceturret copied from the template, with its display name; null
    // with an assertion when there is no such template.
    SpaceTurret* Instantiate(const std::string& templateName) const;
    const std::vector<SpaceTurret*>& GetTemplates() const { return m_templates.List(); }

private:
    ObjectTemplates<SpaceTurret> m_templates;
};
