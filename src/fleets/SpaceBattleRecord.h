#pragma once
#include <string>
#include <vector>

#include <OgreAxisAlignedBox.h>

#include "core/XML.h"

class Mobile;
class Ship;

// One battle between two factions' ships in a star system, from its first
// loss on: the box around that loss in which further losses of either side
// count for it, what each side lost (the kinds of the destroyed units), the
// station fought over, and how many enemies the player's ship destroyed in
// it. It ends when one side has no ship left in its box.
class SpaceBattleRecord : public XML
{
public:
    SpaceBattleRecord();

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;

    // Opens the battle with its first loss; false when the loss opens none
    // (the killer's own faction, a victim without home base, a station in
    // the box whose place cannot be read).
    bool Begin(Ship* victim, MID killer, int killerFaction);
    // Books a loss of either side in the box (any place at the opening
    // instant); false for a loss that is not this battle's.
    bool AddKill(Mobile* victim, MID killer);
    // Over when the ships of one side (or of both) are gone from the box;
    // the winner is the side still there, 0 when none is.
    bool IsBattleOver(int& winner) const;

    const std::string& GetStellarName() const { return m_stellar; }
    const Ogre::AxisAlignedBox& GetBounds() const { return m_bounds; }
    float GetTimeBegan() const { return m_timeBegan; }
    float GetTimeLastKill() const { return m_timeLastKill; }
    int GetFaction1() const { return m_faction1; }
    int GetFaction2() const { return m_faction2; }
    const std::string& GetHomeBaseName1() const { return m_homeBaseName1; }
    const std::string& GetHomeBaseName2() const { return m_homeBaseName2; }
    const std::vector<int>& GetDestroyed1() const { return m_destroyed1; }
    const std::vector<int>& GetDestroyed2() const { return m_destroyed2; }
    MID GetDefendedStation() const { return m_defendedStation; }
    int GetDefendedStationFaction() const { return m_defendedStationFaction; }
    const std::string& GetDefendedStationOrbitPlanet() const { return m_defendedStationOrbitPlanet; }
    int GetPlayerKills() const { return m_playerKills; }

    template <class Io>
    void Fields(Io& io);

private:
    // One more enemy of the player's faction destroyed by his ship.
    void CountPlayerKill(const Mobile* victim, MID killer);

    std::string m_stellar;
    Ogre::AxisAlignedBox m_bounds;
    float m_timeBegan = -1.0f;
    float m_timeLastKill = -1.0f;
    int m_faction1 = 0;
    std::string m_homeBaseName1;
    std::vector<int> m_destroyed1;
    int m_faction2 = 0;
    std::string m_homeBaseName2;
    std::vector<int> m_destroyed2;
    MID m_defendedStation = 0;
    int m_defendedStationFaction = 0;
    std::string m_defendedStationOrbitPlanet;
    int m_playerKills = 0;
};
