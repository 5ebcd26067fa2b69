#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"
#include "fleets/AlienFleet.h"

class Landscape;

// The alien invasion of the late game. It waits until the player's side has
// won the war between the factions, begins once, and from then on opens alien
// space portals one after another in the star systems of the home galaxy and
// invades colonised planets one at a time: a colony falls unless the player
// stands on its surface and holds it against waves of alien legion. It keeps
// the fleets of the portals, by portal, for the portals' own scripts.
class AlienInvasionSystem : public XML, public SavedSystem, public Singleton<AlienInvasionSystem>
{
public:
    AlienInvasionSystem();
    ~AlienInvasionSystem() override;

    void Init();
    // Every frame: the portal step, then the three planet invasion steps.
    void Update();

    // --- The invasion --------------------------------------------------------------------------
    // The invasion begins, once: the player's story learns of it and the
    // Pyroclast is revealed 3300 s later.
    void BeginInvasion();
    bool HasInvasionBegun() const { return m_tmInvasionBegan != -1.0f; }
    // The cartographer's bad feeling before the invasion.
    void OnAlienInvasionEvent();

    // --- Portals and their fleets --------------------------------------------------------------
    // Opens a portal in a star system of the home galaxy that has none; false
    // when none is free or the portal could not be made.
    bool CreateAlienSpacePortal();
    bool StellarHasAlienSpacePortal(const std::string& stellar) const;
    // The fleet of a portal just made, with nothing spawned yet.
    AlienFleet* CreateAlienFleet(MID portal);
    // The portal's fleet; null when it has none (reported unless quiet).
    AlienFleet* GetAlienFleet(MID portal, bool quiet);
    // The portals that have a fleet, ascending.
    std::vector<MID> GetAlienSpacePortals() const;
    // A ship was killed or destroyed: the fleet of its home base forgets it,
    // and a portal's removal is the time from which a new one may open.
    void OnShipRemoved(MID ship, MID homeBase, const std::string& shipTemplate);
    // The portal's script is gone: its fleet goes with it.
    void OnPortalScriptDestroyed(MID portal);
    int GetNumAlienSpacePortalCreated() const { return m_nNumAlienSpacePortalCreated; }

    // --- Planet invasions ----------------------------------------------------------------------
    // The aliens invade the planet now (its begin time has come).
    bool IsPlanetInvaded(MID planet) const;
    // The planet the aliens invade or are about to; 0 while none.
    MID GetInvadedPlanetMID() const { return m_midInvadedPlanet; }
    // The faction that held the invaded planet when the invasion began.
    int GetInvadedPlanetFaction() const { return m_eInvadedPlanetFaction; }
    // When it began; -1 before.
    float GetTimeInvasionBegan() const { return m_tmInvasionBegan; }
    // The live portals (each has its fleet).
    size_t GetNumPortals() const { return m_fleets.size(); }
    // Every alien fleet, by its portal.
    const std::map<MID, AlienFleet>& GetAlienFleets() const { return m_fleets; }
    float GetPlanetInvasionBeginTime() const { return m_tmBeginPlanetInvasion; }
    float GetTimeLastPortalCreated() const { return m_tmLastAlienSpacePortalCreated; }
    float GetTimeLastPortalDestroyed() const { return m_tmLastAlienSpacePortalDestroyed; }
    float GetPlanetInvasionEndTime() const { return m_tmEndPlanetInvasion; }
    float GetWaveBeginTime() const { return m_tmBeginWave; }
    float GetTimeLastWaveSpawn() const { return m_tmLastWaveSpawn; }
    int GetNumWaveSpawn() const { return m_nNumWaveSpawn; }
    // The player left a planet surface: leaving the invaded planet while its
    // invasion runs loses it.
    void OnLandscapeDeactivated(Landscape* landscape);
    void UpdatePlanetInvasionSchedule();
    void UpdatePlanetInvasion();
    void UpdateAlienPlanetInvasionMission();
    // A colonised planet that is neither being invaded by troops nor the
    // target of an invasion mission, at random; 0 when none.
    MID PickPlanetToInvade() const;
    // The invasion of the planet's colony begins at the game time.
    void BeginPlanetInvasion(MID planet, float beginTime);
    int CountAlienLegion(MID planet) const;

    // --- The save game -------------------------------------------------------------------------
    void Reset();
    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    void ResetState() override { Reset(); }

private:
    void UpdatePortals();
    void CheckCartographerHail();
    float PortalInterval() const;
    void LosePlanetToInvasion();
    // The colony on the invaded planet is removed and its surface marked as
    // destroyed by the aliens.
    void DestroyInvadedColony(float now);
    void ClearPlanetInvasion();
    void AddPlanetInvasionNews(MID planet, int faction, bool observatory, bool destroyed);

    std::map<MID, AlienFleet> m_fleets;
    float m_tmInvasionBegan = -1.0f;
    float m_tmLastUpdateAlienInvasion = -1.0f;
    float m_tmLastAlienSpacePortalCreated = -1.0f;
    float m_tmLastAlienSpacePortalDestroyed = -1.0f;
    int m_nNumAlienSpacePortalCreated = 0;
    // The planet invasion schedule runs on the play clock; a load keeps it.
    float m_tmLastScheduleStep = -1.0f;
    MID m_midInvadedPlanet = 0;
    int m_eInvadedPlanetFaction = 0;
    int m_ePrevInvadedPlanetFaction = 0;
    bool m_bInvadedColonyHasObservatory = false;
    float m_tmBeginPlanetInvasion = -1.0f;
    float m_tmEndPlanetInvasion = -1.0f;
    float m_tmBeginWave = -1.0f;
    float m_tmLastWaveSpawn = -1.0f;
    int m_nNumWaveSpawn = 0;
    float m_tmCheckMissionThrottle = -1.0f;
};
