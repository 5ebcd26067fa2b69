#pragma once
#include <vector>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "core/XML.h"

class Mobile;
class Person;
class Scene;
class Ship;

// The moves of persons and their vehicles that the docks and drop ships ask
// for: out of a hangar into space, and aboard a drop ship. The scene system
// implements it; Get() is that system while it exists and null before and
// after, like SceneSystem::Get().
class VehicleMoves
{
public:
    static VehicleMoves* Get() { return s_current; }

    VehicleMoves(const VehicleMoves&) = delete;
    VehicleMoves& operator=(const VehicleMoves&) = delete;

    // The ship the pilot flies leaves its station or planet for space.
    virtual void LaunchPilotShip(Person* pilot) = 0;
    // The person boards the drop ship.
    virtual void EnterDropShip(Mobile* person, MID dropShip) = 0;
    // Whether the scene is the one on screen.
    virtual bool IsCurrentScene(const Scene* scene) const = 0;
    // The ship, holding a berth of the carrier's station, enters the station
    // there, leaving the carrier's beam.
    virtual void DockShip(Ship* carrier, Ship* ship) = 0;
    // Moves the ship (through its physics while it has any) and turns it
    // that fraction of the way towards the orientation.
    virtual void PullShip(Ship* ship, const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                          float turnFraction) = 0;
    // The other ships of the ship's fleet, in the carrier's star system, that
    // are coming home to it: only when the carrier is that fleet's home base.
    virtual std::vector<Ship*> GetFleetShipsComingHome(Ship* carrier, Ship* ship) = 0;
    // The ship has left its carrier for space: its fleet no longer waits
    // for it.
    virtual void OnShipLaunched(Ship* ship) = 0;
    // A person who is a troop.
    virtual bool IsTroop(const Mobile* mobile) const = 0;

protected:
    VehicleMoves() { s_current = this; }
    virtual ~VehicleMoves() { s_current = nullptr; }

private:
    static inline VehicleMoves* s_current = nullptr;
};
