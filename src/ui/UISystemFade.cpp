// UISystem: the fade window that hides scene changes, its captions, and the
// slide lists of the slide show screen.
#include <CEGUI/CEGUI.h>

#include "app/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "screens/UISlideShow.h"
#include "screens/UITimeLine.h"
#include "story/IntroSystem.h"
#include "story/StorySystem.h"
#include "story/TutorialSystem.h"
#include "core/UIScreenType.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
// Covers the screen over a scene change and clears it again by driving the alpha of one fade
// window from real time. StartFadeOut and StartFadeIn set the shared flags, start time and
// duration, which UpdateFadeOut and UpdateFadeIn turn into an alpha on each call. After the fade
// window is raised, an active time line screen is raised above it. ClearFade ends a fade-in and
// empties the captions. The slide lists live in member vectors, and the slide show screen gets a
// pointer to one of them.
void ShowWindowAt(CEGUI::Window* window, float alpha)
{
    if (!window)
        return;
    window->setVisible(true);
    window->setAlpha(alpha);
    window->moveToFront();
}

void HideAndEmpty(CEGUI::Window* window)
{
    if (!window)
        return;
    window->setVisible(false);
    window->setText("");
}

// The cast to utf8 makes CEGUI decode the bytes as UTF-8; a plain char pointer would be read one
// character per byte.
void SetWindowText(CEGUI::Window* window, const std::string& text)
{
    if (window)
        window->setText(reinterpret_cast<const CEGUI::utf8*>(text.c_str()));
}

void SetVisible(CEGUI::Window* window, bool show)
{
    if (window)
        window->setVisible(show);
}
}

// The start time is moved back by the share already covered: at alpha 0.25 with a duration of 2 s
// it lies 0.5 s in the past, so 1.5 s remain. The fade window itself first changes in
// UpdateFadeOut.
void UISystem::StartFadeOut(const Ogre::ColourValue& colour, float duration)
{
    if (duration <= 0.0f)
        GAME_ASSERT_FAIL();
    SetRootVisible(true);
    m_fadingIn = false;
    m_fadingOut = true;
    m_fadeColour = colour;
    // A fade-out over a half-clear screen continues from there.
    m_fadeStartTime = RealNow() - GetFadeAlpha() * duration;
    m_fadeDuration = duration;
    ShowPendingTimeLine(0.0f, true);

    StorySystem* story = StorySystem::Get();
    // A story text takes the place of the loading hint and is cleared once shown, so the next fade
    // does not repeat it. The early return also leaves a pending hint suppression for a later
    // fade.
    if (!story->GetStoryText().empty() && !IsScreenActive(UIScreen_MainMenu))
    {
        SetWindowText(m_fadeStoryText, TextDirectory::Get()->LookupText(story->GetStoryText()));
        SetVisible(m_fadeStoryText, true);
        SetVisible(m_fadeInfoText, false);
        story->ClearStoryText();
        return;
    }
    SetVisible(m_fadeStoryText, false);
    ShowLoadingHint();
}

void UISystem::ShowLoadingHint()
{
    // A UI without its screens (before they are made) has no hint to show.
    if (!HasScreens() || IntroSystem::Get()->GetPlayerMID() == 0 || LoadSaveSystem::Get()->IsLoadingInitialGame())
    {
        SetVisible(m_fadeInfoText, false);
        return;
    }
    // The suppression holds for one hint and is used up here; the return above does not consume
    // it.
    if (m_suppressNextLoadingHint)
    {
        SetVisible(m_fadeInfoText, false);
        m_suppressNextLoadingHint = false;
        return;
    }
    std::string hint;
    TutorialSystem::Get()->SubstituteControlNames(hint);
    if (hint.empty())
    {
        SetVisible(m_fadeInfoText, false);
        return;
    }
    UITimeLine* timeLine = GetScreen<UITimeLine>();
    if (timeLine && timeLine->IsActive())
    {
        timeLine->ShowHint(hint);
        SetVisible(m_fadeInfoText, false);
        return;
    }
    SetWindowText(m_fadeInfoText, hint);
    SetVisible(m_fadeInfoText, true);
}

// Does nothing unless the story has a time line queued. A fade-out passes alpha 0 so that the time
// line appears along with the fade, a fade-in passes 1 because the screen is already covered.
void UISystem::ShowPendingTimeLine(float alpha, bool clearHint)
{
    int faction = 0;
    int index = 0;
    bool dropShipDescent = false;
    if (!StorySystem::Get()->GetQueuedTimeLine(faction, index, dropShipDescent))
        return;
    UITimeLine* timeLine = GetScreen<UITimeLine>();
    if (!timeLine)
        return;
    timeLine->SetViewMode(false, dropShipDescent);
    timeLine->SetActive(true, false);
    timeLine->ShowEvent(faction, index);
    if (CEGUI::Window* window = timeLine->GetWindow())
        window->setAlpha(alpha);
    if (clearHint)
        timeLine->ClearHint();
}

// Has to run after the fade window was moved to the front, or that window would cover the time
// line.
void UISystem::BringTimeLineToFront(float alpha)
{
    UIScreen* timeLine = FindScreen(UIScreen_TimeLine);
    if (timeLine && timeLine->IsActive())
        ShowWindowAt(timeLine->GetWindow(), alpha);
}

