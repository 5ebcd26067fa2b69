#include "objects/Wormhole.h"

#include <OgreEntity.h>

#include "physics/PhysicsFactory.h"

namespace
{
const char* const StabilityName[] = {"None", "Stable", "Fluctuating", "Chaotic", "AlienStellar", ""};
}

void Wormhole::LoadXML(const XmlElement& e)
{
    Mobile::LoadXML(e);
    ReadStdString(e, "template", m_templateName, false);
    ReadMID(e, "linked_wormhole_MID", m_linkedWormholeMID, false);
    ReadEnum(e, "stability", m_stability, StabilityName, false);
    ReadStdString(e, "planet2", m_planet2, false);
}

XmlElement Wormhole::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    WriteStdString(e, "template", m_templateName);
    WriteMID(e, "linked_wormhole_MID", m_linkedWormholeMID);
    WriteEnum(e, "stability", m_stability, StabilityName);
    if (!m_planet2.empty())
        WriteStdString(e, "planet2", m_planet2);
    return e;
}

bool Wormhole::AddToScene(Scene* scene)
{
    if (!Mobile::AddToScene(scene))
        return false;
    PhysicsFactory* factory = PhysicsFactory::Get();
    if (m_stability == Stable)
    {
        factory->CreateMobileMeshActor(this, scene, false, GetMeshName());
        factory->CreateMobileTriggerBox(Ogre::Vector3(470.0f, 470.0f, 120.0f), this, scene);
        return true;
    }
    if (!m_entity)
        return false;
    m_entity->setVisible(false);
    factory->CreateMobileStaticSphere(this, 100.0f, scene);
    factory->CreateMobileSphereActor(this, scene, 500.0f);
    return true;
}
