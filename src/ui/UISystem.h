#pragma once
#include <memory>
#include <vector>

#include <OgreColourValue.h>

#include "core/Singleton.h"
#include "core/XML.h"

namespace Ogre
{
class Overlay;
class OverlayElement;
}
class UIScreen;

// The UI: every screen, looked up by its type, pausing and fades.
class UISystem : public XML, public Singleton<UISystem>
{
public:
    UISystem();
    ~UISystem() override;

    void Init();
    void Update(float dt);
    void PostRender();

    UIScreen* GetScreen(int type) const;
    // Shows or hides a screen, with or without its show and hide hooks.
    void SetScreenActive(int type, bool active, bool runHooks);
    // Whether Init has made the screens; before that nothing is shown.
    bool HasScreens() const { return !m_screens.empty(); }

    void StartIntroSlideShow();

    // Fades: a fade-out darkens the screen over the duration (play time) and
    // stays dark; a fade-in clears it again, holding the first stepped frame
    // and waiting while the current scene still preloads its assets.
    void StartFadeOut(const Ogre::ColourValue& colour, float duration);
    void StartFadeIn(float duration, const Ogre::ColourValue& colour);
    // Hides the fade at once (a running fade-out shows it again next step).
    void ClearFade();
    bool IsFadingOut() const { return m_fadingOut; }
    bool IsFadingIn() const { return m_fadingIn; }
    // The fade is shown fully opaque.
    bool IsFadedOut() const { return m_fadeVisible && m_fadeAlpha == 1.0f; }
    bool IsFading() const { return (m_fadeVisible && m_fadeAlpha > 0.0f) || m_fadingOut || m_fadingIn; }
    // The fade's opacity while it is shown, else 0.
    float GetFadeAlpha() const { return m_fadeVisible ? m_fadeAlpha : 0.0f; }
    void UpdateFadeOut();
    void UpdateFadeIn();
    // Sets the fade state directly: fading out, or fully dark.
    void SetFadeState(bool fadingOut, bool fadedOut);

    void PushPause();
    void PopPause();
    int GetPauseCount() const { return m_pauseCount; }

private:
    // Shows the fade at the alpha on top of everything.
    void ShowFade(float alpha);

    std::vector<std::unique_ptr<UIScreen>> m_screens;
    bool m_fadingOut = false;
    bool m_fadingIn = false;
    bool m_holdFadeFrame = false;
    bool m_fadeVisible = false;
    float m_fadeAlpha = 0.0f;
    float m_fadeStartTime = -1.0f;
    float m_fadeDuration = 0.0f;
    Ogre::ColourValue m_fadeColour = Ogre::ColourValue::Black;
    // The full-screen panel that draws the fade, made once an overlay system runs.
    Ogre::Overlay* m_fadeOverlay = nullptr;
    int m_pauseCount = 0;
};
