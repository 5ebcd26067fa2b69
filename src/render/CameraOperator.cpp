/*
 * Gathers what the camera operators share: arithmetic for orbit angles and zoom, and the moves of
 * the camera's node through the scene graph. The camera, node and world are fetched from CameraRig
 * at each use and not kept, so the rig must exist when these helpers run. Placement setters
 * quietly do nothing without a node, while hanging the camera or setting clip distances without
 * one raises the assertion.
 */
#include "render/CameraOperator.h"

#include <OgreCamera.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "render/CameraRig.h"

const char* CameraOperator::GetTypeName(int type)
{
    // Indexed by CameraOperatorType, so the order must follow that enum and the check below its
    // last value.
    static const char* const names[] = {"none", "Basic", "Person", "Ship", "Watch", "Death"};
    if (type < 0 || type > CameraOperator_Death)
        return "";
    return names[type];
}

// Corrects by one turn at most, so input must lie within -540 to 540 to end within -180 to 180.
// 190 becomes -170; 180 and -180 stay.
float CameraOperator::WrapDegrees(float degrees)
{
    if (degrees > 180.0f)
        return degrees - 360.0f;
    if (degrees < -180.0f)
        return degrees + 360.0f;
    return degrees;
}

// The step must not be negative. 5 stepped by 2 gives 3, and -1 stepped by 2 gives 0.
float CameraOperator::StepTowardZero(float value, float step)
{
    if (value > 0.0f)
        return value - step < 0.0f ? 0.0f : value - step;
    if (value < 0.0f)
        return value + step > 0.0f ? 0.0f : value + step;
    return 0.0f;
}

void CameraOperator::MoveOrbit(int direction, float change, bool centrePitch, float& heading, float& pitch)
{
    switch (direction)
    {
    case CameraMove_Left:
        heading += change;
        break;
    case CameraMove_Right:
        heading -= change;
        break;
    case CameraMove_Up:
        pitch += change;
        break;
    case CameraMove_Down:
        pitch -= change;
        break;
    case CameraMove_Center:
        heading = StepTowardZero(heading, change);
        if (centrePitch)
            pitch = StepTowardZero(pitch, change);
        break;
    default:
        // An unknown direction leaves both angles untouched.
        GAME_ASSERT_FAIL();
        return;
    }
    // Heading 179 moved left by 3 reaches 182 and wraps to -178. Pitch is wrapped too, not held to
    // 75 degrees as in RotateOrbit.
    heading = WrapDegrees(heading);
    pitch = WrapDegrees(pitch);
}

void CameraOperator::RotateOrbit(float dHeading, float dPitch, float& heading, float& pitch)
{
    heading = WrapDegrees(heading + dHeading);
    pitch = MathUtil::Clamp(pitch + dPitch, -75.0f, 75.0f);
}

void CameraOperator::PushZoomVelocity(float velocity, float& zoomVelocity)
{
    // A negative product means opposite directions: a push of -2 against 5 gives -2, not 3. If
    // either is zero, they are added.
    if (velocity * zoomVelocity < 0.0f)
        zoomVelocity = velocity;
    else
        zoomVelocity += velocity;
}

Ogre::SceneNode* CameraOperator::GetCameraNode()
{
    return CameraRig::Get()->GetCameraNode();
}

CameraWorld* CameraOperator::GetWorld()
{
    return CameraRig::Get()->GetWorld();
}

bool CameraOperator::FindObject(MID mid, CameraTarget& target)
{
    CameraWorld* world = GetWorld();
    // MID 0 means no object. An inactive world answers like one where the object is gone, which
    // makes FreeLookStep drop its target.
    if (mid == 0 || !world || !world->IsActive())
        return false;
    return world->FindObject(mid, target);
}

void CameraOperator::ApplyClipDistances(float nearDistance, float farDistance)
{
    Ogre::Camera* camera = CameraRig::Get()->GetCamera();
    if (!camera)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    camera->setNearClipDistance(nearDistance);
    camera->setFarClipDistance(farDistance);
}

void CameraOperator::SetCameraPosition(const Ogre::Vector3& position)
{
    if (Ogre::SceneNode* node = GetCameraNode())
        node->setPosition(position);
}

