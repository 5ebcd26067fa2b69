/*
 * Loads the turret templates and makes new turrets as copies of them. Health is scaled in two
 * stages: the option multiplier goes into the templates at load, the armour technology into each
 * copy as it is made. Load therefore has to run before turrets are requested.
 */
#include "objects/TurretFactory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "core/OptionSystem.h"
#include "objects/Turret.h"
#include "strategy/CommandSystem.h"

SINGLETON_SOURCE(TurretFactory);

namespace
{
// Health of new turrets once their armour is researched.
constexpr float kArmourTechFactor = 2.0f;
}

TurretFactory::TurretFactory() = default;

TurretFactory::~TurretFactory() = default;

void TurretFactory::Load()
{
    LogMsg("TurretFactory::Load", 3);
    LoadXML(XML::OpenDocument(kSpreadsheetFolder + std::string("turret.xml"), "turrets"));
}

void TurretFactory::LoadXML(const XmlElement& e)
{
    m_templates.Read(e, "turret");
    // Once, at load: copies inherit the scaled values.
    const float multiplier = OptionSystem::Get()->m_turretHealthMultiplier;
    for (Turret* tmpl : m_templates.List())
        ScaleObjectHealth(tmpl, multiplier);
}

const Turret* TurretFactory::FindTemplate(const std::string& templateName) const
{
    const Turret* tmpl = m_templates.Find(templateName);
    if (!tmpl)
        GAME_ASSERT_FAIL();
    return tmpl;
}

Turret* TurretFactory::InstantiateNamed(const std::string& templateName, const std::string& name) const
{
    const Turret* tmpl = m_templates.Find(templateName);
    if (!tmpl)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // Nothing here keeps the new object; it passes to the caller.
    Turret* object = new Turret(*tmpl);
    object->SetName(name);
    object->EnsureAutoControl();
    // The technology is checked only at creation, so unlocking it later does not change turrets
    // made earlier through this code. Its factor comes on top of the option multiplier already in
    // the template.
    if (CommandSystem::Get()->IsTechUnlocked(TechType_BuildingTurretArmor))
        ScaleObjectHealth(object, kArmourTechFactor);
    return object;
}
