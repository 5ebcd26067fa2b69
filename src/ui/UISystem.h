#pragma once
#include <memory>
#include <vector>

#include "core/Singleton.h"
#include "core/XML.h"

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
    // Whether Init has made the screens; before that nothing is shown.
    bool HasScreens() const { return !m_screens.empty(); }

    void StartIntroSlideShow();

    void StartFadeOut();
    bool IsFadingOut() const { return m_fadingOut; }
    bool IsFadedOut() const { return m_fadedOut; }
    // The scene is fading in from black.
    bool IsFadingIn() const { return m_fadingIn; }
    void SetFadingIn(bool fadingIn) { m_fadingIn = fadingIn; }
    // Sets the fade state directly (the fade window drives it).
    void SetFadeState(bool fadingOut, bool fadedOut);

    void PushPause();
    void PopPause();
    int GetPauseCount() const { return m_pauseCount; }

private:
    std::vector<std::unique_ptr<UIScreen>> m_screens;
    bool m_fadingOut = false;
    bool m_fadedOut = false;
    bool m_fadingIn = false;
    int m_pauseCount = 0;
};
