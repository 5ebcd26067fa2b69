#pragma once
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "render/CameraOperator.h"

namespace Ogre
{
class Entity;
class TextureUnitState;
}

// Chase camera of a ship in flight: behind and above the ship at an offset the
// player zooms and orbits, lagging behind steering, rolling with turns,
// pulled back by the boost and trembling with speed.
class ShipCam : public CameraOperator
{
public:
    int GetType() const override { return CameraOperator_Ship; }
    void CreateSceneNode(CameraWorld* scene) override;
    void Tick(float dt) override;
    void OnCameraDestroyed() override;
    float GetNearClipDistance() const override { return 10.0f; }
    float GetFarClipDistance() const override { return 100000000.0f; }
    void AttachTo(MID mid, const Ogre::Vector3& offset) override;
    void SetTarget(MID mid) override;

    void Move(int direction, float amount, float rate);
    void AddRotation(float dHeading, float dPitch);
    void AddZoomVelocity(float velocity);
    void ZoomStep(float amount);
    void SetTargetOffset(float x, float y, float z);
    void DetachMode(MID lookAtMID);
    void ResetView();

    float GetHeading() const { return m_heading; }
    float GetPitch() const { return m_pitch; }
    float GetZoomVelocity() const { return m_zoomVelocity; }
    // Whether the camera still glides to the offset it was last given.
    bool IsOffsetMoving() const { return m_offsetMoving; }
    const Ogre::Vector3& GetOffset() const { return m_offset; }
    // At once, without the smooth move of SetTargetOffset.
    void SetOffset(const Ogre::Vector3& offset) { m_offset = m_targetOffset = offset; }
    const Ogre::Vector3& GetTargetOffset() const { return m_targetOffset; }
    // The target offset kept by the last detach.
    const Ogre::Vector3& GetStoredOffset() const { return m_savedOffset; }
    const Ogre::Vector3& GetDefaultOffset() const { return m_defaultOffset; }
    const Ogre::Vector3& GetSmoothedPosition() const { return m_smoothedPosition; }
    // The motion cylinder's node and scrolling layers; null when none.
    Ogre::SceneNode* GetCylinderNode() const { return m_cylinderNode; }
    Ogre::TextureUnitState* GetCylinderLayer(int index) const
    {
        return index == 0 ? m_cylinderLayer0 : m_cylinderLayer1;
    }

private:
    void ChaseTick(float dt);
    void OffsetStep(float dt);
    void PlaceCamera(float dt, const CameraShipMotion& motion);
    void PlaceTwinklyStars();
    void CreateMotionCylinder();
    void UpdateMotionCylinder(float dt, const CameraShipMotion& motion);

    Ogre::Vector3 m_vibration = Ogre::Vector3::ZERO;
    float m_lastVibration = -1.0f;
    Ogre::Quaternion m_shipOrientation = Ogre::Quaternion::IDENTITY;
    Ogre::Vector3 m_shipPosition = Ogre::Vector3::ZERO;
    float m_heading = 0.0f;
    float m_pitch = 0.0f;
    Ogre::Vector3 m_offset = Ogre::Vector3(0.0f, 20.0f, 97.0f);
    bool m_offsetMoving = false;
    Ogre::Vector3 m_targetOffset = Ogre::Vector3(0.0f, 20.0f, 97.0f);
    Ogre::Vector3 m_defaultOffset = Ogre::Vector3(0.0f, 20.0f, 97.0f);
    Ogre::Vector3 m_savedOffset = Ogre::Vector3(0.0f, 20.0f, 97.0f);
    float m_zoomVelocity = 0.0f;
    Ogre::Vector3 m_smoothedPosition = Ogre::Vector3(0.0f, 20.0f, 97.0f);
    float m_roll = 0.0f;
    Ogre::Entity* m_cylinderEntity = nullptr;
    Ogre::SceneNode* m_cylinderNode = nullptr;
    Ogre::TextureUnitState* m_cylinderLayer0 = nullptr;
    Ogre::TextureUnitState* m_cylinderLayer1 = nullptr;
};
