/*
 * Shows the time left, the targets left and a status icon for the running holo challenge. Update
 * polls the tutorial system, opens the panel while a challenge is in one of the shown stages and
 * closes it otherwise, so no caller has to. The last values written are kept, and a window is
 * touched only when its value changes; closing the panel resets them.
 */
#include "ui/UIHoloChallenge.h"

#include <CEGUI/CEGUI.h>

#include <string>

#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "story/TutorialSystem.h"

namespace
{
constexpr float kHoloSlideTime = 0.2f;

enum StatusIcon
{
    Icon_None = 0,
    Icon_CheckMark = 1,
    Icon_Cross = 2,
    Icon_Exclamation = 3,
};

// A range check, so the shown stages must stay together in the enum. UpdateIcon needs a case for
// each stage let through here.
bool IsShownStage(int stage)
{
    return stage >= HoloStage_ChallengeUnderway && stage <= HoloStage_TalkSimulatorComplete;
}
}

UIHoloChallenge::UIHoloChallenge() : UIScreen(ScreenAlign_KeepCentre, kType, "HoloChallenge", false, false)
{
    m_secondsText = LayoutWindow("HoloChallenge/SecondsLeft/Text");
    m_targetsText = LayoutWindow("HoloChallenge/TargetsLeft/Text");
    m_statusIconWindow = LayoutWindow("HoloChallenge/StatusIcon");
}

void UIHoloChallenge::Init() {}

void UIHoloChallenge::SetActive(bool show, bool runHooks)
{
    // Update calls this on every pass; only a real change may start a slide or reset the counters.
    if (show != m_active)
    {
        if (show)
        {
            const TutorialSystem* tutorial = TutorialSystem::Get();
            if (tutorial->GetActiveHoloChallenge() == HoloChallenge_None)
            {
                GAME_ASSERT_FAIL();
                return;
            }
            // A challenge the tutorial does not know (its look-up reports
            // it) has nothing to count.
            if (!tutorial->GetCurrentHoloChallenge())
                return;
            SlideIn(Slide_Down, kHoloSlideTime);
        }
        else
        {
            SlideOut(Slide_Up, kHoloSlideTime);
            // The next showing writes all three afresh.
            m_shownSeconds = -1.0f;
            // No real count is -1, so the first count after reopening differs and gets written.
            m_shownTargets = -1;
            m_statusIcon = Icon_None;
        }
    }
    UIScreen::SetActive(show, runHooks);
}

void UIHoloChallenge::Update(float dt)
{
    UpdateSlideIn();
    UpdateSlideOut();
    // Without the tutorial (worlds of the UI alone) no challenge runs.
    const TutorialSystem* tutorial = TutorialSystem::Get();
    if (tutorial->GetActiveHoloChallenge() != HoloChallenge_None && IsShownStage(tutorial->GetHoloStage()))
    {
        // Opening can be refused when the challenge is unknown, so UpdateCounters checks for a
        // null challenge itself.
        SetActive(true, false);
        UpdateCounters();
        UpdateIcon();
    }
    else
        SetActive(false, false);
}

void UIHoloChallenge::UpdateCounters()
{
    const TutorialSystem* tutorial = TutorialSystem::Get();
    const HoloChallenge* challenge = tutorial->GetHoloChallenge(tutorial->GetActiveHoloChallenge());
    if (!challenge)
        return;
    // A limit of -1 means no time limit. Past the underway stage the text is left alone, so the
    // final time stays on show.
    if (challenge->GetSecTimeLimit() != -1.0f && tutorial->GetHoloStage() == HoloStage_ChallengeUnderway)
    {
        // With a limit of 60, a stage begun at 100 and a game time of 112.5, 47.5 is left and the
        // text reads 47, as the cast drops the fraction.
        const float left =
            challenge->GetSecTimeLimit() - (TimeSystem::Get()->GetGameTime() - tutorial->GetTimeHoloStageBegan());
        if (left != m_shownSeconds)
        {
            m_shownSeconds = left;
            if (m_secondsText)
                m_secondsText->setText(std::to_string(static_cast<int>(left)));
        }
    }
    if (challenge->GetNumTargetsToComplete() > 0 && tutorial->GetNumTargetsLeft() != m_shownTargets)
    {
        m_shownTargets = tutorial->GetNumTargetsLeft();
        if (m_targetsText)
            m_targetsText->setText(std::to_string(m_shownTargets));
    }
}

void UIHoloChallenge::UpdateIcon()
{
    int icon = Icon_Exclamation;
    switch (TutorialSystem::Get()->GetHoloStage())
    {
    case HoloStage_ChallengeUnderway:
        icon = Icon_Exclamation;
        break;
    case HoloStage_ChallengeComplete:
    case HoloStage_TalkSimulatorComplete:
        icon = Icon_CheckMark;
        break;
    case HoloStage_ChallengeFailed:
    case HoloStage_TalkSimulatorFailed:
        icon = Icon_Cross;
        break;
    default:
        GAME_ASSERT_FAIL();
        break;
    }
    // Closing sets the kept icon to Icon_None, which no stage yields, so the image is set again at
    // the next showing.
    if (icon == m_statusIcon)
        return;
    m_statusIcon = icon;
    if (!m_statusIconWindow)
        return;
    // Indexed by StatusIcon, so the order here must match the enum's values.
    const char* const images[] = {"", "TaharezLook/CheckMark", "TaharezLook/XMark", "TaharezLook/Exclamation"};
    m_statusIconWindow->setProperty("Image", images[icon]);
}
