#include "objects/Planet.h"

#include "physics/PhysicsFactory.h"

void Planet::LoadXML(const XmlElement& e)
{
    Mobile::LoadXML(e);
    ReadStdString(e, "template", m_templateName, false);
    ReadStdString(e, "galaxy_view_material", m_galaxyViewMaterial, false);
    ReadStdString(e, "moon_of", m_moonOf, false);
}

XmlElement Planet::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    WriteStdString(e, "template", m_templateName);
    if (!m_galaxyViewMaterial.empty())
        WriteStdString(e, "galaxy_view_material", m_galaxyViewMaterial);
    if (!m_moonOf.empty())
        WriteStdString(e, "moon_of", m_moonOf);
    return e;
}

bool Planet::AddToScene(Scene* scene)
{
    if (!Mobile::AddToScene(scene))
        return false;
    PhysicsFactory::Get()->CreateMobilePhysics(this, scene, false);
    return true;
}
