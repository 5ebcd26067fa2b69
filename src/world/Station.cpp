#include "world/Station.h"

#include "core/LogSystem.h"
#include "core/Mobile.h"
#include "core/UniverseSystem.h"
#include "objects/Ship.h"

Station::Station(const std::string& name, const std::string& descriptor) : Station()
{
    m_name = name;
    m_stationDescriptor = descriptor;
}

void Station::LoadXML(const XmlElement& e)
{
    Scene::LoadXML(e);
    ReadValueObjectVector(e, "dock_spot", m_dockSpots);
}

Ship* Station::GetAssociatedShip() const
{
    Mobile* mobile = UniverseSystem::Get()->GetMobile(m_associatedShipMID);
    if (!mobile || !mobile->IsMobileType(MobileType_Ship))
    {
        LogMsg("Station::GetAssociatedShip failed for " + m_name, 2);
        return nullptr;
    }
    return mobile->AsShip();
}

const DockSpot* Station::GetDockSpot(const std::string& name) const
{
    for (const DockSpot& spot : m_dockSpots)
        if (spot.m_name == name)
            return &spot;
    return nullptr;
}

MID Station::GetDockSpotOccupant(const std::string& name) const
{
    auto found = m_dockSpotAssignments.find(name);
    return found != m_dockSpotAssignments.end() ? found->second : 0;
}

bool Station::AssignDockSpot(const std::string& name, const Mobile* mobile)
{
    if (!mobile || !GetDockSpot(name) || GetDockSpotOccupant(name) != 0)
        return false;
    m_dockSpotAssignments[name] = mobile->GetMID();
    return true;
}

void Station::ReleaseDockSpot(const std::string& name)
{
    m_dockSpotAssignments.erase(name);
}

bool Station::GetDockSpot(const std::string& name, Ogre::Vector3& position, Ogre::Quaternion& orientation) const
{
    const DockSpot* spot = GetDockSpot(name);
    if (!spot)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    position = spot->m_shipPosition;
    orientation = spot->m_shipOrientation;
    return true;
}

// The alert's sirens and defenders come with the station interiors; the
// station remembers that it was raised.
void Station::RaiseHostileAlert()
{
    m_hostileAlert = true;
}
