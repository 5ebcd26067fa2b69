#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

class DockSpot;
class Mobile;
class Ship;
class Station;

// Docking at stations: carriers pull ships in with their docking beam and
// launch them again, one at a time from their queues.
class DockSystem : public XML, public Singleton<DockSystem>
{
public:
    DockSystem();
    ~DockSystem() override;

    void Init();

    // Advances the docking under way at the carrier; false when none is.
    bool UpdateDocking(Ship* carrier, float dt);
    // Starts docking the next ship of the carrier's enter queue.
    void StartNextDocking(Ship* carrier);
    // Puts a ship parked in the carrier's station on its launch queue, the
    // watched one first; a ship already there keeps its place.
    bool QueueForLaunch(Ship* carrier, Ship* ship);
    // Advances the launch under way at the carrier; false when none is. On
    // screen the ship slides from its berth to the hangar's mouth, waits
    // for its engines and leaves through the hangar; out of sight it leaves
    // a second after the one before.
    bool UpdateLaunching(Ship* carrier);
    // Starts launching the next ship of the carrier's exit queue.
    void StartNextLaunch(Ship* carrier);
    // The ship leaves its berth and, with its pilot, the station for space.
    void FinishLaunch(Ship* ship, Ship* carrier);
    // Lets go of the ship being pulled in: it loses its station dock spot,
    // and the carrier's docking ship is cleared.
    void ClearDockingShip(Ship* carrier);
    // Takes the ship off the carrier's docking queue: it stops being pulled
    // in and loses its station dock spot.
    void CancelDocking(Ship* ship, Ship* carrier);
    // Frees the station dock spot the object holds and clears its dock spot.
    void ReleaseDockSpot(Mobile* mobile);
    // The station's first dock spot for that kind of object (MobileType)
    // that nobody holds and whose "reserved for the player" flag is as
    // asked; null when there is none (and with an assertion for no station).
    const DockSpot* FindFreeDockSpot(const Station* station, int mobileType, bool reservedForPlayer) const;
};
