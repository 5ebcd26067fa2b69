/*
 * Owns the wormhole templates read from wormhole.xml and deletes them when it is destroyed.
 * Wormholes being loaded or saved look up their template here by name, and Instantiate makes fresh
 * copies.
 */
#include "objects/WormholeFactory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "objects/Wormhole.h"

SINGLETON_SOURCE(WormholeFactory);

WormholeFactory::WormholeFactory() = default;

WormholeFactory::~WormholeFactory()
{
    for (Wormhole* wormhole : m_templates)
        delete wormhole;
    m_templates.clear();
}

void WormholeFactory::Load()
{
    LogMsg("WormholeFactory::Load", 3);
    LoadXML(XML::OpenDocument(kSpreadsheetFolder + std::string("wormhole.xml"), "wormholes"));
}

void WormholeFactory::LoadXML(const XmlElement& e)
{
    ReadObjectVector(e, "wormhole", m_templates);
    for (Wormhole* wormhole : m_templates)
        wormhole->SetTemplate(true);
}

const Wormhole* WormholeFactory::FindTemplate(const std::string& templateName) const
{
    for (const Wormhole* wormhole : m_templates)
        if (wormhole->GetTemplateName() == templateName)
            return wormhole;
    // Callers have to cope with null: a wormhole being loaded goes on with its own keys, and one
    // being saved stops after the common part.
    GAME_ASSERT_FAIL();
    return nullptr;
}

// The factory keeps no record of the copy, so the caller has to take care of the new object.
Wormhole* WormholeFactory::Instantiate(const std::string& templateName) const
{
    const Wormhole* tmpl = FindTemplate(templateName);
    if (!tmpl)
        return nullptr;
    // The copy keeps the name a copy starts with: the caller names the
    // wormhole it makes.
    return new Wormhole(*tmpl);
}

void WormholeFactory::SetWormholeLink(Wormhole* wormhole, MID linkedWormhole, const std::string& planet1,
                                      const std::string& planet2, const std::string& wormholeStellar)
{
    if (!wormhole)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Sets this end only; the partner needs a call of its own to lead back.
    wormhole->SetLink(linkedWormhole, planet1, planet2, wormholeStellar);
}
