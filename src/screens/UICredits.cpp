/*
 * Plays a timed sequence of captions and pictures against a real-time clock. Init reads the lists
 * and the finishing time once; SetActive stamps the start, loads the imagesets and swaps the
 * menu's music for the credits' own, and Update derives what it shows from the seconds elapsed
 * since that stamp. When the finishing time has passed, or the back key reaches HandleBack, Close
 * either lets the active main menu leave the page or brings the menu up itself.
 */
#include "screens/UICredits.h"

#include <CEGUI/CEGUI.h>

#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreViewport.h>

#include <algorithm>
#include <cmath>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/TimeResumeGroups.h"
#include "core/UIText.h"
#include "render/CameraSystem.h"
#include "render/GraphicsSystem.h"
#include "screens/UIMainMenu.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "ui/UIImageName.h"
#include "ui/UISystem.h"

namespace
{
// The pictures' imagesets, each holding an image of its own name.
const char* const kCreditsImagesets[] = {"credits_aliensky",  "credits_cheyenosaur", "credits_concept",
                                         "credits_gema",      "credits_lavabaron",   "credits_pyroclast",
                                         "credits_ostravine", "credits_statue",      "credits_physx",
                                         "credits_wyrhulk",   "credits_intro"};
constexpr float kCreditsMusicVolume = 0.4f;
constexpr float kCreditsMusicFade = 2.0f;
constexpr float kEndOfGameMusicFade = 5.0f;
constexpr float kCreditsFadeInTime = 0.7f;
// The share of the screen's width and height a picture may fill.
constexpr float kPictureMargin = 0.9f;
const char* const kCreditsFile = "credits.xml";

int EndOfGameSoundtrack()
{
    return GetEnum(EnumMap::SoundType, "EndOfGameSoundtrack");
}
}

UICredits::UICredits() : UIScreen(ScreenAlign_Stretch, kType, "Credits", false, true)
{
    m_text = LayoutWindow("Credits/Text");
    m_textShadow = LayoutWindow("Credits/TextShadow");
    m_background = LayoutWindow("Credits/Background");
}

void UICredits::Init()
{
    const std::string path = kSpreadsheetFolder + kCreditsFile;
    std::string error;
    const XmlElement root = XML::TryOpenDocument(path, "credits", error);
    // A file that cannot be read leaves both lists empty and the finishing time at -1, so Update
    // closes the credits on its first pass.
    if (!root)
    {
        GAME_ASSERT_FAIL();
        LogErr("UICredits: " + error, 2);
        return;
    }
    XML::ReadingFile reading(path);
    LoadXML(root);
}

void UICredits::LoadXML(const XmlElement& element)
{
    ReadCredits(element, m_captions, m_pictures, m_finishingTime);
}

// Works only on its parameters and touches no member, so a credits element can be read without a
// screen.
void UICredits::ReadCredits(const XmlElement& element, std::vector<CreditsText>& captions,
                            std::vector<CreditsBackground>& pictures, float& finishingTime)
{
    XML::ReadValueObjectVector(element, "text", captions);
    XML::ReadValueObjectVector(element, "background", pictures);
    // Without a finishing time the credits end on their first frame.
    if (XML::ReadFloat(element, "finished", finishingTime, true) && !std::isfinite(finishingTime))
    {
        // With NaN or positive infinity the test at the end of Update would never be true and the
        // credits would not end by themselves; -1 ends them at once.
        GAME_BAD_DATA("the credits' \"finished\" is not a number of seconds");
        finishingTime = -1.0f;
    }
}

