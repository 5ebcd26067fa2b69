#pragma once
#include <map>

#include "core/Singleton.h"
#include "core/XML.h"
#include "fleets/AlienFleet.h"

class Landscape;

// The alien invasion: the fleets of the alien space portals, by portal.
class AlienInvasionSystem : public XML, public Singleton<AlienInvasionSystem>
{
public:
    AlienInvasionSystem();
    ~AlienInvasionSystem() override;

    void Init();
    void Update();
    // A ship left the game: the alien fleets forget it.
    void OnShipRemoved(MID ship);
    // The player left a planet surface: when it is the invasion's target and
    // its time has come, the planet is invaded. Planet invasions come with
    // the alien invasion's course.
    void OnLandscapeDeactivated(Landscape* landscape) {}

    // The fleet of a portal just made, with nothing spawned yet.
    AlienFleet* CreateAlienFleet(MID portal);
    // The portal's fleet; null when it has none (reported unless quiet).
    AlienFleet* GetAlienFleet(MID portal, bool quiet);
    // The portal is gone: its fleet goes with it.
    void OnPortalScriptDestroyed(MID portal);
    // The planet the aliens invade now; 0 while they invade none (the
    // invasion's course chooses it).
    MID GetInvadedPlanetMID() const { return m_midInvadedPlanet; }
    // The invasion begins, once: its start time is kept. The player's story
    // flag and the events that follow come with the invasion's course.
    void BeginInvasion();
    bool HasInvasionBegun() const { return m_tmInvasionBegan != -1.0f; }
    // When it began; -1 before.
    float GetTimeInvasionBegan() const { return m_tmInvasionBegan; }
    // The live portals (each has its fleet).
    size_t GetNumPortals() const { return m_fleets.size(); }
    // The cartographer's bad feeling before the invasion; its hail comes
    // with the invasion's course.
    void OnAlienInvasionEvent();
    // Whether the aliens are invading that planet.
    bool IsPlanetInvaded(MID planet) const { return planet != 0 && planet == m_midInvadedPlanet; }
    // Every alien fleet, by its portal.
    const std::map<MID, AlienFleet>& GetAlienFleets() const { return m_fleets; }

private:
    std::map<MID, AlienFleet> m_fleets;
    MID m_midInvadedPlanet = 0;
    float m_tmInvasionBegan = -1.0f;
};