void UISystem::UpdateFadeOut()
{
    if (!m_fadingOut || m_fadingIn)
        GAME_ASSERT_FAIL();
    const float now = RealNow();
    float alpha = 1.0f;
    // With start 10 and duration 2, time 11 gives alpha 0.5 and time 12 ends the fade. The window
    // then stays at alpha 1, so the screen remains covered until a fade-in or ClearFade.
    if (now >= m_fadeStartTime + m_fadeDuration)
    {
        m_fadingOut = false;
    }
    else
    {
        alpha = (now - m_fadeStartTime) / m_fadeDuration;
        if (alpha < 0.0f || alpha > 1.0f)
            GAME_ASSERT_FAIL();
    }
    ShowWindowAt(m_fadeWindow, alpha);
    BringTimeLineToFront(alpha);
}

void UISystem::StartFadeIn(float duration, const Ogre::ColourValue& colour)
{
    if (duration <= 0.0f)
        GAME_ASSERT_FAIL();
    SetRootVisible(true);
    m_fadeDuration = duration;
    // -1 means that the clock has not started; UpdateFadeIn sets the real time once the scene is
    // ready, so loading does not use up the fade.
    m_fadeStartTime = -1.0f;
    m_fadeColour = colour;
    m_fadingOut = false;
    m_fadingIn = true;
    m_holdFadeFrame = true;
    ShowWindowAt(m_fadeWindow, 1.0f);
    ShowPendingTimeLine(1.0f, false);
    BringTimeLineToFront(1.0f);
}

void UISystem::UpdateFadeIn()
{
    if (m_fadingOut || !m_fadingIn)
        GAME_ASSERT_FAIL();
    // The screen stays dark until the scene has its assets.
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!IsScreenActiveQuietly(UIScreen_MainMenu) && scene && scene->Preload().IsPreloading())
        return;
    // One more update at full cover follows the preloading, before the clock starts. With a
    // duration of 2 s and a clock started at 50, alpha is 1 at 50, 0.5 at 51, and ClearFade runs
    // at 52.
    if (m_holdFadeFrame)
    {
        m_holdFadeFrame = false;
        ShowWindowAt(m_fadeWindow, 1.0f);
        return;
    }
    const float now = RealNow();
    if (m_fadeStartTime == -1.0f)
        m_fadeStartTime = now;
    if (now >= m_fadeStartTime + m_fadeDuration)
    {
        ClearFade();
        return;
    }
    const float alpha = 1.0f - (now - m_fadeStartTime) / m_fadeDuration;
    if (alpha < 0.0f || alpha > 1.0f)
        GAME_ASSERT_FAIL();
    ShowWindowAt(m_fadeWindow, alpha);
    // The time line stays fully shown over the clearing screen.
    BringTimeLineToFront(1.0f);
}

void UISystem::ClearFade()
{
    SetVisible(m_fadeWindow, false);
    m_fadingIn = false;
    HideAndEmpty(m_fadeInfoText);
    HideAndEmpty(m_fadeStoryText);
}

// A hidden window counts as 0 because ClearFade hides it without resetting its alpha.
float UISystem::GetFadeAlpha() const
{
    return m_fadeWindow && m_fadeWindow->isVisible() ? m_fadeWindow->getAlpha() : 0.0f;
}

bool UISystem::IsFadedOut() const
{
    return m_fadeWindow && m_fadeWindow->isVisible() && m_fadeWindow->getAlpha() == 1.0f;
}

// The flags cover the time before the first update has shown the window; the alpha covers the dark
// stretch between a finished fade-out and the next fade-in.
bool UISystem::IsFading() const
{
    return GetFadeAlpha() > 0.0f || m_fadingOut || m_fadingIn;
}

// --- Slide lists -------------------------------------------------------------

// Both lists are read at start-up, the demo's with the intro's, so that a
// missing or broken file of either stops the game there; no screen of the
// game hands the demo list to the slide show at present.
void UISystem::LoadSlideShows()
{
    const struct
    {
        const char* file;
        std::vector<SlideShowFrame>* slides;
    } lists[] = {{"slideshowintro.xml", &m_introSlides}, {"slideshowdemo.xml", &m_demoSlides}};
    for (const auto& list : lists)
    {
        // Emptying the list first keeps a second load from appending the same frames again.
        list.slides->clear();
        XmlElement root = OpenDocument(kSpreadsheetFolder + list.file, "slideshow");
        for (const XmlElement frame : root.Children("frame"))
        {
            list.slides->emplace_back();
            list.slides->back().LoadXML(frame);
        }
    }
}

void UISystem::StartIntroSlideShow()
{
    LogMsg("UISystem::StartIntroSlideShow", 2);
    // The screen gets the address of the member list, so reloading the lists changes what it
    // points to.
    if (UISlideShow* slideShow = GetScreen<UISlideShow>())
        slideShow->SetSlides(&m_introSlides, true);
}

// Returns true only if it opened the slide show now. The other active screens are closed first,
// without their hooks.
bool UISystem::ShowQueuedSlideShow()
{
    auto* slideShow = static_cast<UISlideShow*>(FindScreen(UIScreen_SlideShow));
    if (!slideShow || slideShow->IsActive() || !slideShow->GetSlides())
        return false;
    for (auto& entry : m_screens)
        if (entry.second != slideShow && entry.second->IsActive())
            entry.second->SetActive(false, false);
    slideShow->SetActive(true, false);
    return true;
}
