#pragma once
#include <vector>

#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

namespace CEGUI
{
class Window;
}
namespace Ogre
{
class Camera;
class SceneManager;
class Viewport;
}
class SlideShowFrame;

// The slide show that introduces the story: a list of slides played one after
// another before the main menu, each shown for its time between fades, with
// its caption. The UI is drawn over the slide show's own scene. When the list
// ends or the player skips it, the screen fades to black, tears its scene
// down and hands over to the main menu.
class UISlideShow : public UIScreen
{
public:
    static constexpr int kType = UIScreen_SlideShow;

    UISlideShow();
    ~UISlideShow() override;
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // Hands over a slide list (owned by UISystem) and whether a key press may
    // end the show.
    void SetSlides(const std::vector<SlideShowFrame>* slides, bool skippable);
    const std::vector<SlideShowFrame>* GetSlides() const { return m_slides; }
    bool IsSkippable() const { return m_skippable; }
    bool IsClosing() const { return m_closing; }
    int GetCurrentSlide() const { return m_currentSlide; }

    // The back key while the show is up.
    void HandleBack();
    // A mouse or joystick button while the show is up.
    void Skip();
    // The teardown once the closing fade is over; called after rendering.
    void Close();

private:
    void StartSlide(int index);
    void Step();
    bool IsSlideFinished(const SlideShowFrame& slide);
    void CreateScene();
    void DestroyScene();

    const std::vector<SlideShowFrame>* m_slides = nullptr;
    int m_currentSlide = 0;
    float m_slideStartTime = -1.0f;
    bool m_closing = false;
    bool m_skippable = false;
    Ogre::SceneManager* m_sceneManager = nullptr;
    Ogre::Camera* m_camera = nullptr;
    Ogre::Viewport* m_viewport = nullptr;
    CEGUI::Window* m_textWindow = nullptr;
};
