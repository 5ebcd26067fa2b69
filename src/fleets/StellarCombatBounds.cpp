#include "fleets/StellarCombatBounds.h"

#include "core/LogSystem.h"
#include "objects/Ship.h"

namespace
{
constexpr float kStationCombatRadius = 20000.0f;
constexpr float kBattleshipCombatRadius = 10000.0f;
constexpr float kShipCombatRadius = 5000.0f;
}

StellarCombatBounds::StellarCombatBounds(int faction) : m_faction(faction) {}

StellarCombatBounds::~StellarCombatBounds() = default;

void StellarCombatBounds::AddShip(Ship* ship)
{
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_bounds.merge(GetCombatBox(ship));
    m_ships.push_back(ship);
}

bool StellarCombatBounds::IsSameFaction(const Ship* ship) const
{
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return ship->GetFaction() == m_faction;
}

bool StellarCombatBounds::Touches(const Ship* ship) const
{
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return m_bounds.intersects(GetCombatBox(ship));
}

bool StellarCombatBounds::Intersects(const StellarCombatBounds* other) const
{
    if (!other)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return m_bounds.intersects(other->m_bounds);
}

float StellarCombatBounds::GetCombatRadius(const Ship* ship)
{
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return kShipCombatRadius;
    }
    if (ship->IsStation())
        return kStationCombatRadius;
    if (ship->IsBattleship())
        return kBattleshipCombatRadius;
    return kShipCombatRadius;
}

Ogre::AxisAlignedBox StellarCombatBounds::GetCombatBox(const Ship* ship)
{
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return Ogre::AxisAlignedBox();
    }
    const Ogre::Vector3 reach(GetCombatRadius(ship));
    return Ogre::AxisAlignedBox(ship->GetPosition() - reach, ship->GetPosition() + reach);
}
