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

    void StartIntroSlideShow();

    void StartFadeOut();
    bool IsFadingOut() const { return m_fadingOut; }
    bool IsFadedOut() const { return m_fadedOut; }
    // Sets the fade state directly (the fade window drives it).
    void SetFadeState(bool fadingOut, bool fadedOut);

    // Shows or hides the HUD; hiding it hides the other in-game screens too.
    // The HUD screens come with the UI: until then only the request is kept.
    void SetHUDVisible(bool visible) { m_hudVisible = visible; }
    bool IsHUDVisible() const { return m_hudVisible; }

    void PushPause();
    void PopPause();
    int GetPauseCount() const { return m_pauseCount; }

private:
    std::vector<std::unique_ptr<UIScreen>> m_screens;
    bool m_fadingOut = false;
    bool m_fadedOut = false;
    int m_pauseCount = 0;
    bool m_hudVisible = true;
};
