#pragma once
#include <string>
#include <vector>

#include <OgreCompositorInstance.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "core/XML.h"
#include "render/CameraSceneSettings.h"

namespace Ogre
{
class Light;
class SceneManager;
class SceneNode;
class Entity;
}

// Object kinds the cameras care about.
enum CameraObjectKind
{
    CameraObject_DropShip = 4,
    CameraObject_Person = 6,
    CameraObject_Ship = 8
};

// What a camera operator needs to know about the object it follows, read
// fresh every frame.
struct CameraTarget
{
    MID mid = 0;
    int kind = 0;
    Ogre::SceneNode* node = nullptr;
    Ogre::Entity* entity = nullptr;
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    float boundingRadius = 1.0f;
    float height = 1.8f;
    // A person template's "camera_offset".
    Ogre::Vector3 cameraOffset = Ogre::Vector3(0.0f, 0.0f, 30.0f);
    bool controlledByPlayer = true;
    // Ships: stations and battleships are never lit as a selection.
    bool isStation = false;
    bool isBattleship = false;
    // Persons: troops are lit as a selection.
    bool isTroop = false;
};

// A ship's motion as its chase camera reads it each frame.
struct CameraShipMotion
{
    float velocity = 0.0f;
    float maxSpeed = 0.0f;
    float speedBonus = 0.0f;
    float rollRate = 0.0f;
    // Turn and pitch rates in degrees per second.
    float headingRate = 0.0f;
    float pitchRate = 0.0f;
    float maxRollRate = 0.0f;
    float strafeFraction = 0.0f;
    float headingRateFraction = 0.0f;
    float pitchRateFraction = 0.0f;
    bool jumpEngaged = false;
};

// The scene the camera lives in, seen from the cameras: its scene manager,
// kind and compositors, and the lookup of objects by MID. The scene system
// provides one for the current scene; tests and the developer effect test
// provide their own.
class CameraWorld
{
public:
    virtual ~CameraWorld() = default;

    virtual Ogre::SceneManager* GetSceneManager() const = 0;
    // The SceneType of the scene.
    virtual int GetKind() const = 0;
    virtual bool IsActive() const { return true; }
    virtual bool IsPreloading() const { return false; }
    // The scene's own compositors, added to every new camera.
    virtual std::vector<std::string> GetCompositors() const { return {}; }
    // A new camera looks at the scene: the story's views (a dream's black and
    // white, the Continuum's blur) come back on it.
    virtual void OnCameraCreated() {}
    // The camera was attached to the watched object: the scene's story may
    // act on the new view.
    virtual void OnCameraAttached() {}
    // Who hears the notifications of the scene's own compositors and of the
    // nightmare compositor: the scene's story; null when it has none.
    virtual Ogre::CompositorInstance::Listener* GetScriptListener() const { return nullptr; }
    virtual float GetCharacterScale() const { return 1.0f; }

    // The object of that MID when it is in this scene.
    virtual bool FindObject(MID mid, CameraTarget& target) const = 0;
    // The motion of a ship with an engine; false when it has none.
    virtual bool GetShipMotion(MID mid, CameraShipMotion& motion) const { return false; }
    // Moves an object (through its physics when it has any).
    virtual void PlaceObject(MID mid, const Ogre::Vector3& position) {}
    virtual void OrientObject(MID mid, const Ogre::Quaternion& orientation) {}
    // Starts a sound file as a cut-scene stream.
    virtual void PlayCutsceneSound(const std::string& file, float volume) {}
    // The first person of this scene with that name; 0 when none.
    virtual MID FindPersonByName(const std::string& name) const { return 0; }
    // The player's person; 0 when none.
    virtual MID GetPlayerPersonMID() const { return 0; }

    // Lights, weather, water and space dressing of the scene.
    virtual const CameraSceneSettings& GetSettings() const
    {
        static const CameraSceneSettings defaults;
        return defaults;
    }
    // A point light of that name on the node; null when it cannot be made.
    virtual Ogre::Light* CreatePointLight(Ogre::SceneNode* node, const std::string& name, float range, bool castShadows,
                                          const Ogre::ColourValue& diffuse)
    {
        return nullptr;
    }
    // Flight instruction runs, or the player talks to the flight instructor:
    // the ship camera leaves the person's HUD (the instructor's conversation
    // among it) as it is.
    virtual bool IsFlightInstructionRunning() const { return false; }
    // A star system that is the tunnel space of a wormhole.
    virtual bool HasStablePoints() const { return false; }
    // Whether the player stands in the holo room, and the colour of the
    // running holo challenge (false when none runs).
    virtual bool IsPlayerInHoloRoom() const { return false; }
    virtual bool GetHoloChallengeColour(Ogre::ColourValue& colour) const { return false; }

    // Collision queries against the scene's static shapes (terrain, walls,
    // props). The distance to the ground straight below a point; false when
    // there is none.
    virtual bool CastRayDown(const Ogre::Vector3& from, float& distance) const { return false; }
    // Sweeps a sphere from start along motion against static shapes; false
    // when it meets nothing. On a hit, the sphere's centre when it first
    // touches and a description of what it touched.
    virtual bool SweepSphere(const Ogre::Vector3& start, const Ogre::Vector3& motion, float radius,
                             Ogre::Vector3& hitPoint, std::string& hitName) const
    {
        return false;
    }
    // Whether a static shape overlaps the sphere.
    virtual bool HasStaticObstacle(const Ogre::Vector3& centre, float radius) const { return false; }
    // The ground height at a world x and z (raised to the water plane when
    // asked); false off the ground.
    virtual bool GetGroundHeight(float x, float z, bool includeWater, float& height) const { return false; }

    // Asks the scene system to switch to the scene that holds the object;
    // false when the object is in no scene.
    virtual bool RequestSceneOf(MID mid) { return false; }
    // Plays a person's left or right footstep on the ground it stands on.
    virtual void PlayFootstep(MID mid, bool left) {}
    // Tilts a person to the slope under it, as far as its movement allows.
    virtual void AlignToSlope(MID mid, float dt) {}
};
