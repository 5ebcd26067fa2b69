#pragma once
#include <string>
#include <vector>

#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

namespace CEGUI
{
class Window;
}
namespace Ogre
{
class Camera;
class Overlay;
class OverlayElement;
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
    // The window's viewports were removed by someone else.
    void ForgetViewport() { m_viewport = nullptr; }

    // Where a picture of width/height ratio `ratio` lies on a display of
    // aspect ratio `aspect`, in fractions of the screen: its size and its
    // start and end positions. Top and Bottom fill the width, Left and Right
    // the height, Center covers the screen (cutting off the overflow equally
    // on both sides) and Full shows the whole picture between equal bars.
    struct Placement
    {
        float width = 0.0f;
        float height = 0.0f;
        float startX = 0.0f;
        float startY = 0.0f;
        float endX = 0.0f;
        float endY = 0.0f;
    };
    // False (reported) for a size or aspect that is not positive or a
    // placement outside Top ... Full.
    static bool ComputePlacement(int start, int end, float ratio, float aspect, Placement& placement);

private:
    void StartSlide(int index);
    void Step();
    bool IsSlideFinished(const SlideShowFrame& slide);
    void CreateScene();
    void DestroyScene();
    void PlaceImage(const SlideShowFrame& slide);
    void MoveImage(const SlideShowFrame& slide);
    // The slide's picture fading in through the passes of its material.
    void FadeInPasses(const SlideShowFrame& slide);
    void StartSoundtrack(const SlideShowFrame& slide);
    void ShowSubtitles(const SlideShowFrame& slide);
    float GetDisplayAspect() const;

    const std::vector<SlideShowFrame>* m_slides = nullptr;
    int m_currentSlide = 0;
    float m_slideStartTime = -1.0f;
    bool m_closing = false;
    bool m_skippable = false;
    Ogre::SceneManager* m_sceneManager = nullptr;
    Ogre::Camera* m_camera = nullptr;
    Ogre::Viewport* m_viewport = nullptr;
    CEGUI::Window* m_textWindow = nullptr;
    CEGUI::Window* m_subtitle = nullptr;
    CEGUI::Window* m_subtitleShadow = nullptr;
    Ogre::Overlay* m_overlay = nullptr;
    Ogre::OverlayElement* m_image = nullptr;
    Placement m_placement;
    // The current slide's material has not the passes its fade needs.
    bool m_passFadeRefused = false;
    // The voice line and soundtrack playing now (empty: none).
    std::string m_voice;
    std::string m_soundtrack;
};