void UICredits::SetActive(bool show, bool runHooks)
{
    // Without this check a second call to show would restart the clock, and a second call to hide
    // would start the menu's music again.
    if (show == IsActive())
        return;
    SetWindowVisible(show);
    SoundSystem* sound = SoundSystem::Get();
    UIMainMenu* menu = UISystem::Get()->GetScreen<UIMainMenu>();
    if (show)
    {
        m_startTime = RealNow();
        // Cleared so that the first caption is logged again on the next showing.
        m_shownCaption.clear();
        LogMsg("UICredits: the credits begin", 2);
        // The imagesets must be there before the first Update, since FitBackground refuses a
        // picture whose image is not defined.
        LoadImagesets();
        if (menu)
            menu->StopMenuMusic();
        // The end of the game brings its own music.
        if (!sound->IsLibrarySoundStreamActive(EndOfGameSoundtrack()))
            sound->PlaySoundStream(kCreditsMusic, SoundSystem::GroupUI, true, kCreditsMusicVolume);
    }
    else
    {
        if (m_text)
            m_text->setText("");
        // The window drops its image before the resource group below is unloaded.
        if (m_background)
            m_background->setProperty("Image", "");
        if (Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr())
            if (groups->resourceGroupExists("Credits"))
                groups->unloadResourceGroup("Credits");
        // Either piece may be playing, because the credits' music starts only when the end-of-game
        // track is not already active, so both are stopped.
        sound->StopSound(kCreditsMusic, kCreditsMusicFade);
        sound->StopLibrarySound(EndOfGameSoundtrack(), kEndOfGameMusicFade);
        if (menu)
            menu->StartMenuMusic();
    }
    UIScreen::SetActive(show, runHooks);
}

void UICredits::LoadImagesets()
{
    for (const char* name : kCreditsImagesets)
        LoadImagesetOnce(name);
}

// Takes the smallest of three values: a ramp rising by 1 per second from the start, a ramp falling
// by 1 per second to the end, and 1. For a window from 10 to 16, t = 10.5 gives 0.5, t = 13 gives
// 1 and t = 15.75 gives 0.25. A window shorter than two seconds never becomes opaque: 4 to 5 peaks
// at 0.5. Outside the window the result is negative, so Update first finds an entry that contains
// t.
float UICredits::WindowAlpha(float start, float end, float t)
{
    return std::min({1.0f, t - start, end - t});
}

void UICredits::Update(float)
{
    if (!IsActive())
        return;
    const float t = RealNow() - m_startTime;

    // Both ends count as inside, and the first match in the list wins where two windows touch or
    // overlap.
    const auto caption = std::find_if(m_captions.begin(), m_captions.end(), [t](const CreditsText& text) {
        return text.GetStart() <= t && t <= text.GetEnd();
    });
    for (CEGUI::Window* window : {m_text, m_textShadow})
        if (window)
            window->setVisible(caption != m_captions.end());
    // Comparing with the last text id logs a caption once instead of on every frame.
    if (caption != m_captions.end() && caption->GetText() != m_shownCaption)
    {
        m_shownCaption = caption->GetText();
        LogMsg("UICredits: caption " + m_shownCaption, 2);
    }
    if (caption != m_captions.end() && m_text && m_textShadow)
    {
        const std::string text = TextDirectory::Get()->LookupText(caption->GetText());
        const float alpha = WindowAlpha(caption->GetStart(), caption->GetEnd(), t);
        // Only the front text carries the colour tag; the shadow gets the bare text and keeps its
        // window's own colour.
        m_text->setText(ToCEGUIString("[colour='" + caption->GetTextColour() + "']" + text));
        m_textShadow->setText(ToCEGUIString(text));
        m_text->setAlpha(alpha);
        m_textShadow->setAlpha(alpha);
    }

    const auto picture = std::find_if(m_pictures.begin(), m_pictures.end(), [t](const CreditsBackground& background) {
        return background.GetStart() <= t && t <= background.GetEnd();
    });
    if (m_background)
    {
        m_background->setVisible(picture != m_pictures.end());
        if (picture != m_pictures.end())
        {
            // An image CEGUI does not hold would throw from the property:
            // the window keeps what it shows.
            if (FitBackground(picture->GetImage()))
                m_background->setProperty("Image", (picture->GetImage() + "/" + picture->GetImage()).c_str());
            m_background->setAlpha(WindowAlpha(picture->GetStart(), picture->GetEnd(), t));
        }
    }

    if (m_finishingTime < t)
        Close();
}

