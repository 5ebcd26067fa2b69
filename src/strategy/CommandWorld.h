#pragma once
#include <string>

#include <OgreVector.h>

#include "core/XML.h"

class Mobile;
class Scene;
class Ship;
class Station;

// What the faction commands read of the world and ask of the systems above
// them: the objects' places and sizes, the scenes, the stations' making and
// the screens all sit above the strategy layer, so the commands reach them
// through this interface, which the game implements
// (app/GameCommandWorld.h). Get() is that implementation while it exists,
// null before and after.
class CommandWorld
{
public:
    static CommandWorld* Get() { return s_current; }

    CommandWorld(const CommandWorld&) = delete;
    CommandWorld& operator=(const CommandWorld&) = delete;

    // --- Objects -----------------------------------------------------------
    // The object's name and faction; false when no object has the MID.
    virtual bool FindObject(MID mid, std::string& name, int& faction) const = 0;
    // Whether the object lies in a star system, and that star system's
    // galaxy (empty outside any).
    virtual bool IsInStellar(const Mobile* mobile) const = 0;
    virtual std::string GetGalaxy(const Mobile* mobile) const = 0;
    virtual bool IsInCurrentScene(const Mobile* mobile) const = 0;
    // The planet's size in the world; 0 for anything else.
    virtual float GetPlanetSize(const Mobile* planet) const = 0;
    // Whether any ship, the player's included, lies within the radius of the
    // position in the current scene.
    virtual bool IsShipWithin(const Ogre::Vector3& position, float radius) const = 0;

    // --- Making and placing ------------------------------------------------
    // A station's interior from its descriptor, under that name; null when
    // it cannot be made.
    virtual Station* CreateStationScene(const std::string& descriptor, const std::string& name) = 0;
    // What a station description makes: the template of its station ship
    // (empty, reported, when there is no such description) and its faction.
    struct StationPlan
    {
        std::string shipTemplate;
        int faction = 0;
    };
    virtual StationPlan FindStationPlan(const std::string& descriptor) const = 0;
    // Takes a station that could not be completed apart again: its interior
    // and, when one was made, its station ship.
    virtual void DiscardStation(Station* station, Ship* ship) = 0;
    // Puts the object into a scene at a position, turned as the scene's
    // axes.
    virtual void EnterScene(Mobile* mobile, Scene* scene, const Ogre::Vector3& position) = 0;

    // Puts a person inside a vehicle (a pilot aboard his ship).
    virtual void EnterMobile(Mobile* vehicle, Mobile* inside) = 0;
    virtual bool IsSceneCurrent(const Scene* scene) const = 0;

    // --- Screens -----------------------------------------------------------
    virtual void RefreshGalaxyMap() = 0;
    virtual void RefreshCommandResources() = 0;

protected:
    CommandWorld() { s_current = this; }
    virtual ~CommandWorld() { s_current = nullptr; }

private:
    static inline CommandWorld* s_current = nullptr;
};
