#pragma once
#include <list>
#include <map>
#include <set>
#include <string>

#include <OgreVector.h>

#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"

namespace Ogre
{
class BillboardSet;
class Entity;
}
class Ship;
class Stellar;
class Wormhole;

// Wormhole passages. Wormholes join star systems in pairs; a ship that flies
// into one passes into the passage's tunnel space, flies the tunnel under
// forced acceleration (hurt and turned back when it strays from the centre
// line) and comes out in front of the partner wormhole. The system keeps the
// registry of linked wormholes and the graph of the star systems they join,
// draws the tunnel of the current tunnel space, and holds the count of energy
// fluctuations (which make every passage harder) and the player's one-way
// trip to the final battle.
class WormholeSystem : public XML, public SavedSystem, public Singleton<WormholeSystem>
{
public:
    WormholeSystem();
    ~WormholeSystem() override;

    void Init();

    // The saved state: the way to the final battle and the energy fluctuations.
    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    // Before a load: no links, no trip to the final battle, no fluctuations.
    void ResetState() override;
    template <class Io>
    void Fields(Io& io);

    // --- The links between star systems ----------------------------------------
    // A wormhole entering its scene is linked to the partner it names once
    // that partner stands in a scene too; both star systems then reach each
    // other.
    void RegisterWormholeLink(Wormhole* wormhole);
    // Before a wormhole goes away: its link and its star systems' link.
    void UnregisterWormholeLink(Wormhole* wormhole);
    // The linked wormhole standing in a whose partner stands in b; null when
    // none.
    Wormhole* FindWormholeBetween(const Stellar* a, const Stellar* b) const;
    std::set<std::string> GetLinkedStellars(const std::string& stellar) const;
    bool AreStellarsLinked(const std::string& from, const std::string& to) const;
    // The star system of the wormhole's partner.
    Stellar* GetLinkedStellar(const Wormhole* wormhole) const;

    // --- Passing through ------------------------------------------------------------
    // Takes a ship that flew into the wormhole into the passage's tunnel
    // space, at its start, and notes where it comes out: in front of the
    // partner (further in front of a chaotic one; ships nobody watches a
    // little scattered).
    void EnterWormhole(Wormhole* wormhole, Ship* ship);
    // The player's ship is pulled into the alien star system's passage; it
    // comes out far in front of the alien home world's star. Other ships
    // stay where they are.
    void EnterFinalBattlePath(Ship* ship);
    // A frame of a tunnel space, current or not: the ships that reached the
    // tunnel's end leave it, the others are kept on the path.
    void UpdateWormholeStellar(Stellar* stellar);
    // A ship far from the centre line is hurt and turned back.
    void UpdateShipInTunnel(Ship* ship, Stellar* stellar);
    void DamageShipOffPath(Stellar* stellar, Ship* ship);
    // Turns a ship in the tunnel at once towards the point of the path 500
    // units on from the point nearest to it, and stops its turning.
    void SteerBackToPath(Stellar* stellar, Ship* ship);
    // The ship leaves the tunnel for the partner's star system.
    void ExitWormhole(Stellar* stellar, Ship* ship);
    // Whether the ship has come to the end of the tunnel: within 500 of its
    // exit, or past it.
    static bool HasReachedTunnelEnd(const Stellar* stellar, const Ship* ship);

    // --- Flight in the tunnel ---------------------------------------------------------
    // Top speed and forced acceleration in a tunnel of that stability (1
    // Stable, 2 Fluctuating, 3 Chaotic, 4 AlienStellar), by the space
    // difficulty; each energy fluctuation so far adds 15 %.
    float GetMaxSpeed(int stability) const;
    float GetAcceleration(int stability) const;
    // The roll, in degrees a second, that the tunnel adds to a ship in it;
    // 0 anywhere else.
    float GetRollRate(const Ship* ship) const;
    // The distance from a position to the tunnel's path (the line through
    // its stable points) and the segment (its two point indices) nearest to
    // it, the first on ties.
    static float DistanceToPath(const Stellar* stellar, const Ogre::Vector3& position, int& from, int& to);
    // The point of the path that lies that far on from the position's
    // nearest point (past its end, along the last segment), and the path's
    // direction there.
    static Ogre::Vector3 FindPointAlongPath(const Stellar* stellar, const Ogre::Vector3& position, float distance,
                                            Ogre::Vector3& direction);
    // Distance in front of the partner wormhole where ships come out.
    static float ExitDistance(int stability) { return stability == 3 ? 5000.0f : 2000.0f; }

    // --- Energy fluctuations and the final battle -----------------------------------
    // Each fluctuation widens the stable passages and speeds every tunnel
    // up; a fourth is reported (and counted).
    void AddEnergyFluctuation();
    int GetNumEnergyFluctuations() const { return m_numEnergyFluctuation; }
    bool IsPlayerOnPathToFinalBattle() const { return m_isPlayerOnPathToFinalBattle; }
    void SetPlayerOnPathToFinalBattle(bool onPath) { m_isPlayerOnPathToFinalBattle = onPath; }
    // The player is away from the home galaxy: his person (in whatever ship
    // or station) is in a star system, or on a planet of one, of another
    // galaxy, or on the one-way trip to the final battle. A passage's tunnel
    // space counts for no galaxy; a player in no scene is at home.
    bool IsPlayerInDistantGalaxy() const;
    static inline const std::string kHomeGalaxy = "Virgo";

    // --- The tunnel of the current tunnel space -------------------------------------
    // A cylinder segment between consecutive stable points, a joint where
    // two meet and a glowing ring at every stable point after the first.
    // Built when the tunnel space is activated, destroyed with its scene
    // objects, forgotten when the scene goes.
    void BuildTunnel(Stellar* stellar);
    void DestroyTunnel(Stellar* stellar);
    void ForgetTunnel();
    // The alien tunnel runs through four stages of 2 s each, cross-fading
    // within each stage while its texture scrolls.
    void AnimateAlienTunnel(Stellar* stellar);
    // Every segment's material after the graphics settings changed.
    void UpdateCylinderMaterials();
    Ogre::BillboardSet* GetTunnelRings() const { return m_tunnelRings; }
    const std::list<Ogre::Entity*>& GetTunnelCylinders() const { return m_tunnelCylinders; }

private:
    Ogre::Entity* CreateTunnelSegment(Stellar* stellar, int index, const Ogre::Vector3& at,
                                      const Ogre::Quaternion& orientation, float length);
    void CreateTunnelJoint(Stellar* stellar, int index, const Ogre::Vector3& at, const Ogre::Quaternion& orientation);

    std::set<MID> m_linkedWormholes;
    std::map<std::string, std::set<std::string>> m_stellarLinks;
    Ogre::BillboardSet* m_tunnelRings = nullptr;
    std::list<Ogre::Entity*> m_tunnelCylinders;
    bool m_isPlayerOnPathToFinalBattle = false;
    int m_numEnergyFluctuation = 0;
};
