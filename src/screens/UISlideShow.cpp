/*
 * Plays a list of slides over the whole window, each with its picture, texts, voice and
 * soundtrack. SetSlides has to come before SetActive(true), which builds a scene of its own and
 * starts slide 0. From then on Update calls Step, which moves on when IsSlideFinished agrees and
 * drives the voice, the glide and the pass fade. Hiding takes two stages: SetActive(false) sets
 * m_closing and starts a fade to black, and Close, once no fade-out is running, frees the scene
 * and hands the screen on.
 */
#include "screens/UISlideShow.h"

#include <CEGUI/Window.h>

#include <algorithm>
#include <cmath>
#include <OgreCamera.h>
#include <OgreMaterialManager.h>
#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>
#include <OgreViewport.h>

#include "app/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/StringUtil.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "render/GraphicsSystem.h"
#include "screens/SlideShowFrame.h"
#include "screens/UIMainMenu.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "ui/UISystem.h"
#include "core/UIText.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
const char* const kSceneManagerName = "UISlideShow Scene Manager";
const char* const kCameraName = "UISlideShow Camera";

void PlaySlideShowSound(int type)
{
    SoundSystem::Get()->PlayUISound(type, false);
}

// Whether the render window still holds the viewport (another part may have
// removed every viewport since).
bool WindowHasViewport(Ogre::RenderWindow* window, Ogre::Viewport* viewport)
{
    if (!window || !viewport)
        return false;
    // The viewport is compared by address alone and not read, since it may already have been
    // deleted.
    for (unsigned short i = 0; i < window->getNumViewports(); ++i)
        if (window->getViewport(i) == viewport)
            return true;
    return false;
}
}

UISlideShow::UISlideShow() : UIScreen(ScreenAlign_Stretch, kType, "SlideShow", false, true)
{
    m_textWindow = UISystem::FindWindow("SlideShow/Text");
    m_subtitle = UISystem::FindWindow("SlideShow/SubTitleText");
    m_subtitleShadow = UISystem::FindWindow("SlideShow/SubTitleTextShadow");
}

UISlideShow::~UISlideShow()
{
    DestroyScene();
}

void UISlideShow::Init()
{
    // Without the render engine's overlays (a UI without a window) there is
    // no picture to show.
    Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr();
    if (!overlays)
        return;
    m_overlay = overlays->getByName("SlideShow");
    // Ogre throws when asked for an overlay element that does not exist, so its presence is tested
    // first; a missing one leaves m_image null.
    m_image = overlays->hasOverlayElement("SlideShowImage") ? overlays->getOverlayElement("SlideShowImage") : nullptr;
    if (!m_overlay || !m_image)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_overlay->hide();
}

// Works out one size and two corners for the picture, in shares of the display; ratio is the
// picture's width over its height, aspect the display's. Top and Bottom fit the width, Left and
// Right the height, Center covers the display and Full fits inside it. With ratio 2 and aspect
// 1.6, Center is 1.25 by 1 and lies at x -0.125, while Full is 1 by 0.8 and lies at y 0.1.
bool UISlideShow::ComputePlacement(int start, int end, float ratio, float aspect, Placement& placement)
{
    if (ratio <= 0.0f || aspect <= 0.0f)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The size, and where the picture lies, for a placement.
    auto place = [&](int where, float& w, float& h, float& x, float& y, bool sized) {
        float width = 0.0f;
        float height = 0.0f;
        switch (where)
        {
        case SlidePlacement_Top:
        case SlidePlacement_Bottom:
            width = 1.0f;
            height = aspect / ratio;
            break;
        case SlidePlacement_Left:
        case SlidePlacement_Right:
            width = ratio / aspect;
            height = 1.0f;
            break;
        case SlidePlacement_Center:
            width = ratio >= aspect ? ratio / aspect : 1.0f;
            height = ratio >= aspect ? 1.0f : aspect / ratio;
            break;
        case SlidePlacement_Full:
            width = ratio >= aspect ? 1.0f : ratio / aspect;
            height = ratio >= aspect ? aspect / ratio : 1.0f;
            break;
        default:
            GAME_ASSERT_FAIL();
            return false;
        }
        // The end placement keeps the size of the start, so the picture glides without being
        // scaled and only its corner differs.
        if (!sized)
        {
            w = width;
            h = height;
        }
        x = 0.0f;
        y = 0.0f;
        if (where == SlidePlacement_Bottom)
            y = 1.0f - h;
        else if (where == SlidePlacement_Right)
            x = 1.0f - w;
        else if (where == SlidePlacement_Center || where == SlidePlacement_Full)
        {
            // Centred along the side that does not fit exactly.
            const bool wide = (ratio >= aspect) == (where == SlidePlacement_Center);
            // The width is the side that differs both for a wide picture that covers the display
            // and for a narrow one that fits inside it: with ratio 1, aspect 1.6 and Full, the
            // width is 0.625 and x is 0.1875.
            if (wide)
                x = (1.0f - w) * 0.5f;
            else
                y = (1.0f - h) * 0.5f;
        }
        return true;
    };
    // The result is built apart, so the caller's placement keeps its old values when a placement
    // is unknown.
    Placement result;
    if (!place(start, result.width, result.height, result.startX, result.startY, false))
        return false;
    if (!place(end, result.width, result.height, result.endX, result.endY, true))
        return false;
    placement = result;
    return true;
}

