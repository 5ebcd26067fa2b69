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
    // Advances the launch under way at the carrier; false when none is.
    bool UpdateLaunching(Ship* carrier);
    // Starts launching the next ship of the carrier's exit queue.
    void StartNextLaunch(Ship* carrier);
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
