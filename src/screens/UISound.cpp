/*
 * Couples five volume sliders from the layout to SoundSystem in both directions. Opening the page
 * reads the volumes into the sliders through FillSliders, and from then on each slider movement
 * arrives in OnVolumeChanged, which writes it back to the matching group. m_filling separates the
 * two directions, so filling the page changes no volume. SetActive starts the slide animations and
 * Update carries them on.
 */
#include "screens/UISound.h"

#include <CEGUI/CEGUI.h>

#include "sound/SoundSystem.h"
#include "ui/UISystem.h"

namespace
{
constexpr float kSoundSlideInTime = 0.4f;
constexpr float kSoundSlideOutTime = 0.5f;

CEGUI::Slider* VolumeSlider(const char* path)
{
    // The cast is not checked at run time, so the layout must have a slider at each of these
    // paths. A null pointer stays null through it, which the tests in Init and FillSliders rely
    // on.
    return static_cast<CEGUI::Slider*>(UIScreen::LayoutWindow(path));
}
}

UISound::UISound() : UIScreen(ScreenAlign_Stretch, kType, "Sound", true, true)
{
    m_master = VolumeSlider("Sound/Volume/Master/Slider");
    m_world = VolumeSlider("Sound/Volume/World/Slider");
    m_music = VolumeSlider("Sound/Volume/Music/Slider");
    m_interface = VolumeSlider("Sound/Volume/Interface/Slider");
    m_voice = VolumeSlider("Sound/Volume/Voice/Slider");
}

void UISound::Init()
{
    if (!m_master || !m_world || !m_music || !m_interface || !m_voice)
        return;
    // Each subscription needs a subscriber of its own: CEGUI frees it with
    // the connection.
    for (CEGUI::Slider* slider : {m_master, m_world, m_music, m_interface, m_voice})
        slider->subscribeEvent(CEGUI::Slider::EventValueChanged,
                               CEGUI::Event::Subscriber(&UISound::OnVolumeChanged, this));

    // A horizontal ring of the five sliders, down to the menu's back button.
    CEGUI::Window* back = UISystem::FindWindow("MainMenu/BackButton");
    if (!back)
        return;
    // Right wraps from the last slider to the first, but Left on the master slider leads to the
    // back button, from which Right or Up returns to master.
    AddDPadNeighbour(m_master, {{DPad_Right, m_world}, {DPad_Left, back}, {DPad_Down, back}});
    AddDPadNeighbour(m_world, {{DPad_Right, m_music}, {DPad_Left, m_master}, {DPad_Down, back}});
    AddDPadNeighbour(m_music, {{DPad_Right, m_interface}, {DPad_Left, m_world}, {DPad_Down, back}});
    AddDPadNeighbour(m_interface, {{DPad_Right, m_voice}, {DPad_Left, m_music}, {DPad_Down, back}});
    AddDPadNeighbour(m_voice, {{DPad_Right, m_master}, {DPad_Left, m_interface}, {DPad_Down, back}});
    AddDPadNeighbour(back, {{DPad_Right, m_master}, {DPad_Up, m_master}});
}

void UISound::Update(float)
{
    // IsActive is not tested here: the slide-out begins as the screen is made inactive and still
    // has to be moved along afterwards.
    UpdateSlideIn();
    UpdateSlideOut();
}

void UISound::SetActive(bool show, bool runHooks)
{
    if (show == IsActive())
        return;
    if (show)
    {
        SlideIn(Slide_Down, kSoundSlideInTime);
        if (m_master)
            SetFocusWindow(m_master);
        FillSliders();
    }
    else
    {
        // Only with the main menu still up does the page slide away; otherwise its window vanishes
        // at once.
        if (UISystem::Get()->IsScreenActive(UIScreen_MainMenu))
            SlideOut(Slide_Up, kSoundSlideOutTime);
        else
            SetWindowVisible(false);
        SoundSystem::Get()->SaveSettings();
    }
    UIScreen::SetActive(show, runHooks);
}

void UISound::FillSliders()
{
    if (!m_master || !m_world || !m_music || !m_interface || !m_voice)
        return;
    const SoundSystem* sound = SoundSystem::Get();
    // setCurrentValue raises the same event as a player's drag when the value differs, so
    // OnVolumeChanged must ignore it until all five are set.
    m_filling = true;
    m_master->setCurrentValue(sound->GetMasterVolume());
    m_world->setCurrentValue(sound->GetGroupVolume(SoundSystem::Group3D));
    m_music->setCurrentValue(sound->GetGroupVolume(SoundSystem::GroupSoundtrack));
    m_interface->setCurrentValue(sound->GetGroupVolume(SoundSystem::GroupUI));
    m_voice->setCurrentValue(sound->GetGroupVolume(SoundSystem::GroupVoice));
    m_filling = false;
}

bool UISound::OnVolumeChanged(const CEGUI::EventArgs& args)
{
    if (m_filling)
        return true;
    const auto* slider = static_cast<const CEGUI::Slider*>(static_cast<const CEGUI::WindowEventArgs&>(args).window);
    const float value = slider->getCurrentValue();
    SoundSystem* sound = SoundSystem::Get();
    if (slider == m_master)
        sound->SetMasterVolume(value);
    else if (slider == m_world)
        sound->SetGroupVolume(SoundSystem::Group3D, value);
    else if (slider == m_music)
        sound->SetGroupVolume(SoundSystem::GroupSoundtrack, value);
    else if (slider == m_interface)
        sound->SetGroupVolume(SoundSystem::GroupUI, value);
    else if (slider == m_voice)
    {
        // The voices that go on while the game is paused follow the same
        // setting.
        sound->SetGroupVolume(SoundSystem::GroupVoice, value);
        sound->SetGroupVolume(SoundSystem::GroupVoiceNoPause, value);
    }
    return true;
}