float UISlideShow::GetDisplayAspect() const
{
    GraphicsSystem* graphics = GraphicsSystem::Get();
    Ogre::RenderWindow* window = graphics->GetRenderWindow();
    // A window of height 0 would make the division below fail, so the reference shape stands in
    // for it, as it does without a window.
    if (!window || window->getHeight() == 0)
        return UISystem::kReferenceAspectRatio;
    // Full screen on a display whose pixels are not square: the display's
    // shape, when the player asked for it.
    if (window->isFullScreen() && OptionSystem::Get()->m_correctForFullscreenRatio)
        return graphics->GetDesktopAspectRatio();
    return static_cast<float>(window->getWidth()) / static_cast<float>(window->getHeight());
}

// A material Ogre cannot set is logged and the slide goes on with its text and sound; the picture
// is then not placed anew.
void UISlideShow::PlaceImage(const SlideShowFrame& slide)
{
    if (!m_overlay || !m_image)
        return;
    try
    {
        m_image->setMaterialName(slide.m_image);
    }
    catch (const Ogre::Exception& error)
    {
        GAME_ASSERT_FAIL();
        LogErr("UISlideShow: no picture \"" + slide.m_image + "\": " + error.getDescription(), 2);
        return;
    }
    m_overlay->show();
    // A slide without a valid picture size counts as square, so ComputePlacement still gets a
    // ratio above 0.
    float ratio = 1.0f;
    if (slide.m_imageWidth <= 0 || slide.m_imageHeight <= 0)
        GAME_ASSERT_FAIL();
    else
        ratio = static_cast<float>(slide.m_imageWidth) / static_cast<float>(slide.m_imageHeight);
    if (!ComputePlacement(slide.m_imageStart, slide.m_imageEnd, ratio, GetDisplayAspect(), m_placement))
        return;
    m_image->setDimensions(m_placement.width, m_placement.height);
    m_image->setPosition(m_placement.startX, m_placement.startY);
}

void UISlideShow::MoveImage(const SlideShowFrame& slide)
{
    if (!m_image || slide.m_imageMoveTime <= 0.0f)
        return;
    const float d = RealNow() - m_slideStartTime;
    if (d < 0.0f)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A glide that slows down towards its end.
    const float s = d > slide.m_imageMoveTime ? 1.0f : std::sin(1.5707963f * d / slide.m_imageMoveTime);
    // The weight s follows a quarter of a sine wave from 0 to 1: halfway through the move time it
    // is already about 0.71. After the move time it stays at 1, so the picture rests at its end
    // placement.
    m_image->setPosition(m_placement.startX * (1.0f - s) + m_placement.endX * s,
                         m_placement.startY * (1.0f - s) + m_placement.endY * s);
}

// A slide that names the same soundtrack does not stop it; a different name or an empty one does.
// m_soundtrack keeps the name so that a later slide or SetActive(false) can stop it.
void UISlideShow::StartSoundtrack(const SlideShowFrame& slide)
{
    SoundSystem* sound = SoundSystem::Get();
    if (!m_soundtrack.empty() && m_soundtrack != slide.m_soundtrack)
    {
        sound->StopSound(m_soundtrack, 2.0f);
        m_soundtrack.clear();
    }
    if (slide.m_soundtrack.empty())
        return;
    sound->PlaySoundStream(slide.m_soundtrack, SoundSystem::GroupUI, true, 0.3f);
    m_soundtrack = slide.m_soundtrack;
}

