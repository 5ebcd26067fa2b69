#pragma once
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <OgreColourValue.h>
#include <OgreRenderQueueListener.h>
#include <OgreRenderSystem.h>
#include <OgreRenderTargetListener.h>

#include "core/GameScreens.h"
#include "core/Hud.h"
#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"
#include "screens/SlideShowFrame.h"

namespace CEGUI
{
class ColourRect;
class Listbox;
class Logger;
class MultiColumnList;
class OgreImageCodec;
class OgreRenderer;
class OgreResourceProvider;
class String;
class System;
class Tooltip;
class Window;
}
namespace Ogre
{
class Camera;
class RenderTarget;
class SceneManager;
class Viewport;
}
namespace Gorilla
{
class Silverback;
}
class Mobile;
class Person;
class UIScreen;

// Owns the whole user interface: CEGUI on the render window with the scheme,
// main layout and imagesets of the chosen language, and every screen of the
// game, created once and looked up by its UIScreenType. It counts the screens
// that pause the game and those that need the mouse, draws the UI from inside
// the main viewport's render (render queue group 100), runs the fades and the
// slide lists, routes Escape, back and confirm to the screen they mean, and
// owns the Gorilla overlay layer.
class UISystem : public XML,
                 public Ogre::RenderQueueListener,
                 public Ogre::RenderTargetListener,
                 public Ogre::RenderSystem::Listener,
                 public SavedSystem,
                 public Singleton<UISystem>,
                 public Hud,
                 public GameScreens
{
public:
    class NonLogger;
    // The system itself; Hud::Get() and GameScreens::Get() give its interfaces.
    using Singleton<UISystem>::Get;

    // The aspect ratio the layouts are drawn for.
    static constexpr float kReferenceAspectRatio = 4.0f / 3.0f;
    static constexpr int kUIRenderQueue = 100;

    UISystem();
    ~UISystem() override;

    void Init();
    void Update(float dt);
    // After a frame rendered while the game is paused: the deferred closes of
    // the screens that own scenes.
    void PostRender() override;
    void DestroyGalaxyMapScene() override;
    // The galaxy map looks at its whole galaxy again, unless the player is
    // picking a command's target on it.
    void ReframeGalaxyMap();
    // Whether the mission log waits for the galaxy map's scene to go before
    // it opens.
    bool IsMissionShowPending() const;

    // --- Screen registry ---
    UIScreen* GetScreen(int type) const;
    // The typed accessor of a screen class: GetScreen<UIAlert>().
    template <class T>
    T* GetScreen() const
    {
        return static_cast<T*>(GetScreen(T::kType));
    }
    void RegisterScreen(UIScreen* screen);
    const std::map<int, UIScreen*>& GetScreens() const { return m_screens; }
    bool IsScreenActive(int type) const override;
    void SetScreenActive(int type, bool show, bool runHooks, bool guardSameTime = false);
    // Shows or hides each screen of a list, without hooks.
    void SetScreensActive(std::initializer_list<int> types, bool show);
    void ToggleScreen(int type, bool guardSameTime);
    float GetLastShowTime() const { return m_lastShowTime; }
    // Whether Init has made the screens; before that nothing is shown.
    bool HasScreens() const override { return !m_screens.empty(); }
    void ShowScreen(int type, bool show, bool runHooks) override;
    void CloseScreen(int type, bool runHooks) override;
    bool IsScreenSlidingOut(int type) const override;
    void OpenCommandScreen(int type, MID mid) override;
    bool OpenShop(const Person* vendor) override;
    void ShowOK(const std::string& text, const std::string& colour, const std::string& caption) override;
    void ShowImageDialog(const std::string& text, const std::string& image, const std::string& colour,
                         const std::string& caption) override;
    void ShowRuneDialog(const std::string& rune) override;
    void ShowPromotionDialog() override;
    void ShowFactionDefeatedDialog(int faction) override;
    void DelayDialogInput() override;
    void PingObject(MID mid) override;
    void OpenCommunicationTargets() override;
    void ShowScanDetails(MID mid) override;

    // --- What the simulation shows on the HUD (Hud) ---
    void ShowNotice(const std::string& text, float seconds) override;
    void ShowHint(const std::string& text, float seconds) override;
    void CancelHint(const std::string& text) override;
    std::string InsertControlNames(const std::string& text, int control) const override;
    void AddSpeakerMessage(Mobile* speaker, const std::string& text, int priority, bool sceneBound) override;
    void RemoveSpeakerMessage(const std::string& text) override;
    void DropSpeakerMessage(const std::string& text) override;
    void FlashLowEnergy(float playTime) override;
    void AddDiffusedMissiles(int count) override;
    bool TagObject(MID mid, const std::string& text) override;
    void RefreshWeapons() override;
    void SelectWeaponSlot(int slot, bool playSound) override;
    void RefreshStimBelt() override;
    void SetInjectorMeter(float fraction) override;
    void ShowSelectedBeltSlot() override;
    void UpdateBeltSlotCount() override;
    void UpdateItemCount(int slot) override;
    void ShowSelectedShipSlot() override;
    MID GetTarget() const override;
    bool IsTargetPointerVisible() const override;
    void ClearTarget() override;
    void ResetSelection() override;
    void OnTargetKilled(Mobile* victim) override;
    void RecordHit(MID victim) override;
    void ClearSceneCaptions() override;
    void ShowSceneCaption(const std::string& text) override;
    void ShowStoryText(const std::string& text, float seconds, float verticalPosition) override;
    std::string GetStoryText() const override;
    void RemoveSceneBoundMessages() override;
    bool IsScannerShown() const override;
    void RefreshScanner() override;
    void AddToScanner(Mobile* mobile, Mobile* viewer) override;
    void RemoveFromScanner(Mobile* mobile) override;

    // --- Pause counting ---
    void PushPause(bool pauseSound);
    void PopPause();
    bool IsPaused() const { return m_pauseCount > 0; }
    int GetPauseCount() const { return m_pauseCount; }

    // --- Mouse-taking screens and the cursor ---
    void AddInteractiveScreen(UIScreen* screen);
    void RemoveInteractiveScreen(UIScreen* screen);
    UIScreen* GetTopInteractiveScreen() const;
    int GetInteractiveScreenCount() const { return static_cast<int>(m_interactiveScreens.size()); }
    bool IsMouseCaptured() const;
    bool IsMouseCursorVisible() const;
    void SetMouseCursorVisible(bool show);
    void SetMouseCursorSuppressed(bool suppress);
    void HideTooltip();
    float GetLastCursorTime() const { return m_lastCursorTime; }

    // --- Root window and HUD groups ---
    void SetRootVisible(bool show);
    bool IsRootVisible() const;
    void ToggleRootVisible();
    void SetShipHUDVisible(bool show) override;
    void SetHUDVisible(bool show) override;
    void HideAllHUD();
    void ClearMessages();

    // --- Saved games ---
    // The UI keeps nothing in a save: its element is empty. Reading it back
    // hides the HUD before the last systems load, and a load first drops the
    // old game's speaker messages.
    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    void ResetState() override;

    // --- Rendering and display ---
    void AttachToSceneManager(Ogre::SceneManager* sceneManager) override;
    void DetachFromSceneManager(Ogre::SceneManager* sceneManager) override;
    void SetUIRenderQueue(bool drawAfter);
    int GetUIRenderQueue() const { return m_uiRenderQueue; }
    bool IsDrawnAfterQueue() const { return m_drawAfterQueue; }
    void FitScreensToAspectRatio(float aspect) override;
    void LayOutMainMenu(float width, float height) override;
    void NotifyDisplaySizeChanged(float width, float height) override;
    void ForgetViewports() override;
    float GetAspectRatio() const { return m_aspectRatio; }
    float GetReferenceAspectRatio() const { return kReferenceAspectRatio; }
    void RefreshRenderingSurfaces() override;
    const std::list<CEGUI::Window*>& GetRenderingSurfaceWindows() const { return m_renderingSurfaceWindows; }
    CEGUI::OgreRenderer* GetRenderer() const { return m_renderer; }
    CEGUI::System* GetGUISystem() const { return m_guiSystem; }
    Gorilla::Silverback* GetSilverback() const { return m_silverback; }
    void LoadGorillaAtlas(const std::string& name);
    void DestroySilverback();
    CEGUI::Tooltip* GetLeftAlignedTooltip() const { return m_leftAlignedTooltip; }
    float GetLastRenderTime() const { return m_lastRenderTime; }

    // A window by its path below the layout's root ("MainMenu/Button1"), or
    // the root itself for "root"; null when there is none.
    static CEGUI::Window* FindWindow(const std::string& path);

    // --- Fades, captions and slide lists ---
    void StartFadeOut(const Ogre::ColourValue& colour, float duration) override;
    void StartFadeIn(float duration, const Ogre::ColourValue& colour) override;
    void ClearFade();
    bool IsFadedOut() const override;
    bool IsFading() const override;
    bool IsFadingOut() const override { return m_fadingOut; }
    bool IsFadingIn() const override { return m_fadingIn; }
    float GetFadeAlpha() const override;
    const Ogre::ColourValue& GetFadeColour() const { return m_fadeColour; }
    void SuppressNextLoadingHint() override { m_suppressNextLoadingHint = true; }
    bool IsNextLoadingHintSuppressed() const { return m_suppressNextLoadingHint; }
    void UpdateFadeOut();
    void UpdateFadeIn();
    void LoadSlideShows();
    void StartIntroSlideShow();
    bool ShowQueuedSlideShow() override;
    const std::vector<SlideShowFrame>& GetIntroSlides() const { return m_introSlides; }

    // --- Keys and the pointer ---
    void HandleEscape();
    bool HandleBackKey();
    bool HandleConfirmKey();
    void CenterMouse();
    // Puts the cursor at that place, in fractions of the render window.
    void SetMousePosition(float x, float y);
    // The size of the GUI's display in pixels; false before there is one.
    bool GetDisplaySize(float& width, float& height) const;
    void MoveMouseToWindow(CEGUI::Window* window);
    void MoveMouseToListRow(int row, CEGUI::MultiColumnList* list);
    void MoveMouseToListItem(int index, CEGUI::Listbox* listbox);
    // Moves the CEGUI cursor by that many pixels (hover effects refresh).
    void InjectMouseMove(float dx, float dy);

    // --- Formatting, projection and screenshots ---
    static CEGUI::String FormatDistance(float metres, bool scaleLarge);
    static std::string GetRelationColours(int relation);
    static CEGUI::ColourRect GetRelationColour(int relation);
    static Ogre::Vector2 WorldToScreen(const Ogre::Camera* camera, const Ogre::Vector3& position);
    void TakeScreenshot();
    void TakeTiledScreenshot(Ogre::RenderTarget* target, Ogre::Camera* camera, int tiles, const std::string& name,
                             const std::string& extension);
    // "screenshot" followed by the local time stamp MMDDYYYY_HHMMSSmmm.
    static std::string MakeScreenshotName();
    // The user's screenshot folder (with a trailing slash), created when missing.
    static std::string GetScreenshotFolder();

    // --- Ogre listeners ---
    void renderQueueStarted(Ogre::uint8 queueGroupId, const Ogre::String& invocation,
                            bool& skipThisInvocation) override;
    void renderQueueEnded(Ogre::uint8 queueGroupId, const Ogre::String& invocation,
                          bool& repeatThisInvocation) override;
    void preViewportUpdate(const Ogre::RenderTargetViewportEvent& event) override;
    void postViewportUpdate(const Ogre::RenderTargetViewportEvent& event) override;
    void eventOccurred(const Ogre::String& eventName, const Ogre::NameValuePairList* parameters) override;

private:
    // The screen of a type, or null, without reporting anything.
    UIScreen* FindScreen(int type) const;
    bool IsScreenActiveQuietly(int type) const;
    bool IsRootVisibleQuietly() const;
    void BootstrapCEGUI();
    void LoadUIResources();
    void LoadScreenLayouts();
    void CreateScreens();
    void CreateLeftAlignedTooltip();
    void RegisterRenderingSurfaces(CEGUI::Window* window);
    void CreateSilverback();
    void RenderUI();
    void SetCursorAndTooltipVisible(bool show);
    void InjectMousePosition(float x, float y);
    // The time line screen's root window visible at that alpha, in front.
    void BringTimeLineToFront(float alpha);
    void ShowPendingTimeLine(float alpha, bool clearHint);
    void ShowLoadingHint();

    std::vector<SlideShowFrame> m_introSlides;
    std::vector<SlideShowFrame> m_demoSlides;
    std::map<int, UIScreen*> m_screens;
    std::list<CEGUI::Window*> m_renderingSurfaceWindows;
    float m_lastShowTime = -1.0f;
    std::list<UIScreen*> m_interactiveScreens;
    float m_lastCursorTime = -1.0f;
    bool m_cursorSuppressed = false;
    CEGUI::Tooltip* m_leftAlignedTooltip = nullptr;
    int m_pauseCount = 0;
    CEGUI::OgreRenderer* m_renderer = nullptr;
    CEGUI::System* m_guiSystem = nullptr;
    CEGUI::OgreResourceProvider* m_resourceProvider = nullptr;
    CEGUI::OgreImageCodec* m_imageCodec = nullptr;
    // The logger the UI made for CEGUI (none when one was there before):
    // the silent one, or the one writing CEGUI.log. It outlives CEGUI's
    // system, which logs to it until its end.
    CEGUI::Logger* m_logger = nullptr;
    float m_aspectRatio = kReferenceAspectRatio;
    float m_fadeStartTime = -1.0f;
    float m_fadeDuration = 0.0f;
    bool m_fadingIn = false;
    bool m_fadingOut = false;
    bool m_suppressNextLoadingHint = false;
    Ogre::ColourValue m_fadeColour = Ogre::ColourValue(1.0f, 1.0f, 1.0f, 1.0f);
    CEGUI::Window* m_fadeWindow = nullptr;
    CEGUI::Window* m_fadeInfoText = nullptr;
    CEGUI::Window* m_fadeStoryText = nullptr;
    bool m_holdFadeFrame = false;
    int m_uiRenderQueue = kUIRenderQueue;
    bool m_drawAfterQueue = false;
    Ogre::Viewport* m_currentViewport = nullptr;
    float m_lastRenderTime = -1.0f;
    Gorilla::Silverback* m_silverback = nullptr;
    // The render target and render system the UI listens to.
    Ogre::RenderTarget* m_listenedTarget = nullptr;
    Ogre::RenderSystem* m_listenedRenderSystem = nullptr;
    // Whether this system made the CEGUI system (and so shuts it down).
    bool m_ownsGUISystem = false;
};
