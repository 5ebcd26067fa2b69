/*
 * Shows one text box for two sources: hints with a time limit, set by the show methods, and the
 * hint of a waiting tutorial step, which Update fetches itself while the box is closed. The show
 * methods open the box, start the timer and hand the text to ShowText; Update then fades it in,
 * blinks it or closes the box. A running timer goes before the tutorial step. Two static helpers
 * put key names into texts and need no box.
 */
#include "ui/UIHint.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "input/InputControl.h"
#include "input/InputSystem.h"
#include "story/TutorialSystem.h"
#include "ui/UISystem.h"
#include "core/UIText.h"

namespace
{
constexpr float kHintSlideTime = 0.2f;
// A new hint fades in over two seconds.
constexpr float kFadeRate = 0.5f;

}

UIHint::UIHint() : UIScreen(ScreenAlign_KeepCentre, kType, "Hint", false, false)
{
    m_text = LayoutWindow("Hint/Text");
    m_details = LayoutWindow("Hint/AdditionalText");
    m_detailsFrame = LayoutWindow("Hint/AdditionalText/Frame");
    m_extensionFrame = LayoutWindow("Hint/AdditionalText/ExtensionFrame");
}

void UIHint::Init() {}

void UIHint::SetActive(bool show, bool runHooks)
{
    // The show methods and Update call this freely; without the early return a repeated call would
    // start the slide again.
    if (show == m_active)
        return;
    if (show)
        SlideIn(Slide_Down, kHintSlideTime);
    else
    {
        SlideOut(Slide_Up, kHintSlideTime);
        // A box reopened later for a tutorial step must not inherit the old time limit.
        ClearTimer();
    }
    UIScreen::SetActive(show, runHooks);
}

std::string UIHint::InsertControlNames(const std::string& text, int control)
{
    InputSystem* input = InputSystem::Get();
    ControlScheme* scheme = input->GetActiveControlScheme();
    if (!scheme)
        return text;
    const bool mouse = input->ActiveSchemeUsesMouse();
    // Without a mouse two controls are swapped for others before the look-up, so the text names
    // the button of the replacement.
    if (!mouse && control == Control_Slot1)
        control = Control_UseSlot;
    if (!mouse && control == Control_Weapon2)
        control = Control_NextWeapon;
    std::string name = input->GetBindingText(scheme, control, 0);
    if (name.empty())
        name = input->GetBindingText(scheme, control, 1);
    // A stick steers by its axes: the steering controls are named by the
    // axis of their pair, in their direction.
    if (name.empty() && !mouse && control >= Control_Forward && control <= Control_TurnRight)
    {
        // The parity counts from Control_Forward, so both controls of a pair must stay next to
        // each other in the enum, the first at an even distance.
        const bool first = (control - Control_Forward) % 2 == 0;
        const JoyStickSteerInput* axis = nullptr;
        int direction = first ? 1 : -1;
        switch (control)
        {
        case Control_Forward:
        case Control_Backward:
            axis = &scheme->GetForwardAxis();
            break;
        case Control_StrafeLeft:
        case Control_StrafeRight:
            axis = &scheme->GetStrafeAxis();
            // Strafe and turn run the other way round: the first control of the pair asks for -1
            // and the second for 1.
            direction = -direction;
            break;
        case Control_Clockwise:
        case Control_CounterClockwise:
            axis = &scheme->GetRollAxis();
            break;
        case Control_TurnUp:
        case Control_TurnDown:
            axis = &scheme->GetPitchAxis();
            break;
        default:
            axis = &scheme->GetTurnAxis();
            direction = -direction;
            break;
        }
        name = input->GetAxisText(*axis, direction);
    }
    if (name.empty())
        name = TextDirectory::Get()->LookupText("UNMAPPED_KEY");
    std::string result = text;
    TextDirectory::InsertVar(result, "$CONTROL$", name);
    if (result.find("$PREV_SLOT$") != std::string::npos)
        TextDirectory::InsertVar(result, "$PREV_SLOT$", input->GetBindingText(scheme, Control_PreviousSlot, 0));
    if (result.find("$NEXT_SLOT$") != std::string::npos)
        TextDirectory::InsertVar(result, "$NEXT_SLOT$", input->GetBindingText(scheme, Control_NextSlot, 0));
    return result;
}