void UISlideShow::ShowSubtitles(const SlideShowFrame& slide)
{
    const OptionSystem* options = OptionSystem::Get();
    // In the setting between shown and hidden the language decides, compared in lower case so that
    // "English" and "english" count as the same.
    const bool wanted = options->m_displayIntroSubtitles == OptionSystem::SubtitlesShown ||
                        (options->m_displayIntroSubtitles == OptionSystem::SubtitlesIfNotEnglish &&
                         ToLower(options->m_language) != "english");
    const bool show = wanted && !slide.m_subtitle.empty();
    for (CEGUI::Window* window : {m_subtitle, m_subtitleShadow})
        if (window)
        {
            window->setVisible(show);
            if (show)
                window->setText(ToCEGUIString(TextDirectory::Get()->LookupText(slide.m_subtitle)));
        }
}

// Keeps the pointer, not a copy: the list has to live until Close clears m_slides, and another
// show needs another call.
void UISlideShow::SetSlides(const std::vector<SlideShowFrame>* slides, bool skippable)
{
    m_slides = slides;
    m_skippable = skippable;
}

void UISlideShow::Update(float dt)
{
    if (IsActive())
        Step();
}

// Showing takes effect at once. Hiding stops the sounds, marks m_closing and sees that a fade-out
// runs, but the screen stays active until Close; a second hide during that time returns early.
void UISlideShow::SetActive(bool show, bool runHooks)
{
    UISystem* ui = UISystem::Get();
    if (show)
    {
        if (IsActive())
            return;
        SetWindowVisible(true);
        CreateScene();
        StartSlide(0);
        Step();
        UIScreen::SetActive(true, runHooks);
        // The slide's picture lies on the overlay of group 100: the UI is
        // drawn after it.
        ui->SetUIRenderQueue(true);
        ui->HideTooltip();
        return;
    }
    if (!IsActive() || m_closing)
        return;
    SoundSystem* sound = SoundSystem::Get();
    if (!m_voice.empty())
        sound->StopSound(m_voice, 0.7f);
    if (!m_soundtrack.empty())
        sound->StopSound(m_soundtrack, 2.0f);
    m_voice.clear();
    m_soundtrack.clear();
    m_closing = true;
    // A fade-out already running, say from IsSlideFinished when the player goes back, is left to
    // end by itself.
    if (!ui->IsFadingOut())
    {
        ui->SuppressNextLoadingHint();
        ui->StartFadeOut(Ogre::ColourValue::Black, 1.0f);
    }
}

void UISlideShow::HandleBack()
{
    if (m_closing)
    {
        PlaySlideShowSound(UISound_Error);
        return;
    }
    PlaySlideShowSound(UISound_Accept);
    SetActive(false, false);
}

void UISlideShow::Skip()
{
    if (m_skippable)
        HandleBack();
}

// The second stage of hiding. It acts only when m_closing is set and no fade-out is running, so a
// call at another time returns without effect.
void UISlideShow::Close()
{
    UISystem* ui = UISystem::Get();
    if (!m_closing || ui->IsFadingOut())
        return;
    m_closing = false;
    // The base class is called directly, because the override would mark the show as closing again
    // and start another fade.
    if (IsActive())
        UIScreen::SetActive(false, false);
    SetWindowVisible(false);
    if (m_textWindow)
        m_textWindow->setText("");
    if (m_overlay)
        m_overlay->hide();
    // The overlay is hidden before the group is unloaded. The group is tested first because Ogre
    // throws when told to unload an unknown one.
    if (Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr())
        if (groups->resourceGroupExists("SlideShow"))
            groups->unloadResourceGroup("SlideShow");
    DestroyScene();
    m_slides = nullptr;
    ui->SetUIRenderQueue(false);
    // Slides that end over a game loaded meanwhile give the screen back to
    // that game (which fades in by itself); the start menu would hold it
    // paused behind the menu's back page.
    if (SceneSystem::Get()->GetCurrentScene() || LoadSaveSystem::Get()->IsLoadPending())
        return;
    ui->SetScreenActive(UIScreen_MainMenu, true, false);
    if (UIMainMenu* menu = ui->GetScreen<UIMainMenu>())
        menu->ShowMenuPage(UIMainMenu::Page_Start);
    ui->StartFadeIn(1.0f, Ogre::ColourValue::Black);
}

