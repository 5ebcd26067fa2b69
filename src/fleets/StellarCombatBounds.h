#pragma once
#include <vector>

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

    // The ships in the order they were taken in.
    using ShipList = std::vector<Ship*>;

    int GetFaction() const { return m_faction; }
    const Ogre::AxisAlignedBox& GetBounds() const { return m_bounds; }
    const ShipList& GetShips() const { return m_ships; }

    // Takes the ship in and grows the box by the ship's combat box.
    void AddShip(Ship* ship);
    // The same with the ship's combat box already at hand.
    void AddShip(Ship* ship, const Ogre::AxisAlignedBox& combatBox);
    // The first entry of the ship goes; the box is not shrunk.
    void RemoveShip(Ship* ship);
    bool ContainsShip(const Ship* ship) const;
    // The ship's combat box meets the group's box.
    bool Touches(const Ship* ship) const;
    bool Touches(const Ogre::AxisAlignedBox& combatBox) const { return m_bounds.intersects(combatBox); }
    bool Intersects(const StellarCombatBounds* other) const;

    // How far a ship fights: stations furthest, battleships further than
    // other ships; and its position grown by that on every axis.
    static float GetCombatRadius(const Ship* ship);
    static Ogre::AxisAlignedBox GetCombatBox(const Ship* ship);

private:
    int m_faction;
    ShipList m_ships;
    Ogre::AxisAlignedBox m_bounds;
};
