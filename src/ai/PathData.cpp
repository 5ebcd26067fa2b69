#include "ai/PathData.h"

#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"

PathData::PathData(Mobile* owner) : MobileData(MobileData_Path)
{
    m_owner = owner;
}

PathData::PathData(const PathData& tmpl, Mobile* owner) : MobileData(MobileData_Path)
{
    m_owner = owner;
    FieldCopier::Copy(*this, tmpl);
}

template <class Io>
void PathData::Fields(Io& io)
{
    io.Field("deg_max_walkable_slope", deg_max_walkable_slope);
}

void PathData::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement PathData::SaveXML(const std::string& name)
{
    return FieldWriter<PathData>::Save(*this, name);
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

void PathData::ClearStationDestination()
{
    m_hasStationDestination = false;
    m_stationDestinationPosition = Ogre::Vector3::ZERO;
    m_timeDepartStationDestination = -1.0f;
}
