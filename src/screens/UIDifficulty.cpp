/*
 * Shows two rows of settings, one for planets and one for space, each with three difficulty radio
 * buttons and an auto-aim checkbox. CombatSystem holds the actual values: Refresh copies them into
 * the controls on opening, and the change handlers write a player's choice straight back. Closing
 * the screen then saves them. The shared m_filling flag separates the two directions, so that
 * filling the controls is not taken for a choice. A change of space difficulty can be refused, in
 * which case the controls are filled again from the unchanged setting.
 */
#include "screens/UIDifficulty.h"

#include <CEGUI/CEGUI.h>

#include "combat/CombatSystem.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/UIText.h"
#include "screens/UIDialog.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"

namespace
{
constexpr float kDifficultySlideTime = 0.5f;
}

UIDifficulty::UIDifficulty() : UIScreen(ScreenAlign_Stretch, kType, "Difficulty", true, true)
{
    m_planet = FindRow("Planet");
    m_space = FindRow("Space");
}

// Builds the window paths from the row's name: "Planet" gives "Difficulty/Planet/RadioButton/Easy"
// and so on. The casts are unchecked, so the layout must keep these window types under these
// paths.
UIDifficulty::Row UIDifficulty::FindRow(const char* name)
{
    const std::string base = std::string("Difficulty/") + name;
    Row row;
    row.easy = static_cast<CEGUI::RadioButton*>(LayoutWindow(base + "/RadioButton/Easy"));
    row.medium = static_cast<CEGUI::RadioButton*>(LayoutWindow(base + "/RadioButton/Medium"));
    row.hard = static_cast<CEGUI::RadioButton*>(LayoutWindow(base + "/RadioButton/Hard"));
    row.autoAim = static_cast<CEGUI::ToggleButton*>(LayoutWindow(base + "/AutoAim/Checkbox"));
    return row;
}

void UIDifficulty::Init()
{
    // The handlers use the row pointers without checking them. That holds because they are
    // subscribed only once both rows have passed this test.
    if (!m_planet.Complete() || !m_space.Complete())
        return;
    SubscribeEvents();
    SetUpDPadNeighbours();
    const TextDirectory* texts = TextDirectory::Get();
    m_planet.autoAim->setTooltipText(ToCEGUIString(texts->LookupText("PLANET_AUTOAIM_TOOLTIP")));
    m_space.autoAim->setTooltipText(ToCEGUIString(texts->LookupText("SPACE_AUTOAIM_TOOLTIP")));
}

void UIDifficulty::SubscribeEvents()
{
    using CEGUI::Event;
    for (CEGUI::RadioButton* button : {m_planet.easy, m_planet.medium, m_planet.hard})
        button->subscribeEvent(CEGUI::RadioButton::EventSelectStateChanged,
                               Event::Subscriber(&UIDifficulty::OnPlanetDifficultyChanged, this));
    for (CEGUI::RadioButton* button : {m_space.easy, m_space.medium, m_space.hard})
        button->subscribeEvent(CEGUI::RadioButton::EventSelectStateChanged,
                               Event::Subscriber(&UIDifficulty::OnSpaceDifficultyChanged, this));
    m_planet.autoAim->subscribeEvent(CEGUI::ToggleButton::EventSelectStateChanged,
                                     Event::Subscriber(&UIDifficulty::OnPlanetAutoAimChanged, this));
    m_space.autoAim->subscribeEvent(CEGUI::ToggleButton::EventSelectStateChanged,
                                    Event::Subscriber(&UIDifficulty::OnSpaceAutoAimChanged, this));
    for (const Row* row : {&m_planet, &m_space})
        for (CEGUI::Window* control :
             {static_cast<CEGUI::Window*>(row->easy), static_cast<CEGUI::Window*>(row->medium),
              static_cast<CEGUI::Window*>(row->hard), static_cast<CEGUI::Window*>(row->autoAim)})
        {
            control->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                    Event::Subscriber(&UIDifficulty::OnControlHover, this));
            control->subscribeEvent(CEGUI::Window::EventMouseClick,
                                    Event::Subscriber(&UIDifficulty::OnControlClicked, this));
        }
}

