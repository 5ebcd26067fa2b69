#include "render/CameraShake.h"

#include "core/MathUtil.h"

void CameraShake::Start(float degrees, float shakesPerSecond, float seconds, float now)
{
    m_degrees = degrees;
    m_shakesPerSecond = shakesPerSecond;
    m_shaking = true;
    m_start = now;
    m_end = seconds > 0.0f ? now + seconds : -1.0f;
}

void CameraShake::Stop()
{
    m_shaking = false;
    m_pitch = m_yaw = 0.0f;
    m_lastStep = m_start = m_end = -1.0f;
}

bool CameraShake::Update(float now)
{
    if (!m_shaking)
        return false;
    float amplitude = m_degrees;
    if (m_end != -1.0f)
    {
        if (now >= m_end)
        {
            Stop();
            return false;
        }
        amplitude *= 1.0f - (now - m_start) / (m_end - m_start);
    }
    if (m_shakesPerSecond > 0.0f && now > m_lastStep + 1.0f / m_shakesPerSecond)
    {
        m_lastStep = now;
        if (m_pitch == 0.0f)
        {
            m_pitch = MathUtil::Rand() % 2 ? amplitude : -amplitude;
            m_yaw = MathUtil::Rand() % 2 ? amplitude : -amplitude;
        }
        else
        {
            m_pitch = m_yaw = 0.0f;
        }
    }
    return true;
}
