#pragma once
#include <memory>
#include <vector>

#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"

class UIScreen;

// The UI: every screen, looked up by its type, pausing and fades.
class UISystem : public XML, public SavedSystem, public Singleton<UISystem>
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
    // Sets the fade state directly (the fade window drives it).
    void SetFadeState(bool fadingOut, bool fadedOut);

    void PushPause();
    void PopPause();
    int GetPauseCount() const { return m_pauseCount; }

    // Shows or hides the person HUD (radar, selection, weapon, name tags) and
    // the ship HUD.
    void SetHUDVisible(bool show);
    void SetShipHUDVisible(bool show);

    // The save game keeps an empty element for the UI. A load does not read
    // it back: the HUD is hidden at this point of the load instead, and the
    // camera that the load attaches shows the HUD it needs.
    XmlElement SaveState() override { return XmlElement::Create("UISystem"); }
    void LoadState(const XmlElement& element) override;
    void ResetState() override {}

private:
    std::vector<std::unique_ptr<UIScreen>> m_screens;
    bool m_fadingOut = false;
    bool m_fadedOut = false;
    int m_pauseCount = 0;
};