// Links the controls as two columns, planet on the left and space on the right, with the main
// menu's back button joining their ends. From the planet's easy button, pressing down passes
// medium, hard, auto-aim and back, and the fifth press returns to easy. Down from the space
// column's end also leads through back, but then on to the planet column. If the back button is
// not found, no links are made at all.
void UIDifficulty::SetUpDPadNeighbours()
{
    CEGUI::Window* back = UISystem::FindWindow("MainMenu/BackButton");
    if (!back)
        return;
    const Row& p = m_planet;
    const Row& s = m_space;
    AddDPadNeighbour(p.easy, {{DPad_Up, p.autoAim}, {DPad_Right, s.easy}, {DPad_Down, p.medium}, {DPad_Left, back}});
    AddDPadNeighbour(p.medium, {{DPad_Up, p.easy}, {DPad_Right, s.medium}, {DPad_Down, p.hard}, {DPad_Left, back}});
    AddDPadNeighbour(p.hard, {{DPad_Up, p.medium}, {DPad_Right, s.hard}, {DPad_Down, p.autoAim}, {DPad_Left, back}});
    AddDPadNeighbour(p.autoAim, {{DPad_Up, p.hard}, {DPad_Right, s.autoAim}, {DPad_Down, back}, {DPad_Left, back}});
    AddDPadNeighbour(s.easy, {{DPad_Up, s.autoAim}, {DPad_Down, s.medium}, {DPad_Left, p.easy}});
    AddDPadNeighbour(s.medium, {{DPad_Up, s.easy}, {DPad_Down, s.hard}, {DPad_Left, p.medium}});
    AddDPadNeighbour(s.hard, {{DPad_Up, s.medium}, {DPad_Down, s.autoAim}, {DPad_Left, p.hard}});
    AddDPadNeighbour(s.autoAim, {{DPad_Up, s.hard}, {DPad_Down, back}, {DPad_Left, p.autoAim}});
    AddDPadNeighbour(back,
                     {{DPad_Up, p.autoAim}, {DPad_Right, p.autoAim}, {DPad_Down, p.easy}, {DPad_Left, s.autoAim}});
}

void UIDifficulty::Update(float)
{
    UpdateSlideIn();
    UpdateSlideOut();
}

void UIDifficulty::SetActive(bool show, bool runHooks)
{
    // Repeated calls with the same state stop here, so they neither restart a slide nor save the
    // settings again.
    if (show == IsActive())
        return;
    if (show)
    {
        SlideIn(Slide_Down, kDifficultySlideTime);
        if (m_planet.easy)
            SetFocusWindow(m_planet.easy);
        Refresh();
    }
    else
    {
        // Slides out only while the main menu is still active; otherwise the window disappears at
        // once.
        if (UISystem::Get()->IsScreenActive(UIScreen_MainMenu))
            SlideOut(Slide_Up, kDifficultySlideTime);
        else
            SetWindowVisible(false);
        // The handlers only set values in CombatSystem; they are saved here, once per closing.
        CombatSystem::Get()->SaveDifficultySettings();
    }
    UIScreen::SetActive(show, runHooks);
}

void UIDifficulty::SelectDifficulty(const Row& row, int difficulty)
{
    switch (difficulty)
    {
    case CombatSystem::DifficultyEasy:
        row.easy->setSelected(true);
        break;
    case CombatSystem::DifficultyMedium:
        row.medium->setSelected(true);
        break;
    case CombatSystem::DifficultyHard:
        row.hard->setSelected(true);
        break;
    // An unknown difficulty asserts and leaves the row's selection as it was.
    default:
        GAME_ASSERT_FAIL();
        break;
    }
}

