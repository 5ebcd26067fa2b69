/*
 * Offers three prepared saves and the demo autopilot, and starts whichever the player picks. The
 * table kDemoButtons ties each button and label to a save file and a flag; the constructor fills
 * the window arrays in table order, so the index of the clicked button in OnDemoClicked also picks
 * its row. Choosing a save goes through EndAutopilot first and then loads the game. Update
 * advances the slides and tints the labels.
 */
#include "screens/UIDemo.h"

#include <CEGUI/CEGUI.h>

#include "core/GameRun.h"
#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "core/PlayerControl.h"
#include "core/SaveGames.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "ui/UISystem.h"
#include "world/UniverseSystem.h"

namespace
{
constexpr float kDemoSlideTime = 0.4f;
const char* const kDemoHoverColours = "tl:ff74b3ff tr:ff74b3ff bl:ff74b3ff br:ff74b3ff";
const char* const kDemoLabelColours = "tl:ff5493ff tr:ff5493ff bl:ff5493ff br:ff5493ff";

struct DemoButton
{
    const char* button;
    const char* label;
    const char* file;
    // Return to the start after the load, and pick targets by itself.
    bool flag;
};
// The rows must match the arrays of three windows in the class and the loops that run to 3. Each
// file name starts with a slash, so it can be joined straight onto the saved games folder.
const DemoButton kDemoButtons[] = {
    {"Demo/Demo1/Button", "Demo/Demo1/Label", "/GDC_Alien_Planet.xml", false},
    {"Demo/Demo2/Button", "Demo/Demo2/Label", "/GDC_Ground_Combat.xml", true},
    {"Demo/Demo3/Button", "Demo/Demo3/Label", "/GDC_Space_Combat.xml", true},
};

void StopSoundsAndAccept()
{
    SoundSystem* sound = SoundSystem::Get();
    sound->StopAll3DSounds();
    sound->PlayUISound(UISound_Accept, false);
}
}

void UIDemo::EndAutopilot()
{
    GameRun* run = GameRun::Get();
    if (!run || !run->IsDemoAutopilotOn())
        return;
    run->SetDemoAutopilot(false);
    // An id of 0 means that nothing is watched, and an id may also find no mobile; in both cases
    // the controlled mobile stays as it was.
    const MID watched = CameraSystem::Get()->GetWatchedMID();
    if (Mobile* mobile = watched != 0 ? UniverseSystem::Get()->GetMobile(watched) : nullptr)
        PlayerControl::Get()->SetControlledMobile(mobile, true);
}

UIDemo::UIDemo() : UIScreen(ScreenAlign_KeepCentre, kType, "Demo", true, true)
{
    for (int i = 0; i < 3; ++i)
    {
        m_demoButtons[i] = LayoutWindow(kDemoButtons[i].button);
        m_demoLabels[i] = LayoutWindow(kDemoButtons[i].label);
    }
    m_autoPilot = LayoutWindow("Demo/AutoPilotButton");
    m_close = LayoutWindow("Demo/CloseButton");
}

void UIDemo::Init()
{
    using CEGUI::Event;
    for (CEGUI::Window* button : m_demoButtons)
        if (button)
            button->subscribeEvent(CEGUI::PushButton::EventClicked, Event::Subscriber(&UIDemo::OnDemoClicked, this));
    if (m_autoPilot)
        m_autoPilot->subscribeEvent(CEGUI::PushButton::EventClicked,
                                    Event::Subscriber(&UIDemo::OnAutoPilotClicked, this));
    if (m_close)
        m_close->subscribeEvent(CEGUI::PushButton::EventClicked, Event::Subscriber(&UIDemo::OnCloseClicked, this));
    for (CEGUI::Window* button : {m_demoButtons[0], m_demoButtons[1], m_demoButtons[2], m_autoPilot, m_close})
        if (button)
            button->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                   Event::Subscriber(&UIDemo::OnButtonHover, this));

    CEGUI::Window* const* demo = m_demoButtons;
    // The links need all four windows; if one is missing, none is made and the mouse handlers
    // above still work.
    if (!demo[0] || !demo[1] || !demo[2] || !m_autoPilot)
        return;
    AddDPadNeighbour(demo[0], {{DPad_Right, demo[1]}, {DPad_Down, m_autoPilot}});
    AddDPadNeighbour(demo[1], {{DPad_Right, demo[2]}, {DPad_Down, m_autoPilot}, {DPad_Left, demo[0]}});
    AddDPadNeighbour(demo[2], {{DPad_Down, m_autoPilot}, {DPad_Left, demo[1]}});
    AddDPadNeighbour(m_autoPilot, {{DPad_Up, demo[1]}, {DPad_Right, demo[2]}, {DPad_Left, demo[0]}});
}

