#pragma once
#include <memory>
#include <string>
#include <vector>

#include "combat/PersonTemplateHealth.h"
#include "core/Singleton.h"
#include "core/XML.h"

class Person;

// The person templates, read once from person.xml; every person of the game
// is a copy of one of them.
class PersonFactory : public XML, public Singleton<PersonFactory>, public PersonTemplateHealth
{
public:
    // The factory itself; PersonTemplateHealth::Get() gives its interface.
    using Singleton<PersonFactory>::Get;

    PersonFactory();
    ~PersonFactory() override;

    // Reads "../../media/spreadsheet/person.xml".
    void Load();
    // Reads the "person" children of a "people" element; without any the
    // templates stay as they are. Troop templates get the developer
    // setting's health multiplier.
    void LoadXML(const XmlElement& element) override;

    // The first template, in file order, named so by its "template"; null
    // with an assertion when none is.
    Person* FindTemplate(const std::string& name) const;
    bool FindTemplateBaseHealth(const std::string& name, float& baseHealth) const override;
    // A new person copied from the template, with that display name and
    // mesh variant (-1 for a random one); null when no template has the name.
    Person* InstantiateNamed(const std::string& templateName, const std::string& displayName, int variant);
    // A new person with the template's own display name and a random variant.
    Person* Instantiate(const std::string& templateName);
    bool IsMechTemplate(const std::string& name) const;
    // Reports, as bad data of person.xml, every template that names an
    // action map the action directory does not hold; such persons stand
    // without actions.
    void CheckActionMaps() const;
    size_t GetTemplateCount() const { return m_templates.size(); }

private:
    void ScaleTroopHealth(Person& tmpl, float multiplier) const;

    std::vector<std::unique_ptr<Person>> m_templates;
};
