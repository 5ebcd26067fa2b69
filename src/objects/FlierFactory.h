#pragma once
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/XML.h"
#include "objects/ObjectTemplates.h"

class Flier;

// The flier templates of flier.xml, in spreadsheet order.
class FlierFactory : public XML, public Singleton<FlierFactory>
{
public:
    SINGLETON_REPORTS_FROM_SOURCE;
    FlierFactory();
    ~FlierFactory() override;

    void Load();
    // Reads the "flier" children into the template list.
    void LoadXML(const XmlElement& element) override;

    // The first template of that name; null with an assertion when none.
    const Flier* FindTemplate(const std::string& templateName) const;
    // A new flier copied from the template, with its display name; null
    // with an assertion when there is no such template.
    Flier* Instantiate(const std::string& templateName) const;
    const std::vector<Flier*>& GetTemplates() const { return m_templates.List(); }

private:
    ObjectTemplates<Flier> m_templates;
};
