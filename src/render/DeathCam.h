#pragma once
#include "render/CameraOperator.h"

// Holds the camera where it was when the player died; the death-camera
// controller moves it from there.
class DeathCam : public CameraOperator
{
public:
    int GetType() const override { return CameraOperator_Death; }
    void CreateSceneNode(CameraWorld* scene) override;
    void Tick(float dt) override {}
    void OnCameraDestroyed() override {}
    float GetNearClipDistance() const override;
    float GetFarClipDistance() const override;
    void AttachTo(MID mid, const Ogre::Vector3& offset) override {}
    void SetTarget(MID mid) override {}

    // Clip distances by scene kind, shared with the watch camera: star
    // systems 10 / 100,000,000, landscapes 1.3 / 2300, stations 0.75 / 750.
    static float NearClipForScene(const CameraWorld* scene);
    static float FarClipForScene(const CameraWorld* scene);
};