// Compares the picture's shape with the display's and lets the tighter side fill the margin. On a
// display of 1.6, a picture of 1000 × 500 gives k = 0.5625 and m = 0.45, hence a width of 0.9 and
// a height of 0.72; one of 500 × 500 gives m = 0.9, hence 0.5625 and 0.9. FitBackground rules out
// zero and negative arguments before the call.
CEGUI::USize UICredits::PictureSize(float width, float height, float aspect)
{
    const float k = kPictureMargin / aspect;
    const float m = kPictureMargin * height / width;
    const float d = std::max(m, k);
    return CEGUI::USize(CEGUI::UDim(k * kPictureMargin / d, 0.0f), CEGUI::UDim(m * kPictureMargin / d, 0.0f));
}

// A height of zero yields 0, which FitBackground takes as unusable.
float UICredits::DisplayAspect()
{
    GraphicsSystem* graphics = GraphicsSystem::Get();
    Ogre::RenderWindow* window = graphics->GetRenderWindow();
    if (window && window->isFullScreen() && OptionSystem::Get()->m_correctForFullscreenRatio)
        return graphics->GetDesktopAspectRatio();
    // The menu's viewports cover the whole window.
    if (window && UISystem::Get()->IsScreenActive(UIScreen_MainMenu))
        return window->getHeight() > 0 ? static_cast<float>(window->getWidth()) / window->getHeight() : 0.0f;
    if (const Ogre::Viewport* viewport = CameraSystem::Get()->GetViewport())
        return viewport->getActualHeight() > 0
                   ? static_cast<float>(viewport->getActualWidth()) / viewport->getActualHeight()
                   : 0.0f;
    return 1.0f;
}

bool UICredits::FitBackground(const std::string& image)
{
    const std::string name = image + "/" + image;
    CEGUI::ImageManager& images = CEGUI::ImageManager::getSingleton();
    // ImageManager::get throws for an undefined name, so the check has to come before it.
    if (image.empty() || !images.isDefined(ToCEGUIString(name)))
    {
        GAME_ASSERT_FAIL();
        LogErr("UICredits: no picture \"" + image + "\" in an imageset of that name", 2);
        return false;
    }
    const float aspect = DisplayAspect();
    const CEGUI::Sizef size = images.get(ToCEGUIString(name)).getRenderedSize();
    // The image itself exists, so the result is still true and the caller may set it; only the
    // window's size stays as it was.
    if (aspect <= 0.0f || size.d_width <= 0.0f || size.d_height <= 0.0f)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    m_background->setSize(PictureSize(size.d_width, size.d_height, aspect));
    return true;
}

void UICredits::HandleBack()
{
    SoundSystem::Get()->PlayUISound(UISound_Accept, false);
    Close();
}

void UICredits::Close()
{
    UISystem* ui = UISystem::Get();
    UIMainMenu* menu = ui->GetScreen<UIMainMenu>();
    if (menu && menu->IsActive())
    {
        // The menu hides the credits and goes back to its page.
        menu->GoBack();
        return;
    }
    // Shown without the menu, at the end of the game: the menu comes up
    // from black.
    if (menu)
        menu->SetActive(true, false);
    // No menu page hides the credits on this path, so they close themselves, which also stops
    // their music and starts the menu's.
    SetActive(false, false);
    if (menu)
        menu->ShowMenuPage(UIMainMenu::Page_Start);
    ui->StartFadeIn(kCreditsFadeInTime, Ogre::ColourValue::Black);
    // The false lifts the pause on the interface's channels.
    SoundSystem::Get()->PauseChannelGroup(SoundSystem::GroupUI, false);
    // The world's sound and the music come back when the game resumes.
    AddTimeResumeGroup(SoundSystem::Group3D);
    AddTimeResumeGroup(SoundSystem::GroupSoundtrack);
}
