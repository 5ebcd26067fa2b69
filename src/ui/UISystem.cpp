#include "ui/UISystem.h"

#include <OgreMaterialManager.h>
#include <OgreOverlay.h>
#include <OgreOverlayContainer.h>
#include <OgreOverlayManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>

#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "screens/UISceneIntro.h"
#include "screens/UISlideShow.h"
#include "screens/UITextMessage.h"
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
const char* const kFadeOverlay = "Fade";
const char* const kFadeMaterial = "UI/Fade";
const char* const kFadeTexture = "UI/FadeTexture";
// Drawn above every other overlay.
constexpr unsigned short kFadeZOrder = 640;
constexpr int kScreenMainMenu = 2;

float Now()
{
    return TimeSystem::Get()->GetRealTime();
}

// A black full-screen panel whose opacity the texture unit's manual alpha sets.
Ogre::Overlay* MakeFadeOverlay()
{
    Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr();
    if (!overlays)
        return nullptr;
    if (Ogre::Overlay* existing = overlays->getByName(kFadeOverlay))
        return existing;
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    if (!materials.resourceExists(kFadeMaterial, Ogre::RGN_INTERNAL))
    {
        Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().createManual(
            kFadeTexture, Ogre::RGN_INTERNAL, Ogre::TEX_TYPE_2D, 1, 1, 0, Ogre::PF_BYTE_RGBA);
        Ogre::MaterialPtr material = materials.create(kFadeMaterial, Ogre::RGN_INTERNAL);
        Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
        pass->setLightingEnabled(false);
        pass->setDepthCheckEnabled(false);
        pass->setDepthWriteEnabled(false);
        pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
        Ogre::TextureUnitState* unit = pass->createTextureUnitState(kFadeTexture);
        unit->setColourOperationEx(Ogre::LBX_SOURCE1, Ogre::LBS_MANUAL, Ogre::LBS_CURRENT, Ogre::ColourValue::Black);
        unit->setAlphaOperation(Ogre::LBX_SOURCE1, Ogre::LBS_MANUAL, Ogre::LBS_CURRENT, 0.0f);
    }
    Ogre::Overlay* overlay = overlays->create(kFadeOverlay);
    auto* panel = static_cast<Ogre::OverlayContainer*>(overlays->createOverlayElement("Panel", "Fade/Panel"));
    panel->setMetricsMode(Ogre::GMM_RELATIVE);
    panel->setDimensions(1.0f, 1.0f);
    panel->setMaterialName(kFadeMaterial, Ogre::RGN_INTERNAL);
    overlay->add2D(panel);
    overlay->setZOrder(kFadeZOrder);
    return overlay;
}
}

UISystem::UISystem() = default;

UISystem::~UISystem() = default;

void UISystem::Init()
{
    LogMsg("UISystem::Init", 3);
    m_screens.clear();
    m_screens.push_back(std::make_unique<UITextMessage>());
    m_screens.push_back(std::make_unique<UISlideShow>());
    m_screens.push_back(std::make_unique<UISceneIntro>());
    for (auto& screen : m_screens)
        screen->Init();
}

void UISystem::Update(float dt)
{
    if (m_fadingOut)
        UpdateFadeOut();
    if (m_fadingIn)
        UpdateFadeIn();
    for (auto& screen : m_screens)
        if (screen->IsActive())
            screen->Update(dt);
}

void UISystem::PostRender() {}

UIScreen* UISystem::GetScreen(int type) const
{
    for (const auto& screen : m_screens)
        if (screen->GetType() == type)
            return screen.get();
    return nullptr;
}

void UISystem::SetScreenActive(int type, bool active, bool runHooks)
{
    if (UIScreen* screen = GetScreen(type))
        screen->SetActive(active, runHooks);
}

void UISystem::StartIntroSlideShow()
{
    LogMsg("UISystem::StartIntroSlideShow", 2);
}

