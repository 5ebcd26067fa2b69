/*
 * Works out a light's colour from the game clock alone and keeps no phase of its own. Update looks
 * the light up by name on every call, so no pointer can outlive the light. The constructor calls
 * Update as well, so the light should already be in the current scene.
 */
#include "world/LightColourAnimation.h"

#include <cmath>

#include <OgreLight.h>
#include <OgreMath.h>

#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "world/LightDesc.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
float Channel(float low, float high, float period, float t)
{
    // From 0.2 to 1.0 with a period of 4, time 0 gives the middle 0.6, time 1 the high 1.0 and
    // time 3 the low 0.2.
    return low + (high - low) * (std::sin(Ogre::Math::TWO_PI * t / period) + 1.0f) * 0.5f;
}
}

LightColourAnimation::LightColourAnimation(const std::string& lightName, const LightDesc& desc)
    : m_lightName(lightName), m_low(desc.colour_low_range), m_high(desc.colour_high_range),
      m_redPeriod(desc.red_period), m_greenPeriod(desc.green_period), m_bluePeriod(desc.blue_period)
{
    Update();
}

Ogre::ColourValue LightColourAnimation::ColourAt(float t) const
{
    return Ogre::ColourValue(Channel(m_low.r, m_high.r, m_redPeriod, t), Channel(m_low.g, m_high.g, m_greenPeriod, t),
                             Channel(m_low.b, m_high.b, m_bluePeriod, t), 1.0f);
}

void LightColourAnimation::Update()
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::Light* light = scene->Graph().GetLight(m_lightName);
    if (!light)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const Ogre::ColourValue colour = ColourAt(TimeSystem::Get()->GetGameTime());
    light->setDiffuseColour(colour);
    light->setSpecularColour(colour);
}
