#pragma once
#include <OgreVector.h>

#include "render/CameraOperator.h"

class PersonCamIntro;
namespace particles
{
class ParticleEffect;
}

// Third-person camera of a person on foot: orbits the person by a heading and
// a pitch, zooms within limits tied to the person's size and plays short
// scripted intro swings.
class PersonCam : public CameraOperator
{
public:
    int GetType() const override { return CameraOperator_Person; }
    void CreateSceneNode(CameraWorld* scene) override;
    void Tick(float dt) override;
    void OnCameraDestroyed() override;
    float GetNearClipDistance() const override;
    float GetFarClipDistance() const override;
    void AttachTo(MID mid, const Ogre::Vector3& offset) override;
    void SetTarget(MID mid) override;

    void Move(int direction, float amount, float rate);
    void AddRotation(float dHeading, float dPitch);
    void SetPitch(float pitch) { m_pitch = pitch; }
    void AddZoomVelocity(float velocity);
    void Zoom(float amount);
    // Keeps a point (a conversation partner) in the middle band of the
    // screen by pitching the view with the frame's time.
    void TrackPointVertically(const Ogre::Vector3& worldPoint);
    // Where a world point lies on the screen, 0 at the top and 1 at the
    // bottom; 0 without a camera.
    static float ScreenHeightOf(const Ogre::Vector3& worldPoint);
    void StartIntro(const PersonCamIntro* intro);
    bool IsIntroPlaying() const { return m_introStart != -1.0f; }
    void StopIntro() { ClearIntro(); }
    void DetachMode(MID lookAtMID);

    float GetHeading() const { return m_heading; }
    float GetPitch() const { return m_pitch; }
    float GetZoomVelocity() const { return m_zoomVelocity; }
    const Ogre::Vector3& GetOffset() const { return m_offset; }
    const Ogre::Vector3& GetDefaultOffset() const { return m_defaultOffset; }
    // The developer console tries an offset: it becomes the default too.
    void SetOffsets(const Ogre::Vector3& offset) { m_offset = m_defaultOffset = offset; }

private:
    void ClearIntro();
    void FollowTick(float dt);
    void IntroStep();
    void ZoomStep(float dt);
    // Keeps the camera above the ground and the water and in front of walls.
    void KeepClear(const CameraTarget& target);
    // Raises a camera pulled into the person's body over the head; radius is
    // how far the camera keeps from walls and ceilings.
    void KeepOutOfBody(const CameraTarget& target, float radius);
    // The player and selection lights follow the camera.
    void PlaceLights();
    void StartWeather();
    void DestroyWeather();

    Ogre::Vector3 m_offset = Ogre::Vector3(0.0f, 0.0f, 30.0f);
    Ogre::Vector3 m_defaultOffset = Ogre::Vector3(0.0f, 0.0f, 30.0f);
    float m_zoomVelocity = 0.0f;
    Ogre::Vector3 m_appliedOffset = Ogre::Vector3::ZERO;
    float m_heading = 0.0f;
    float m_pitch = 0.0f;
    float m_introHeadingStart = 0.0f;
    float m_introPitchStart = 0.0f;
    float m_introHeadingEnd = 0.0f;
    float m_introPitchEnd = 0.0f;
    Ogre::Vector3 m_introOffset = Ogre::Vector3::ZERO;
    float m_introSeconds = 0.0f;
    float m_introStart = -1.0f;
    particles::ParticleEffect* m_weatherEffect = nullptr;
    // Whether the camera stands over the person's head for want of room
    // behind; attaching, the first placement tells nothing of that.
    bool m_overHead = false;
    bool m_attaching = false;
};