void UISlideShow::StartSlide(int index)
{
    if (!m_slides)
    {
        GAME_ASSERT_FAIL();
        SetActive(false, false);
        return;
    }
    if (index < 0 || index >= static_cast<int>(m_slides->size()))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_currentSlide = index;
    // The display time, the glide and the pass fade all count from here, so a fade-in uses up part
    // of m_secDisplay: with 5 seconds of display and 1 of fade-in, the slide stands clear for 4.
    m_slideStartTime = RealNow();
    m_passFadeRefused = false;
    const SlideShowFrame& slide = (*m_slides)[index];
    StartSoundtrack(slide);
    PlaceImage(slide);
    if (m_textWindow)
    {
        m_textWindow->setVisible(!slide.m_text.empty());
        if (!slide.m_text.empty())
            m_textWindow->setText(ToCEGUIString(TextDirectory::Get()->LookupText(slide.m_text)));
    }
    ShowSubtitles(slide);
    if (slide.m_secFadeIn > 0.0f)
        UISystem::Get()->StartFadeIn(slide.m_secFadeIn, Ogre::ColourValue::Black);
}

void UISlideShow::Step()
{
    if (!m_slides)
    {
        GAME_ASSERT_FAIL();
        SetActive(false, false);
        return;
    }
    if (m_closing)
        return;
    if (m_currentSlide < 0 || m_currentSlide >= static_cast<int>(m_slides->size()))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (IsSlideFinished((*m_slides)[m_currentSlide]))
    {
        // The old voice name has to go, because a voice starts only while m_voice is empty and the
        // next slide's line would otherwise stay silent.
        m_voice.clear();
        if (m_currentSlide + 1 >= static_cast<int>(m_slides->size()))
        {
            SetActive(false, false);
            return;
        }
        StartSlide(m_currentSlide + 1);
    }
    const SlideShowFrame& slide = (*m_slides)[m_currentSlide];
    // The voice waits for the slide's fade-in.
    if (!slide.m_voice.empty() && m_voice.empty() && !UISystem::Get()->IsFadingIn())
    {
        SoundSystem::Get()->PlaySoundStream(slide.m_voice, SoundSystem::GroupUI, false, 0.45f);
        // The name stays set after the line has ended, which keeps the line from starting again
        // while the slide is still shown or fading out.
        m_voice = slide.m_voice;
    }
    MoveImage(slide);
    FadeInPasses(slide);
}

void UISlideShow::FadeInPasses(const SlideShowFrame& slide)
{
    // An m_fadePass below 0 or a start of exactly -1 turns the effect off. Any other m_fadePass
    // leads to passes 0, 1 and 2, whatever its number.
    if (slide.m_fadePass < 0 || slide.m_passFadeInStart == -1.0f)
        return;
    // Without the render engine nothing is drawn.
    Ogre::MaterialManager* materials = Ogre::MaterialManager::getSingletonPtr();
    if (!materials || m_passFadeRefused)
        return;
    const Ogre::MaterialPtr material = materials->getByName(slide.m_image, Ogre::RGN_AUTODETECT);
    Ogre::Technique* technique = nullptr;
    if (material)
        technique = material->getBestTechnique()
                        ? material->getBestTechnique()
                        : (material->getNumTechniques() > 0 ? material->getTechnique(0) : nullptr);
    Ogre::TextureUnitState* units[3] = {};
    for (unsigned short i = 0; technique && i < 3; ++i)
        if (i < technique->getNumPasses() && technique->getPass(i)->getNumTextureUnitStates() > 0)
            units[i] = technique->getPass(i)->getTextureUnitState(0);
    if (!units[0] || !units[1] || !units[2])
    {
        // Reported once a slide: the picture shows without the fade.
        GAME_ASSERT_FAIL();
        LogErr("UISlideShow: the picture \"" + slide.m_image +
                   "\" fades in through three passes, each with a texture unit: it has not got them",
               2);
        m_passFadeRefused = true;
        return;
    }
    // The picture darkens with the fade to black; the passes above it come up
    // over their time, never brighter than the fade lets them.
    const float f = UISystem::Get()->GetFadeAlpha();
    units[0]->setColourOperationEx(Ogre::LBX_MODULATE, Ogre::LBS_TEXTURE, Ogre::LBS_MANUAL, Ogre::ColourValue::White,
                                   Ogre::ColourValue(1.0f - f, 1.0f - f, 1.0f - f, 1.0f));
    const float d = RealNow() - m_slideStartTime;
    // With a start of 2 and a length of 4, v is 0.25 three seconds into the slide. If the fade to
    // black stands at 0.9 at that moment, v is capped at 0.1.
    float v = 0.0f;
    if (d > slide.m_passFadeInStart)
        // A fade of no length is over at once.
        v = slide.m_passFadeIn > 0.0f ? std::clamp((d - slide.m_passFadeInStart) / slide.m_passFadeIn, 0.0f, 1.0f - f)
                                      : 1.0f - f;
    units[1]->setColourOperationEx(Ogre::LBX_MODULATE, Ogre::LBS_TEXTURE, Ogre::LBS_MANUAL, Ogre::ColourValue::White,
                                   Ogre::ColourValue(v, v, v, 1.0f));
    units[2]->setAlphaOperation(Ogre::LBX_MODULATE, Ogre::LBS_TEXTURE, Ogre::LBS_MANUAL, 1.0f, v);
}

