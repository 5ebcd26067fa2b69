/*
 * Loads the asteroid templates from XML, owns them until its destructor runs and copies them into
 * new asteroids. Load must run before FindTemplate or Instantiate can find anything.
 */
#include "objects/AsteroidFactory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "objects/Asteroid.h"

SINGLETON_SOURCE(AsteroidFactory);

AsteroidFactory::AsteroidFactory() = default;

AsteroidFactory::~AsteroidFactory()
{
    for (Asteroid* asteroid : m_templates)
        delete asteroid;
    m_templates.clear();
}

void AsteroidFactory::Load()
{
    LogMsg("AsteroidFactory::Load", 3);
    LoadXML(XML::OpenDocument(kSpreadsheetFolder + std::string("asteroid.xml"), "asteroids"));
}

void AsteroidFactory::LoadXML(const XmlElement& e)
{
    ReadObjectVector(e, "asteroid", m_templates);
    // The mark makes Asteroid::GetTemplate return null for these objects instead of looking up a
    // template of a template.
    for (Asteroid* asteroid : m_templates)
        asteroid->SetTemplate(true);
}

const Asteroid* AsteroidFactory::FindTemplate(const std::string& templateName) const
{
    for (const Asteroid* asteroid : m_templates)
        if (asteroid->GetTemplateName() == templateName)
            return asteroid;
    GAME_ASSERT_FAIL();
    return nullptr;
}

Asteroid* AsteroidFactory::Instantiate(const std::string& templateName) const
{
    const Asteroid* tmpl = FindTemplate(templateName);
    if (!tmpl)
        return nullptr;
    // The new asteroid is not kept in m_templates, so the destructor here does not delete it.
    Asteroid* asteroid = new Asteroid(*tmpl);
    asteroid->SetName(tmpl->GetName());
    return asteroid;
}
