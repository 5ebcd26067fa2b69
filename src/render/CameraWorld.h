#pragma once
#include <string>
#include <vector>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "core/XML.h"

namespace Ogre
{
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
};

// A ship's motion as its chase camera reads it each frame.
struct CameraShipMotion
{
    float velocity = 0.0f;
    float maxSpeed = 0.0f;
    float speedBonus = 0.0f;
    float rollRate = 0.0f;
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
    // Scene::Kind of the scene.
    virtual int GetKind() const = 0;
    virtual bool IsActive() const { return true; }
    virtual bool IsPreloading() const { return false; }
    // The scene's own compositors, added to every new camera.
    virtual std::vector<std::string> GetCompositors() const { return {}; }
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
};
