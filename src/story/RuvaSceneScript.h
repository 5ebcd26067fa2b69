#pragma once
#include "story/SceneScript.h"

namespace Ogre
{
class Light;
}

// The story script of a landscape under a restless sun: the sun's colour
// and direction waver with the game's clock.
class RuvaSceneScript : public SceneScript
{
public:
    explicit RuvaSceneScript(Scene* scene) : SceneScript(scene) {}

    // Finds the landscape's sun, the last directional light of its scene.
    void OnSceneActivated() override;
    void OnSceneDeactivated() override { m_sun = nullptr; }
    void Update(float dt) override;
    void Reset() override { m_sun = nullptr; }

    Ogre::Light* GetSun() const { return m_sun; }

private:
    Ogre::Light* m_sun = nullptr;
};
