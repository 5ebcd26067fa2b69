#pragma once
#include "render/CameraOperator.h"

// The camera when nothing is watched: still, at the scene's origin.
class BasicCam : public CameraOperator
{
public:
    int GetType() const override { return CameraOperator_Basic; }
    void CreateSceneNode(CameraWorld* scene) override;
    void Tick(float dt) override {}
    void OnCameraDestroyed() override {}
    float GetNearClipDistance() const override { return 1.0f; }
    float GetFarClipDistance() const override { return 10000.0f; }
    // Following objects is not supported here.
    void AttachTo(MID mid, const Ogre::Vector3& offset) override;
    void SetTarget(MID mid) override;
};
