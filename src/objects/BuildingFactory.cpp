/*
 * Keeps the building templates read from building.xml and makes new buildings by copying one found
 * by name. Load must run before the lookups can find anything.
 */
#include "objects/BuildingFactory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "objects/Building.h"
#include "strategy/CommandSystem.h"

SINGLETON_SOURCE(BuildingFactory);

namespace
{
// Health of new buildings once their armour is researched.
constexpr float kArmourTechFactor = 2.5f;
}

BuildingFactory::BuildingFactory() = default;

BuildingFactory::~BuildingFactory() = default;

void BuildingFactory::Load()
{
    LogMsg("BuildingFactory::Load", 3);
    LoadXML(XML::OpenDocument(kSpreadsheetFolder + std::string("building.xml"), "buildings"));
}

void BuildingFactory::LoadXML(const XmlElement& e)
{
    m_templates.Read(e, "building");
}

const Building* BuildingFactory::FindTemplate(const std::string& templateName) const
{
    const Building* tmpl = m_templates.Find(templateName);
    if (!tmpl)
        GAME_ASSERT_FAIL();
    return tmpl;
}

Building* BuildingFactory::Instantiate(const std::string& templateName) const
{
    const Building* tmpl = m_templates.Find(templateName);
    if (!tmpl)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // The caller owns the new building.
    Building* object = new Building(*tmpl);
    object->SetName(tmpl->GetName());
    // The factor goes on the copy, so the template keeps its health and repeated calls do not
    // compound it. Buildings made before the research are not changed here.
    if (CommandSystem::Get()->IsTechUnlocked(TechType_BuildingTurretArmor))
        ScaleObjectHealth(object, kArmourTechFactor);
    return object;
}
