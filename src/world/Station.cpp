#include "world/Station.h"

#include "core/LogSystem.h"
#include "core/UniverseSystem.h"
#include "objects/Ship.h"

Station::Station(const std::string& name, const std::string& descriptor) : Station()
{
    m_name = name;
    m_stationDescriptor = descriptor;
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

// Dock spots come with the station files; until then no spot is known.
bool Station::GetDockSpot(const std::string& name, Ogre::Vector3& position, Ogre::Quaternion& orientation) const
{
    GAME_ASSERT_FAIL();
    return false;
}

// The alert's sirens and defenders come with the station interiors; the
// station remembers that it was raised.
void Station::RaiseHostileAlert()
{
    m_hostileAlert = true;
}
