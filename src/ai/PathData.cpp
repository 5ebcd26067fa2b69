#include "ai/PathData.h"

PathData::PathData(Mobile* owner) : MobileData(MobileData_Path)
{
    m_owner = owner;
}

PathData::PathData(const PathData& tmpl, Mobile* owner) : MobileData(MobileData_Path)
{
    m_owner = owner;
    deg_max_walkable_slope = tmpl.deg_max_walkable_slope;
}

void PathData::LoadXML(const XmlElement& e)
{
    ReadFloat(e, "deg_max_walkable_slope", deg_max_walkable_slope, false);
}

XmlElement PathData::SaveXML(const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    WriteFloat(e, "deg_max_walkable_slope", deg_max_walkable_slope);
    return e;
}

void PathData::SetObstacleContact(physics::Actor* actor, const Ogre::Vector3& point, float time)
{
    m_obstacleActor = actor;
    m_obstaclePoint = point;
    m_obstacleTime = time;
}

void PathData::ClearObstacleContact()
{
    m_obstacleActor = nullptr;
    m_obstaclePoint = Ogre::Vector3::ZERO;
    m_obstacleTime = -1.0f;
}
