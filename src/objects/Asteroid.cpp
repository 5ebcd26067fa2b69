#include "objects/Asteroid.h"

#include <OgreEntity.h>

#include "physics/PhysicsFactory.h"

void Asteroid::LoadXML(const XmlElement& e)
{
    Mobile::LoadXML(e);
    ReadStdString(e, "template", m_templateName, false);
}

XmlElement Asteroid::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    WriteStdString(e, "template", m_templateName);
    return e;
}

bool Asteroid::AddToScene(Scene* scene)
{
    if (!Mobile::AddToScene(scene))
        return false;
    PhysicsFactory::Get()->CreateMobilePhysics(this, scene, false);
    if (m_entity)
        m_entity->setRenderQueueGroup(75);
    return true;
}
