/*
 * Holds the list of person templates and makes new persons by copying them. Load reads person.xml
 * into the list and LoadXML then scales the health of the troop templates in place, so later
 * copies start from the scaled values. The lookups and both ways of making a person go through
 * FindTemplate, so an unknown name ends in its assertion and a null or false result.
 * CheckActionMaps is a separate pass, because it needs the action directory as well as the
 * templates.
 */
#include "objects/PersonFactory.h"

#include <cmath>

#include "combat/CombatData.h"
#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/MediaPaths.h"
#include "core/OptionSystem.h"
#include "objects/ActionData.h"
#include "objects/ActionDirectory.h"
#include "objects/Person.h"

PersonFactory::PersonFactory() = default;

PersonFactory::~PersonFactory() = default;

namespace
{
std::string PersonFile()
{
    return kSpreadsheetFolder + std::string("person.xml");
}
}

void PersonFactory::Load()
{
    LogMsg("PersonFactory::Load", 3);
    const std::string path = PersonFile();
    ReadingFile reading(path);
    LoadXML(XML::OpenDocument(path, "people"));
}

void PersonFactory::LoadXML(const XmlElement& people)
{
    const xmlp::ChildRange nodes = people.Children("person");
    if (!nodes.Empty())
    {
        GAME_ASSERT(m_templates.empty());
        m_templates.clear();
        for (const XmlElement& node : nodes)
        {
            // Each person is marked as a template before it reads its element, so that the mark
            // already holds while LoadXML runs.
            auto person = std::make_unique<Person>();
            person->SetTemplate(true);
            person->LoadXML(node);
            m_templates.push_back(std::move(person));
        }
    }
    const float multiplier = OptionSystem::Get()->m_troopHealthMultiplier;
    for (auto& person : m_templates)
    {
        person->SetTemplate(true);
        if (person->GetCombatData()->IsTroop())
            ScaleTroopHealth(*person, multiplier);
    }
}

// The three values are scaled one by one, and only base and maximum are truncated. With a
// multiplier of 0.5, a base of 25 becomes 12 while a current health of 25 becomes 12.5; a base of
// 1 would become 0, so it stays 1 and is reported.
void PersonFactory::ScaleTroopHealth(Person& tmpl, float multiplier) const
{
    // Base and maximum health stay whole numbers; a template never dies of
    // the scaling: a value it would bring to 0 or below is kept.
    HealthData& health = *tmpl.GetHealthData();
    const float base = std::trunc(health.m_baseHealth * multiplier);
    if (base > 0.0f)
        health.m_baseHealth = base;
    else
        GAME_BAD_DATA("troop template \"" + tmpl.GetTemplateName() + "\" keeps its base health");
    const float maximum = std::trunc(health.m_maxHealth * multiplier);
    if (maximum > 0.0f)
        health.m_maxHealth = maximum;
    else
        GAME_BAD_DATA("troop template \"" + tmpl.GetTemplateName() + "\" keeps its maximum health");
    const float current = health.m_health * multiplier;
    if (current > 0.0f)
        health.m_health = current;
    else
        GAME_BAD_DATA("troop template \"" + tmpl.GetTemplateName() + "\" keeps its health");
}

// A linear search comparing names, so the earlier of two templates with the same name wins. The
// factory keeps ownership of the result.
Person* PersonFactory::FindTemplate(const std::string& name) const
{
    for (const auto& person : m_templates)
        if (person->GetTemplateName() == name)
            return person.get();
    GAME_ASSERT_FAIL();
    return nullptr;
}

bool PersonFactory::FindTemplateBaseHealth(const std::string& name, float& baseHealth) const
{
    const Person* tmpl = FindTemplate(name);
    if (!tmpl)
        return false;
    baseHealth = tmpl->GetHealthData()->m_baseHealth;
    return true;
}

// The caller receives a plain pointer to a new person and has to take care of it. The variant
// counts only if the template lists alternate meshes: with three of them, 0 to 2 pick one and -1
// draws one at random, while another number asserts and leaves the copied mesh.
Person* PersonFactory::InstantiateNamed(const std::string& templateName, const std::string& displayName, int variant)
{
    const Person* tmpl = FindTemplate(templateName);
    if (!tmpl)
        return nullptr;
    Person* person = new Person(*tmpl);
    person->SetName(displayName);
    const std::vector<std::string>& variants = tmpl->Look().GetAlternateMeshes();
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
    // The maximum is brought up to date first, so that the refill goes by the new value.
    DamageSystem::Get()->UpdateMaxHealth(person);
    DamageSystem::Get()->RestoreFullHealth(person);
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

void PersonFactory::CheckActionMaps() const
{
    ReadingFile reading(PersonFile());
    const ActionDirectory& directory = *ActionDirectory::Get();
    for (const auto& person : m_templates)
    {
        const ActionData& actions = *person->GetActionData();
        if (actions.HasActionMap() && !directory.HasActionMap(actions.GetActionMapName()))
            GAME_BAD_DATA("person \"" + person->GetTemplateName() + "\" names the unknown action map \"" +
                          actions.GetActionMapName() + "\"");
    }
}
