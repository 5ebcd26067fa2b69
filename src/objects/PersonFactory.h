#pragma once
#include <map>
#include <memory>
#include <string>

#include "core/Singleton.h"
#include "core/XML.h"

class Person;

// Person templates, loaded from person.xml and looked up by name.
class PersonFactory : public XML, public Singleton<PersonFactory>
{
public:
    PersonFactory();
    ~PersonFactory() override;

    void Load();
    // Reads the "person" templates of a "people" element (replacing any of
    // the same name).
    void LoadTemplates(const XmlElement& people);
    // The template of that name, or null.
    Person* FindTemplate(const std::string& name) const;
    size_t GetTemplateCount() const { return m_templates.size(); }
    // A new registered person copied from the named template and given the
    // name; null with an assertion for an unknown template. Meshes have no
    // variants yet, so the variant is not used.
    Person* InstantiateNamed(const std::string& templateName, const std::string& name, int variant);

private:
    std::map<std::string, std::unique_ptr<Person>> m_templates;
};