// Reads the choice back from the buttons, the reverse of SelectDifficulty. DifficultyNone means
// that no button of the row is selected.
int UIDifficulty::SelectedDifficulty(const Row& row)
{
    if (row.easy->isSelected())
        return CombatSystem::DifficultyEasy;
    if (row.medium->isSelected())
        return CombatSystem::DifficultyMedium;
    if (row.hard->isSelected())
        return CombatSystem::DifficultyHard;
    return CombatSystem::DifficultyNone;
}

void UIDifficulty::Refresh()
{
    if (!m_planet.Complete() || !m_space.Complete())
        return;
    const CombatSystem* combat = CombatSystem::Get();
    // setSelected raises the same events as a click. Without the flag, the handlers would write
    // half-filled rows back to CombatSystem. It must be cleared again before returning, or later
    // choices would be ignored.
    m_filling = true;
    SelectDifficulty(m_planet, combat->GetPlanetDifficulty());
    SelectDifficulty(m_space, combat->GetSpaceDifficulty());
    m_planet.autoAim->setSelected(combat->IsPlanetAutoAim());
    m_space.autoAim->setSelected(combat->IsSpaceAutoAim());
    m_filling = false;
}

bool UIDifficulty::OnPlanetDifficultyChanged(const CEGUI::EventArgs&)
{
    if (m_filling)
        return true;
    // CEGUI marks the new button selected before it clears its siblings, so
    // every event of a change finds one selected.
    const int difficulty = SelectedDifficulty(m_planet);
    if (difficulty == CombatSystem::DifficultyNone)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    CombatSystem::Get()->SetPlanetDifficulty(difficulty);
    return true;
}

bool UIDifficulty::OnSpaceDifficultyChanged(const CEGUI::EventArgs&)
{
    if (m_filling)
        return true;
    const int difficulty = SelectedDifficulty(m_space);
    if (difficulty == CombatSystem::DifficultyNone)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    // One click raises an event for the new button and one for the button it clears. After a
    // refusal Refresh has already restored the old choice, so a remaining event finds the current
    // difficulty and ends here instead of opening the dialog again.
    if (difficulty == CombatSystem::Get()->GetSpaceDifficulty())
        return true;
    // Near a wormhole's stable points the space difficulty stays as it is.
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (scene && scene->IsStellar() && scene->AsStellar()->HasStablePoints())
    {
        UISystem::Get()->GetScreen<UIDialog>()->ShowOK(
            TextDirectory::Get()->LookupText("DISALLOW_SPACE_DIFFICULTY_IN_WORMHOLE"), "ff5493ff", "OK");
        // Puts the buttons back to the setting still in force: with easy set and hard clicked,
        // easy is selected again.
        Refresh();
        return true;
    }
    CombatSystem::Get()->SetSpaceDifficulty(difficulty);
    return true;
}

bool UIDifficulty::OnPlanetAutoAimChanged(const CEGUI::EventArgs&)
{
    // The event comes after the checkbox has switched, so isSelected already gives the new state.
    if (!m_filling)
        CombatSystem::Get()->SetPlanetAutoAim(m_planet.autoAim->isSelected());
    return true;
}

bool UIDifficulty::OnSpaceAutoAimChanged(const CEGUI::EventArgs&)
{
    if (!m_filling)
        CombatSystem::Get()->SetSpaceAutoAim(m_space.autoAim->isSelected());
    return true;
}

bool UIDifficulty::OnControlHover(const CEGUI::EventArgs&)
{
    // During a slide the controls move under the pointer and may be entered without the player
    // moving it, so the hover sound is held back.
    if (!IsSlidingIn() && !IsSlidingOut())
        SoundSystem::Get()->PlayUISound(UISound_Hover, false);
    return true;
}

// Sounds on every click, even on a button already selected or a choice that is refused, as it does
// not depend on the change handlers.
bool UIDifficulty::OnControlClicked(const CEGUI::EventArgs&)
{
    SoundSystem::Get()->PlayUISound(UISound_Modify, false);
    return true;
}
