#pragma once
#include <string>

#include <OgreColourValue.h>

#include "core/XML.h"

namespace Ogre
{
class SceneManager;
}
class Person;

// The screens the simulation opens, closes and asks about, by their type (core/UIScreenType.h). The UI system
// implements it; Get() is that system while it exists and null before and after.
class GameScreens
{
public:
    static GameScreens* Get() { return s_current; }

    GameScreens(const GameScreens&) = delete;
    GameScreens& operator=(const GameScreens&) = delete;

    // Whether the UI has made its screens.
    virtual bool HasScreens() const = 0;
    // Whether the screen of the type shows; an unknown type is reported.
    virtual bool IsScreenActive(int type) const = 0;
    // Shows or hides the screen of the type (running its hooks when asked); nothing before the UI is up.
    virtual void ShowScreen(int type, bool show, bool runHooks) = 0;
    // Hides the screen of the type (running its closing hooks when asked); an unknown type is reported.
    virtual void CloseScreen(int type, bool runHooks) = 0;
    // Whether the screen of the type is still sliding out of view.
    virtual bool IsScreenSlidingOut(int type) const = 0;
    // Opens the colony, planet or station command screen (by type) for the planet or station ship.
    virtual void OpenCommandScreen(int type, MID mid) = 0;
    // The screen fades out or in.
    virtual bool IsFading() const = 0;
    virtual bool IsFadingIn() const = 0;

    // The vendor's shop opens when he has something the player can buy; false when it did not.
    virtual bool OpenShop(const Person* vendor) = 0;
    // A dialog with the text in the colour and one button.
    virtual void ShowOK(const std::string& text, const std::string& colour, const std::string& caption) = 0;
    // The dialogs that come unasked (timed events): a message under a picture ("set:S image:I"), a rune's
    // presentation by the rune's item name, the player's promotion, a faction's defeat.
    virtual void ShowImageDialog(const std::string& text, const std::string& image, const std::string& colour,
                                 const std::string& caption) = 0;
    virtual void ShowRuneDialog(const std::string& rune) = 0;
    virtual void ShowPromotionDialog() = 0;
    virtual void ShowFactionDefeatedDialog(int faction) = 0;
    // The open dialog refuses answers for its first second.
    virtual void DelayDialogInput() = 0;
    // The radar pings the object and the selection takes it as the target.
    virtual void PingObject(MID mid) = 0;
    // The communication screen's list of those the player can call.
    virtual void OpenCommunicationTargets() = 0;
    // The scan details of an object of the current scene.
    virtual void ShowScanDetails(MID mid) = 0;

    // --- Around a scene switch ---
    // After a frame rendered while the game is paused: the deferred closes of the screens that own scenes.
    virtual void PostRender() = 0;
    // The galaxy map's scene goes once its teardown has been asked for (every frame, before the frame's work).
    virtual void DestroyGalaxyMapScene() = 0;
    virtual void StartFadeOut(const Ogre::ColourValue& colour, float duration) = 0;
    virtual void StartFadeIn(float duration, const Ogre::ColourValue& colour) = 0;
    virtual bool IsFadingOut() const = 0;
    virtual bool IsFadedOut() const = 0;
    // The alpha of the fade window while it shows; 0 when it is hidden.
    virtual float GetFadeAlpha() const = 0;
    // The interface is drawn from the scene manager of the current scene.
    virtual void AttachToSceneManager(Ogre::SceneManager* sceneManager) = 0;
    virtual void DetachFromSceneManager(Ogre::SceneManager* sceneManager) = 0;
    virtual void RefreshRenderingSurfaces() = 0;
    // A slide show handed to its screen but not shown yet comes up in place of every screen on show (all hidden
    // without their hooks); false, and nothing changes, when none waits or it already shows.
    virtual bool ShowQueuedSlideShow() = 0;

    // The next loading screen shows no hint; the screens fit a new window shape.
    virtual void SuppressNextLoadingHint() = 0;
    virtual void FitScreensToAspectRatio(float aspect) = 0;
    // The game window took a new size in pixels: the main menu lays itself out for it (when it shows), and the
    // interface learns the new display size.
    virtual void LayOutMainMenu(float width, float height) = 0;
    virtual void NotifyDisplaySizeChanged(float width, float height) = 0;
    // Every viewport of the game window was removed: the screens that draw through viewports of their own (the
    // main menu, the galaxy map, the slide show) forget them.
    virtual void ForgetViewports() = 0;

protected:
    GameScreens() { s_current = this; }
    virtual ~GameScreens() { s_current = nullptr; }

private:
    static inline GameScreens* s_current = nullptr;
};
