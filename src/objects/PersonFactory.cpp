#include "objects/PersonFactory.h"

#include <cmath>

#include "combat/CombatData.h"
#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/MediaPaths.h"
#include "core/OptionSystem.h"
#include "objects/Person.h"

PersonFactory::PersonFactory() = default;

PersonFactory::~PersonFactory() = default;

void PersonFactory::Load()
{
    LogMsg("PersonFactory::Load", 3);
    const std::string path = kSpreadsheetFolder + std::string("person.xml");
    ReadingFile reading(path);
    LoadXML(XML::OpenDocument(path, "people"));
}

void PersonFactory::LoadXML(const XmlElement& people)
{
    const int count = people.CountChildren("person");
    if (count > 0)
    {
        GAME_ASSERT(m_templates.empty());
        m_templates.clear();
        for (int i = 0; i < count; ++i)
        {
            auto person = std::make_unique<Person>();
            person->SetTemplate(true);
            person->LoadXML(people.GetChild("person", i));
            m_templates.push_back(std::move(person));
        }
    }
    const OptionSystem* options = OptionSystem::Get();
    const float multiplier = options ? options->troop_health_multiplier : 1.0f;
    for (auto& person : m_templates)
    {
        person->SetTemplate(true);
        if (person->GetCombatData()->IsTroop())
            ScaleTroopHealth(*person, multiplier);
    }
}

void PersonFactory::ScaleTroopHealth(Person& tmpl, float multiplier) const
{
    // Base and maximum health stay whole numbers; a template never dies of
    // the scaling: a value it would bring to 0 or below is kept.
    HealthData& health = *tmpl.GetHealthData();
    const float base = std::trunc(health.base_health * multiplier);
    if (base > 0.0f)
        health.base_health = base;
    else
        GAME_BAD_DATA("troop template \"" + tmpl.GetTemplateName() + "\" keeps its base health");
    const float maximum = std::trunc(health.max_health * multiplier);
    if (maximum > 0.0f)
        health.max_health = maximum;
    else
        GAME_BAD_DATA("troop template \"" + tmpl.GetTemplateName() + "\" keeps its maximum health");
    const float current = health.health * multiplier;
    if (current > 0.0f)
        health.health = current;
    else
        GAME_BAD_DATA("troop template \"" + tmpl.GetTemplateName() + "\" keeps its health");
}

Person* PersonFactory::FindTemplate(const std::string& name) const
{
    for (const auto& person : m_templates)
        if (person->GetTemplateName() == name)
            return person.get();
    GAME_ASSERT_FAIL();
    return nullptr;
}

Person* PersonFactory::InstantiateNamed(const std::string& templateName, const std::string& displayName, int variant)
{
    const Person* tmpl = FindTemplate(templateName);
    if (!tmpl)
        return nullptr;
    Person* person = new Person(*tmpl);
    person->SetName(displayName);
    const std::vector<std::string>& variants = tmpl->GetAlternateMeshes();
    if (!variants.empty())
    {
        const int count = static_cast<int>(variants.size());
        if (variant == -1)
            variant = static_cast<int>(MathUtil::RandomIndex(static_cast<unsigned>(count)));
        if (variant >= 0 && variant < count)
            person->SetMesh(variants[variant]);
        else
            GAME_ASSERT_FAIL();
    }
    if (DamageSystem* damage = DamageSystem::Get())
    {
        damage->UpdateMaxHealth(person);
        damage->RestoreFullHealth(person);
    }
    else if (person->GetHealthData()->max_health <= 0.0f)
        person->Explode();
    return person;
}

Person* PersonFactory::Instantiate(const std::string& templateName)
{
    const Person* tmpl = FindTemplate(templateName);
    return tmpl ? InstantiateNamed(templateName, tmpl->GetName(), -1) : nullptr;
}

bool PersonFactory::IsMechTemplate(const std::string& name) const
{
    const Person* tmpl = FindTemplate(name);
    return tmpl && tmpl->GetCombatData()->IsMech();
}
