#pragma once
#include <string>

#include <OgreColourValue.h>

class LightDesc;

// A scene light whose colour pulses between two colours, each channel with a
// period of its own. The current scene updates it every frame.
class LightColourAnimation
{
public:
    // Copies the light's name and the description's pulse, then updates once.
    LightColourAnimation(const std::string& lightName, const LightDesc& desc);

    // Sets the light of that name in the current scene to the colour of the
    // game time: per channel low + (high - low) * (sin(2 pi t / period) + 1) / 2.
    void Update();
    // The colour of the pulse at game time t.
    Ogre::ColourValue ColourAt(float t) const;

    const std::string& GetLightName() const { return m_lightName; }

private:
    std::string m_lightName;
    Ogre::ColourValue m_low;
    Ogre::ColourValue m_high;
    float m_redPeriod;
    float m_greenPeriod;
    float m_bluePeriod;
};