void CameraOperator::SetCameraOrientation(const Ogre::Quaternion& orientation)
{
    if (Ogre::SceneNode* node = GetCameraNode())
        node->setOrientation(orientation);
}

void CameraOperator::RotateCamera(const Ogre::Quaternion& rotation)
{
    // Turning about the parent's axes keeps a heading turn level with the parent, however the
    // camera is pitched.
    if (Ogre::SceneNode* node = GetCameraNode())
        node->rotate(rotation, Ogre::Node::TS_PARENT);
}

void CameraOperator::CameraLookAt(const Ogre::Vector3& worldPoint)
{
    Ogre::SceneNode* node = GetCameraNode();
    if (!node)
        return;
    // A point at the camera's own place gives no direction, so the orientation is kept.
    if (node->_getDerivedPosition().positionEquals(worldPoint, 1e-4f))
        return;
    node->lookAt(worldPoint, Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
}

Ogre::Vector3 CameraOperator::GetCameraLocalPosition()
{
    Ogre::SceneNode* node = GetCameraNode();
    return node ? node->getPosition() : Ogre::Vector3::ZERO;
}

Ogre::Quaternion CameraOperator::GetCameraLocalOrientation()
{
    Ogre::SceneNode* node = GetCameraNode();
    return node ? node->getOrientation() : Ogre::Quaternion::IDENTITY;
}

void CameraOperator::HangCameraOn(Ogre::SceneNode* parent)
{
    Ogre::SceneNode* node = GetCameraNode();
    if (!node || !parent)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (node->getParent() == parent)
        return;
    // Ogre refuses to add a node that still has a parent.
    if (Ogre::Node* old = node->getParent())
        old->removeChild(node);
    parent->addChild(node);
}

Ogre::SceneNode* CameraOperator::FindOrCreateRootNode(const std::string& name)
{
    CameraWorld* world = GetWorld();
    Ogre::SceneManager* manager = world ? world->GetSceneManager() : nullptr;
    if (!manager)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // Scene node names are unique within a manager, so creating a second one would throw. A node
    // found here keeps its present placement.
    if (manager->hasSceneNode(name))
        return manager->getSceneNode(name);
    return manager->getRootSceneNode()->createChildSceneNode(name);
}

void CameraOperator::MoveCameraToFreeNode(const std::string& nodeName)
{
    // Between scenes (a load deletes the watched object after its scene has
    // gone) there is nothing to hang the camera on; entering the next scene
    // hangs it again.
    const CameraWorld* world = GetWorld();
    if (!world || !world->GetSceneManager())
        return;
    Ogre::SceneNode* node = GetCameraNode();
    Ogre::SceneNode* freeNode = FindOrCreateRootNode(nodeName);
    if (!node || !freeNode)
        return;
    // Read in world space before the parent changes. Under a free node reset to identity, local
    // and world placement agree as long as the root is untransformed, so the values can be written
    // back as they are.
    const Ogre::Vector3 position = node->_getDerivedPosition();
    const Ogre::Quaternion orientation = node->_getDerivedOrientation();
    freeNode->setPosition(Ogre::Vector3::ZERO);
    freeNode->setOrientation(Ogre::Quaternion::IDENTITY);
    HangCameraOn(freeNode);
    node->setPosition(position);
    node->setOrientation(orientation);
}

void CameraOperator::DetachInPlace(const std::string& nodeName)
{
    // Cleared even when there is no scene to move the camera in, so that FreeLookStep stays idle
    // afterwards.
    m_attachedMID = 0;
    m_lookAtMID = 0;
    m_lookAt = false;
    MoveCameraToFreeNode(nodeName);
}

void CameraOperator::FreeLookStep()
{
    if (!m_lookAt)
        return;
    if (m_lookAtMID == 0)
    {
        GAME_ASSERT_FAIL();
        // Clearing the flag keeps the assertion from repeating each frame.
        m_lookAt = false;
        return;
    }
    CameraTarget target;
    if (FindObject(m_lookAtMID, target))
    {
        CameraLookAt(target.position);
        return;
    }
    // Once the object cannot be found, looking ends for good; the camera keeps its last
    // orientation even if the object returns.
    m_lookAtMID = 0;
    m_lookAt = false;
}
