#pragma once
#include <OgreVector.h>

#include "core/Singleton.h"
#include "core/XML.h"

class DockSpot;
class Mobile;
class Scene;
class Ship;
class Station;

// Docking at stations: carriers pull ships in with their docking beam and
// launch them again, one at a time from their queues. All the state lives in
// the carrier's dock, the ships and the stations' dock spots.
class DockSystem : public XML, public Singleton<DockSystem>
{
public:
    DockSystem();
    ~DockSystem() override;

    void Init();

    // --- Coming in ----------------------------------------------------------
    // Whether the ship is within the carrier's beam range (times the factor)
    // of the carrier's hull, or of its shield when it has one.
    bool IsInDockingRange(const Ship* carrier, const Ship* ship, float factor) const;
    // Puts the ship on the carrier's enter queue: the player's ship first,
    // any other last; a ship already queued keeps its place.
    bool QueueForDocking(Ship* carrier, Ship* ship);
    bool IsQueuedToDock(const Ship* carrier, const Ship* ship) const;
    // Takes the next ship of the carrier's enter queue that can be served
    // and gives it a berth: it enters at once when nobody could watch it,
    // else the beam pulls it in. True when a docking began.
    bool ProcessDockEnterQueue(Ship* carrier);
    // Advances the docking under way at the carrier; false when none is.
    bool UpdateDocking(Ship* carrier, float dt);
    // The beam draws the ship towards the carrier; inside the carrier's
    // bounding sphere it enters the station at its berth.
    void PullIntoDock(Ship* ship, Ship* carrier, float dt);
    // The player's ship has docked at its fleet's home base: the fleet's
    // ships coming home and out of a fight dock with it.
    void DockFleetWithShip(Ship* carrier, Ship* ship);
    // Lets go of the ship being pulled in: it loses its station dock spot,
    // and the carrier's docking ship is cleared.
    void ClearDockingShip(Ship* carrier);
    // Takes the ship off the carrier's enter queue; a ship still outside the
    // station stops being pulled in and loses its berth.
    void CancelDocking(Ship* carrier, Ship* ship);

    // --- Going out ----------------------------------------------------------
    // Puts a ship parked in the carrier's station on its launch queue, the
    // watched one first; a ship already there keeps its place.
    bool QueueForLaunch(Ship* carrier, Ship* ship);
    // Whether the ship waits on the exit queue (or, when asked, is
    // launching now).
    bool IsQueuedToLaunch(const Ship* carrier, const Ship* ship, bool orLaunching) const;
    bool IsLaunching(const Ship* carrier, MID ship) const;
    // Whether the ship is inside a station and is being launched from it.
    bool IsLaunchingFromStation(const Ship* ship) const;
    // Starts launching the next ship of the carrier's exit queue; true when
    // a launch began.
    bool ProcessDockExitQueue(Ship* carrier);
    // Advances the launch under way at the carrier; false when none is. On
    // screen the ship slides from its berth to the hangar's mouth, warms its
    // engines and leaves through the hangar; out of sight it leaves a second
    // after the one before.
    bool UpdateLaunching(Ship* carrier);
    // The ship leaves its berth and, with its pilot, the station for space.
    void FinishLaunch(Ship* ship, Ship* carrier);
    // Where a ship that has just left a carrier flies out to: ahead of it
    // and clear of the other ships of the star system.
    Ogre::Vector3 FindLaunchPosition(const Ship* ship, const Scene* stellar) const;
    // Takes the ship off the exit queue; a ship launching goes back onto its
    // berth.
    void CancelLaunch(Ship* carrier, Ship* ship);
    void CancelLaunchAtStation(Station* station, Ship* ship);

    // --- Berths -------------------------------------------------------------
    // Frees the station dock spot the object holds and clears its dock spot.
    void ReleaseDockSpot(Mobile* mobile);
    // The station's first dock spot for that kind of object (MobileType)
    // that nobody holds and whose "reserved for the player" flag is as
    // asked; null when there is none (and with an assertion for no station).
    const DockSpot* FindFreeDockSpot(const Station* station, int mobileType, bool reservedForPlayer) const;
};