void UISystem::ShowFade(float alpha)
{
    m_fadeVisible = true;
    m_fadeAlpha = alpha;
    if (!m_fadeOverlay)
        m_fadeOverlay = MakeFadeOverlay();
    if (!m_fadeOverlay)
        return;
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(kFadeMaterial, Ogre::RGN_INTERNAL);
    if (material)
        material->getTechnique(0)->getPass(0)->getTextureUnitState(0)->setAlphaOperation(
            Ogre::LBX_SOURCE1, Ogre::LBS_MANUAL, Ogre::LBS_CURRENT, alpha);
    m_fadeOverlay->show();
}

void UISystem::StartFadeOut(const Ogre::ColourValue& colour, float duration)
{
    GAME_ASSERT(duration > 0.0f);
    m_fadingIn = false;
    m_fadingOut = true;
    m_fadeColour = colour;
    // Started over a half-clear screen, the fade goes on from there.
    m_fadeStartTime = Now() - GetFadeAlpha() * duration;
    m_fadeDuration = duration;
}

void UISystem::UpdateFadeOut()
{
    GAME_ASSERT(m_fadingOut && !m_fadingIn);
    float alpha = 1.0f;
    if (Now() >= m_fadeStartTime + m_fadeDuration)
        m_fadingOut = false;
    else
    {
        alpha = m_fadeDuration > 0.0f ? (Now() - m_fadeStartTime) / m_fadeDuration : 1.0f;
        GAME_ASSERT(alpha >= 0.0f && alpha <= 1.0f);
    }
    ShowFade(alpha);
}

void UISystem::StartFadeIn(float duration, const Ogre::ColourValue& colour)
{
    GAME_ASSERT(duration > 0.0f);
    m_fadeDuration = duration;
    m_fadeStartTime = -1.0f;
    m_fadeColour = colour;
    m_fadingOut = false;
    m_fadingIn = true;
    m_holdFadeFrame = true;
    ShowFade(1.0f);
}

void UISystem::UpdateFadeIn()
{
    GAME_ASSERT(!m_fadingOut && m_fadingIn);
    const UIScreen* mainMenu = GetScreen(kScreenMainMenu);
    if (!mainMenu || !mainMenu->IsActive())
    {
        // The screen stays dark until the scene is ready.
        const SceneSystem* scenes = SceneSystem::Get();
        const Scene* scene = scenes && scenes->HasCurrentScene() ? scenes->GetCurrentScene() : nullptr;
        if (scene && scene->IsPreloading())
            return;
    }
    if (m_holdFadeFrame)
    {
        m_holdFadeFrame = false;
        ShowFade(1.0f);
        return;
    }
    if (m_fadeStartTime == -1.0f)
        m_fadeStartTime = Now();
    if (Now() >= m_fadeStartTime + m_fadeDuration)
    {
        ClearFade();
        return;
    }
    const float alpha = 1.0f - (Now() - m_fadeStartTime) / m_fadeDuration;
    GAME_ASSERT(alpha >= 0.0f && alpha <= 1.0f);
    ShowFade(alpha);
}

void UISystem::ClearFade()
{
    m_fadeVisible = false;
    m_fadeAlpha = 0.0f;
    m_fadingIn = false;
    if (m_fadeOverlay)
        m_fadeOverlay->hide();
}

void UISystem::SetFadeState(bool fadingOut, bool fadedOut)
{
    m_fadingOut = fadingOut;
    m_fadingIn = false;
    m_fadeVisible = fadedOut || fadingOut;
    m_fadeAlpha = fadedOut ? 1.0f : 0.0f;
}

void UISystem::PushPause()
{
    if (++m_pauseCount == 1)
        TimeSystem::Get()->SetPaused(true, true);
}

void UISystem::PopPause()
{
    GAME_ASSERT(m_pauseCount > 0);
    if (m_pauseCount > 0 && --m_pauseCount == 0)
        TimeSystem::Get()->SetPaused(false, true);
}
