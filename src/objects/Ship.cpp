#include "objects/Ship.h"

#include "physics/PhysicsFactory.h"
#include "world/Scene.h"

void Ship::LoadXML(const XmlElement& e)
{
    Mobile::LoadXML(e);
    ReadStdString(e, "template", m_templateName, false);
    ReadBool(e, "is_station", m_isStation, false);
    ReadBool(e, "is_battleship", m_isBattleship, false);
}

bool Ship::AddToScene(Scene* scene)
{
    if (!Mobile::AddToScene(scene))
        return false;
    const bool kinematic = m_isStation || m_templateName == "AlienMotherShip" ||
                           scene->GetKind() == Scene::KindLandscape || scene->GetKind() == Scene::KindStation;
    PhysicsFactory::Get()->CreateMobilePhysics(this, scene, kinematic);
    return true;
}

XmlElement Ship::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    WriteStdString(e, "template", m_templateName);
    return e;
}
