#include "ai/FlightSystem.h"

#include "core/LogSystem.h"
#include "core/UniverseSystem.h"
#include "objects/Ship.h"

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
    return ship->GetPosition() + facing * ship->GetVelocity() * seconds;
}
