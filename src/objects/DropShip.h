#pragma once
#include "objects/Vehicle.h"

// The craft that carries persons between a ship in orbit and the ground; the
// persons aboard are its passengers.
class DropShip : public Vehicle
{
public:
    DropShip() { m_mobileType = MobileType_DropShip; }
    DropShip(const DropShip& tmpl) = default;
};
