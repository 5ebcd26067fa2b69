/*
 * Lets the player choose between editing the person's controls and the ship's, and hands that
 * choice to the control editing screen. The constructor finds the layout's windows, Init hooks up
 * clicks and hovers and links the buttons for the direction pad, and each click handler asks
 * UIControlEdit for the selected scheme and passes it to OpenEditing. SetActive starts the slides,
 * which Update then advances frame by frame.
 */
#include "screens/UIControlSelect.h"

#include <CEGUI/CEGUI.h>

#include "core/LogSystem.h"
#include "screens/UIControlEdit.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "ui/UISystem.h"

namespace
{
// The faction whose troop shows before the player has one.
constexpr int kControlSelectFallbackFaction = 4;
constexpr float kControlSelectSlideTime = 0.5f;
}

UIControlSelect::UIControlSelect() : UIScreen(ScreenAlign_Stretch, kType, "ControlSelect", true, true)
{
    m_personImage = LayoutWindow("ControlSelect/Person/Image");
    m_shipImage = LayoutWindow("ControlSelect/Ship/Image");
    m_personButton = LayoutWindow("ControlSelect/Person/Button");
    m_shipButton = LayoutWindow("ControlSelect/Ship/Button");
}

void UIControlSelect::Init()
{
    using CEGUI::Event;
    if (m_personButton)
    {
        m_personButton->subscribeEvent(CEGUI::Window::EventMouseClick,
                                       Event::Subscriber(&UIControlSelect::OnPersonClicked, this));
        m_personButton->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                       Event::Subscriber(&UIControlSelect::OnButtonHovered, this));
    }
    if (m_shipButton)
    {
        m_shipButton->subscribeEvent(CEGUI::Window::EventMouseClick,
                                     Event::Subscriber(&UIControlSelect::OnShipClicked, this));
        m_shipButton->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                     Event::Subscriber(&UIControlSelect::OnButtonHovered, this));
    }
    // The back button is looked up by its main menu name. The links below need all three windows,
    // while the clicks hooked above work without them.
    CEGUI::Window* back = UISystem::FindWindow("MainMenu/BackButton");
    if (!m_personButton || !m_shipButton || !back)
        return;
    AddDPadNeighbour(m_personButton, {{DPad_Right, m_shipButton}, {DPad_Down, back}, {DPad_Left, back}});
    AddDPadNeighbour(m_shipButton, {{DPad_Down, back}, {DPad_Left, m_personButton}});
    AddDPadNeighbour(back, {{DPad_Right, m_shipButton}, {DPad_Up, m_personButton}});
}

void UIControlSelect::Update(float)
{
    UpdateSlideIn();
    UpdateSlideOut();
}

void UIControlSelect::SetActive(bool show, bool runHooks)
{
    if (show == IsActive())
        return;
    // Hiding slides the screen out only while the main menu is active; otherwise the window
    // disappears at once.
    if (show)
    {
        SlideIn(Slide_Down, kControlSelectSlideTime);
        if (m_personButton)
            SetFocusWindow(m_personButton);
        // The troop of the player's faction, or of the fallback before the
        // player has one; this CEGUI names an image "imageset/image".
        FactionSystem* factions = FactionSystem::Get();
        int faction = factions->GetPlayerFaction();
        if (faction == 0)
            faction = kControlSelectFallbackFaction;
        // An unknown faction leaves the picture as it was.
        if (const Faction* record = factions->GetFaction(faction))
            if (m_personImage)
                m_personImage->setProperty("Image", (record->GetImagesetName() + "/troop").c_str());
    }
    else if (UISystem::Get()->IsScreenActive(UIScreen_MainMenu))
        SlideOut(Slide_Up, kControlSelectSlideTime);
    else
        SetWindowVisible(false);
    UIScreen::SetActive(show, runHooks);
}

void UIControlSelect::OpenEditing(int schemeType)
{
    // The scheme is set before the editing screen opens, so that screen comes up with it already
    // chosen.
    UIControlEdit* edit = UISystem::Get()->GetScreen<UIControlEdit>();
    edit->SetControlScheme(schemeType);
    edit->SetActive(true, true);
    SetActive(false, false);
}

bool UIControlSelect::OnPersonClicked(const CEGUI::EventArgs&)
{
    OpenEditing(UIControlEdit::GetSelectedSchemeType(false));
    return true;
}

bool UIControlSelect::OnShipClicked(const CEGUI::EventArgs&)
{
    OpenEditing(UIControlEdit::GetSelectedSchemeType(true));
    return true;
}

bool UIControlSelect::OnButtonHovered(const CEGUI::EventArgs&)
{
    // During a slide the buttons move beneath a resting pointer, which would count as entering
    // them, so the sound waits until the screen stands still.
    if (!IsSlidingIn() && !IsSlidingOut())
        SoundSystem::Get()->PlayUISound(UISound_Hover, false);
    return true;
}
