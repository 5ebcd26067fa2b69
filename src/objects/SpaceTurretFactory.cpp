/*
 * Reads the turret templates from their XML document and makes new turrets by copying them. Load
 * must run before the look-ups can find anything; it opens the document and passes it to LoadXML,
 * which fills the list that FindTemplate and Instantiate search.
 */
#include "objects/SpaceTurretFactory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "objects/SpaceTurret.h"

SINGLETON_SOURCE(SpaceTurretFactory);

SpaceTurretFactory::SpaceTurretFactory() = default;

SpaceTurretFactory::~SpaceTurretFactory() = default;

void SpaceTurretFactory::Load()
{
    LogMsg("SpaceTurretFactory::Load", 3);
    LoadXML(XML::OpenDocument(kSpreadsheetFolder + std::string("spaceturret.xml"), "spaceturrets"));
}

void SpaceTurretFactory::LoadXML(const XmlElement& e)
{
    m_templates.Read(e, "spaceturret");
}

const SpaceTurret* SpaceTurretFactory::FindTemplate(const std::string& templateName) const
{
    const SpaceTurret* tmpl = m_templates.Find(templateName);
    if (!tmpl)
        GAME_ASSERT_FAIL();
    return tmpl;
}

SpaceTurret* SpaceTurretFactory::Instantiate(const std::string& templateName) const
{
    const SpaceTurret* tmpl = m_templates.Find(templateName);
    if (!tmpl)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // The factory keeps no pointer to the copy, so the caller has to take charge of it.
    SpaceTurret* object = new SpaceTurret(*tmpl);
    object->SetName(tmpl->GetName());
    return object;
}
