/*
 * Moves four pictures along the line from the screen centre to a sun and fades their common
 * window. Each Update first looks for reasons to show nothing, such as a covering screen or a
 * scene that is not stellar, and hides the window at once; otherwise UpdateSun fades it in or out.
 * The window's own visibility and alpha hold the state of the fade. The screen stays active while
 * its window is hidden, so a later Update can bring the flare back.
 */
#include "ui/UILensFlare.h"

#include <algorithm>

#include <CEGUI/CEGUI.h>
#include <OgreCamera.h>
#include <OgreSphere.h>

#include "render/CameraSystem.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"

namespace
{
// Screens over which no flare is drawn.
const int kCoveringScreens[] = {UIScreen_MainMenu, UIScreen_SlideShow, UIScreen_TimeLine, UIScreen_GalaxyView};

// How far along the line from the centre to the sun each picture lies.
constexpr float kHaloAlong = 0.65f;
constexpr float kBurstAlong = 0.25f;
constexpr float kStarAlong = 0.98f;
constexpr float kColourAlong = 0.5f;
}

UILensFlare::UILensFlare() : UIScreen(ScreenAlign_Stretch, kType, "LensFlare", false, false)
{
    m_halo = LayoutWindow("LensFlare/Halo");
    m_burst = LayoutWindow("LensFlare/Burst");
    m_star = LayoutWindow("LensFlare/Star");
    m_colour = LayoutWindow("LensFlare/Colour");
}

void UILensFlare::Init() {}

void UILensFlare::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}

// Cuts the flare off without a fade. The active flag is untouched, so Update goes on running.
void UILensFlare::Hide()
{
    if (m_window)
        m_window->setVisible(false);
}

void UILensFlare::Update(float dt)
{
    if (!m_active || !m_window)
        return;
    UISystem* ui = UISystem::Get();
    for (int screen : kCoveringScreens)
        if (ui->IsScreenActive(screen))
        {
            Hide();
            return;
        }
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    Stellar* stellar = scene && scene->IsStellar() ? scene->AsStellar() : nullptr;
    if (!stellar)
    {
        Hide();
        return;
    }
    // With no sun the loop below does nothing, so a flare left on screen has to be taken down
    // here.
    if (stellar->GetSunPositions().empty())
        Hide();
    for (const Ogre::Vector3& sun : stellar->GetSunPositions())
        UpdateSun(sun, dt);
}

void UILensFlare::UpdateSun(const Ogre::Vector3& sun, float dt)
{
    // Without a camera no sun is in view.
    const Ogre::Camera* camera = CameraSystem::Get()->GetCamera();
    // A sphere is tested, not a point, so the flare can appear while the sun's centre is still
    // outside the view.
    if (camera && camera->isVisible(Ogre::Sphere(sun, kSunRadius)))
    {
        // A hidden window starts from alpha 0, whatever an earlier fade left. With steps of 0.05
        // seconds it then gains 0.2 a frame and is full after five more frames; min stops it at 1.
        if (!m_window->isVisible())
            m_window->setAlpha(0.0f);
        else if (m_window->getAlpha() < 1.0f)
            m_window->setAlpha(std::min(m_window->getAlpha() + kFadePerSecond * dt, 1.0f));
        m_window->setVisible(true);
        const Ogre::Vector2 screen = UISystem::WorldToScreen(camera, sun);
        // Offsets from the centre as fractions of the screen. A sun at x 0.9 gives dx 0.4, which
        // moves the halo by 0.26 and the star by 0.392; a sun in the centre puts every offset at
        // 0.
        const float dx = screen.x - 0.5f;
        const float dy = screen.y - 0.5f;
        const struct
        {
            CEGUI::Window* window;
            float along;
        } pictures[] = {{m_halo, kHaloAlong}, {m_burst, kBurstAlong}, {m_star, kStarAlong}, {m_colour, kColourAlong}};
        for (const auto& picture : pictures)
            if (picture.window)
                picture.window->setPosition(
                    CEGUI::UVector2(CEGUI::UDim(picture.along * dx, 0), CEGUI::UDim(picture.along * dy, 0)));
        return;
    }
    if (!m_window->isVisible())
        return;
    // While fading out the pictures keep their last places, since only a sun in view moves them.
    const float alpha = m_window->getAlpha() - kFadePerSecond * dt;
    if (alpha > 0.0f)
        m_window->setAlpha(alpha);
    else
        m_window->setVisible(false);
}
