#pragma once
#include <string>

#include <OgreVector.h>

#include "core/XML.h"

class Mobile;
class Person;
class Scene;
class Stellar;
class Wormhole;

// What the story's rules make and ask of the world above them: new objects
// from their templates, the planets of a star system, the stations and
// ships, a spirit creature's strength and the camera's black-and-white view.
// The game implements it (app/GameStoryWorld.h); Get() is that
// implementation while it exists, null before and after.
class StoryWorld
{
public:
    static StoryWorld* Get() { return s_current; }

    StoryWorld(const StoryWorld&) = delete;
    StoryWorld& operator=(const StoryWorld&) = delete;

    // New objects from their templates, in no scene yet; null when the
    // template is unknown.
    virtual Wormhole* MakeWormhole(const std::string& templateName) = 0;
    virtual Person* MakePerson(const std::string& templateName, const std::string& name, int variant) = 0;
    virtual Mobile* MakeDevice(const std::string& templateName, const std::string& name) = 0;
    // The name of the star system's planet nearest to the position; empty
    // when it has none.
    virtual std::string GetNearestPlanetName(Stellar* stellar, const Ogre::Vector3& position) const = 0;
    // The person's melee damage grows by the one factor, its maximum health
    // by the other (the integer part, the current health's fraction kept).
    virtual void StrengthenPerson(Person* person, float damageFactor, float healthFactor) = 0;
    // Whether the object is a person in a station; station ship is then the
    // station's ship (0 when it has none).
    virtual bool GetStationShipOfPerson(MID person, MID& stationShip) const = 0;
    // The wormhole a ship flew into last; 0 for none or no ship.
    virtual MID GetEnteredWormhole(const Mobile* ship) const = 0;
    // The stability of the passage a tunnel space belongs to; 0 for a scene
    // that is no star system.
    virtual int GetTunnelStability(Scene* scene) const = 0;
    // Every object of the scene but the one stops where it is; turrets fade
    // their looping sounds out.
    virtual void StillSceneObjects(Scene* scene, MID except) = 0;
    // The "duration" of an effect template; 0 when there is none (unreported).
    virtual float GetEffectDuration(const std::string& effect) const = 0;
    // The camera's black-and-white view comes on; false when the camera has
    // no viewport.
    virtual bool ShowBlackAndWhite() = 0;

protected:
    StoryWorld() { s_current = this; }
    virtual ~StoryWorld() { s_current = nullptr; }

private:
    static inline StoryWorld* s_current = nullptr;
};