// Copies the text piece by piece into a new string, so an inserted key name is not itself searched
// for markers. In "Press $KEY:Items Panel$ now" the marker opens at 6, the name starts at 11, the
// closing sign is at 22 and the search goes on from 23.
std::string UIHint::InsertBoundKeys(const std::string& text)
{
    const struct
    {
        const char* opening;
        bool ship;
    } kinds[] = {{"$KEY:", false}, {"$SHIP_KEY:", true}};
    InputSystem* input = InputSystem::Get();
    std::string result;
    size_t at = 0;
    while (at < text.size())
    {
        size_t open = std::string::npos;
        bool ship = false;
        size_t length = 0;
        for (const auto& kind : kinds)
        {
            const size_t found = text.find(kind.opening, at);
            // npos is the largest size_t, so a kind that is not found loses, and the nearest
            // marker of either kind wins.
            if (found < open)
            {
                open = found;
                ship = kind.ship;
                length = std::char_traits<char>::length(kind.opening);
            }
        }
        const size_t close = open == std::string::npos ? open : text.find('$', open + length);
        // A marker without its closing sign ends the search; it stays in the text as written.
        if (close == std::string::npos)
            break;
        result.append(text, at, open - at);
        const int control = GetEnum(EnumMap::InputControl, text.substr(open + length, close - open - length));
        ControlScheme* scheme =
            input->GetControlScheme(ship ? input->GetShipSchemeType() : input->GetPersonSchemeType());
        std::string name = scheme ? input->GetBindingText(scheme, control, 0) : std::string();
        if (name.empty() && scheme)
            name = input->GetBindingText(scheme, control, 1);
        result += name.empty() ? TextDirectory::Get()->LookupText("UNMAPPED_KEY") : name;
        at = close + 1;
    }
    // Adds what follows the last replaced marker, which is the whole text when there was none.
    result.append(text, std::min(at, text.size()), std::string::npos);
    return result;
}

void UIHint::ShowText(const CEGUI::String& text, bool withDetails)
{
    if (m_text)
    {
        // The comparison has to come before setText. Only a new text starts invisible; showing the
        // same one again keeps its alpha, so it does not flicker.
        if (!text.empty() && text != m_text->getText())
        {
            m_text->setAlpha(0.0f);
            LogMsg("UIHint: " + ToUTF8(text), 2);
        }
        m_text->setText(text);
    }
    if (m_detailsFrame)
        m_detailsFrame->setVisible(withDetails);
}

void UIHint::ShowHint(int control, const std::string& text, float duration)
{
    SetActive(true, false);
    m_hintStart = RealNow();
    m_hintDuration = duration;
    ShowText(ToCEGUIString(control != 0 ? InsertControlNames(text, control) : text), false);
}

void UIHint::SetText(const CEGUI::String& text, float duration)
{
    SetActive(true, false);
    m_hintStart = RealNow();
    m_hintDuration = duration;
    ShowText(text, false);
}

void UIHint::ShowHintWithDetails(const CEGUI::String& text, const CEGUI::String& details, float duration)
{
    SetActive(true, false);
    m_hintStart = RealNow();
    m_hintDuration = duration;
    const bool longDetails = details.length() >= kLongDetails;
    // Only the left and bottom edges differ between the two sizes; long details get the frame that
    // reaches further on both.
    if (m_extensionFrame)
        m_extensionFrame->setArea(CEGUI::URect(CEGUI::UDim(longDetails ? -1.8f : -0.45f, 0.0f), CEGUI::UDim(0.0f, 0.0f),
                                               CEGUI::UDim(1.0f, 0.0f), CEGUI::UDim(longDetails ? 1.25f : 1.0f, 0.0f)));
    // Short details are centred under the hint.
    if (m_details)
        m_details->setProperty("HorzFormatting", longDetails ? "WordWrapLeftAligned" : "WordWrapCentreAligned");
    ShowText(text, true);
    if (m_details)
        m_details->setText(details);
}

