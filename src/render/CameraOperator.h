#pragma once
#include <string>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "core/XML.h"
#include "render/CameraWorld.h"

namespace Ogre
{
class SceneNode;
}

// Numbering of what CameraOperator::GetType answers. Not the numbering of the
// camera requests (CameraSystem::CameraType).
enum CameraOperatorType
{
    CameraOperator_None = 0,
    CameraOperator_Basic = 1,
    CameraOperator_Person = 2,
    CameraOperator_Ship = 3,
    CameraOperator_Watch = 4,
    CameraOperator_Death = 5
};

// Directions of the orbit moves (the flight-command numbers).
enum CameraMoveDirection
{
    CameraMove_Left = 1,
    CameraMove_Right = 2,
    CameraMove_Up = 7,
    CameraMove_Down = 8,
    CameraMove_Center = 13
};

// One behaviour of the single game camera: where it hangs in the scene graph,
// how it moves each frame and which clip distances it wants. The camera is
// reached through CameraRig; operators name objects by MID and look them
// up every frame.
class CameraOperator
{
public:
    CameraOperator() = default;
    virtual ~CameraOperator() = default;

    virtual int GetType() const = 0;
    virtual void CreateSceneNode(CameraWorld* scene) = 0;
    virtual void Tick(float dt) = 0;
    virtual void OnCameraDestroyed() = 0;
    virtual float GetNearClipDistance() const = 0;
    virtual float GetFarClipDistance() const = 0;
    virtual void AttachTo(MID mid, const Ogre::Vector3& offset) = 0;
    virtual void SetTarget(MID mid) = 0;

    MID GetAttachedMID() const { return m_attachedMID; }

    static const char* GetTypeName(int type);

    // Angle helpers shared by the orbiting operators.
    static float WrapDegrees(float degrees);
    // Steps value toward 0 by step, snapping to 0 when it would cross.
    static float StepTowardZero(float value, float step);
    // Turns an orbit's heading and pitch (degrees) by change in a direction;
    // centring brings the heading (and with centrePitch the pitch) back.
    static void MoveOrbit(int direction, float change, bool centrePitch, float& heading, float& pitch);
    // Adds a turn, keeping the pitch within 75 degrees of level.
    static void RotateOrbit(float dHeading, float dPitch, float& heading, float& pitch);
    // Adds to a zoom velocity; a push the other way replaces it.
    static void PushZoomVelocity(float velocity, float& zoomVelocity);

protected:
    // Access to the one camera. The camera hangs on its own node; these move
    // that node.
    static Ogre::SceneNode* GetCameraNode();
    static CameraWorld* GetWorld();
    static bool FindObject(MID mid, CameraTarget& target);
    static void ApplyClipDistances(float nearDistance, float farDistance);
    static void SetCameraPosition(const Ogre::Vector3& position);
    static void SetCameraOrientation(const Ogre::Quaternion& orientation);
    static void RotateCamera(const Ogre::Quaternion& rotation);
    static void CameraLookAt(const Ogre::Vector3& worldPoint);
    static Ogre::Vector3 GetCameraLocalPosition();
    static Ogre::Quaternion GetCameraLocalOrientation();
    // Moves the camera under another node, keeping its local placement.
    static void HangCameraOn(Ogre::SceneNode* parent);
    // A root-level node of the current scene, created at the origin when missing.
    static Ogre::SceneNode* FindOrCreateRootNode(const std::string& name);
    // Moves the camera onto a root-level node of that name, keeping where it
    // is and where it looks.
    static void MoveCameraToFreeNode(const std::string& nodeName);

    // Free mode: the camera turns to the look-at object while it exists.
    void FreeLookStep();
    void DetachInPlace(const std::string& nodeName);

    MID m_attachedMID = 0;
    MID m_lookAtMID = 0;
    bool m_lookAt = true;
};
