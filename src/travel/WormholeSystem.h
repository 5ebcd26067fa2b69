#pragma once
#include <OgreVector.h>

#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"

namespace Ogre
{
class BillboardSet;
}
class Ship;
class Stellar;
class Wormhole;

// Wormhole passages: ships entering a wormhole go into the tunnel space of
// the passage, whose rings are drawn along its stable points.
class WormholeSystem : public XML, public SavedSystem, public Singleton<WormholeSystem>
{
public:
    WormholeSystem();
    ~WormholeSystem() override;

    void Init();

    // The saved state: the way to the final battle and the energy fluctuations.
    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    void ResetState() override;
    // Top speed and acceleration of a ship in a wormhole passage of that
    // stability (1 Stable, 2 Fluctuating, 3 Chaotic, 4 AlienStellar); each
    // energy fluctuation so far adds 15 %.
    float GetPassageTopSpeed(int stability) const;
    float GetPassageAcceleration(int stability) const;
    template <class Io>
    void Fields(Io& io);
    // Energy fluctuations so far; each widens a stable passage.
    int GetNumEnergyFluctuations() const { return m_numEnergyFluctuation; }
    // One more energy fluctuation; more than three is reported.
    void AddEnergyFluctuation();
    // Takes a ship that flew into the wormhole into the passage's tunnel
    // space, at its start, and notes where it comes out: in front of the
    // linked wormhole (further in front of a chaotic one; ships nobody
    // watches a little scattered).
    void EnterWormhole(Wormhole* wormhole, Ship* ship);
    // A wormhole put into a star system is joined to the wormhole its link
    // names: the partner names it back. A partner already joined to another
    // wormhole keeps that one (an assertion).
    void LinkWormhole(Wormhole* wormhole);
    // The wormhole that stands in star system a and whose partner stands in
    // b; null when none joins them (missing or equal star systems are
    // reported).
    Wormhole* FindWormholeBetween(const Stellar* a, const Stellar* b) const;
    // The wormhole goes out of the passages, ahead of its deletion; one in no
    // scene is reported.
    void UnregisterWormholeLink(Wormhole* wormhole);
    // The player's ship is pulled into the alien star system's passage; it
    // comes out far in front of the alien home world's star. Other ships
    // stay where they are.
    void EnterFinalBattlePath(Ship* ship);
    // Turns a ship in the tunnel at once towards the point of the tunnel's
    // path 500 units on from the point nearest to it, and stops its turning:
    // a ship knocked off course is set back on its way.
    void RealignShip(Stellar* stellar, Ship* ship);
    // The distance from a position to the tunnel's path (the line through
    // its stable points) and the segment (its two point indices) nearest to
    // it, the first on ties.
    static float DistanceToPath(const Stellar* stellar, const Ogre::Vector3& position, int& from, int& to);
    // The point of the path that lies that far on from the position's
    // nearest point (past its end, along the last segment), and the path's
    // direction there.
    static Ogre::Vector3 FindPointAlongPath(const Stellar* stellar, const Ogre::Vector3& position, float distance,
                                            Ogre::Vector3& direction);

    // Distance in front of the linked wormhole where ships come out.
    static float ExitDistance(int stability) { return stability == 3 ? 5000.0f : 2000.0f; }

    // The tunnel of the current tunnel space: a glowing ring at every stable
    // point after the first. Built when the tunnel space is activated,
    // destroyed with its scene objects, forgotten when the scene goes.
    void BuildTunnel(Stellar* stellar);
    void DestroyTunnel(Stellar* stellar);
    void ForgetSceneObjects();
    Ogre::BillboardSet* GetTunnelRings() const { return m_tunnelRings; }

    bool IsPlayerOnPathToFinalBattle() const { return m_isPlayerOnPathToFinalBattle; }
    void SetPlayerOnPathToFinalBattle(bool onPath) { m_isPlayerOnPathToFinalBattle = onPath; }

private:
    Ogre::BillboardSet* m_tunnelRings = nullptr;
    bool m_isPlayerOnPathToFinalBattle = false;
    int m_numEnergyFluctuation = 0;
};