void UIDemo::Update(float)
{
    // The slides advance before the check below, since a closing screen is already inactive while
    // it slides out.
    UpdateSlideIn();
    UpdateSlideOut();
    if (!IsActive())
        return;
    // A label lights up while the pointer is over its button.
    const CEGUI::Vector2f pointer = CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor().getPosition();
    for (int i = 0; i < 3; ++i)
        if (m_demoButtons[i] && m_demoLabels[i])
        {
            // With false, a disabled button is never hit, so its label keeps the resting colour.
            const bool over = m_demoButtons[i]->isHit(pointer, false);
            m_demoLabels[i]->setProperty("TextColours", over ? kDemoHoverColours : kDemoLabelColours);
        }
}

void UIDemo::SetActive(bool show, bool runHooks)
{
    if (show == IsActive())
        return;
    if (show)
    {
        SlideIn(Slide_Down, kDemoSlideTime);
        if (m_demoButtons[0])
            SetFocusWindow(m_demoButtons[0]);
    }
    else
        SlideOut(Slide_Up, kDemoSlideTime);
    UIScreen::SetActive(show, runHooks);
}

bool UIDemo::OnDemoClicked(const CEGUI::EventArgs& args)
{
    const CEGUI::Window* window = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    const DemoButton* clicked = nullptr;
    for (int i = 0; i < 3; ++i)
        if (window && window == m_demoButtons[i])
            clicked = &kDemoButtons[i];
    if (!clicked)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    SaveGames* saves = SaveGames::Get();
    const std::string folder = saves->GetSavedGamesFolder();
    const std::string path = folder + clicked->file;
    // The demonstration's saves come with the game, and nothing else puts
    // them among the player's saves (the start-up copy takes only the
    // "demo_" files): one he does not have yet is copied there first, else
    // every button would load nothing. A copy he has is his own. When the
    // copy fails, the load below reports the missing file.
    if (!SaveGames::FileExists(path))
    {
        if (!SaveGames::DirectoryExists(folder))
            SaveGames::CreateDirectory(folder);
        // The + 1 skips the leading slash, so "/GDC_Space_Combat.xml" is looked for as
        // "GDC_Space_Combat.xml" among the game's own files.
        SaveGames::FileCopy(kSpreadsheetFolder + (clicked->file + 1), path, false);
    }
    GameRun* run = GameRun::Get();
    // The autopilot ends before the load, while the mobile that the camera watches still belongs
    // to the running game.
    EndAutopilot();
    StopSoundsAndAccept();
    saves->LoadGame(path, clicked->flag);
    // Set on every choice, so the first save, whose flag is false, also clears what one of the
    // other two had switched on.
    run->SetDemoAutoTarget(clicked->flag);
    return true;
}

bool UIDemo::OnAutoPilotClicked(const CEGUI::EventArgs&)
{
    StopSoundsAndAccept();
    GameRun* run = GameRun::Get();
    if (run->IsDemoAutopilotOn())
    {
        // With the autopilot already on, the button only closes the launcher and leaves the
        // autopilot running.
        SetActive(false, true);
        return true;
    }
    SetActive(false, false);
    // Switching the autopilot on loads the first demo entry.
    run->SetDemoAutopilot(true);
    return true;
}

bool UIDemo::OnCloseClicked(const CEGUI::EventArgs&)
{
    SetActive(false, true);
    return true;
}

bool UIDemo::OnButtonHover(const CEGUI::EventArgs&)
{
    // Buttons sliding beneath a resting pointer make no sound.
    if (!IsSlidingIn() && !IsSlidingOut())
        SoundSystem::Get()->PlayUISound(UISound_Hover, false);
    return true;
}
