#pragma once
#include <string>

#include <OgreQuaternion.h>
#include <OgreVector.h>

// What the controllers share: the refusal a player hears and reads, the
// guard that drops a control repeated too soon, and turns about an axis.
namespace controls
{
// The UI's error sound.
void PlayErrorSound();
// The looked-up text on the text message screen for some seconds.
void ShowTextById(const std::string& id, float seconds);
// A refusal: the error sound and the looked-up text for some seconds.
void Refuse(const std::string& id, float seconds);

// A turn of the angle in degrees about the axis.
inline Ogre::Quaternion Turn(float degrees, const Ogre::Vector3& axis)
{
    return Ogre::Quaternion(Ogre::Degree(degrees), axis);
}

// Drops a control equal to the last one carried out within the interval
// of play time; any other becomes the last one.
class ControlRepeatGuard
{
public:
    static constexpr float kRepeatInterval = 0.33f;
    // Whether the control at that play time is carried out.
    bool Passes(int control, float now);

private:
    int m_lastControl = 0;
    float m_lastControlTime = -1.0f;
};
}
