#include "fleets/StellarCombatBounds.h"

#include "core/LogSystem.h"

StellarCombatBounds::StellarCombatBounds(int faction) : m_faction(faction) {}

StellarCombatBounds::~StellarCombatBounds() = default;

void StellarCombatBounds::AddShip(Ship* ship, const Ogre::AxisAlignedBox& combatBox)
{
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_bounds.merge(combatBox);
    m_ships.push_back(ship);
}

bool StellarCombatBounds::Touches(const Ogre::AxisAlignedBox& combatBox) const
{
    return m_bounds.intersects(combatBox);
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
