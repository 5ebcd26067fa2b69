/*
 * Keeps the flier templates read from flier.xml and copies them into new fliers; the file must be
 * read first, since both lookups search that list.
 */
#include "objects/FlierFactory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "objects/Flier.h"

SINGLETON_SOURCE(FlierFactory);

FlierFactory::FlierFactory() = default;

FlierFactory::~FlierFactory() = default;

void FlierFactory::Load()
{
    LogMsg("FlierFactory::Load", 3);
    LoadXML(XML::OpenDocument(kSpreadsheetFolder + std::string("flier.xml"), "fliers"));
}

void FlierFactory::LoadXML(const XmlElement& e)
{
    m_templates.Read(e, "flier");
}

const Flier* FlierFactory::FindTemplate(const std::string& templateName) const
{
    const Flier* tmpl = m_templates.Find(templateName);
    if (!tmpl)
        GAME_ASSERT_FAIL();
    return tmpl;
}

Flier* FlierFactory::Instantiate(const std::string& templateName) const
{
    const Flier* tmpl = m_templates.Find(templateName);
    if (!tmpl)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // The caller receives a raw pointer. The copy constructor keeps the address of the template,
    // which must therefore outlive the new flier.
    Flier* object = new Flier(*tmpl);
    object->SetName(tmpl->GetName());
    return object;
}
