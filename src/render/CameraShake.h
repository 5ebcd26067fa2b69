#pragma once

// Camera shake: alternates between a random corner offset (± amplitude in
// pitch and yaw) and rest, one phase per period, fading out linearly over a
// timed shake.
class CameraShake
{
public:
    // seconds <= 0 shakes until stopped.
    void Start(float degrees, float shakesPerSecond, float seconds, float now);
    void Stop();
    // Advances to game time now. Answers false when nothing is to be applied
    // this frame (not shaking, or the shake has just ended).
    bool Update(float now);

    bool IsShaking() const { return m_shaking; }
    float GetPitch() const { return m_pitch; }
    float GetYaw() const { return m_yaw; }
    float GetDegrees() const { return m_degrees; }
    float GetEnd() const { return m_end; }

private:
    float m_degrees = 0.0f;
    float m_shakesPerSecond = 0.0f;
    bool m_shaking = false;
    float m_pitch = 0.0f;
    float m_yaw = 0.0f;
    float m_lastStep = -1.0f;
    float m_start = -1.0f;
    float m_end = -1.0f;
};