// A slide is finished when its voice line is over, its display time has passed and, if it has a
// fade-out, the screen is black. An empty m_voice on a slide with a voice means the line has not
// begun, which holds the slide too. The call itself starts the fade-out and answers false until
// IsFadedOut.
bool UISlideShow::IsSlideFinished(const SlideShowFrame& slide)
{
    // A voice line is heard to its end.
    if (!slide.m_voice.empty() && (m_voice.empty() || SoundSystem::Get()->IsSoundStreamActive(m_voice)))
        return false;
    if (RealNow() - m_slideStartTime < slide.m_secDisplay)
        return false;
    if (slide.m_secFadeOut <= 0.0f)
        return true;
    UISystem* ui = UISystem::Get();
    if (ui->IsFadedOut())
        return true;
    if (!ui->IsFadingOut())
    {
        ui->SuppressNextLoadingHint();
        ui->StartFadeOut(Ogre::ColourValue::Black, slide.m_secFadeOut);
    }
    return false;
}

void UISlideShow::CreateScene()
{
    GraphicsSystem* graphics = GraphicsSystem::Get();
    Ogre::RenderWindow* window = graphics->GetRenderWindow();
    if (!window || m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_sceneManager = graphics->CreateSceneManager(kSceneManagerName);
    UISystem* ui = UISystem::Get();
    // The UI is attached to the show's own scene manager and taken off the running scene's, whose
    // viewports are removed further down.
    ui->AttachToSceneManager(m_sceneManager);
    if (Scene* scene = SceneSystem::Get()->GetCurrentScene())
        ui->DetachFromSceneManager(scene->GetSceneManager());
    m_camera = m_sceneManager->createCamera(kCameraName);
    m_camera->setNearClipDistance(2.0f);
    m_camera->setFarClipDistance(1000.0f);
    Ogre::SceneNode* node = m_sceneManager->getRootSceneNode()->createChildSceneNode();
    node->attachObject(m_camera);
    node->setDirection(Ogre::Vector3::UNIT_Z, Ogre::Node::TS_WORLD);
    // The existing viewports go first, since Ogre does not accept a second viewport with the same
    // Z-order, here 0.
    graphics->RemoveAllViewports();
    m_viewport = window->addViewport(m_camera, 0, 0.0f, 0.0f, 1.0f, 1.0f);
    m_viewport->setBackgroundColour(Ogre::ColourValue::Black);
    const float aspect = static_cast<float>(m_viewport->getActualWidth()) /
                         static_cast<float>(std::max(1, m_viewport->getActualHeight()));
    m_camera->setAspectRatio(aspect);
    // Applies the same full-screen correction as GetDisplayAspect, so that the layout and the
    // picture work with one display shape.
    FitToAspectRatio(window->isFullScreen() && OptionSystem::Get()->m_correctForFullscreenRatio
                         ? graphics->GetDesktopAspectRatio()
                         : aspect);
}

// Called by Close and by the destructor, so it has to bear running without a scene: the tests, and
// the nulls set on the way, turn a second call into nothing. The viewport goes before the camera
// it shows, and the UI is detached before the scene manager is destroyed.
void UISlideShow::DestroyScene()
{
    GraphicsSystem* graphics = GraphicsSystem::Get();
    Ogre::RenderWindow* window = graphics->GetRenderWindow();
    if (WindowHasViewport(window, m_viewport))
        window->removeViewport(m_viewport->getZOrder());
    m_viewport = nullptr;
    if (m_sceneManager)
    {
        UISystem::Get()->DetachFromSceneManager(m_sceneManager);
        m_sceneManager->destroyCamera(m_camera);
        graphics->DestroySceneManager(m_sceneManager);
    }
    m_camera = nullptr;
    m_sceneManager = nullptr;
}
