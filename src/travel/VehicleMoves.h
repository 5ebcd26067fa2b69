#pragma once
#include "core/XML.h"

class Mobile;
class Person;
class Scene;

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

protected:
    VehicleMoves() { s_current = this; }
    virtual ~VehicleMoves() { s_current = nullptr; }

private:
    static inline VehicleMoves* s_current = nullptr;
};
