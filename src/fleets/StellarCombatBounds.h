#pragma once
#include <list>

#include <OgreAxisAlignedBox.h>

class Ship;

// The ships of one faction that keep together in a star system the player is
// not in, and the box their combat reach covers. Groups of hostile factions
// whose boxes meet are fighting.
class StellarCombatBounds
{
public:
    explicit StellarCombatBounds(int faction);
    virtual ~StellarCombatBounds();

    int GetFaction() const { return m_faction; }
    const Ogre::AxisAlignedBox& GetBounds() const { return m_bounds; }
    const std::list<Ship*>& GetShips() const { return m_ships; }

    // Takes the ship in and grows the box by the ship's combat box (the box
    // the fleet system works out for it).
    void AddShip(Ship* ship, const Ogre::AxisAlignedBox& combatBox);
    // A ship's combat box meets the group's box.
    bool Touches(const Ogre::AxisAlignedBox& combatBox) const;
    bool Intersects(const StellarCombatBounds* other) const;

private:
    int m_faction;
    std::list<Ship*> m_ships;
    Ogre::AxisAlignedBox m_bounds;
};
