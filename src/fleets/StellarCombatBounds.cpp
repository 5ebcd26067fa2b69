#include "fleets/StellarCombatBounds.h"

#include <algorithm>

#include "core/LogSystem.h"

// The operations that read a ship's kind, faction and place are with the
// fleet system's combat step (fleets/FleetSystem.cpp), which knows ships.

StellarCombatBounds::StellarCombatBounds(int faction) : m_faction(faction) {}

StellarCombatBounds::~StellarCombatBounds() = default;

void StellarCombatBounds::RemoveShip(Ship* ship)
{
    const auto found = ship ? std::find(m_ships.begin(), m_ships.end(), ship) : m_ships.end();
    if (found == m_ships.end())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_ships.erase(found);
}

bool StellarCombatBounds::ContainsShip(const Ship* ship) const
{
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return std::find(m_ships.begin(), m_ships.end(), ship) != m_ships.end();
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
