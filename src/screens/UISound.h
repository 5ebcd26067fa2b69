#pragma once
#include "core/UIScreenType.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class EventArgs;
class Slider;
}

// The volume settings: master, world, music, interface and voice. A slider
// sets its volume while it moves, so the player hears the change at once;
// closing the page writes the player's sound.xml.
class UISound : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Sound;

    UISound();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    void FitToAspectRatio(float) override {}

    // Sets the five sliders from SoundSystem.
    void FillSliders();

private:
    bool OnVolumeChanged(const CEGUI::EventArgs& args);

    bool m_filling = false;
    CEGUI::Slider* m_master = nullptr;
    CEGUI::Slider* m_world = nullptr;
    CEGUI::Slider* m_music = nullptr;
    CEGUI::Slider* m_interface = nullptr;
    CEGUI::Slider* m_voice = nullptr;
};
