#pragma once
#include <memory>
#include <string>
#include <vector>

#include <OgreFrameListener.h>

#include "render/CameraWorld.h"

namespace Ogre
{
class SceneManager;
}

// Developer check of the screen effects. When the developer setting
// <camera_effect_test> of dev_settings.xml holds a list of effect names (blank-separated: none,
// Brightness, RadialBlur, GaussianBlur, NightmareCompositor,
// AlienStellarWarble, EMP, BlackHole, or any compositor name), a small
// striped scene is shown once the loading screen is gone and each effect is
// switched on in turn for five seconds, logging "Camera effect test: <name>".
// It steps itself at the start of every frame, whatever the game is doing
// (the front-end screens pause the game).
class CameraEffectTest : public CameraWorld, public Ogre::FrameListener
{
public:
    static constexpr float kSecondsPerEffect = 5.0f;

    explicit CameraEffectTest(const std::vector<std::string>& effects);
    ~CameraEffectTest() override;

    // From the developer setting; null when it is absent or empty.
    static std::unique_ptr<CameraEffectTest> CreateFromDevSettings();

    void Start();
    void Tick();
    bool frameStarted(const Ogre::FrameEvent& event) override;

    Ogre::SceneManager* GetSceneManager() const override { return m_sceneManager; }
    int GetKind() const override;
    std::vector<std::string> GetCompositors() const override { return m_sceneCompositors; }
    bool FindObject(MID mid, CameraTarget& target) const override { return false; }

private:
    void ApplyEffect(const std::string& name);

    std::vector<std::string> m_effects;
    std::vector<std::string> m_sceneCompositors;
    Ogre::SceneManager* m_sceneManager = nullptr;
    int m_index = -1;
    float m_nextSwitch = 0.0f;
};