bool UIHint::CancelHint(const std::string& text)
{
    UISystem* ui = UISystem::Get();
    return ui->HasScreens() && ui->GetScreen<UIHint>()->CancelShownHint(ToCEGUIString(text));
}

bool UIHint::CancelShownHint(const CEGUI::String& text)
{
    // Compares with the text as displayed, so a hint shown with control names filled in matches
    // only in that form. Clearing the timer does not close the box: the next Update does, unless a
    // tutorial step is waiting.
    if (!m_text || m_text->getText() != text)
        return false;
    ClearTimer();
    return true;
}

void UIHint::MarkShown()
{
    // The duration stays as it was. After ClearTimer it is -1, so the hint still counts as run
    // out.
    m_hintStart = RealNow();
}

void UIHint::ClearTimer()
{
    m_hintStart = -1.0f;
    m_hintDuration = -1.0f;
}

void UIHint::Blink()
{
    m_blinkStart = RealNow();
}

void UIHint::FadeIn(float dt)
{
    if (!m_text)
        return;
    const float a = m_text->getAlpha();
    if (a >= 1.0f)
        return;
    // At 0.5 per second a step of 0.1 s adds 0.05. The details take the text's alpha, so both
    // panels reach 1 together.
    const float next = std::min(std::max(a + kFadeRate * dt, 0.0f), 1.0f);
    m_text->setAlpha(next);
    if (m_details)
        m_details->setAlpha(next);
}

void UIHint::BlinkStep()
{
    if (!m_text)
        return;
    // The blink is worked out from its start time alone, so calling Blink again restarts it. At
    // 0.25 s the quotient cuts to 2, which is even, so the text is off.
    const float d = RealNow() - m_blinkStart;
    if (d < 0.5f)
    {
        // Off, on, off, on, off, a tenth of a second each.
        m_text->setAlpha(static_cast<int>(d / 0.1f) % 2 == 0 ? 0.0f : 1.0f);
        return;
    }
    // The last tenth of a blink is an off phase, so the text has to be brought back here.
    if (m_text->getAlpha() != 1.0f)
        m_text->setAlpha(1.0f);
}

void UIHint::Update(float dt)
{
    // The slides are stepped before the check of m_active, because a closing box is still sliding
    // out when it is no longer active.
    UpdateSlideIn();
    UpdateSlideOut();
    const TutorialSystem* tutorial = TutorialSystem::Get();
    const bool tutorialStep = tutorial->IsStepWaitingForSolution();
    if (!m_active)
    {
        // The step waiting for the player names its key once the trainer's
        // words are typed out; it stays while the step waits.
        UISystem* ui = UISystem::Get();
        const UIScreen* talk = ui->IsScreenActive(UIScreen_Communicate) ? ui->GetScreen(UIScreen_Communicate) : nullptr;
        if (!tutorialStep || tutorial->GetHintText().empty() || (talk && talk->HasTextToType()))
            return;
        SetActive(true, false);
        const std::string looked = TextDirectory::Get()->LookupText(tutorial->GetHintText());
        const int control = tutorial->GetHintControl();
        ShowText(ToCEGUIString(control != 0 ? InsertControlNames(looked, control) : looked), false);
        return;
    }
    // With a start of 10 and a duration of 4 the hint holds up to and including 14. A start of -1
    // means that no timer runs.
    if (m_hintStart != -1.0f && RealNow() <= m_hintStart + m_hintDuration)
        FadeIn(dt);
    else if (tutorialStep)
    {
        FadeIn(dt);
        BlinkStep();
    }
    else
        SetActive(false, false);
}
