/*
 * Makes a landscape's sun waver by setting its light anew on each update from the colours and
 * direction StoryWorld gives and from the game clock. OnSceneActivated must have found the light
 * first; Update asserts and does nothing without it. Deactivation and Reset drop the pointer.
 */
#include "story/RuvaSceneScript.h"

#include <cmath>

#include <OgreLight.h>
#include <OgreSceneManager.h>

#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "story/StoryWorld.h"

namespace
{
// How far the sun's green and blue and its direction waver.
constexpr float kRuvaColourSwing = 0.1f;
constexpr float kRuvaSwingX = 0.2f;
constexpr float kRuvaSwingZ = 0.1f;
}

void RuvaSceneScript::OnSceneActivated()
{
    // Cleared first, so a failed activation does not leave the light of an earlier one behind.
    m_sun = nullptr;
    StoryWorld* world = StoryWorld::Get();
    Scene* scene = GetScene();
    if (!scene || !world->IsLandscape(scene))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_sun = FindSun(world->GetSceneManager(scene));
    if (!m_sun)
    {
        GAME_ASSERT_FAIL();
        LogErr("RuvaSceneScript: the landscape has no sun light", 2);
    }
}

void RuvaSceneScript::Update(float dt)
{
    StoryWorld* world = StoryWorld::Get();
    Scene* scene = GetScene();
    if (!scene || !m_sun)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::ColourValue colour;
    Ogre::ColourValue specular;
    Ogre::Vector3 direction;
    if (!world->GetSunColours(scene, colour, specular) || !world->GetSunDirection(scene, direction))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The game's seconds as an angle.
    const float t = TimeSystem::Get()->GetGameTime();
    // At t = 0 green stands at 1.1 times its value and blue at its own; about 1.57 s later they
    // have changed places. Red and alpha stay as given.
    const Ogre::ColourValue flicker(colour.r, colour.g * (1.0f + kRuvaColourSwing * std::cos(t)),
                                    colour.b * (1.0f + kRuvaColourSwing * std::sin(t)), colour.a);
    m_sun->setDiffuseColour(flicker);
    m_sun->setSpecularColour(flicker);
    m_sun->setDirection(
        Ogre::Vector3(direction.x + kRuvaSwingX * std::cos(t), direction.y, direction.z + kRuvaSwingZ * std::sin(t)));
}
