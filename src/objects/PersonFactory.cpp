#include "objects/PersonFactory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "objects/Person.h"

PersonFactory::PersonFactory() = default;

PersonFactory::~PersonFactory() = default;

void PersonFactory::Load()
{
    LogMsg("PersonFactory::Load", 3);
    LoadTemplates(XML::OpenDocument(kSpreadsheetFolder + std::string("person.xml"), "people"));
}

void PersonFactory::LoadTemplates(const XmlElement& people)
{
    for (const XmlElement& node : people.Children("person"))
    {
        auto person = std::make_unique<Person>();
        person->SetTemplate(true);
        person->LoadXML(node);
        person->SetTemplateName(person->GetName());
        const std::string name = person->GetName();
        m_templates[name] = std::move(person);
    }
}

Person* PersonFactory::FindTemplate(const std::string& name) const
{
    auto it = m_templates.find(name);
    return it != m_templates.end() ? it->second.get() : nullptr;
}

Person* PersonFactory::InstantiateNamed(const std::string& templateName, const std::string& name, int variant)
{
    const Person* tmpl = FindTemplate(templateName);
    if (!tmpl)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    Person* person = new Person(*tmpl);
    person->SetName(name);
    return person;
}
