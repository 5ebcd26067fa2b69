#include "ai/FlightSystem.h"

#include "core/LogSystem.h"
#include "world/UniverseSystem.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "world/SceneSystem.h"

FlightSystem::FlightSystem() = default;

FlightSystem::~FlightSystem() = default;

void FlightSystem::Init()
{
    LogMsg("FlightSystem::Init", 3);
}

void FlightSystem::Update() {}

Ogre::Vector3 FlightSystem::PredictPlayerShipPosition(float seconds) const
{
    const Ship* ship = UniverseSystem::Get()->GetPlayerShip();
    if (!ship)
        return Ogre::Vector3::ZERO;
    const Ogre::Vector3 facing = ship->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    return ship->GetPosition() + facing * ship->Body().GetVelocity() * seconds;
}

Person* FlightSystem::GetPilotOfShip(const Ship* ship, bool aboardOnly) const
{
    if (!ship || ship->GetPilotMID() == 0)
        return nullptr;
    Mobile* pilot = UniverseSystem::Get()->GetMobile(ship->GetPilotMID());
    if (!pilot || !pilot->IsMobileType(MobileType_Person))
        return nullptr;
    if (aboardOnly && !SceneSystem::Get()->IsInsideParent(pilot, ship))
        return nullptr;
    return pilot->AsPerson();
}
