/*
 * Keeps the ship templates read from ship.xml and makes new ships by finding a template by its
 * template name and copying it. Load has to run before the first request, since a look-up in an
 * empty list asserts and answers null. The factory owns and deletes the templates, while the ships
 * it makes are left to the caller.
 */
#include "objects/ShipFactory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "objects/Ship.h"

ShipFactory::ShipFactory() = default;

ShipFactory::~ShipFactory()
{
    for (Ship* ship : m_templates)
        delete ship;
    m_templates.clear();
}

void ShipFactory::Load()
{
    LogMsg("ShipFactory::Load", 3);
    LoadXML(XML::OpenDocument(kSpreadsheetFolder + std::string("ship.xml"), "ships"));
}

void ShipFactory::LoadXML(const XmlElement& e)
{
    ReadObjectVector(e, "ship", m_templates);
    for (Ship* ship : m_templates)
        ship->SetTemplate(true);
}

const Ship* ShipFactory::FindTemplate(const std::string& templateName) const
{
    for (const Ship* ship : m_templates)
        if (ship->GetTemplateName() == templateName)
            return ship;
    GAME_ASSERT_FAIL();
    return nullptr;
}

Ship* ShipFactory::InstantiateNamed(const std::string& templateName, const std::string& name) const
{
    const Ship* tmpl = FindTemplate(templateName);
    if (!tmpl)
        return nullptr;
    Ship* ship = new Ship(*tmpl);
    ship->SetName(name);
    return ship;
}

Ship* ShipFactory::Instantiate(const std::string& templateName) const
{
    const Ship* tmpl = FindTemplate(templateName);
    if (!tmpl)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // The template name is only the key for the look-up; the copy is called by the template's
    // GetName.
    return InstantiateNamed(templateName, tmpl->GetName());
}
