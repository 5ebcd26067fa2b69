#pragma once
// The game's objects by MID for the worlds the systems read the game
// through: null, and quietly, for MID 0, an unknown MID or an object of
// another kind (a world's caller decides whether that is a fault).
#include "objects/Mobile.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "world/UniverseSystem.h"

namespace lookup
{
inline Mobile* Find(MID mid)
{
    return mid != 0 ? UniverseSystem::Get()->GetMobile(mid) : nullptr;
}

inline Person* FindPerson(MID mid)
{
    Mobile* mobile = Find(mid);
    return mobile && mobile->IsMobileType(MobileType_Person) ? mobile->AsPerson() : nullptr;
}

inline Ship* FindShip(MID mid)
{
    Mobile* mobile = Find(mid);
    return mobile && mobile->IsMobileType(MobileType_Ship) ? mobile->AsShip() : nullptr;
}
}
