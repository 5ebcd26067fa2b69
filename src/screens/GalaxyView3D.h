#pragma once

// The 3D scene of the galaxy map and its camera, which turns about the
// galaxy (yaw and pitch in degrees) at a distance. Its scene is torn down
// after rendering, once a close has been asked for.
class GalaxyView3D
{
public:
    // Carries out a requested teardown; nothing without one.
    void DestroyScene();
    void RequestDestroyScene() { m_destroyRequested = true; }
    bool IsDestroyRequested() const { return m_destroyRequested; }

    // Immediate steps of the camera, taken while it is at rest. The camera
    // does not glide yet (that comes with the map's scene), so it always is.
    void RotateYaw(float degrees) { m_yaw += degrees; }
    void RotatePitch(float degrees) { m_pitch += degrees; }
    void Zoom(float amount) { m_distance += amount; }
    float GetYaw() const { return m_yaw; }
    float GetPitch() const { return m_pitch; }
    float GetDistance() const { return m_distance; }

private:
    bool m_destroyRequested = false;
    float m_yaw = 0.0f;
    float m_pitch = 0.0f;
    float m_distance = 0.0f;
};
