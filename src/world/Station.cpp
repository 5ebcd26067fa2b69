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
