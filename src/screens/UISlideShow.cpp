#include "screens/UISlideShow.h"

#include <CEGUI/Window.h>
#include <OgreCamera.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreViewport.h>

#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "render/GraphicsSystem.h"
#include "screens/SlideShowFrame.h"
#include "screens/UIMainMenu.h"
#include "sound/SoundSystem.h"
#include "ui/UISoundType.h"
#include "ui/UISystem.h"
#include "ui/UIText.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
const char* const kSceneManagerName = "UISlideShow Scene Manager";
const char* const kCameraName = "UISlideShow Camera";

float PlayTime()
{
    return TimeSystem::Get()->GetRealTime();
}

void PlayUISound(int type)
{
    SoundSystem::Get()->PlayUISound(type, false);
}

// Whether the render window still holds the viewport (another part may have
// removed every viewport since).
bool WindowHasViewport(Ogre::RenderWindow* window, Ogre::Viewport* viewport)
{
    if (!window || !viewport)
        return false;
    for (unsigned short i = 0; i < window->getNumViewports(); ++i)
        if (window->getViewport(i) == viewport)
            return true;
    return false;
}
}

UISlideShow::UISlideShow() : UIScreen(ScreenAlign_Stretch, kType, "SlideShow", false, true)
{
    m_textWindow = UISystem::FindWindow("SlideShow/Text");
}

UISlideShow::~UISlideShow()
{
    DestroyScene();
}

void UISlideShow::Init() {}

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
    m_closing = true;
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
        PlayUISound(UISound_Error);
        return;
    }
    PlayUISound(UISound_Accept);
    SetActive(false, false);
}

void UISlideShow::Skip()
{
    if (m_skippable)
        HandleBack();
}

void UISlideShow::Close()
{
    UISystem* ui = UISystem::Get();
    if (!m_closing || ui->IsFadingOut())
        return;
    m_closing = false;
    if (IsActive())
        UIScreen::SetActive(false, false);
    SetWindowVisible(false);
    if (m_textWindow)
        m_textWindow->setText("");
    if (Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr())
        if (groups->resourceGroupExists("SlideShow"))
            groups->unloadResourceGroup("SlideShow");
    DestroyScene();
    m_slides = nullptr;
    ui->SetUIRenderQueue(false);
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
    m_slideStartTime = PlayTime();
    const SlideShowFrame& slide = (*m_slides)[index];
    if (m_textWindow)
    {
        m_textWindow->setVisible(!slide.m_text.empty());
        if (!slide.m_text.empty())
            m_textWindow->setText(ToCEGUIString(TextDirectory::Get()->LookupText(slide.m_text)));
    }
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
    if (!IsSlideFinished((*m_slides)[m_currentSlide]))
        return;
    if (m_currentSlide + 1 >= static_cast<int>(m_slides->size()))
        SetActive(false, false);
    else
        StartSlide(m_currentSlide + 1);
}

bool UISlideShow::IsSlideFinished(const SlideShowFrame& slide)
{
    if (PlayTime() - m_slideStartTime < slide.m_secDisplay)
        return false;
    if (slide.m_secFadeOut <= 0.0f)
        return true;
    UISystem* ui = UISystem::Get();
    if (!ui || ui->IsFadedOut())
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
    ui->AttachToSceneManager(m_sceneManager);
    if (Scene* scene = SceneSystem::Get()->GetCurrentScene())
        ui->DetachFromSceneManager(scene->GetSceneManager());
    m_camera = m_sceneManager->createCamera(kCameraName);
    m_camera->setNearClipDistance(2.0f);
    m_camera->setFarClipDistance(1000.0f);
    Ogre::SceneNode* node = m_sceneManager->getRootSceneNode()->createChildSceneNode();
    node->attachObject(m_camera);
    node->setDirection(Ogre::Vector3::UNIT_Z, Ogre::Node::TS_WORLD);
    graphics->RemoveAllViewports();
    m_viewport = window->addViewport(m_camera, 0, 0.0f, 0.0f, 1.0f, 1.0f);
    m_viewport->setBackgroundColour(Ogre::ColourValue::Black);
    const float aspect = static_cast<float>(m_viewport->getActualWidth()) /
                         static_cast<float>(std::max(1, m_viewport->getActualHeight()));
    m_camera->setAspectRatio(aspect);
    FitToAspectRatio(aspect);
}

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
