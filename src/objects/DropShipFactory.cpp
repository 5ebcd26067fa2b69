#include "objects/DropShipFactory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "objects/DropShip.h"

SINGLETON_SOURCE(DropShipFactory);

DropShipFactory::DropShipFactory() = default;

DropShipFactory::~DropShipFactory() = default;

void DropShipFactory::Load()
{
    LogMsg("DropShipFactory::Load", 3);
    LoadXML(XML::OpenDocument(kSpreadsheetFolder + std::string("drop_ship.xml"), "drop_ships"));
}

void DropShipFactory::LoadXML(const XmlElement& e)
{
    m_templates.Read(e, "drop_ship");
    for (DropShip* tmpl : m_templates.List())
        tmpl->SetName("template");
}

const DropShip* DropShipFactory::FindTemplate(const std::string& templateName) const
{
    const DropShip* tmpl = m_templates.Find(templateName);
    if (!tmpl)
        GAME_ASSERT_FAIL();
    return tmpl;
}

DropShip* DropShipFactory::InstantiateNamed(const std::string& templateName, const std::string& name) const
{
    const DropShip* tmpl = m_templates.Find(templateName);
    if (!tmpl)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    DropShip* object = new DropShip(*tmpl);
    object->SetName(name);
    return object;
}
