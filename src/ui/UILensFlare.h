#pragma once
#include <OgreVector.h>

#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

namespace CEGUI
{
class Window;
}

// The lens flare along the line from the screen centre through the sun,
// fading in and out as a sun of the star system enters and leaves the view.
class UILensFlare : public UIScreen
{
public:
    static constexpr int kType = UIScreen_LensFlare;
    // Alpha gained or lost per second: a fade takes a quarter second.
    static constexpr float kFadePerSecond = 4.0f;
    // The radius around a sun that counts as seen.
    static constexpr float kSunRadius = 1000000.0f;

    UILensFlare();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

private:
    void Hide();
    void UpdateSun(const Ogre::Vector3& sun, float dt);

    CEGUI::Window* m_halo = nullptr;
    CEGUI::Window* m_burst = nullptr;
    CEGUI::Window* m_star = nullptr;
    CEGUI::Window* m_colour = nullptr;
};
